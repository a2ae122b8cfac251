#pragma once
// An httplib server whose serving threads only ever work on whole requests. One gate
// thread watches every open connection: it reads what arrives without blocking until a
// request is complete and only then hands the connection to a worker, which answers and
// gives the connection back. An idle keep-alive connection or a client that sends its
// request slowly therefore holds no thread, and cannot make a fresh client wait.
//
// Limits: a kept-alive connection idle for `idleTimeout` is closed; a request not
// complete within `requestTimeout` of its first byte is answered 408 and closed; an
// address with `maxPerAddress` connections open gets 503 for the next one.
//
// With a TLS context every connection is TLS: the gate also drives the handshake
// (bounded like a request) and reads the decrypted bytes, so TLS adds no waiting thread.
#include "tlscontext.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <atomic>
#include <chrono>
#include <functional>
#include <httplib.h>
#include <memory>
#include <mutex>
#include <poll.h>
#include <thread>
#include <vector>

namespace http {

struct GateSettings {
    std::chrono::milliseconds idleTimeout{5000};
    std::chrono::milliseconds requestTimeout{10000};
    int maxPerAddress = 128;
    int workers = 8;
    std::shared_ptr<TlsContext> tls; // none: plain HTTP
};

class GatedHttpServer : public httplib::Server {
public:
    explicit GatedHttpServer(const GateSettings &settings);
    ~GatedHttpServer() override;

    // httplib listens with a backlog of 5: a burst of new clients would overflow the
    // accept queue. The backlog of a bound socket can be raised by listening again.
    void widenBacklog();
    // After stop() and the end of the listening thread: closes the waiting connections
    // and lets the workers finish the requests in hand.
    void shutDownGate();

protected:
    // For the fault tests: true to reset a new connection at once.
    virtual bool refuseConnection() { return false; }
    // Whether refuseConnection may still say true.
    virtual bool refusalsPending() const { return false; }

private:
    bool process_and_close_socket(socket_t sock) override;

    struct Waiting {
        int sock = -1;
        SSL *tls = nullptr;     // the connection's TLS session (owned), or none
        bool handshaken = true; // the TLS handshake is over (always for plain HTTP)
        short events = POLLIN;  // what the connection waits for
        QString address;
        QByteArray buffer;
        std::chrono::steady_clock::time_point since;        // idle since, or request start
        bool started = false;                               // bytes of a request arrived
    };
    void admit(Waiting connection);
    void gateLoop();
    // True when `buffer` holds a whole request (or enough to let a worker read the rest).
    static bool requestComplete(const QByteArray &buffer, bool *tooLarge);
    void serve(Waiting connection);
    void closeConnection(Waiting &connection);
    void forget(const QString &address); // one connection of the address less
    void wake();

    GateSettings m_settings;
    std::unique_ptr<httplib::ThreadPool> m_workers;
    std::thread m_gate;
    std::mutex m_mutex;
    std::vector<Waiting> m_incoming; // handed to the gate, not yet watched
    QHash<QString, int> m_perAddress;
    int m_wakeFd = -1;
    std::atomic<bool> m_stopping{false};
};

} // namespace http
