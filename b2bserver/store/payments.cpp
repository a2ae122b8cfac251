/*
 * Records virtual-POS card payments against a customer account and finds them again by the
 * transaction key of their form. recordCardPayment runs everything in one Store write. It checks
 * that the account is active and returns the stored receipt when the key was used before.
 * Otherwise it tests the amount against the balance, then inserts a receipt, a collection pointing
 * at that receipt and a credit row on the statement. receiptForKey repeats the key lookup in a
 * read. Both fill the remaining balance from accountBalance at the time of the call.
 */
#include "payments.h"

#include "pricing.h"
#include "sqlquery.h"
#include "store.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace store {

namespace {

const char16_t kBank[] = u"Demo Katılım Bankası";

// A missing account and one with aktif = 0 both give no row, so both are false.
bool accountActive(QSqlDatabase &db, int carino)
{
    return SqlQuery(db, QStringLiteral("SELECT 1 FROM cariler WHERE carino = ? AND aktif = 1"))
        .bind(carino)
        .scalar()
        .isValid();
}

// The receipt stored under `key`, with the account it belongs to; false when there is none.
bool receiptByKey(QSqlDatabase &db, const QString &key, int *carino, CardReceipt *r)
{
    // The LEFT JOIN keeps a receipt that has no collection row, and COALESCE then gives it
    // collection number 0.
    SqlQuery q(db, QStringLiteral("SELECT p.sirano, p.carino, p.tarih, p.saat, p.tutar, p.kartsahibi, p.kartno, "
                                  "p.banka, p.taksit, p.onaykodu, p.referans, COALESCE(t.idno, 0) "
                                  "FROM sanalpos_fisleri p LEFT JOIN tahsilatlar t ON t.sanalposno = p.sirano "
                                  "WHERE p.islemanahtari = ?"));
    q.bind(key).exec();
    if (!q.next())
        return false;
    *carino = q.toInt(1);
    r->receiptNo = q.toInt(0);
    r->date = q.toString(2);
    r->time = q.toString(3);
    r->amount = q.toDouble(4);
    r->holder = q.toString(5);
    r->maskedCard = q.toString(6);
    r->bank = q.toString(7);
    r->installments = q.toInt(8);
    r->approvalCode = q.toString(9);
    r->reference = q.toString(10);
    r->collectionNo = q.toInt(11);
    return true;
}

} // namespace

// A positive result is what the account owes: for example, borc 500 and alacak 200 give 300. An
// account with no statement rows gives 0.
double accountBalance(QSqlDatabase &db, int carino)
{
    return roundMoney(
        SqlQuery(db, QStringLiteral("SELECT COALESCE(SUM(borc - alacak), 0) FROM cari_hareketler WHERE carino = ?"))
            .bind(carino)
            .scalar()
            .toDouble());
}

bool receiptForKey(Store &store, int carino, const QString &key, CardReceipt *receipt)
{
    bool found = false;
    store.read([&](QSqlDatabase &db) {
        int owner = 0;
        // A key stored by another account counts as not found, so an account only gets its own
        // receipts.
        found = receiptByKey(db, key, &owner, receipt) && owner == carino;
        if (found)
            receipt->remaining = accountBalance(db, carino);
    });
    return found;
}

QString maskedCardNumber(const QString &lastFour)
{
    return QStringLiteral("**** **** **** ") + lastFour;
}

PaymentResult recordCardPayment(Store &store, const CardPayment &payment, CardReceipt *receipt)
{
    PaymentResult result = PaymentResult::Recorded;
    store.write([&](QSqlDatabase &db) {
        if (!accountActive(db, payment.carino)) {
            result = PaymentResult::UnknownAccount;
            return;
        }
        // A reload or a second click posts the same key again: show what the first one did.
        int owner = 0;
        // The key lookup comes before the amount check, so a repeated post is answered from the
        // first receipt even if the balance has since dropped below the amount.
        if (receiptByKey(db, payment.key, &owner, receipt)) {
            result = owner == payment.carino ? PaymentResult::Repeated : PaymentResult::ForeignKey;
            if (result == PaymentResult::Repeated)
                receipt->remaining = accountBalance(db, payment.carino);
            return;
        }
        const double amount = roundMoney(payment.amount);
        const double balance = accountBalance(db, payment.carino);
        // Zero or negative amounts are refused, and so are amounts above the balance. The amount
        // is compared after rounding: with a balance of 300, 300.004 rounds to 300.00 and passes,
        // while 300.01 fails. The balance is read inside this write, so a second payment running
        // at the same time sees this one's credit row.
        if (amount <= 0 || amount > balance) {
            result = PaymentResult::OverBalance;
            return;
        }

        const QDateTime now = QDateTime::currentDateTime();
        CardReceipt &r = *receipt;
        r.date = now.date().toString(Qt::ISODate);
        r.time = now.time().toString(QStringLiteral("HH:mm:ss"));
        r.amount = amount;
        r.holder = payment.holder;
        r.maskedCard = maskedCardNumber(payment.lastFour);
        r.bank = QString::fromUtf16(kBank);
        r.installments = payment.installments;
        // A random number below one million, padded to six digits: 4217 becomes "004217".
        r.approvalCode =
            QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1000000), 6, 10, QLatin1Char('0'));

        SqlQuery pos(db, QStringLiteral("INSERT INTO sanalpos_fisleri (carino, tarih, saat, tutar, kartsahibi, kartno, "
                                        "banka, taksit, onaykodu, referans, islemanahtari) "
                                        "VALUES (?,?,?,?,?,?,?,?,?,?,?) RETURNING sirano"));
        // The reference is bound empty here because it is built from the receipt number, which
        // exists only after RETURNING.
        pos.bind(payment.carino)
            .bind(r.date)
            .bind(r.time)
            .bind(amount)
            .bind(r.holder)
            .bind(r.maskedCard)
            .bind(r.bank)
            .bind(r.installments)
            .bind(r.approvalCode)
            .bind(QString())
            .bind(payment.key);
        r.receiptNo = pos.scalar().toInt();
        // The reference continues the receipts' series: VP and the receipt number.
        r.reference = QStringLiteral("VP%1").arg(r.receiptNo, 8, 10, QLatin1Char('0'));
        SqlQuery(db, QStringLiteral("UPDATE sanalpos_fisleri SET referans = ? WHERE sirano = ?"))
            .bind(r.reference)
            .bind(r.receiptNo)
            .exec();

        SqlQuery collection(db, QStringLiteral("INSERT INTO tahsilatlar (carino, tarih, saat, turu, cins, vade, tutar, "
                                               "aciklama, evrakno, ref, sanalposno) VALUES (?,?,?,?,?,?,?,?,?,?,?) "
                                               "RETURNING idno"));
        collection.bind(payment.carino)
            .bind(r.date)
            .bind(r.time)
            .bind(QStringLiteral("Tahsilat"))
            .bind(QStringLiteral("Kredi Kartı"))
            .bind(r.date)
            .bind(amount)
            .bind(QStringLiteral("Sanal POS ile kredi kartı tahsilatı"))
            .bind(QString())
            .bind(r.reference)
            .bind(r.receiptNo);
        // The document number is likewise set after the insert, from the collection's id: 17 gives
        // "TH17".
        r.collectionNo = collection.scalar().toInt();
        const QString document = QStringLiteral("TH%1").arg(r.collectionNo);
        SqlQuery(db, QStringLiteral("UPDATE tahsilatlar SET evrakno = ? WHERE idno = ?"))
            .bind(document)
            .bind(r.collectionNo)
            .exec();

        // The amount goes into alacak, so accountBalance drops by it. belgeno points at the
        // collection, as statement rows of kind "Tahsilat" do.
        SqlQuery(db, QStringLiteral("INSERT INTO cari_hareketler (carino, tarih, vadetarihi, turadi, evrak, borc, "
                                    "alacak, aciklama, belgeno) VALUES (?,?,?,?,?,?,?,?,?)"))
            .bind(payment.carino)
            .bind(r.date)
            .bind(r.date)
            .bind(QStringLiteral("Tahsilat"))
            .bind(document)
            .bind(0.0)
            .bind(amount)
            .bind(QStringLiteral("Kredi Kartı"))
            .bind(r.collectionNo)
            .exec();
        // This is worked out from the balance read above rather than read again: 300 - 120 gives
        // 180.
        r.remaining = roundMoney(balance - amount);
    });
    return result;
}

} // namespace store
