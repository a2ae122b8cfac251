#pragma once
// The mail outbox (mail_kutusu) as the mailer sees it: mails waiting for delivery are
// claimed one at a time, and each attempt's outcome is written back. Every step is one
// short store transaction; SMTP is spoken between them, never inside one.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace store {
class Store;
}

namespace mailer {

// Delivery state (mail_kutusu.durum).
enum class State { Waiting = 0, Sent = 1, Failed = 2 };
QString stateName(State state);

// The columns the client sends, in the methods' parameter order.
enum Field {
    Idsi,
    Baslik,
    Firmaadi,
    Adres1,
    Adres2,
    Ilce,
    Sehir,
    Telefon,
    Fax,
    Vd,
    Vn,
    Yetkili,
    Kullaniciadi,
    Sifre,
    Mail,
    Kargoambar,
    Konu,
    FieldCount
};
extern const char *const fieldColumns[FieldCount];

// Kinds (mail_kutusu.tur): a plain mail and a password change request.
inline const QString plainKind = QStringLiteral("mail");
inline const QString requestKind = QStringLiteral("sifre");

struct OutboxMail {
    int number = 0;
    QString time; // when it was stored (local ISO time)
    QString kind;
    State state = State::Waiting;
    int attempts = 0;
    QString lastError;
    QString nextAttempt; // UTC ISO time
    QString sentTime;    // UTC ISO time
    QStringList fields;  // FieldCount texts

    const QString &field(Field f) const { return fields.at(f); }
};

// Time stamps of the delivery columns: UTC ISO text with milliseconds, which orders
// correctly as text on both databases.
QString stamp(const QDateTime &time);

// Takes the oldest waiting mail that is due and not claimed by a live claim, and claims
// it for `owner` until `now + claimMs`. Atomic across servers sharing the database.
std::optional<OutboxMail> claimNext(store::Store &store, const QString &owner, const QDateTime &now, int claimMs);
// Outcomes of an attempt on a mail this owner has claimed; each ends the claim.
void markSent(store::Store &store, int number, const QString &owner, const QDateTime &now);
// Keeps the mail waiting with the error; the returned delay (ms) until the next attempt
// doubles with every attempt from `firstDelayMs`, up to maxRetryMs.
int markRetry(store::Store &store, int number, const QString &owner, const QString &error, const QDateTime &now,
              int firstDelayMs);
void markFailed(store::Store &store, int number, const QString &owner, const QString &error);
// Ends the claim without counting an attempt (the attempt was cut short by a stop).
void release(store::Store &store, int number, const QString &owner);

// When the earliest waiting mail falls due (also one claimed by another server, whose
// claim may expire); nullopt when none is waiting.
std::optional<QDateTime> nextDue(store::Store &store);
// Every mail, oldest first.
QList<OutboxMail> listAll(store::Store &store);

// The delay before retry number `attempts` (1 = after the first failure).
int retryDelay(int attempts, int firstDelayMs);

} // namespace mailer
