/*
 * Delivers one composed message over SMTP with libcurl's easy interface. sendMessage sets up a
 * handle with three callbacks: readMessage feeds the message from an Upload cursor, watchStop
 * polls the stop flag, and lastAnswer keeps the server's latest reply line. After the transfer it
 * maps libcurl's result and the last reply code to an SmtpOutcome through outcomeOfReply.
 */
#include "smtp.h"

#include "settings.h"

#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace mailer {

namespace {

struct Upload {
    const QByteArray *data;
    qsizetype offset = 0;
};

size_t readMessage(char *buffer, size_t size, size_t count, void *user)
{
    auto *u = static_cast<Upload *>(user);
    // Copies at most what libcurl's buffer holds. Once offset reaches the end it returns 0, which
    // libcurl takes as the end of the upload.
    const size_t n = std::min<size_t>(size * count, size_t(u->data->size() - u->offset));
    memcpy(buffer, u->data->constData() + u->offset, n);
    u->offset += qsizetype(n);
    return n;
}

int watchStop(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // A non-zero return makes libcurl abort the transfer with CURLE_ABORTED_BY_CALLBACK.
    return static_cast<const std::atomic<bool> *>(user)->load() ? 1 : 0;
}

// Keeps the mail server's last answer line (never what we send: that holds the message
// and the credentials).
int lastAnswer(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    // Only lines received from the server are kept, each one overwriting the one before.
    if (type == CURLINFO_HEADER_IN) {
        QByteArray line(data, qsizetype(size));
        auto *answer = static_cast<QByteArray *>(user);
        *answer = line.trimmed();
    }
    return 0;
}

void initialiseOnce()
{
    static std::once_flag once;
    // call_once runs the global initialisation a single time, however many threads call
    // sendMessage.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

SmtpOutcome::Kind outcomeOfReply(int code)
{
    // 2xx replies map to Sent and 5xx to Failed. Anything else, including 0 (no reply) and 4xx,
    // maps to Retry.
    if (code >= 200 && code < 300)
        return SmtpOutcome::Sent;
    if (code >= 500 && code < 600)
        return SmtpOutcome::Failed;
    return SmtpOutcome::Retry;
}

SmtpOutcome sendMessage(const Settings &settings, const QByteArray &message, const std::atomic<bool> &stop)
{
    initialiseOnce();
    std::unique_ptr<CURL, void (*)(CURL *)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl)
        return {SmtpOutcome::Retry, QStringLiteral("libcurl başlatılamadı")};
    CURL *c = curl.get();

    const QByteArray url = settings.url.toUtf8();
    const QByteArray from = '<' + settings.from.toUtf8() + '>';
    std::unique_ptr<curl_slist, void (*)(curl_slist *)> recipients(nullptr, curl_slist_free_all);
    for (const QString &to : settings.to) {
        const QByteArray r = '<' + to.toUtf8() + '>';
        recipients.reset(curl_slist_append(recipients.release(), r.constData()));
    }
    const QByteArray user = settings.user.toUtf8();
    const QByteArray password = settings.password.toUtf8();
    Upload upload{&message};
    QByteArray answer;
    char errorText[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, readMessage);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(message.size()));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(connectTimeoutMs));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(conversationTimeoutMs));
    // NOSIGNAL keeps libcurl from using signals in a threaded process. NOPROGRESS 0 is required
    // for the transfer-info callback to run, and VERBOSE is required for the debug callback.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, watchStop);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &stop);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, lastAnswer);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &answer);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    if (settings.hasCredentials()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
        // Credentials never travel in clear: smtps:// or a STARTTLS that must succeed.
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    } else {
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    }

    const CURLcode result = curl_easy_perform(c);
    // stop is checked as well, so a stop set just as the conversation ended still counts as
    // Aborted.
    if (result == CURLE_ABORTED_BY_CALLBACK || stop.load())
        return {SmtpOutcome::Aborted, QStringLiteral("sunucu durduruluyor")};
    long code = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &code);
    if (result == CURLE_OK)
        return {SmtpOutcome::Sent, QString::fromUtf8(answer)};
    QString error = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(result));
    // With a reply of 400 or more, the server's own line replaces libcurl's text. For example, 550
    // gives Failed, 451 gives Retry, and a refused connection (code 0) gives Retry.
    if (!answer.isEmpty() && code >= 400)
        error = QString::fromUtf8(answer);
    // A transport failure after a good answer is still a transport failure.
    const SmtpOutcome::Kind kind = code >= 400 ? outcomeOfReply(int(code)) : SmtpOutcome::Retry;
    return {kind, error};
}

} // namespace mailer
