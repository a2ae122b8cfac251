/*
 * Connects to a remote server over HTTP or HTTPS and carries JSON requests for commands. Settings
 * live in a name/value list guarded by a mutex. Open copies and checks these settings and builds a
 * cpp-httplib client. It then makes a handshake GET to DSAdmin/GetPlatformName with a short read
 * time-out, and only on success stores the client and endpoint state. post, used by TDBXCommand,
 * sends bodies below the stored REST base and returns the body of a 200 answer. Transport failures
 * become Turkish sentences through transportReason and close the connection; HTTP error statuses
 * become RemoteError.
 */
#include "sqlconnection.h"

#include "dbxcommand.h"
#include "exception.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QLocale>
#include <QMutexLocker>
#include <QPair>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <httplib.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

// Serves both as the client's connect time-out and as the threshold transportReason uses to tell a
// time-out from a quick failure.
constexpr int ConnectTimeoutSeconds = 5;
// A server that accepts but never answers the handshake must not hold Open for long.
constexpr int HandshakeTimeoutSeconds = 5;
// Server methods that render documents may take a while; a stalled server still ends.
constexpr int ReadTimeoutSeconds = 60;
constexpr int WriteTimeoutSeconds = 60;

// The only driver Open accepts, compared case-insensitively, and the default driver of a new
// connection.
const QString DataSnapDriver = QStringLiteral("DataSnap");

// Maps the connect errors users meet most to fixed sentences. Any other code becomes a sentence
// with the number, formatted by the current locale, and the system's text for it.
QString systemReason(int err)
{
    switch (err) {
    case ECONNREFUSED:
        return QStringLiteral("bağlantı reddedildi, bu portu dinleyen bir sunucu yok");
    case ETIMEDOUT:
        return QStringLiteral("bağlantı zaman aşımına uğradı");
    case EHOSTUNREACH:
        return QStringLiteral("sunucuya ulaşılamıyor");
    case ENETUNREACH:
        return QStringLiteral("ağa ulaşılamıyor");
    case ECONNRESET:
        return QStringLiteral("bağlantı karşı taraftan kesildi");
    case EADDRNOTAVAIL:
        return QStringLiteral("adres kullanılamıyor");
    case EACCES:
    case EPERM:
        return QStringLiteral("bağlantıya izin verilmedi");
    default:
        break;
    }
    char buffer[256] = {};
    // GNU strerror_r may return a static string instead of filling the buffer.
    const char *text = strerror_r(err, buffer, sizeof buffer);
    return QStringLiteral("sistem hatası %1 (%2)").arg(QLocale().toString(err), QString::fromLocal8Bit(text));
}

// cpp-httplib reports a failed connect without the system's error code. When it says
// the TCP connect failed, one short connect of our own learns the reason; the socket
// is closed again at once.
QString probeConnectFailure(const QString &host, int port)
{
    // AF_UNSPEC lets both IPv4 and IPv6 addresses be tried. AI_NUMERICSERV matches the service
    // string, which is always the decimal port.
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo *list = nullptr;
    const QByteArray service = QByteArray::number(port);
    const int gai = getaddrinfo(host.toUtf8().constData(), service.constData(), &hints, &list);
    if (gai != 0)
        return QStringLiteral("sunucu adı çözümlenemedi (%1)").arg(QString::fromLocal8Bit(gai_strerror(gai)));

    // Holds the failure of the most recently tried address, so the reason reported is the last
    // address's.
    int lastError = 0;
    for (addrinfo *ai = list; ai; ai = ai->ai_next) {
        // The socket is non-blocking, so connect returns EINPROGRESS and the wait stays bounded by
        // the poll below.
        const int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
        if (fd < 0) {
            lastError = errno;
            continue;
        }
        int err = 0;
        if (::connect(fd, ai->ai_addr, ai->ai_addrlen) < 0) {
            err = errno;
            if (err == EINPROGRESS) {
                pollfd pfd{fd, POLLOUT, 0};
                // Waits at most 1000 ms for the socket to become writable; no event counts as
                // ETIMEDOUT. Otherwise SO_ERROR holds the outcome of the connect, with 0 meaning
                // it succeeded.
                const int ready = ::poll(&pfd, 1, 1000);
                if (ready == 0) {
                    err = ETIMEDOUT;
                } else {
                    socklen_t len = sizeof err;
                    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) < 0)
                        err = errno;
                }
            }
        }
        ::close(fd);
        // If the probe connects, the server is reachable now, so no system reason exists and a
        // plain "could not connect" sentence is returned.
        if (err == 0) {
            freeaddrinfo(list);
            return QStringLiteral("bağlantı kurulamadı");
        }
        lastError = err;
    }
    freeaddrinfo(list);
    return systemReason(lastError);
}

// Turns a cpp-httplib error into a Turkish reason. The host, port and elapsed time are needed only
// to explain a failed connect.
QString transportReason(httplib::Error error, const QString &host, int port, qint64 elapsedMs)
{
    switch (error) {
    case httplib::Error::Connection:
        // With a 5 s connect time-out, a Connection error reported after 4800 ms or more counts as
        // a time-out. A quicker failure is probed to learn the system's reason.
        if (elapsedMs >= (ConnectTimeoutSeconds * 1000) - 200)
            return systemReason(ETIMEDOUT);
        return probeConnectFailure(host, port);
    case httplib::Error::ConnectionTimeout:
        return systemReason(ETIMEDOUT);
    case httplib::Error::Read:
        return QStringLiteral("sunucunun yanıtı okunamadı, bağlantı kesildi");
    case httplib::Error::Write:
        return QStringLiteral("istek sunucuya gönderilemedi");
    case httplib::Error::Compression:
        return QStringLiteral("sıkıştırılmış yanıt açılamadı");
    case httplib::Error::SSLConnection:
        return QStringLiteral("güvenli bağlantı (TLS) kurulamadı");
    case httplib::Error::SSLServerVerification:
        return QStringLiteral("sunucunun sertifikası doğrulanamadı");
    case httplib::Error::ExceedRedirectCount:
    case httplib::Error::Canceled:
    // Redirect overflow, cancellation and any other error fall back to cpp-httplib's own name for
    // the error.
    default:
        return QStringLiteral("iletişim hatası (%1)").arg(QString::fromStdString(httplib::to_string(error)));
    }
}

// The message of an error envelope, or an empty string.
QString envelopeMessage(const std::string &body)
{
    // A body that is not a JSON object, or whose "error" member is not a string, gives an empty
    // string. Callers then fall back to a message built from the status.
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(body));
    if (!doc.isObject())
        return QString();
    const QJsonValue error = doc.object().value(QLatin1String("error"));
    return error.isString() ? error.toString() : QString();
}

// Compressing an answer costs both ends more CPU time than the loopback saves in
// bytes; a server on this machine is asked for plain answers.
httplib::Headers callHeadersFor(const QString &host)
{
    // Loopback is recognized by the text of the host alone: "localhost" in any case, anything
    // starting with "127.", and "::1" with or without brackets.
    const bool loopback = host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
                          host.startsWith(QLatin1String("127.")) || host == QLatin1String("::1") ||
                          host == QLatin1String("[::1]");
    if (loopback)
        return {};
    // Remote servers are offered gzip; Open turns on decompression so these answers are unpacked.
    return {{"Accept-Encoding", "gzip"}};
}

} // namespace

// The driver, login prompt and parameters are read and written under the owner's m_paramsLock. The
// fields marked valid while open are set together, only at the end of a successful Open.
struct TSQLConnection::Private {
    QString driver = DataSnapDriver;
    bool loginPrompt = false;
    // Kept as an ordered list whose names match case-insensitively. setParam replaces the value of
    // the first matching name or appends a new pair, so a name never appears twice through it.
    QList<QPair<QString, QString>> params;

    // Valid while open.
    std::unique_ptr<httplib::ClientImpl> client;
    QString host;
    QString portText;
    int port = 0;
    // For example, the context "datasnap/" gives "/datasnap/rest/".
    QString restBase; // "/<context>rest/"
    QString platformName;
    // Empty for a loopback host, otherwise the gzip offer from callHeadersFor.
    httplib::Headers callHeaders; // what every call sends besides its body

    void setParam(const QString &name, const QString &value)
    {
        for (auto &p : params) {
            if (p.first.compare(name, Qt::CaseInsensitive) == 0) {
                p.second = value;
                return;
            }
        }
        params.append({name, value});
    }
    QString param(const QString &name) const
    {
        for (const auto &p : params) {
            if (p.first.compare(name, Qt::CaseInsensitive) == 0)
                return p.second;
        }
        return QString();
    }
};

TSQLConnection::TSQLConnection(QObject *parent) : QObject(parent), d(std::make_unique<Private>())
{
    d->setParam(dsparams::CommunicationProtocol, QStringLiteral("tcp/ip"));
    d->setParam(dsparams::DatasnapContext, QStringLiteral("datasnap/"));
    d->setParam(dsparams::Port, QStringLiteral("9090"));
    d->setParam(dsparams::HostName, QString());
    d->setParam(dsparams::DSProxyPort, QStringLiteral("8090"));
    d->setParam(dsparams::Filters, QStringLiteral("{}"));
}

TSQLConnection::~TSQLConnection() = default;

QString TSQLConnection::DriverName() const
{
    QMutexLocker lock(&m_paramsLock);
    return d->driver;
}

void TSQLConnection::SetDriverName(const QString &name)
{
    QMutexLocker lock(&m_paramsLock);
    d->driver = name;
}

bool TSQLConnection::LoginPrompt() const
{
    QMutexLocker lock(&m_paramsLock);
    return d->loginPrompt;
}

void TSQLConnection::SetLoginPrompt(bool on)
{
    QMutexLocker lock(&m_paramsLock);
    d->loginPrompt = on;
}

QString TSQLConnection::Param(const QString &name) const
{
    QMutexLocker lock(&m_paramsLock);
    return d->param(name);
}

void TSQLConnection::SetParam(const QString &name, const QString &value)
{
    QMutexLocker lock(&m_paramsLock);
    d->setParam(name, value);
}

// The stored parameters are changed under the lock so later Opens and clones use them. An open
// client gets the new credentials directly, outside the lock.
void TSQLConnection::SetAuthentication(const QString &user, const QString &password)
{
    {
        QMutexLocker lock(&m_paramsLock);
        d->setParam(dsparams::DSAuthenticationUser, user);
        d->setParam(dsparams::DSAuthenticationPassword, password);
    }
    if (d->client)
        d->client->set_basic_auth(user.toStdString(), password.toStdString());
}

void TSQLConnection::Open()
{
    // Already open: parameters changed since then take effect only after Close and a new Open.
    if (d->client)
        return;

    // All settings are copied under the lock in one step, then checked and used without holding
    // it.
    QString driver, protocol, context, host, portText, filters, user, password, caFile;
    {
        QMutexLocker lock(&m_paramsLock);
        driver = d->driver;
        protocol = d->param(dsparams::CommunicationProtocol).trimmed();
        context = d->param(dsparams::DatasnapContext).trimmed();
        host = d->param(dsparams::HostName).trimmed();
        portText = d->param(dsparams::Port).trimmed();
        filters = d->param(dsparams::Filters).trimmed();
        user = d->param(dsparams::DSAuthenticationUser);
        password = d->param(dsparams::DSAuthenticationPassword);
        caFile = d->param(dsparams::TlsCaFile).trimmed();
    }

    if (driver.compare(DataSnapDriver, Qt::CaseInsensitive) != 0)
        throw Exception(QStringLiteral("Bilinmeyen bağlantı sürücüsü: \"%1\".").arg(driver));
    // An empty protocol, "tcp/ip" and "http" give a plain client and "https" gives TLS; any other
    // protocol throws before a socket is opened.
    const bool secure = protocol.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    if (!protocol.isEmpty() && !secure && protocol.compare(QLatin1String("tcp/ip"), Qt::CaseInsensitive) != 0 &&
        protocol.compare(QLatin1String("http"), Qt::CaseInsensitive) != 0)
        throw Exception(QStringLiteral("Desteklenmeyen iletişim protokolü: \"%1\".").arg(protocol));
    // Transport filters (compression, encryption) are not spoken by our server.
    if (!filters.isEmpty() && filters != QLatin1String("{}"))
        throw Exception(QStringLiteral("Desteklenmeyen iletim filtresi: %1").arg(filters));
    if (host.isEmpty())
        throw Exception(QStringLiteral("Sunucu adresi belirtilmediği için bağlantı açılamadı."));
    bool portOk = false;
    const int port = portText.toInt(&portOk);
    // The port text must parse fully as an integer from 1 to 65535. "0", "70000" or "9090x" throw
    // with the host and the raw text.
    if (!portOk || port < 1 || port > 65535)
        throw Exception(QStringLiteral("%1 sunucusu için geçersiz port: \"%2\".").arg(host, portText));

    // Normalizes the context. For example, "/api" becomes "api/", "//x/" becomes "x/", and an
    // empty or all-slash context becomes "datasnap/".
    while (context.startsWith(QLatin1Char('/')))
        context.remove(0, 1);
    if (context.isEmpty())
        context = QStringLiteral("datasnap/");
    if (!context.endsWith(QLatin1Char('/')))
        context.append(QLatin1Char('/'));

    std::unique_ptr<httplib::ClientImpl> client;
    if (secure) {
        // The server's certificate must chain to the CA file, or without one to the
        // system's store, and name the host.
        auto tls = std::make_unique<httplib::SSLClient>(host.toStdString(), port);
        if (!caFile.isEmpty())
            tls->set_ca_cert_path(QFile::encodeName(caFile).toStdString());
        tls->enable_server_certificate_verification(true);
        client = std::move(tls);
    } else {
        client = std::make_unique<httplib::ClientImpl>(host.toStdString(), port);
    }
    // The read time-out starts at the handshake limit and is raised only after the server has
    // answered properly.
    client->set_connection_timeout(ConnectTimeoutSeconds, 0);
    client->set_read_timeout(HandshakeTimeoutSeconds, 0);
    client->set_write_timeout(WriteTimeoutSeconds, 0);
    client->set_keep_alive(true);
    client->set_tcp_nodelay(true);
    // Paths go out exactly as built, without cpp-httplib re-encoding them.
    client->set_url_encode(false);
    client->set_decompress(true);
    if (!user.isEmpty())
        client->set_basic_auth(user.toStdString(), password.toStdString());

    // Every handshake failure names the host and the port text as the user wrote them, plus the
    // reason.
    auto failure = [&](const QString &reason) {
        return Exception(QStringLiteral("%1 adresindeki sunucuya %2 numaralı porttan bağlanılamadı: %3.")
                             .arg(host, portText, reason));
    };

    const QString restBase = QLatin1Char('/') + context + QLatin1String("rest/");
    const std::string path = QString(restBase + QLatin1String("DSAdmin/GetPlatformName")).toStdString();
    // Times the handshake so that transportReason can tell a connect that ran into the time-out
    // from one refused at once.
    QElapsedTimer timer;
    timer.start();
    const httplib::Headers headers = callHeadersFor(host);
    const httplib::Result res = client->Get(path, headers);
    if (!res)
        throw failure(transportReason(res.error(), host, port, timer.elapsed()));
    // A non-200 handshake reports the server's envelope message when it sent one, otherwise the
    // HTTP status.
    if (res->status != 200) {
        QString message = envelopeMessage(res->body);
        if (message.isEmpty())
            message = QStringLiteral("sunucu el sıkışmayı kabul etmedi (HTTP %1)").arg(res->status);
        throw failure(message);
    }
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(res->body));
    const QJsonValue result = doc.isObject() ? doc.object().value(QLatin1String("result")) : QJsonValue();
    // The answer must be an object whose "result" is an array of exactly one string, the platform
    // name; anything else is rejected as not the expected server.
    if (!result.isArray() || result.toArray().size() != 1 || !result.toArray().at(0).isString())
        throw failure(QStringLiteral("el sıkışma yanıtı anlaşılamadı, bu bir B2B sunucusu değil"));

    // State is committed only here, so a throw anywhere above leaves the connection closed and the
    // stored endpoint as it was.
    client->set_read_timeout(ReadTimeoutSeconds, 0);
    d->platformName = result.toArray().at(0).toString();
    d->host = host;
    d->portText = portText;
    d->port = port;
    d->restBase = restBase;
    d->callHeaders = headers;
    d->client = std::move(client);
}

// Dropping the client closes its socket. Host, port and REST base stay stored, so describeEndpoint
// still works after a failure.
void TSQLConnection::Close()
{
    d->client.reset();
    d->platformName.clear();
}

// Open means exactly that a client exists.
bool TSQLConnection::Connected() const
{
    return d->client != nullptr;
}

void TSQLConnection::SetConnected(bool on)
{
    if (on)
        Open();
    else
        Close();
}

QString TSQLConnection::ServerPlatformName() const
{
    return d->platformName;
}

// Copies the driver, login prompt and every parameter, credentials included, but none of the open
// state; the clone starts closed.
std::unique_ptr<TSQLConnection> TSQLConnection::Clone() const
{
    auto clone = std::make_unique<TSQLConnection>();
    QMutexLocker lock(&m_paramsLock);
    clone->d->driver = d->driver;
    clone->d->loginPrompt = d->loginPrompt;
    clone->d->params = d->params;
    return clone;
}

std::unique_ptr<TDBXCommand> TSQLConnection::CreateCommand()
{
    return std::make_unique<TDBXCommand>(this);
}

QString TSQLConnection::describeEndpoint() const
{
    return QStringLiteral("%1:%2").arg(d->host, d->portText);
}

// The path is appended to the stored REST base, and the body is sent as UTF-8 JSON with the
// headers chosen at Open.
QByteArray TSQLConnection::post(const QString &restPath, const QByteArray &body)
{
    if (!d->client)
        throw Exception(QStringLiteral("Sunucu bağlantısı açık değil."));

    QElapsedTimer timer;
    timer.start();
    const httplib::Result res =
        d->client->Post(QString(d->restBase + restPath).toStdString(), d->callHeaders, body.constData(),
                        size_t(body.size()), "application/json; charset=utf-8");
    if (!res) {
        // The reason and the endpoint are worked out first, while the failed call's host and port
        // are at hand, and only then is the connection closed.
        const QString reason = transportReason(res.error(), d->host, d->port, timer.elapsed());
        const QString endpoint = describeEndpoint();
        // The socket is gone; the connection no longer counts as open.
        Close();
        throw Exception(QStringLiteral("%1 adresindeki sunucuyla iletişim kesildi: %2.").arg(endpoint, reason));
    }
    if (res->status == 200)
        return QByteArray::fromStdString(res->body);

    // For an error status, the server's envelope message takes priority, then a fixed sentence for
    // 413, then a generic sentence with the status. Each is thrown as RemoteError carrying the
    // status.
    const QString message = envelopeMessage(res->body);
    if (!message.isEmpty())
        throw RemoteError(message, res->status);
    if (res->status == 413)
        throw RemoteError(QStringLiteral("Sunucu isteği çok büyük olduğu için reddetti (HTTP 413)."), 413);
    throw RemoteError(QStringLiteral("Sunucu isteği yerine getiremedi (HTTP %1).").arg(res->status), res->status);
}

} // namespace platform
