#pragma once
// The server's TLS identity: its certificate chain and private key, loaded once and
// shared by both ports. Every accepted connection gets its own session from it.
#include <QString>
#include <memory>

typedef struct ssl_ctx_st SSL_CTX;

namespace http {

class TlsContext {
public:
    // Loads the certificate chain and the private key (PEM files). Nothing, with `error`
    // set, when either cannot be read or the key does not belong to the certificate.
    static std::shared_ptr<TlsContext> load(const QString &certificateFile, const QString &keyFile, QString *error);
    ~TlsContext();
    TlsContext(const TlsContext &) = delete;
    TlsContext &operator=(const TlsContext &) = delete;

    SSL_CTX *context() const { return m_context; }

private:
    explicit TlsContext(SSL_CTX *context) : m_context(context) {}
    SSL_CTX *m_context;
};

} // namespace http
