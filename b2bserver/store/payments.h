#pragma once
// Card payments of the virtual POS: the account's balance and the one transaction that
// records a payment as a receipt, a collection and a statement row.
#include <QSqlDatabase>
#include <QString>

namespace store {

class Store;

// Debit minus credit of the account's statement, rounded to two decimals.
double accountBalance(QSqlDatabase &db, int carino);

struct CardPayment {
    int carino = 0;
    double amount = 0;
    QString holder;
    QString lastFour; // the only digits of the card that are kept
    int installments = 1;
    QString key; // the transaction key of the form the payment came from
};

struct CardReceipt {
    int receiptNo = 0;    // sanalpos_fisleri.sirano
    int collectionNo = 0; // tahsilatlar.idno
    QString date, time;   // ISO date, HH:MM:SS
    double amount = 0;
    QString holder, maskedCard, bank, approvalCode, reference;
    int installments = 1;
    double remaining = 0; // the account's balance after the payment, as read now
};

enum class PaymentResult {
    Recorded,       // a new receipt, collection and statement row
    Repeated,       // the key was used before by this account: nothing new, its receipt
    OverBalance,    // the amount is above the balance read inside the transaction
    UnknownAccount, // no such active account
    ForeignKey,     // the key belongs to another account's payment
};

// Records the payment in one write transaction, the balance read inside it, so payments
// made at the same time cannot together exceed it. Fills `receipt` for Recorded and
// Repeated. Database failures throw StoreError.
PaymentResult recordCardPayment(Store &store, const CardPayment &payment, CardReceipt *receipt);

// The receipt an earlier payment of this account stored under `key`, with the balance as
// it is now; false when there is none.
bool receiptForKey(Store &store, int carino, const QString &key, CardReceipt *receipt);

// "**** **** **** " and the last four digits: what a receipt keeps of a card number.
QString maskedCardNumber(const QString &lastFour);

} // namespace store
