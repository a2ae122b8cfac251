#pragma once
// Limits on what can be written without much of an account: the request form of an
// unknown computer and the mails to the wholesaler. Each address may write a few times
// a minute and some times a day; the outbox holds a bounded number of unsent mails.
#include <QDate>
#include <QHash>
#include <QString>

#include <chrono>
#include <deque>
#include <mutex>

class QSqlDatabase;

namespace methods {

class WriteQuota {
public:
    struct Settings {
        int perMinute = 5;
        int perDay = 30;
    };
    WriteQuota() = default;
    explicit WriteQuota(const Settings &settings) : m_settings(settings) {}

    // Counts one write of `address`; false (with the Turkish reason) when it is over a limit.
    bool take(const QString &address, QString *reason) { return check(address, reason, true); }
    // The same without counting: a write that may still be refused is counted once stored.
    bool allows(const QString &address, QString *reason) { return check(address, reason, false); }
    void count(const QString &address) { QString unused; check(address, &unused, true); }

private:
    bool check(const QString &address, QString *reason, bool count);
    struct Entry {
        std::deque<std::chrono::steady_clock::time_point> recent;
        QDate day;
        int today = 0;
    };
    Settings m_settings;
    std::mutex m_mutex;
    QHash<QString, Entry> m_entries;
};

// Unsent mails the outbox keeps at most.
constexpr int outboxCapacity = 10000;
// Throws MethodError when the outbox is full, so nothing more is stored.
void requireOutboxRoom(QSqlDatabase &db);

} // namespace methods
