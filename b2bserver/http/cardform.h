#pragma once
// The card form of the payment page as posted, and its checks. Every problem is found in
// one pass, so the page can name them all at once.
#include <QDate>
#include <QString>
#include <QStringList>

namespace http {

struct CardForm {
    QString holder;       // kartsahibi
    QString number;       // kartno
    QString expiry;       // sonkullanma: "AA/YY" or "AA/YYYY"
    QString cvv;          // cvv
    QString amount;       // tutar: "1.250,00", "1250,5", "1250"
    QString installments; // taksit: 1, 3 or 6
    QString key;          // islemanahtari
};

struct CheckedCard {
    QString holder;
    QString lastFour;
    double amount = 0;
    int installments = 1;
    QString key;
};

// The problems in Turkish, none when the payment may be tried. `balance` is the account's
// payable balance; `today` the server's date. The card number and the security code never
// appear in a problem text.
QStringList checkCardForm(const CardForm &form, double balance, const QDate &today, CheckedCard *out);

// The refusal of an amount above the payable balance.
QString overBalanceProblem(double balance);

// Luhn check of a string of digits.
bool luhnValid(const QString &digits);

// An amount in Turkish ("1.250,00", "1250,5") or plain ("1250", "1250.50") notation.
// False when the text is no such number; *decimals tells how many decimals it has.
bool parseAmount(const QString &text, double *value, int *decimals);

// A fresh transaction key for a form: 32 lower-case hexadecimal digits.
QString newTransactionKey();
bool wellFormedKey(const QString &key);

} // namespace http
