#pragma once
// The mail a stored outbox row becomes: RFC 5322 headers and a UTF-8 text body.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace mailer {

struct OutboxMail;
struct Settings;

// The subject line of a mail: a plain mail keeps its own, a request has a fixed one.
QString subjectOf(const OutboxMail &mail);
// The text the wholesaler reads, lines joined with "\n".
QString bodyOf(const OutboxMail &mail);

// The whole message with CRLF line ends: From the configured sender, To the configured
// recipients, Reply-To the customer's address when it is valid, Date `date`, a Message-ID
// made from the mail number, the subject as RFC 2047 words and the body in base64.
QByteArray composeMessage(const OutboxMail &mail, const Settings &settings, const QDateTime &date);

// The outbox as --outbox prints it: each mail's number, time, kind, state, attempts, last
// error and the message as it was delivered (dated when sent) or would be now.
QString outboxListing(const QList<OutboxMail> &mails, const Settings &settings, const QDateTime &now);

// RFC 2047 encoded words (UTF-8, base64) for a header value, folded so that no line of
// the header grows past 78 characters; characters are never split between words.
QByteArray encodedWords(const QString &text, int firstLineUsed);

} // namespace mailer
