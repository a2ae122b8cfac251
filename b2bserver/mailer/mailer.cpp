/*
 * Runs outbox delivery on a dedicated thread. Each pass claims due mails one at a time under this
 * instance's random owner id, composes and sends each over SMTP, then records the result as sent,
 * retry, failed or released. Between passes the thread sleeps until the next due time, a wake() or
 * a 30-second poll, whichever comes first. stop() sets a flag, which also cuts a send short, then
 * joins the thread. A store error ends the pass, and the loop tries again after the wait.
 */
#include "mailer.h"

#include "message.h"
#include "outbox.h"
#include "smtp.h"
#include "store.h"

#include <QDateTime>
#include <QUuid>
#include <chrono>

namespace mailer {

namespace {

// A claim outlives the longest conversation, so only a dead server's claim expires.
constexpr int claimMs = 3 * conversationTimeoutMs;
// Other servers on a shared database store mails this one is not woken for.
constexpr int pollMs = 30 * 1000;

} // namespace

// The random owner id tells this instance's claims apart from those of other servers on the same
// store.
Mailer::Mailer(store::Store &store, Settings settings, std::function<void(const QString &)> log)
    : m_store(store), m_settings(std::move(settings)), m_log(std::move(log)),
      m_owner(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

Mailer::~Mailer()
{
    stop();
}

void Mailer::start()
{
    m_thread = std::thread([this] { run(); });
}

void Mailer::wake()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_woken = true;
    }
    m_wakeUp.notify_one();
}

void Mailer::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wakeUp.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void Mailer::run()
{
    while (!m_stop) {
        try {
            while (!m_stop && deliverOne()) {
            }
        } catch (const std::exception &e) {
            // The store is out of reach; try again at the next wake-up or poll.
            m_log(QStringLiteral("posta: mail kutusu okunamadı: %1").arg(QString::fromUtf8(e.what())));
        }
        waitForWork();
    }
    // Closes the store connection used on this thread before the thread ends.
    m_store.closeThreadConnection();
}

void Mailer::waitForWork()
{
    // If the next mail is due in 5 s, the wait is 5000 ms; an overdue mail gives 0, meaning no
    // wait. No due mail or a failed lookup keeps the 30 s poll.
    qint64 waitMs = pollMs;
    try {
        if (const auto due = nextDue(m_store))
            waitMs = std::clamp<qint64>(QDateTime::currentDateTimeUtc().msecsTo(*due), 0, pollMs);
    } catch (const std::exception &) {
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate catches a wake or stop that arrived before the wait began; clearing m_woken
    // afterwards makes one wake cover one pass.
    if (waitMs > 0)
        m_wakeUp.wait_for(lock, std::chrono::milliseconds(waitMs), [this] { return m_woken || m_stop.load(); });
    m_woken = false;
}

bool Mailer::deliverOne()
{
    const std::optional<OutboxMail> mail = claimNext(m_store, m_owner, QDateTime::currentDateTimeUtc(), claimMs);
    if (!mail)
        return false;
    const QDateTime now = QDateTime::currentDateTime();
    // m_stop is passed so that sendMessage can abandon the conversation when the mailer stops.
    const SmtpOutcome outcome = sendMessage(m_settings, composeMessage(*mail, m_settings, now), m_stop);
    // attempts counts earlier tries, so a first try is logged as attempt 1.
    const int attempt = mail->attempts + 1;
    switch (outcome.kind) {
    case SmtpOutcome::Sent:
        markSent(m_store, mail->number, m_owner, now);
        m_log(QStringLiteral("posta %1: gönderildi (%2. deneme)").arg(mail->number).arg(attempt));
        break;
    case SmtpOutcome::Retry: {
        // markRetry returns the delay it scheduled, which is logged.
        const int delay = markRetry(m_store, mail->number, m_owner, outcome.error, QDateTime::currentDateTimeUtc(),
                                    m_settings.retryMs);
        m_log(QStringLiteral("posta %1: bekliyor (%2. deneme: %3), yeniden deneme %4 ms sonra")
                  .arg(mail->number)
                  .arg(attempt)
                  .arg(outcome.error)
                  .arg(delay));
        break;
    }
    case SmtpOutcome::Failed:
        markFailed(m_store, mail->number, m_owner, outcome.error);
        m_log(QStringLiteral("posta %1: gönderilemedi (%2. deneme: %3)")
                  .arg(mail->number)
                  .arg(attempt)
                  .arg(outcome.error));
        break;
    case SmtpOutcome::Aborted:
        release(m_store, mail->number, m_owner);
        m_log(QStringLiteral("posta %1: durduruldu, bekliyor").arg(mail->number));
        // Returning false ends the pass so run() rechecks m_stop instead of claiming another mail.
        return false;
    }
    return true;
}

} // namespace mailer
