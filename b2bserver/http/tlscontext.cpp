/*
 * Builds an OpenSSL server context from PEM files and wraps it in a shared TlsContext that frees
 * it on destruction. load() sets TLS 1.2 as the lowest protocol version and sets modes for
 * non-blocking writes. It then loads the certificate chain and the key and checks that they match,
 * turning the first OpenSSL error into a message.
 */
#include "tlscontext.h"

#include <QFile>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

namespace http {

namespace {

QString lastTlsError()
{
    char text[256] = {};
    // Takes only the oldest queued error, then clears the queue so the next check starts clean.
    ERR_error_string_n(ERR_get_error(), text, sizeof(text));
    ERR_clear_error();
    return QString::fromLatin1(text);
}

} // namespace

std::shared_ptr<TlsContext> TlsContext::load(const QString &certificateFile, const QString &keyFile, QString *error)
{
    ERR_clear_error();
    SSL_CTX *ctx = SSL_CTX_new(TLS_server_method());
    if (!ctx) {
        *error = QStringLiteral("TLS başlatılamadı: %1").arg(lastTlsError());
        return nullptr;
    }
    // Wrapped at once so that every early return below frees the context.
    std::shared_ptr<TlsContext> tls(new TlsContext(ctx));
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    // The connections are non-blocking and a write may be retried from another buffer.
    SSL_CTX_set_mode(ctx, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    SSL_CTX_set_options(ctx, SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION);
    const QByteArray cert = QFile::encodeName(certificateFile);
    const QByteArray key = QFile::encodeName(keyFile);
    if (SSL_CTX_use_certificate_chain_file(ctx, cert.constData()) != 1) {
        *error = QStringLiteral("TLS sertifikası okunamadı (%1): %2").arg(certificateFile, lastTlsError());
        return nullptr;
    }
    if (SSL_CTX_use_PrivateKey_file(ctx, key.constData(), SSL_FILETYPE_PEM) != 1) {
        // A key that is read but does not match the certificate is recognised by its reason code
        // and reported without OpenSSL's text.
        const bool mismatch = ERR_GET_REASON(ERR_peek_last_error()) == X509_R_KEY_VALUES_MISMATCH;
        *error = mismatch ? QStringLiteral("TLS anahtarı sertifikaya ait değil (%1).").arg(keyFile)
                          : QStringLiteral("TLS anahtarı okunamadı (%1): %2").arg(keyFile, lastTlsError());
        ERR_clear_error();
        return nullptr;
    }
    // Checks again that the loaded key and certificate form a pair.
    if (SSL_CTX_check_private_key(ctx) != 1) {
        *error = QStringLiteral("TLS anahtarı sertifikaya ait değil: %1").arg(lastTlsError());
        return nullptr;
    }
    return tls;
}

TlsContext::~TlsContext()
{
    SSL_CTX_free(m_context);
}

} // namespace http
