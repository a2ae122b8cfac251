#pragma once
// The server's mailer: a thread of its own that delivers the outbox over SMTP. The mail
// methods only store a mail and wake it; it takes every waiting mail that is due, one
// claim at a time, so several servers may share one database.
#include "settings.h"

#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace store {
class Store;
}

namespace mailer {

class Mailer {
public:
    // `log` gets one line per attempt (never the message or a secret). The store must
    // outlive the mailer.
    Mailer(store::Store &store, Settings settings, std::function<void(const QString &)> log);
    ~Mailer();
    Mailer(const Mailer &) = delete;
    Mailer &operator=(const Mailer &) = delete;

    void start();
    // A mail was stored: look at the outbox now instead of at the next due time.
    void wake();
    // Ends the thread; an attempt in flight is cut short within about a second and its
    // mail stays waiting.
    void stop();

private:
    void run();
    // Delivers one due mail; false when none was due.
    bool deliverOne();
    void waitForWork();

    store::Store &m_store;
    Settings m_settings;
    std::function<void(const QString &)> m_log;
    QString m_owner;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wakeUp;
    bool m_woken = false;
    std::atomic<bool> m_stop{false};
};

} // namespace mailer
