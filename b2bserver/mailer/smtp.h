#pragma once
// One SMTP conversation through libcurl: connect (10 s), deliver one message to the
// configured recipients, and tell what became of it.
#include <QByteArray>
#include <QString>
#include <atomic>

namespace mailer {

struct Settings;

struct SmtpOutcome {
    enum Kind {
        Sent,    // accepted by the mail server
        Retry,   // connection failure, time-out or a 4xx answer: try again later
        Failed,  // a 5xx answer: the server will never take it
        Aborted, // the server is stopping
    };
    Kind kind = Retry;
    QString error; // the mail server's last answer or the transport error; never secrets
};

// Sends `message` (CRLF lines). `stop` is watched during the conversation; once it is set
// the attempt ends within about a second with Aborted.
SmtpOutcome sendMessage(const Settings &settings, const QByteArray &message, const std::atomic<bool> &stop);

// Kind of an SMTP reply code (0: none was received).
SmtpOutcome::Kind outcomeOfReply(int code);

} // namespace mailer
