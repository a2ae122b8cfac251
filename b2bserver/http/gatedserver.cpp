#include "gatedserver.h"

#include "serverlog.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace http {

namespace {

// Largest request head (request line and headers) waited for.
constexpr int maxHeadBytes = 64 * 1024;

QString peerAddress(int sock)
{
    sockaddr_storage addr{};
    socklen_t len = sizeof(addr);
    if (::getpeername(sock, reinterpret_cast<sockaddr *>(&addr), &len) != 0)
        return QString();
    char text[INET6_ADDRSTRLEN] = {};
    if (addr.ss_family == AF_INET)
        ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in *>(&addr)->sin_addr, text, sizeof(text));
    else if (addr.ss_family == AF_INET6)
        ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6 *>(&addr)->sin6_addr, text, sizeof(text));
    return QString::fromLatin1(text);
}

// Ends a TLS session and frees it; best effort on a non-blocking socket.
void endTls(SSL *tls)
{
    if (!tls)
        return;
    SSL_shutdown(tls);
    SSL_free(tls);
    ERR_clear_error(); // a broken connection's errors must not reach the next one's checks
}

// Writes a short answer on a socket about to be closed; best effort, never blocks long.
void answerAndClose(int sock, SSL *tls, int status, const char *reason, const QString &message)
{
    const QByteArray body = "{\"error\":\"" + message.toUtf8() + "\"}";
    const QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason +
                            "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
                            QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
    const QByteArray all = head + body;
    if (tls)
        SSL_write(tls, all.constData(), int(all.size()));
    else
        ::send(sock, all.constData(), size_t(all.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
    endTls(tls);
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
}

// One connection as httplib's Stream: first the bytes the gate already read, then the
// socket.
class ConnectionStream final : public httplib::Stream {
public:
    ConnectionStream(int sock, SSL *tls, QByteArray buffered) : m_sock(sock), m_tls(tls), m_data(std::move(buffered)) {}

    bool is_readable() const override
    {
        return m_pos < m_data.size() || (m_tls && SSL_has_pending(m_tls)) || waitFor(POLLIN, readTimeoutMs);
    }
    bool is_writable() const override { return waitFor(POLLOUT, writeTimeoutMs); }

    ssize_t read(char *ptr, size_t size) override
    {
        if (m_pos >= m_data.size() && m_tls) {
            m_data.resize(16 * 1024);
            const int got = tlsIo([&] { return SSL_read(m_tls, m_data.data(), int(m_data.size())); }, readTimeoutMs);
            m_data.resize(got > 0 ? got : 0);
            m_pos = 0;
            if (got <= 0)
                return got;
        }
        if (m_pos >= m_data.size()) {
            if (!waitFor(POLLIN, readTimeoutMs))
                return -1;
            m_data.resize(16 * 1024);
            ssize_t got;
            do {
                got = ::recv(m_sock, m_data.data(), size_t(m_data.size()), 0);
            } while (got < 0 && errno == EINTR);
            m_data.resize(got > 0 ? got : 0);
            m_pos = 0;
            if (got <= 0)
                return got;
        }
        const size_t n = std::min(size, size_t(m_data.size() - m_pos));
        std::memcpy(ptr, m_data.constData() + m_pos, n);
        m_pos += qsizetype(n);
        return ssize_t(n);
    }

    ssize_t write(const char *ptr, size_t size) override
    {
        if (m_tls)
            return tlsIo([&] { return SSL_write(m_tls, ptr, int(std::min<size_t>(size, 1 << 30))); }, writeTimeoutMs);
        if (!is_writable())
            return -1;
        ssize_t n;
        do {
            n = ::send(m_sock, ptr, size, MSG_NOSIGNAL);
        } while (n < 0 && errno == EINTR);
        return n;
    }

    void get_remote_ip_and_port(std::string &ip, int &port) const override { address(true, ip, port); }
    void get_local_ip_and_port(std::string &ip, int &port) const override { address(false, ip, port); }
    socket_t socket() const override { return m_sock; }

    // What was read past the request just served (the start of the next one).
    QByteArray leftover() const { return m_data.mid(m_pos); }

    // The request is whole when a worker gets it; these only bound a body sent in chunks
    // and a client that does not take its answer.
    static constexpr int readTimeoutMs = 10000;
    static constexpr int writeTimeoutMs = 15000;

private:
    // One TLS read or write on the non-blocking socket, waiting for what it needs; the
    // bytes moved, 0 at the session's end, -1 on failure or time-out.
    template <class Io> int tlsIo(Io io, int timeoutMs)
    {
        for (;;) {
            ERR_clear_error(); // SSL_get_error reads this thread's queue: no stale entries
            const int n = io();
            if (n > 0)
                return n;
            switch (SSL_get_error(m_tls, n)) {
            case SSL_ERROR_WANT_READ:
                if (!waitFor(POLLIN, timeoutMs))
                    return -1;
                break;
            case SSL_ERROR_WANT_WRITE:
                if (!waitFor(POLLOUT, timeoutMs))
                    return -1;
                break;
            case SSL_ERROR_ZERO_RETURN:
                return 0;
            default:
                return -1;
            }
        }
    }

    bool waitFor(short events, int timeoutMs) const
    {
        pollfd p{m_sock, events, 0};
        int rc;
        do {
            rc = ::poll(&p, 1, timeoutMs);
        } while (rc < 0 && errno == EINTR);
        return rc > 0;
    }

    void address(bool remote, std::string &ip, int &port) const
    {
        sockaddr_storage addr{};
        socklen_t len = sizeof(addr);
        const int rc = remote ? ::getpeername(m_sock, reinterpret_cast<sockaddr *>(&addr), &len)
                              : ::getsockname(m_sock, reinterpret_cast<sockaddr *>(&addr), &len);
        if (rc != 0)
            return;
        char text[INET6_ADDRSTRLEN] = {};
        if (addr.ss_family == AF_INET) {
            const auto *a = reinterpret_cast<const sockaddr_in *>(&addr);
            ::inet_ntop(AF_INET, &a->sin_addr, text, sizeof(text));
            port = ntohs(a->sin_port);
        } else if (addr.ss_family == AF_INET6) {
            const auto *a = reinterpret_cast<const sockaddr_in6 *>(&addr);
            ::inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof(text));
            port = ntohs(a->sin6_port);
        }
        ip = text;
    }

    int m_sock;
    SSL *m_tls;
    QByteArray m_data;
    qsizetype m_pos = 0;
};

} // namespace

GatedHttpServer::GatedHttpServer(const GateSettings &settings)
    : m_settings(settings), m_workers(std::make_unique<httplib::ThreadPool>(size_t(std::max(1, settings.workers))))
{
    m_wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // Accepting only registers the connection with the gate: two threads are plenty.
    new_task_queue = [] { return new httplib::ThreadPool(2); };
    m_gate = std::thread([this] { gateLoop(); });
}

GatedHttpServer::~GatedHttpServer()
{
    shutDownGate();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

void GatedHttpServer::widenBacklog()
{
    ::listen(svr_sock_, SOMAXCONN);
}

void GatedHttpServer::wake()
{
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(m_wakeFd, &one, sizeof(one));
}

void GatedHttpServer::shutDownGate()
{
    if (m_stopping.exchange(true))
        return;
    wake();
    if (m_gate.joinable())
        m_gate.join();
    m_workers->shutdown();
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Waiting &w : m_incoming) {
        endTls(w.tls);
        ::close(w.sock);
    }
    m_incoming.clear();
}

bool GatedHttpServer::process_and_close_socket(socket_t sock)
{
    if (refusalsPending()) {
        // A refusal goes to a connection that sends a request: one closed unused (a client
        // probing the port after its own attempt failed) is not one of the refused calls.
        pollfd pfd{sock, POLLIN, 0};
        char first = 0;
        if (::poll(&pfd, 1, 2000) <= 0 || ::recv(sock, &first, 1, MSG_PEEK) <= 0) {
            ::close(sock);
            return false;
        }
    }
    if (refuseConnection()) {
        linger hard{1, 0}; // close with a reset, as a refusing server would
        ::setsockopt(sock, SOL_SOCKET, SO_LINGER, &hard, sizeof(hard));
        ::close(sock);
        methods::logLine("connection refused (fault)");
        return false;
    }
    const int on = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    const QString address = peerAddress(sock);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        int &open = m_perAddress[address];
        if (open >= m_settings.maxPerAddress || m_stopping) {
            if (open == 0)
                m_perAddress.remove(address);
            methods::logLine("connection of " + methods::escapeForLog(address) + " refused: " + QByteArray::number(open) + " open");
            if (m_settings.tls) // no session yet to answer in
                ::close(sock);
            else
                answerAndClose(sock, nullptr, 503, "Service Unavailable",
                               QStringLiteral("Bu adresten açık bağlantı sayısı sınırda, lütfen biraz sonra tekrar "
                                              "deneyin."));
            return false;
        }
        ++open;
    }
    Waiting w;
    w.sock = sock;
    w.address = address;
    if (m_settings.tls) {
        // The gate reads without blocking; the workers wait for the socket themselves.
        ::fcntl(sock, F_SETFL, ::fcntl(sock, F_GETFL) | O_NONBLOCK);
        w.tls = SSL_new(m_settings.tls->context());
        if (!w.tls) {
            closeConnection(w);
            return false;
        }
        SSL_set_fd(w.tls, sock);
        SSL_set_accept_state(w.tls);
        w.handshaken = false;
    }
    admit(std::move(w));
    return true;
}

void GatedHttpServer::admit(Waiting w)
{
    w.since = std::chrono::steady_clock::now();
    w.started = !w.buffer.isEmpty();
    w.events = POLLIN;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_incoming.push_back(std::move(w));
    }
    wake();
}

void GatedHttpServer::closeConnection(Waiting &w)
{
    endTls(w.tls);
    w.tls = nullptr;
    ::shutdown(w.sock, SHUT_RDWR);
    ::close(w.sock);
    forget(w.address);
}

void GatedHttpServer::forget(const QString &address)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_perAddress.find(address);
    if (it != m_perAddress.end() && --it.value() <= 0)
        m_perAddress.erase(it);
}

bool GatedHttpServer::requestComplete(const QByteArray &buffer, bool *tooLarge)
{
    *tooLarge = false;
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        *tooLarge = buffer.size() > maxHeadBytes;
        return false;
    }
    const QByteArray head = buffer.left(headEnd).toLower();
    // A chunked body is read by the worker (within its read time-out).
    if (head.contains("\ntransfer-encoding:"))
        return true;
    qsizetype length = 0;
    const qsizetype at = head.indexOf("\ncontent-length:");
    if (at >= 0) {
        const qsizetype lineEnd = head.indexOf('\r', at + 1);
        bool ok = false;
        length = head.mid(at + 16, lineEnd < 0 ? -1 : lineEnd - at - 16).trimmed().toLongLong(&ok);
        if (!ok || length < 0)
            return true; // the worker's parser refuses it
    }
    return buffer.size() - (headEnd + 4) >= length || length > 2 * 1024 * 1024;
}

void GatedHttpServer::gateLoop()
{
    using Clock = std::chrono::steady_clock;
    std::vector<Waiting> watched;
    std::vector<pollfd> fds;
    char chunk[16 * 1024];
    // A TLS connection: the handshake step by step (bounded like a request), then every
    // decrypted byte there is. False when the connection ended or failed.
    auto pumpTls = [&chunk](Waiting &w, Clock::time_point now) {
        auto start = [&] {
            if (!w.started) {
                w.started = true;
                w.since = now;
            }
        };
        auto waitsFor = [&w](int result) {
            switch (SSL_get_error(w.tls, result)) {
            case SSL_ERROR_WANT_READ:
                w.events = POLLIN;
                return true;
            case SSL_ERROR_WANT_WRITE:
                w.events = POLLOUT;
                return true;
            default:
                return false;
            }
        };
        if (!w.handshaken) {
            start();
            ERR_clear_error(); // a failed handshake of another connection left its entries
            const int r = SSL_do_handshake(w.tls);
            if (r != 1)
                return waitsFor(r);
            // Secured; idle again until the request's first byte.
            w.handshaken = true;
            w.started = false;
            w.since = now;
            w.events = POLLIN;
        }
        for (;;) {
            ERR_clear_error();
            const int n = SSL_read(w.tls, chunk, int(sizeof(chunk)));
            if (n <= 0)
                return waitsFor(n);
            start();
            w.buffer.append(chunk, n);
            if (w.buffer.size() > 4 * 1024 * 1024)
                return true; // more than any request: the checks below end it
        }
    };
    while (!m_stopping) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (Waiting &w : m_incoming)
                watched.push_back(std::move(w));
            m_incoming.clear();
        }
        // Bytes that came with a kept-alive connection may already make a request.
        fds.assign(1, pollfd{m_wakeFd, POLLIN, 0});
        bool pending = false; // a TLS session holds decrypted bytes poll cannot see
        for (const Waiting &w : watched) {
            fds.push_back(pollfd{w.sock, w.events, 0});
            pending = pending || (w.tls && SSL_has_pending(w.tls));
        }
        const int rc = ::poll(fds.data(), nfds_t(fds.size()), pending ? 0 : 200);
        if (rc < 0 && errno != EINTR)
            break;
        if (fds[0].revents & POLLIN) {
            uint64_t n;
            [[maybe_unused]] const ssize_t got = ::read(m_wakeFd, &n, sizeof(n));
        }
        const auto now = Clock::now();
        std::vector<Waiting> still;
        still.reserve(watched.size());
        for (size_t i = 0; i < watched.size(); ++i) {
            Waiting &w = watched[i];
            bool closed = false;
            if (w.tls) {
                if ((fds[i + 1].revents & (POLLIN | POLLOUT | POLLHUP | POLLERR)) || SSL_has_pending(w.tls))
                    closed = !pumpTls(w, now);
            } else if (fds[i + 1].revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t got = ::recv(w.sock, chunk, sizeof(chunk), MSG_DONTWAIT);
                if (got > 0) {
                    // Acknowledge at once: a client that sends head and body in two
                    // writes with Nagle on would otherwise wait for our delayed ACK.
                    const int on = 1;
                    ::setsockopt(w.sock, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof(on));
                    if (!w.started) {
                        w.started = true;
                        w.since = now;
                    }
                    w.buffer.append(chunk, qsizetype(got));
                } else if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                    closed = true;
                }
            }
            if (closed) {
                closeConnection(w);
                continue;
            }
            bool tooLarge = false;
            if (w.started && w.handshaken && requestComplete(w.buffer, &tooLarge)) {
                Waiting ready = std::move(w);
                m_workers->enqueue([this, ready = std::move(ready)]() mutable { serve(std::move(ready)); });
                continue;
            }
            if (tooLarge) {
                answerAndClose(w.sock, w.tls, 431, "Request Header Fields Too Large",
                               QStringLiteral("İstek başlıkları çok büyük."));
                forget(w.address);
                continue;
            }
            if (w.started && now - w.since > m_settings.requestTimeout) {
                methods::logLine("request of " + methods::escapeForLog(w.address) + " not complete in time");
                answerAndClose(w.sock, w.tls, 408, "Request Timeout", QStringLiteral("İstek zamanında tamamlanmadı."));
                forget(w.address);
                continue;
            }
            if (!w.started && now - w.since > m_settings.idleTimeout) {
                closeConnection(w);
                continue;
            }
            still.push_back(std::move(w));
        }
        watched.swap(still);
    }
    for (Waiting &w : watched)
        closeConnection(w);
}

void GatedHttpServer::serve(Waiting connection)
{
    ConnectionStream stream(connection.sock, connection.tls, std::move(connection.buffer));
    bool closed = false;
    const bool ok = process_request(stream, m_stopping.load(), closed, nullptr);
    if (!ok || closed || m_stopping) {
        closeConnection(connection);
        return;
    }
    connection.buffer = stream.leftover();
    admit(std::move(connection));
}

} // namespace http
