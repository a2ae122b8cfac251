#pragma once
// Where and how the server delivers its outbox: the command-line options of the mailer.
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

namespace mailer {

struct Settings {
    QString url;         // smtp://HOST:PORT or smtps://HOST:PORT; empty: nothing is sent
    QString from;        // sender address
    QStringList to;      // the wholesaler's mailboxes
    QString user;        // with password: SMTP AUTH, over TLS only
    QString password;    // read from --smtp-password-file, never logged
    int retryMs = 60000; // first retry delay; it doubles up to maxRetryMs
    bool outbox = false; // --outbox: list the outbox and exit

    bool enabled() const { return !url.isEmpty(); }
    bool implicitTls() const { return url.startsWith(QLatin1String("smtps://"), Qt::CaseInsensitive); }
    bool hasCredentials() const { return !user.isEmpty(); }
};

constexpr int maxRetryMs = 30 * 60 * 1000;
constexpr int connectTimeoutMs = 10 * 1000;
constexpr int conversationTimeoutMs = 60 * 1000;

class SettingsError : public std::runtime_error {
public:
    explicit SettingsError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// Takes one mailer option of the command line: true when `arg` was one (its value taken
// through `value`), false when it is not a mailer option. Throws SettingsError.
bool takeOption(Settings &settings, const QString &arg, const std::function<QString()> &value);
// Checks the options as a whole once the command line is read. Throws SettingsError.
void validate(const Settings &settings);
// The usage lines of the mailer options.
QString usageText();

} // namespace mailer
