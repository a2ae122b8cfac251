/*
 * Enforces per-address write limits and a cap on the outbox. check keeps, under one mutex, each
 * address's write times within the last minute and its count for the current day. It refuses with
 * a reason when either limit is reached, and counts a write only when asked to and only when it
 * lets the write through. requireOutboxRoom counts the unsent mails and throws once the cap is
 * reached.
 */
#include "writequota.h"

#include "dispatch.h"
#include "sqlquery.h"

namespace methods {

bool WriteQuota::check(const QString &address, QString *reason, bool count)
{
    using namespace std::chrono;
    const auto now = steady_clock::now();
    const QDate today = QDate::currentDate();
    std::lock_guard<std::mutex> lock(m_mutex);
    // Past 100000 addresses, entries last used on an earlier day are dropped, which bounds the
    // map.
    if (m_entries.size() > 100000)
        m_entries.removeIf([&](auto it) { return it->day != today; });
    Entry &e = m_entries[address];
    while (!e.recent.empty() && now - e.recent.front() > minutes(1))
        e.recent.pop_front();
    if (e.day != today) {
        e.day = today;
        e.today = 0;
    }
    // The day limit is checked before the minute limit, so its reason wins when both are reached.
    if (e.today >= m_settings.perDay) {
        *reason = QStringLiteral("Bu adresten bugün gönderilebilecek istek sayısı doldu; isteğiniz kaydedilmedi. "
                                 "Lütfen yarın tekrar deneyin.");
        return false;
    }
    if (int(e.recent.size()) >= m_settings.perMinute) {
        *reason = QStringLiteral("Çok sık istek gönderildi; isteğiniz kaydedilmedi. Lütfen bir dakika sonra tekrar "
                                 "deneyin.");
        return false;
    }
    if (count) {
        e.recent.push_back(now);
        ++e.today;
    }
    return true;
}

void requireOutboxRoom(QSqlDatabase &db)
{
    const int waiting =
        store::SqlQuery(db, QStringLiteral("SELECT COUNT(*) FROM mail_kutusu WHERE durum = 0")).scalar().toInt();
    if (waiting >= outboxCapacity)
        throw MethodError(QStringLiteral("Gönderi kutusu dolu; mesajınız kaydedilmedi. Lütfen daha sonra tekrar "
                                         "deneyin."));
}

} // namespace methods
