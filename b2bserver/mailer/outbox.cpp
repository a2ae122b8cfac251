/*
 * Keeps the mail_kutusu rows that wait for delivery and records what each attempt did to them.
 * claimNext picks the oldest due row and stamps it with an owner and a claim end inside one store
 * write. The attempt then happens outside the store, and markSent, markRetry, markFailed or
 * release ends the claim through finish, which touches the row only while that owner holds it.
 * stamp gives every delivery time the same UTC text, so the SQL compares times as text.
 */
#include "outbox.h"

#include "settings.h"
#include "sqlquery.h"
#include "store.h"

namespace mailer {

using store::SqlQuery;

// These are the column names in Field order. selectColumns appends them after the eight delivery
// columns, and readMail reads column 8 + i into fields[i], so this list and the enum must stay in
// step.
const char *const fieldColumns[FieldCount] = {"idsi",         "baslik",  "firmaadi", "adres1",     "adres2", "ilce",
                                              "sehir",        "telefon", "fax",      "vd",         "vn",     "yetkili",
                                              "kullaniciadi", "sifre",   "mail",     "kargoambar", "konu"};

namespace {

QString selectColumns()
{
    QString sql = QStringLiteral("mailno, tarih, tur, durum, deneme, sonhata, sonraki, gonderimtarihi");
    for (const char *c : fieldColumns)
        sql += QStringLiteral(", ") + QString::fromLatin1(c);
    return sql;
}

OutboxMail readMail(const SqlQuery &q)
{
    // Column indexes follow the order selectColumns writes. An unknown durum value becomes a State
    // outside the enum, which stateName shows as "bilinmiyor".
    OutboxMail m;
    m.number = q.toInt(0);
    m.time = q.toString(1);
    m.kind = q.toString(2);
    m.state = State(q.toInt(3));
    m.attempts = q.toInt(4);
    m.lastError = q.toString(5);
    m.nextAttempt = q.toString(6);
    m.sentTime = q.toString(7);
    for (int i = 0; i < FieldCount; ++i)
        m.fields << q.toString(8 + i);
    return m;
}

// The mail's row while this owner's claim holds it.
void finish(store::Store &store, const QString &setClause, const QVariantList &values, int number, const QString &owner)
{
    // The sahip condition makes an outcome change nothing once the claim has expired and another
    // owner holds the row. The values fill the ? marks of setClause first, then mailno and owner.
    store.write([&](QSqlDatabase &db) {
        SqlQuery q(db, QStringLiteral("UPDATE mail_kutusu SET %1, sahip = '', sahipsonu = '' "
                                      "WHERE mailno = ? AND sahip = ?")
                           .arg(setClause));
        for (const QVariant &v : values)
            q.bind(v);
        q.bind(number).bind(owner).exec();
    });
}

} // namespace

QString stateName(State state)
{
    switch (state) {
    case State::Waiting:
        return QStringLiteral("bekliyor");
    case State::Sent:
        return QStringLiteral("gönderildi");
    case State::Failed:
        return QStringLiteral("başarısız");
    }
    return QStringLiteral("bilinmiyor");
}

QString stamp(const QDateTime &time)
{
    // The text has a fixed width and is always in UTC, so text order equals time order.
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

int retryDelay(int attempts, int firstDelayMs)
{
    qint64 delay = firstDelayMs;
    // With firstDelayMs 60000: attempts 1 gives 60000, 2 gives 120000 and 3 gives 240000, while 6
    // would give 1920000 and is capped at 1800000. The qint64 type and the stop at the cap keep
    // the doubling from overflowing; attempts of 0 or less give firstDelayMs.
    for (int i = 1; i < attempts && delay < maxRetryMs; ++i)
        delay *= 2;
    return int(std::min<qint64>(delay, maxRetryMs));
}

std::optional<OutboxMail> claimNext(store::Store &store, const QString &owner, const QDateTime &now, int claimMs)
{
    std::optional<OutboxMail> mail;
    const QString nowText = stamp(now);
    // Writers take turns on the store (the write lock is shared by every server on a
    // database), so the look and the claim below are one step for all of them.
    store.write([&](QSqlDatabase &db) {
        // Due means waiting with sonraki not later than now; an empty sonraki sorts first, so it
        // is due. Free means unowned, or its claim end has already passed.
        SqlQuery q(db, QStringLiteral("SELECT %1 FROM mail_kutusu WHERE durum = 0 AND sonraki <= ? "
                                      "AND (sahip = '' OR sahipsonu < ?) ORDER BY mailno LIMIT 1")
                           .arg(selectColumns()));
        q.bind(nowText).bind(nowText).exec();
        if (!q.next())
            return;
        OutboxMail m = readMail(q);
        SqlQuery(db, QStringLiteral("UPDATE mail_kutusu SET sahip = ?, sahipsonu = ? WHERE mailno = ?"))
            .bind(owner)
            .bind(stamp(now.addMSecs(claimMs)))
            .bind(m.number)
            .exec();
        mail = std::move(m);
    });
    return mail;
}

void markSent(store::Store &store, int number, const QString &owner, const QDateTime &now)
{
    // The requested password is of no use once the wholesaler has it.
    finish(store,
           QStringLiteral("durum = 1, gonderildi = 1, deneme = deneme + 1, sonhata = '', gonderimtarihi = ?, "
                          "sifre = CASE WHEN tur = ? THEN '' ELSE sifre END"),
           {stamp(now), requestKind}, number, owner);
}

int markRetry(store::Store &store, int number, const QString &owner, const QString &error, const QDateTime &now,
              int firstDelayMs)
{
    int attempts = 0;
    store.write([&](QSqlDatabase &db) {
        // deneme plus one is the number of this attempt: a stored 0 gives 1 and the first delay.
        // finish below adds the same one to the row.
        attempts = SqlQuery(db, QStringLiteral("SELECT deneme FROM mail_kutusu WHERE mailno = ?"))
                       .bind(number)
                       .scalar()
                       .toInt() +
                   1;
    });
    const int delay = retryDelay(attempts, firstDelayMs);
    finish(store, QStringLiteral("deneme = deneme + 1, sonhata = ?, sonraki = ?"), {error, stamp(now.addMSecs(delay))},
           number, owner);
    return delay;
}

void markFailed(store::Store &store, int number, const QString &owner, const QString &error)
{
    finish(store, QStringLiteral("durum = 2, deneme = deneme + 1, sonhata = ?"), {error}, number, owner);
}

void release(store::Store &store, int number, const QString &owner)
{
    // "durum = durum" changes nothing; it only keeps the SET clause valid while finish clears the
    // claim.
    finish(store, QStringLiteral("durum = durum"), {}, number, owner);
}

std::optional<QDateTime> nextDue(store::Store &store)
{
    std::optional<QDateTime> due;
    store.read([&](QSqlDatabase &db) {
        // For a row claimed past its sonraki, the claim end is when the row can next be taken, so
        // that time counts instead.
        SqlQuery q(db, QStringLiteral("SELECT MIN(CASE WHEN sahip <> '' AND sahipsonu > sonraki THEN sahipsonu "
                                      "ELSE sonraki END) FROM mail_kutusu WHERE durum = 0"));
        q.exec();
        // MIN over no waiting rows is NULL, which gives nullopt.
        if (!q.next() || q.isNull(0))
            return;
        const QString text = q.toString(0);
        // Rows stored before delivery existed have no time: due at once.
        due = text.isEmpty() ? QDateTime::fromMSecsSinceEpoch(0, Qt::UTC)
                             : QDateTime::fromString(text, Qt::ISODateWithMs);
    });
    return due;
}

QList<OutboxMail> listAll(store::Store &store)
{
    QList<OutboxMail> mails;
    store.read([&](QSqlDatabase &db) {
        SqlQuery q(db, QStringLiteral("SELECT %1 FROM mail_kutusu ORDER BY mailno").arg(selectColumns()));
        q.exec();
        while (q.next())
            mails.append(readMail(q));
    });
    return mails;
}

} // namespace mailer
