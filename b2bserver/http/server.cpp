/*
 * Builds the server's two cpp-httplib listeners: a call port that sends POSTs under /datasnap/rest
 * to the method dispatcher and answers in JSON, gzipped when large and accepted, and a web port
 * carrying the image, installer, request-form, virtual-POS and home pages. B2BServer::Impl holds
 * its own copies of the method table, settings and fault plan, plus the login throttle and write
 * quota that every request shares. start() must set up both servers, bind them and run each accept
 * loop on its own thread; stop() undoes this in reverse. Each request is timed by a thread-local
 * clock that the pre-routing handler sets and the logger reads.
 */
#include "server.h"

#include "codec.h"
#include "dispatch.h"
#include "faults.h"
#include "gatedserver.h"
#include "requestform.h"
#include "sanalpos.h"
#include "serverlog.h"
#include "sqlquery.h"
#include "store.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QThread>

#include <httplib.h>
#include <zlib.h>


#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

namespace http {

// The fastest level: a JSON answer of several MB still shrinks to about a fifth, at a
// fraction of the default level's time, which dominated the large stock searches.
QByteArray gzipCompress(const QByteArray &data)
{
    // windowBits 15 + 16 makes deflate write a gzip header and trailer instead of a zlib wrapper;
    // memLevel 9 uses the most memory for speed.
    z_stream zs{};
    if (deflateInit2(&zs, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray out;
    // deflateBound gives the worst case for the data; the extra 32 bytes leave room for the gzip
    // header and trailer, so a single deflate call with Z_FINISH can finish the stream.
    out.resize(qsizetype(deflateBound(&zs, uLong(data.size()))) + 32);
    // zlib's input pointer is non-const, but deflate only reads through it.
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    zs.avail_in = uInt(data.size());
    zs.next_out = reinterpret_cast<Bytef *>(out.data());
    zs.avail_out = uInt(out.size());
    const int rc = deflate(&zs, Z_FINISH);
    // Trims the buffer to the bytes actually produced.
    out.resize(qsizetype(zs.total_out));
    deflateEnd(&zs);
    // Any result other than a finished stream comes back empty, which setJson takes as a signal to
    // send the body uncompressed.
    return rc == Z_STREAM_END ? out : QByteArray();
}

namespace {

using methods::escapeForLog;
using methods::logLine;

// The pre-routing handler and the logger of one request run on the same worker thread, so each
// request reads its own start time.
thread_local std::chrono::steady_clock::time_point requestStart;

void startClock(const httplib::Request &)
{
    requestStart = std::chrono::steady_clock::now();
}

// For remote calls only the last path segment is logged, with quotes removed:
// /datasnap/rest/TServerMethods1/"Foo" logs as Foo. Other paths are logged whole, and the method
// and path both pass through escapeForLog.
void logRequest(const char *port, const httplib::Request &req, const httplib::Response &res)
{
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - requestStart).count();
    QByteArray what = QByteArray::fromStdString(req.path);
    const int slash = what.lastIndexOf('/');
    if (what.startsWith("/datasnap/rest/TServerMethods1/") && slash >= 0) {
        what = what.mid(slash + 1);
        what.replace('"', QByteArray());
    }
    logLine(QByteArray(port) + ' ' + escapeForLog(QByteArray::fromStdString(req.method)) + ' ' + escapeForLog(what) +
            ' ' + QByteArray::number(res.status) + ' ' + QByteArray::number(ms, 'f', 2) + " ms");
}

// The call port: connections may be refused for the fault tests.
class CallHttpServer final : public GatedHttpServer {
public:
    CallHttpServer(const GateSettings &settings, FaultPlan *faults) : GatedHttpServer(settings), m_faults(faults) {}

private:
    // Asked for each connection by the gated base; with no fault plan it never refuses.
    bool refuseConnection() override { return m_faults && m_faults->takeRefusal(); }
    // Reports whether the fault plan still has refusals left.
    bool refusalsPending() const override { return m_faults && m_faults->refusalsLeft() > 0; }

    FaultPlan *m_faults;
};

bool isJsonContentType(const std::string &value)
{
    // Only the media type counts: parameters after ';' are dropped and case is folded, so
    // "Application/JSON; charset=utf-8" passes.
    const QByteArray type = QByteArray::fromStdString(value).split(';').constFirst().trimmed().toLower();
    return type == "application/json";
}

bool acceptsGzip(const httplib::Request &req)
{
    // A substring match on the lowercased header, not a parse of the encoding list.
    return QByteArray::fromStdString(req.get_header_value("Accept-Encoding")).toLower().contains("gzip");
}

// Compresses only bodies larger than gzipThreshold (8 KiB) for clients that accept gzip; if
// compression fails, the same body is sent plain with the same content type.
void setJson(const httplib::Request &req, httplib::Response &res, int status, const QByteArray &body)
{
    res.status = status;
    if (body.size() > gzipThreshold && acceptsGzip(req)) {
        const QByteArray packed = gzipCompress(body);
        if (!packed.isEmpty()) {
            res.set_header("Content-Encoding", "gzip");
            res.set_content(packed.constData(), size_t(packed.size()), "application/json; charset=utf-8");
            return;
        }
    }
    res.set_content(body.constData(), size_t(body.size()), "application/json; charset=utf-8");
}

// Texts for the statuses httplib or the call route may raise; any other status gets a generic text
// that includes its number.
QString statusMessage(int status)
{
    switch (status) {
    case 400: return QStringLiteral("Geçersiz istek.");
    case 404: return QStringLiteral("Bulunamadı.");
    case 405: return QStringLiteral("Bu yöntemle istek yapılamaz.");
    case 408: return QStringLiteral("İstek zamanında tamamlanmadı.");
    case 413: return QStringLiteral("İstek gövdesi 1 MiB sınırını aşıyor.");
    case 415: return QStringLiteral("İstek gövdesi application/json olmalı.");
    default: return QStringLiteral("Sunucu hatası (%1).").arg(status);
    }
}

const char homePage[] =
    "<!DOCTYPE html>\n<html lang=\"tr\"><head><meta charset=\"utf-8\"><title>Korvel Oto Yedek Parça</title>"
    "<style>body{font-family:sans-serif;margin:40px;color:#123}h1{color:#12346e}</style></head>"
    "<body><h1>Korvel Oto Yedek Parça</h1>"
    "<p>Bayilerimize özel B2B sipariş sistemine hoş geldiniz.</p>"
    "<p>Sipariş programını kullanmak için bilgisayarınızın tanımlı olması gerekir. "
    "Destek için satış temsilcinizle görüşebilirsiniz.</p></body></html>\n";

} // namespace

struct B2BServer::Impl {
    store::Store &store;
    methods::MethodTable table;
    methods::ServerSettings settings;
    // A copy; the constructor applies it to this Impl's own table, so the caller's table is left
    // as it was.
    FaultPlan faults;
    methods::LoginThrottle throttle;
    methods::WriteQuota quota; // the request form and the mail methods share it
    int threads;
    int maxPerAddress;
    // Both servers are created by setUpCall/setUpWeb from start() and stay null until then; stop()
    // checks for that.
    std::unique_ptr<CallHttpServer> call;
    std::unique_ptr<GatedHttpServer> web;
    std::thread callThread, webThread;
    // Filled in by start() with the ports actually bound.
    Ports ports;
    // Empty means both installer paths answer 404.
    QString installer;
    // Null means plain HTTP; it is copied into each GateSettings during start(), so it must be set
    // before start().
    std::shared_ptr<TlsContext> tls;

    Impl(store::Store &s, const methods::MethodTable &t, const methods::ServerSettings &st, const FaultPlan &f,
         int n, int perAddress)
        : store(s), table(t), settings(st), faults(f), threads(n), maxPerAddress(perAddress)
    {
        faults.apply(table);
    }

    // Any store error is swallowed, and an empty or failed lookup falls back to the built-in name.
    QString platformName()
    {
        QString name;
        try {
            store.read([&](QSqlDatabase &db) {
                name = store::SqlQuery(db, QStringLiteral("SELECT deger FROM ayarlar WHERE anahtar = 'platform'"))
                           .scalar()
                           .toString();
            });
        } catch (const std::exception &) {
        }
        return name.isEmpty() ? QStringLiteral("Korvel B2B Server") : name;
    }

    void setUpCall()
    {
        GateSettings gate;
        // Only the call port sets a worker count; the web port uses the GateSettings default.
        gate.workers = threads;
        gate.maxPerAddress = maxPerAddress;
        gate.tls = tls;
        call = std::make_unique<CallHttpServer>(gate, &faults);
        call->set_payload_max_length(size_t(maxRequestBody));
        call->set_tcp_nodelay(true);
        // Only starts the clock; returning Unhandled lets routing go on.
        call->set_pre_routing_handler([](const httplib::Request &req, httplib::Response &) {
            startClock(req);
            return httplib::Server::HandlerResponse::Unhandled;
        });
        call->set_logger([](const httplib::Request &req, const httplib::Response &res) {
            logRequest("call", req, res);
        });
        // httplib's own refusals (413, unknown paths) get the protocol's error body too.
        call->set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request &req,
                                                                        httplib::Response &res) {
            // A response that already has a body, such as a route's own JSON error, keeps it; only
            // empty error responses get the JSON error body.
            if (!res.body.empty())
                return httplib::Server::HandlerResponse::Unhandled;
            setJson(req, res, res.status, methods::errorBody(statusMessage(res.status)));
            return httplib::Server::HandlerResponse::Handled;
        }));
        // The exception itself is dropped; the client gets a 500 with a generic JSON error.
        call->set_exception_handler([](const httplib::Request &req, httplib::Response &res, std::exception_ptr) {
            setJson(req, res, 500, methods::errorBody(QStringLiteral("Sunucuda beklenmeyen hata.")));
        });

        call->Get("/datasnap/rest/DSAdmin/GetPlatformName", [this](const httplib::Request &req, httplib::Response &res) {
            QJsonObject o;
            // Answers {"result":[name]}.
            o.insert(QStringLiteral("result"), QJsonArray{platformName()});
            setJson(req, res, 200, wire::valueToJsonBytes(o));
        });
        // The method segment may arrive in quotes: "GetX" becomes GetX. The size check keeps a
        // lone quote character as it is.
        call->Post(R"(/datasnap/rest/([^/]+)/([^/]+))", [this](const httplib::Request &req, httplib::Response &res) {
            const QString className = QString::fromStdString(req.matches[1]);
            QString method = QString::fromStdString(req.matches[2]);
            if (method.size() >= 2 && method.startsWith(QLatin1Char('"')) && method.endsWith(QLatin1Char('"')))
                method = method.mid(1, method.size() - 2);
            if (className != QLatin1String("TServerMethods1")) {
                setJson(req, res, 404, methods::errorBody(QStringLiteral("Bilinmeyen sunucu sınıfı: %1").arg(className)));
                return;
            }
            // Only JSON bodies: a web page cannot send one to another site without the
            // browser asking first, so no page can call the server in a visitor's name.
            if (!isJsonContentType(req.get_header_value("Content-Type"))) {
                setJson(req, res, 415, methods::errorBody(statusMessage(415)));
                return;
            }
            methods::CallOrigin origin;
            origin.address = QString::fromStdString(req.remote_addr);
            origin.throttle = &throttle;
            origin.quota = &quota;
            // Without the header, credentials stay unset and the call is anonymous. A header that
            // is present always yields some credentials, so it cannot fall back to anonymous.
            if (req.has_header("Authorization")) {
                origin.credentials =
                    methods::parseBasicAuthorization(QByteArray::fromStdString(req.get_header_value("Authorization")));
                if (!origin.credentials)
                    origin.credentials = methods::Credentials{};  // present but unreadable: a failed check
            }
            // Read once per request; the callback passed to dispatchCall sleeps this long each
            // time it is invoked.
            const int delay = faults.delayMs();
            const methods::CallResult result = methods::dispatchCall(
                table, store, settings, method, QByteArray::fromStdString(req.body), origin, [delay](const QString &) {
                    if (delay > 0)
                        QThread::msleep(ulong(delay));
                });
            // A 401 carries a Basic challenge that asks for UTF-8 credentials.
            if (result.status == 401)
                res.set_header("WWW-Authenticate", "Basic realm=\"Korvel B2B\", charset=\"UTF-8\"");
            // For a method the plan garbles, a successful answer is cut to its first half (a
            // 1000-byte body becomes 500 bytes) and still passes through setJson, so it may be
            // gzipped.
            if (result.status == 200 && faults.garbles(method)) {
                setJson(req, res, 200, result.body.left(result.body.size() / 2));
                return;
            }
            setJson(req, res, result.status, result.body);
        });
    }

    void setUpWeb()
    {
        GateSettings gate;
        gate.maxPerAddress = maxPerAddress;
        gate.tls = tls;
        web = std::make_unique<GatedHttpServer>(gate);
        web->set_payload_max_length(size_t(maxRequestBody));
        web->set_pre_routing_handler([this](const httplib::Request &req, httplib::Response &res) {
            startClock(req);
            // A nonzero status from the plan answers any matching path with that bare status,
            // before any route runs.
            if (const int status = faults.webStatus(QString::fromStdString(req.path))) {
                res.status = status;
                return httplib::Server::HandlerResponse::Handled;
            }
            return httplib::Server::HandlerResponse::Unhandled;
        });
        // A cut web answer: the full length announced, part of the body sent, then the
        // connection closed.
        web->set_post_routing_handler([this](const httplib::Request &req, httplib::Response &res) {
            // -1 marks "no byte count given", which falls back to half the body.
            qint64 bytes = -1;
            if (res.status != 200 || !faults.webTruncates(QString::fromStdString(req.path), &bytes))
                return;
            // The body moves into a shared_ptr so the provider lambda, which runs after this
            // handler returns, still owns it.
            auto body = std::make_shared<std::string>(std::move(res.body));
            res.body.clear();
            // For a 10000-byte body: no count sends 5000 bytes, a count of 3000 sends 3000, and a
            // count of 20000 is clamped to 10000.
            const size_t sent = bytes < 0 ? body->size() / 2 : std::min(size_t(bytes), body->size());
            const std::string type = res.get_header_value("Content-Type");
            // The full size is still announced as the content length; the provider returning false
            // once `sent` is reached ends the write early.
            res.set_content_provider(body->size(), type.c_str(),
                                     [body, sent](size_t offset, size_t length, httplib::DataSink &sink) {
                                         if (offset >= sent)
                                             return false;
                                         // Each chunk is capped at what remains before the cut.
                                         sink.write(body->data() + offset, std::min(length, sent - offset));
                                         return true;
                                     });
        });
        web->set_logger([](const httplib::Request &req, const httplib::Response &res) {
            logRequest("web", req, res);
        });
        // Echoes the client's address as this server sees it.
        web->Get("/ip", [](const httplib::Request &req, httplib::Response &res) {
            res.set_content(req.remote_addr, "text/plain; charset=utf-8");
        });
        // This quota is the same object the call port passes to dispatch as origin.quota.
        addRequestFormRoutes(*web, store, quota);
        addVirtualPosRoutes(*web, store);
        web->Get("/resimgoster.ashx", [this](const httplib::Request &req, httplib::Response &res) {
            bool ok = false;
            // A missing or non-numeric id leaves ok false, skips the query and ends in 404.
            const int id = QString::fromStdString(req.get_param_value("id")).trimmed().toInt(&ok);
            QByteArray type, bytes;
            if (ok) {
                try {
                    store.read([&](QSqlDatabase &db) {
                        store::SqlQuery q(db, QStringLiteral("SELECT r.tur, r.veri FROM stoklar s "
                                                             "JOIN resimler r ON r.resimno = s.resimno "
                                                             "WHERE s.stokno = ?"));
                        q.bind(id).exec();
                        if (q.next()) {
                            // The stored type is used verbatim as the Content-Type.
                            type = q.toString(0).toLatin1();
                            bytes = q.toBytes(1);
                        }
                    });
                } catch (const std::exception &e) {
                    logLine(QByteArray("resimgoster: ") + escapeForLog(QByteArray(e.what())));
                    res.status = 500;
                    return;
                }
            }
            // Covers a bad id, no matching row and an empty stored image alike.
            if (bytes.isEmpty()) {
                res.status = 404;  // empty body: the client shows its placeholder
                return;
            }
            res.set_content(bytes.constData(), size_t(bytes.size()), type.constData());
        });
        // The installer and its signature, read on each request so a new one can be
        // published while the server runs; without one, 404 with an empty body.
        auto serveFile = [](const QString &file, httplib::Response &res) {
            QFile f(file);
            // Checking for an empty name first makes an unset installer answer 404 without trying
            // to open anything.
            if (file.isEmpty() || !f.open(QIODevice::ReadOnly)) {
                res.status = 404;
                return;
            }
            const QByteArray bytes = f.readAll();
            res.set_content(bytes.constData(), size_t(bytes.size()), "application/octet-stream");
        };
        web->Get("/exe/KorvelSetup.exe",
                 [this, serveFile](const httplib::Request &, httplib::Response &res) { serveFile(installer, res); });
        web->Get("/exe/KorvelSetup.exe.sig", [this, serveFile](const httplib::Request &, httplib::Response &res) {
            // The signature path is derived only when an installer is set; otherwise the empty
            // name gives 404.
            serveFile(installer.isEmpty() ? QString() : installer + QStringLiteral(".sig"), res);
        });
        web->Get("/", [](const httplib::Request &, httplib::Response &res) {
            res.set_content(homePage, "text/html; charset=utf-8");
        });
    }
};

// Only copies its arguments; nothing is bound or started until start().
B2BServer::B2BServer(store::Store &store, const methods::MethodTable &table, const methods::ServerSettings &settings,
                     const FaultPlan &faults, int threads, int maxPerAddress)
    : d(std::make_unique<Impl>(store, table, settings, faults, threads, maxPerAddress))
{
}

B2BServer::~B2BServer()
{
    // stop() checks each member, so it also runs cleanly when start() was never called or failed
    // partway.
    stop();
}

// Routes are registered here rather than in the constructor, so start() is meant to be called
// once.
bool B2BServer::start(const QString &host, int callPort, int webPort, QString *error)
{
    d->setUpCall();
    d->setUpWeb();
    const std::string h = host.toStdString();
    auto bind = [&](httplib::Server &server, int port, const char *what) -> int {
        // Port 0 asks httplib for a free port and returns the one chosen; an explicit port returns
        // itself or -1. Any value of zero or less counts as failure.
        const int bound = port == 0 ? server.bind_to_any_port(h) : (server.bind_to_port(h, port) ? port : -1);
        if (bound <= 0 && error)
            *error = QStringLiteral("%1 portu açılamadı: %2:%3").arg(QString::fromLatin1(what), host).arg(port);
        return bound;
    };
    d->ports.call = bind(*d->call, callPort, "Uzak çağrı");
    if (d->ports.call <= 0)
        return false;
    d->ports.web = bind(*d->web, webPort, "Web");
    if (d->ports.web <= 0) {
        // The call port is already bound but not yet listening and no thread has started, so
        // stopping it is all the cleanup needed.
        d->call->stop();
        return false;
    }
    // Links the server hands out point at the port actually bound (--web-port 0 picks one).
    const bool anyAddress = host == QLatin1String("0.0.0.0") || host == QLatin1String("::");
    d->settings.webBase = QStringLiteral("%1://%2:%3/")
                              .arg(d->tls ? QStringLiteral("https") : QStringLiteral("http"),
                                   anyAddress ? QStringLiteral("127.0.0.1") : host)
                              .arg(d->ports.web);
    d->call->widenBacklog();
    d->web->widenBacklog();
    d->callThread = std::thread([this] { d->call->listen_after_bind(); });
    d->webThread = std::thread([this] { d->web->listen_after_bind(); });
    // httplib's stop() only takes effect once the accept loops run; wait for them.
    for (int i = 0; i < 500 && !(d->call->is_running() && d->web->is_running()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return true;
}

void B2BServer::setInstaller(const QString &file)
{
    d->installer = file;
}

bool B2BServer::setTls(const QString &certificateFile, const QString &keyFile, QString *error)
{
    // A failed load resets tls to null, so a failed setTls after a successful one turns TLS off.
    d->tls = TlsContext::load(certificateFile, keyFile, error);
    return d->tls != nullptr;
}

bool B2BServer::usesTls() const
{
    return d->tls != nullptr;
}

Ports B2BServer::ports() const
{
    return d->ports;
}

// The accept loops stop first and their threads are joined before each gate shuts down, so calls
// in flight finish first.
void B2BServer::stop()
{
    if (d->call)
        d->call->stop();
    if (d->web)
        d->web->stop();
    if (d->callThread.joinable())
        d->callThread.join();
    if (d->webThread.joinable())
        d->webThread.join();
    if (d->call)
        d->call->shutDownGate();
    if (d->web)
        d->web->shutDownGate();
}

} // namespace http
