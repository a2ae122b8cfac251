// The substitute server as a separate process on loopback: handshake, every value kind
// through real methods, the error envelope, the session check, web paths, gzip,
// concurrent clients, fault injection and a clean stop.
#include "baglantiu.h"
#include "codec.h"
#include "demologin.h"
#include "methodsfixture.h"
#include "table.h"
#include "testmain.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>

#include <httplib.h>

#include <atomic>
#include <memory>

namespace {

// What post saw. Headers that are absent come back as empty strings.
struct Answer {
    int status = 0;  // 0: no HTTP answer at all (transport failure)
    QByteArray body;
    QString contentEncoding;
    QString contentType;
};

// The method name goes in percent-encoded double quotes. For example, "TeslimVer" gives
// "/datasnap/rest/TServerMethods1/%22TeslimVer%22".
QByteArray methodPath(const QString &method, const QString &cls = QStringLiteral("TServerMethods1"))
{
    return QStringLiteral("/datasnap/rest/%1/%22%2%22").arg(cls, method).toUtf8();
}

// Sends the body as UTF-8 JSON together with any extra headers. With no response at all, the
// Answer keeps status 0.
Answer post(httplib::Client &client, const QByteArray &path, const QByteArray &body,
            const httplib::Headers &headers = {})
{
    Answer a;
    auto res = client.Post(path.constData(), headers, body.constData(), size_t(body.size()),
                           "application/json; charset=utf-8");
    if (!res)
        return a;
    a.status = res->status;
    a.body = QByteArray::fromStdString(res->body);
    a.contentEncoding = QString::fromStdString(res->get_header_value("Content-Encoding"));
    a.contentType = QString::fromStdString(res->get_header_value("Content-Type"));
    return a;
}

// Wraps the arguments as the server expects them. For example, [1001] becomes
// {"_parameters":[1001]} in compact form.
QByteArray params(const QJsonArray &values)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("_parameters"), values}}).toJson(QJsonDocument::Compact);
}

QJsonValue recordJson(const wire::Record &record)
{
    return wire::recordToJson(&record);
}

// Staff may call every method for every account: the protocol tests are about the wire.
testsupport::Login staffLogin(int port)
{
    return testsupport::demoLogin(port, QStringLiteral("KORVEL-DEMO-MURAT"));
}

// The "error" string of a JSON answer. It is empty when the body is not a JSON object or has no
// such field, so a non-empty result proves the error envelope.
QString errorOf(const Answer &a)
{
    return QJsonDocument::fromJson(a.body).object().value(QStringLiteral("error")).toString();
}

} // namespace

// Starts the server binary once in initTestCase. call, results and session all go through
// m_client, which has staff credentials. Tests that need other options start servers of their own.
class TestServer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void handshake();
    void everyValueKind();
    void postgresBackend();
    void sessionRecordOfComputer();
    void malformedRequests_data();
    void malformedRequests();
    void oversizedBodyRefused();
    void sessionCheck_data();
    void sessionCheck();
    void largeAnswersAreCompressed();
    void concurrentClients();
    void webPaths();
    void faultInjection();
    void stopsCleanlyWithCallInFlight();
    void badOptionsExit_data();
    void badOptionsExit();

private:
    void checkValueKinds();
    Answer call(const QString &method, const QJsonArray &values, const httplib::Headers &headers = {});
    QList<QByteArray> results(const QString &method, const QJsonArray &values);
    TSonucBilgisi session(const QString &computerId);

    // Used only by badOptionsExit, to check that a refused start creates no database file.
    QTemporaryDir m_dir;
    methodstest::Server m_server;
    std::unique_ptr<httplib::Client> m_client;
};

void TestServer::initTestCase()
{
    // The server binary must exist before anything can start.
    QVERIFY(QFile::exists(QStringLiteral(KORVEL_SERVER_BIN)));
    QVERIFY(m_dir.isValid());
    QString error;
    // Client version 5 and computer TEST-PC registered for user BAYI1002. sessionRecordOfComputer
    // reads both back.
    QVERIFY2(m_server.start(&error, {QStringLiteral("--client-version"), QStringLiteral("5"),
                                     QStringLiteral("--register-computer"), QStringLiteral("TEST-PC"),
                                     QStringLiteral("--as"), QStringLiteral("BAYI1002")}),
             qPrintable(error));
    QVERIFY(m_server.port() > 0);
    QVERIFY(m_server.webPort() > 0);
    // The client is made only after start, because the port is known only then.
    m_client = std::make_unique<httplib::Client>("127.0.0.1", m_server.port());
    testsupport::addCredentials(*m_client, staffLogin(m_server.port()));
}

Answer TestServer::call(const QString &method, const QJsonArray &values, const httplib::Headers &headers)
{
    return post(*m_client, methodPath(method), params(values), headers);
}

// On any status other than 200, logs the method, status and body, and returns an empty list, so
// the caller's size check fails. Otherwise returns the raw JSON of each element of the result
// array.
QList<QByteArray> TestServer::results(const QString &method, const QJsonArray &values)
{
    const Answer a = call(method, values);
    if (a.status != 200) {
        qWarning("%s: %d %s", qPrintable(method), a.status, a.body.constData());
        return {};
    }
    return wire::splitResultArray(a.body);
}

// Calls BuyukGetir with the computer id. Unless exactly one result comes back, the record stays
// default-constructed.
TSonucBilgisi TestServer::session(const QString &computerId)
{
    TSonucBilgisi record;
    const QList<QByteArray> r = results(QStringLiteral("BuyukGetir"), {computerId});
    if (r.size() == 1)
        wire::recordFromJson(wire::valueFromJsonBytes(r[0]), record);
    return record;
}

void TestServer::handshake()
{
    // A GET with no parameters. It must answer 200 with one non-empty platform name.
    auto res = m_client->Get("/datasnap/rest/DSAdmin/GetPlatformName");
    QVERIFY(res);
    QCOMPARE(res->status, 200);
    const QJsonArray result = QJsonDocument::fromJson(QByteArray::fromStdString(res->body)).object().value(QStringLiteral("result")).toArray();
    QCOMPARE(result.size(), 1);
    QVERIFY(!result[0].toString().isEmpty());
}

void TestServer::everyValueKind()
{
    checkValueKinds();
}

// The same round trips against a server on a PostgreSQL database the test starts.
void TestServer::postgresBackend()
{
    // Without PostgreSQL available the test is skipped. Any other start failure is an error.
    methodstest::Server server;
    QString error;
    const bool started = server.startOnPostgres(&error);
    if (!started && server.postgresMissing())
        QSKIP(qPrintable(error));
    QVERIFY2(started, qPrintable(error));
    // checkValueKinds always uses m_client, so it is pointed at the PostgreSQL server for the run.
    // A failure inside checkValueKinds only returns from that helper, so the SQLite client is
    // still put back.
    auto sqliteClient = std::move(m_client);
    m_client = std::make_unique<httplib::Client>("127.0.0.1", server.port());
    testsupport::addCredentials(*m_client, staffLogin(server.port()));
    checkValueKinds();
    m_client = std::move(sqliteClient);
    // stop returns the server's exit code, which must be 0.
    QCOMPARE(server.stop(), 0);
}

// One call for each value kind in turn: string, integer, reader table, data packet, no result,
// record in and out, and a stream with an out value.
void TestServer::checkValueKinds()
{
    // string
    QList<QByteArray> r = results(QStringLiteral("KayanYaziGetir"), {});
    QCOMPARE(r.size(), 1);
    QVERIFY(wire::valueFromJsonBytes(r[0]).toString().contains(QStringLiteral("<a href=")));

    // Integer
    r = results(QStringLiteral("AcilisReklamAdet"), {});
    QCOMPARE(r.size(), 1);
    QCOMPARE(wire::valueFromJsonBytes(r[0]).toInt(), 5);

    // reader: id and text by position
    r = results(QStringLiteral("TeslimVer"), {});
    QCOMPARE(r.size(), 1);
    wire::Table delivery = wire::tableFromJsonBytes(r[0]);
    QCOMPARE(delivery.rowCount(), 3);
    // A reader table has its columns by position: an Int32 id first, then a String text.
    QCOMPARE(delivery.column(0).type, wire::ColumnType::Int32);
    QCOMPARE(delivery.column(1).type, wire::ColumnType::String);
    QVERIFY(!delivery.text(1, 1).isEmpty());

    // data packet: the cart with its server-computed amounts
    r = results(QStringLiteral("SepetVer2"), {1001});
    QCOMPARE(r.size(), 1);
    wire::Table cart = wire::tableFromJsonBytes(r[0]);
    QVERIFY(cart.rowCount() > 0);
    for (const char *name : {"SIRANO", "SEC", "STOKNO", "BARKOD", "STOKADI", "MARKA", "FINISHKOD", "MODEL", "MIKTAR",
                             "BIRIMFIYAT", "INDIRIMORANI1", "INDIRIMORANI4", "KDV", "TUTAR", "INDIRIMTUTAR",
                             "VERGITUTARI", "NETTUTAR", "INDIRIMYAZI", "DURUM", "VERILISTARIHI"})
        QVERIFY2(cart.indexOf(QLatin1String(name)) >= 0, name);
    const int tutar = cart.indexOf(QStringLiteral("TUTAR")), indirim = cart.indexOf(QStringLiteral("INDIRIMTUTAR")),
              net = cart.indexOf(QStringLiteral("NETTUTAR")), sec = cart.indexOf(QStringLiteral("SEC")),
              sirano = cart.indexOf(QStringLiteral("SIRANO"));
    // The amounts are compared as rounded hundredths, so the net amount must equal amount minus
    // discount to the kuruş without exact floating-point equality. For example, 100.00 − 12.50
    // gives 8750 on both sides.
    for (int row = 0; row < cart.rowCount(); ++row)
        QCOMPARE(qRound64(cart.realValue(row, net) * 100),
                 qRound64((cart.realValue(row, tutar) - cart.realValue(row, indirim)) * 100));
    QVERIFY(cart.dateTime(0, cart.indexOf(QStringLiteral("VERILISTARIHI"))).isValid());

    // no result: the selection changes on the server
    const int line = int(cart.intValue(0, sirano));
    const int before = int(cart.intValue(0, sec));
    const Answer none = call(QStringLiteral("SepetSecimGuncelle"), {line, 1 - before});
    QCOMPARE(none.status, 200);
    QCOMPARE(QJsonDocument::fromJson(none.body).object().value(QStringLiteral("result")).toArray().size(), 0);
    cart = wire::tableFromJsonBytes(results(QStringLiteral("SepetVer2"), {1001}).value(0));
    QCOMPARE(int(cart.intValue(0, sec)), 1 - before);
    QCOMPARE(call(QStringLiteral("SepetSecimGuncelle"), {line, before}).status, 200);
    // A line number that does not exist is answered with 500.
    QCOMPARE(call(QStringLiteral("SepetSecimGuncelle"), {999999, 1}).status, 500);

    // record in, record out
    const TSonucBilgisi staff = session(QStringLiteral("KORVEL-DEMO-MURAT"));
    QVERIFY(staff.Varmi());
    r = results(QStringLiteral("TusSonuclariVer"), {recordJson(staff)});
    QCOMPARE(r.size(), 1);
    auto counts = wire::decodeRecord<TTusSonuclari>(wire::valueFromJsonBytes(r[0]));
    QVERIFY(counts);
    QVERIFY(counts->Alindi() + counts->Onaylandi() + counts->Goruldu() + counts->ParcaliHazirlandi() +
                counts->Hazirlandi() + counts->SevkEdildi() > 0);

    // stream with its Int64 size out value, before the result
    r = results(QStringLiteral("BannerResimVer2"), {});
    QCOMPARE(r.size(), 2);
    const qint64 size = qint64(wire::valueFromJsonBytes(r[0]).toDouble());
    QByteArray gif = wire::streamFromJsonBytes(r[1]);
    QCOMPARE(qint64(gif.size()), size);
    // The stream must decode as a GIF image of exactly that size.
    QBuffer buffer(&gif);
    QImageReader reader(&buffer);
    QCOMPARE(reader.format(), QByteArray("gif"));
    QVERIFY(!reader.read().isNull());
}

void TestServer::sessionRecordOfComputer()
{
    // An unknown computer still gets a record back, with Varmi false and the id echoed.
    const TSonucBilgisi unknown = session(QStringLiteral("NO-SUCH-PC"));
    QVERIFY(!unknown.Varmi());
    QCOMPARE(unknown.BILGISAYARID(), QStringLiteral("NO-SUCH-PC"));

    // The computer registered on the command line, with the version the server expects.
    const TSonucBilgisi known = session(QStringLiteral("TEST-PC"));
    QVERIFY(known.Varmi());
    QCOMPARE(known.ADI(), QStringLiteral("BAYI1002"));
    QCOMPARE(known.CARINO(), 1002);
    QCOMPARE(known.MusteriTipi(), 0);
    QCOMPARE(known.AKTIF(), 1);
    QCOMPARE(known.Version(), 5);
    QVERIFY(!known.SIFRE().isEmpty());
    QVERIFY(!known.CariAdi().isEmpty());
    QVERIFY(!known.SaticiAdi().isEmpty());
}

void TestServer::malformedRequests_data()
{
    QTest::addColumn<QString>("cls");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");

    const QString c = QStringLiteral("TServerMethods1");
    QTest::newRow("too few parameters") << c << "BuyukGetir" << QByteArray(R"({"_parameters":[]})") << 400;
    QTest::newRow("too many parameters") << c << "TeslimVer" << QByteArray(R"({"_parameters":[1]})") << 400;
    QTest::newRow("text for integer") << c << "SepetVer2" << QByteArray(R"({"_parameters":["1001"]})") << 400;
    QTest::newRow("fraction for integer") << c << "SepetVer2" << QByteArray(R"({"_parameters":[1.5]})") << 400;
    // 2147483648 is one above the largest 32-bit signed integer.
    QTest::newRow("integer out of range") << c << "SepetVer2" << QByteArray(R"({"_parameters":[2147483648]})") << 400;
    QTest::newRow("number for text") << c << "BuyukGetir" << QByteArray(R"({"_parameters":[12]})") << 400;
    // A TTusSonuclari record where a TSonucBilgisi is expected.
    QTest::newRow("record of another type")
        << c << "TusSonuclariVer"
        << QByteArray(R"({"_parameters":[{"type":"baglantiu.TTusSonuclari","id":1,"fields":{}}]})") << 400;
    QTest::newRow("record missing fields")
        << c << "TusSonuclariVer"
        << QByteArray(R"({"_parameters":[{"type":"baglantiu.TSonucBilgisi","id":1,"fields":{"FADI":"X"}}]})") << 400;
    QTest::newRow("not json") << c << "TeslimVer" << QByteArray("{\"_parameters\":[") << 400;
    QTest::newRow("no parameter array") << c << "TeslimVer" << QByteArray(R"({"parameters":[]})") << 400;
    QTest::newRow("array document") << c << "TeslimVer" << QByteArray("[]") << 400;
    // Only an unknown method or class gives 404. Every other malformed request above gives 400.
    QTest::newRow("unknown method") << c << "SiparisSil" << QByteArray(R"({"_parameters":[]})") << 404;
    QTest::newRow("unknown class") << "TServerMethods2" << "TeslimVer" << QByteArray(R"({"_parameters":[]})") << 404;
}

void TestServer::malformedRequests()
{
    QFETCH(QString, cls);
    QFETCH(QString, method);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    const Answer a = post(*m_client, methodPath(method, cls), body);
    QCOMPARE(a.status, status);
    // Every refusal must carry a non-empty error string.
    QVERIFY2(!errorOf(a).isEmpty(), a.body.constData());
    // The server keeps serving on the same connection.
    QCOMPARE(call(QStringLiteral("TeslimVer"), {}).status, 200);
}

void TestServer::oversizedBodyRefused()
{
    // About a megabyte of text, which the server refuses with 413 and an error envelope. A body of
    // 1,000,000 characters is accepted, so the limit lies between the two sizes.
    const QByteArray body = R"({"_parameters":[")" + QByteArray(1024 * 1024, 'A') + R"("]})";
    httplib::Client client("127.0.0.1", m_server.port());
    const Answer a = post(client, methodPath(QStringLiteral("BuyukGetir")), body);
    QCOMPARE(a.status, 413);
    QVERIFY(!errorOf(a).isEmpty());
    // Just under the limit is accepted.
    const QByteArray fits = R"({"_parameters":[")" + QByteArray(1000 * 1000, 'A') + R"("]})";
    QCOMPARE(post(client, methodPath(QStringLiteral("BuyukGetir")), fits).status, 200);
}

void TestServer::sessionCheck_data()
{
    QTest::addColumn<QString>("computer");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("error");  // empty: accepted

    // The change column names how the session record is altered before it is sent. An empty change
    // sends it exactly as read.
    QTest::newRow("customer, own account") << "KORVEL-DEMO-BAYI1001" << "" << "";
    QTest::newRow("staff, any account") << "KORVEL-DEMO-SELIN" << "carino" << "";
    QTest::newRow("no record") << "KORVEL-DEMO-BAYI1001" << "null" << "Oturum bilgisi gönderilmedi.";
    QTest::newRow("unknown computer") << "KORVEL-DEMO-BAYI1001" << "computer" << "Bu bilgisayar sistemde kayıtlı değil.";
    QTest::newRow("wrong password") << "KORVEL-DEMO-BAYI1001" << "password"
                                    << "Oturum bilgisi geçersiz, lütfen yeniden giriş yapın.";
    QTest::newRow("another user's number") << "KORVEL-DEMO-BAYI1001" << "sirano"
                                           << "Oturum bilgisi geçersiz, lütfen yeniden giriş yapın.";
    QTest::newRow("customer, other account") << "KORVEL-DEMO-BAYI1001" << "carino" << "Bu cari hesap için yetkiniz yok.";
    QTest::newRow("staff, missing account") << "KORVEL-DEMO-SELIN" << "no-account" << "Cari hesap bulunamadı.";
    QTest::newRow("inactive user") << "KORVEL-DEMO-ESKIBAYI" << "" << "Kullanıcı hesabınız pasif durumda.";
}

void TestServer::sessionCheck()
{
    QFETCH(QString, computer);
    QFETCH(QString, change);
    QFETCH(QString, error);
    // The record is read from the server for that computer, so it is valid before the change is
    // made.
    TSonucBilgisi record = session(computer);
    QVERIFY(record.Varmi());
    if (change == QLatin1String("computer"))
        record.SetBILGISAYARID(QStringLiteral("SOMEONE-ELSE"));
    else if (change == QLatin1String("password"))
        record.SetSIFRE(record.SIFRE() + QLatin1Char('x'));
    else if (change == QLatin1String("sirano"))
        record.SetSirano(record.Sirano() + 1);
    else if (change == QLatin1String("carino"))
        record.SetCARINO(1005);
    else if (change == QLatin1String("no-account"))
        record.SetCARINO(99);
    // The "null" row sends JSON null in place of the record.
    const QJsonValue arg = change == QLatin1String("null") ? QJsonValue(QJsonValue::Null) : recordJson(record);
    const Answer a = call(QStringLiteral("TusSonuclariVer"), {arg});
    if (error.isEmpty()) {
        QCOMPARE(a.status, 200);
    } else {
        // A refused session is answered with 500 and the message in the envelope, unlike the 400
        // of malformed parameters.
        QCOMPARE(a.status, 500);
        QCOMPARE(errorOf(a), error);
    }
}

void TestServer::largeAnswersAreCompressed()
{
    // This answer is over 8 KiB. Without Accept-Encoding it must travel uncompressed.
    const Answer plain = call(QStringLiteral("BannerResimVer2"), {});
    QCOMPARE(plain.status, 200);
    QVERIFY(plain.body.size() > 8 * 1024);
    QCOMPARE(plain.contentEncoding, QString());

    // httplib's client unpacks the body; the header tells what travelled.
    const Answer packed = call(QStringLiteral("BannerResimVer2"), {}, {{"Accept-Encoding", "gzip"}});
    QCOMPARE(packed.status, 200);
    QCOMPARE(packed.contentEncoding, QStringLiteral("gzip"));
    QCOMPARE(packed.body, plain.body);

    // Small answers stay as they are.
    const Answer small = call(QStringLiteral("TeslimVer"), {}, {{"Accept-Encoding", "gzip"}});
    QCOMPARE(small.contentEncoding, QString());
    QVERIFY(small.contentType.startsWith(QStringLiteral("application/json")));
}

// 16 clients, each on a connection of its own, reading and writing at once.
void TestServer::concurrentClients()
{
    // Every thread writes SEC of the same first cart line while it also reads another user's
    // record.
    const wire::Table cart = wire::tableFromJsonBytes(results(QStringLiteral("SepetVer2"), {1001}).value(0));
    QVERIFY(cart.rowCount() > 0);
    const int line = int(cart.intValue(0, cart.indexOf(QStringLiteral("SIRANO"))));
    const int port = m_server.port();
    const testsupport::Login login = staffLogin(port);
    // Atomic, because all 16 threads count into them.
    std::atomic<int> good{0}, bad{0};
    QList<QThread *> threads;
    const int clients = 16, rounds = 15;
    for (int t = 0; t < clients; ++t) {
        // t is captured by value, so (t + i) % 2 makes neighbouring threads write opposite values
        // in each round.
        threads.append(QThread::create([&, t] {
            httplib::Client client("127.0.0.1", port);
            testsupport::addCredentials(client, login);
            for (int i = 0; i < rounds; ++i) {
                const Answer read = post(client, methodPath(QStringLiteral("BuyukGetir")),
                                         params({QStringLiteral("KORVEL-DEMO-BAYI1004")}));
                const Answer write = post(client, methodPath(QStringLiteral("SepetSecimGuncelle")),
                                          params({line, (t + i) % 2}));
                // A round counts as good only when both calls answer 200 and the read returns the
                // requested user.
                const bool ok = read.status == 200 && read.body.contains("BAYI1004") && write.status == 200;
                ok ? ++good : ++bad;
            }
        }));
    }
    for (QThread *t : threads)
        t->start();
    for (QThread *t : threads) {
        // Each thread gets up to 60 seconds and is deleted once it has finished.
        QVERIFY(t->wait(60000));
        delete t;
    }
    QCOMPARE(bad.load(), 0);
    QCOMPARE(good.load(), clients * rounds);
    // Sets the shared line back to 1, whatever the last concurrent write left there.
    QCOMPARE(call(QStringLiteral("SepetSecimGuncelle"), {line, 1}).status, 200);
}

void TestServer::webPaths()
{
    httplib::Client web("127.0.0.1", m_server.webPort());
    // /ip answers with the caller's address, here the loopback address.
    auto ip = web.Get("/ip");
    QVERIFY(ip);
    QCOMPARE(QByteArray::fromStdString(ip->body).trimmed(), QByteArray("127.0.0.1"));

    auto home = web.Get("/");
    QVERIFY(home);
    QCOMPARE(home->status, 200);
    QVERIFY(QString::fromStdString(home->body).contains(QStringLiteral("Korvel Oto")));

    // Find one item with a picture and one without by asking for the first few.
    int withPicture = 0, without = 0;
    // Tries at most 60 ids from 100001 on, and stops once it has found one with a picture and one
    // without.
    for (int id = 100001; id < 100001 + 60 && (!withPicture || !without); ++id) {
        auto res = web.Get(("/resimgoster.ashx?id=" + std::to_string(id)).c_str());
        QVERIFY(res);
        if (res->status == 200) {
            withPicture = id;
            const QByteArray type = QByteArray::fromStdString(res->get_header_value("Content-Type"));
            QVERIFY2(type == "image/png" || type == "image/jpeg", type.constData());
            QVERIFY(!QImage::fromData(QByteArray::fromStdString(res->body)).isNull());
        } else {
            QCOMPARE(res->status, 404);
            QVERIFY(res->body.empty());
            without = id;
        }
    }
    QVERIFY(withPicture && without);
    // A non-numeric id, a missing id and an id of 1 are also answered with 404 and an empty body.
    for (const char *path : {"/resimgoster.ashx?id=abc", "/resimgoster.ashx", "/resimgoster.ashx?id=1"}) {
        auto res = web.Get(path);
        QVERIFY(res);
        QCOMPARE(res->status, 404);
        QVERIFY(res->body.empty());
    }
}

void TestServer::faultInjection()
{
    methodstest::Server faulty;
    QString error;
    // Going by the checks below: refuse=2 resets the first two connections; fail gives the method
    // that error message; truncate cuts the method's stream to 100 bytes; garble makes the
    // method's answer undecodable; delay slows calls by 150 ms.
    const QStringList faults{
        QStringLiteral("--fault"), QStringLiteral("refuse=2"),
        QStringLiteral("--fault"), QStringLiteral("fail=KayanYaziGetir:Sunucu bakımda, lütfen bekleyin."),
        QStringLiteral("--fault"), QStringLiteral("truncate=BannerResimVer3:100"),
        QStringLiteral("--fault"), QStringLiteral("garble=TeslimVer"),
        QStringLiteral("--fault"), QStringLiteral("delay=150")};
    QVERIFY2(faulty.start(&error, faults), qPrintable(error));

    // The first two connections are reset, the third one is served.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        // A new client on every attempt, so each attempt opens a new connection.
        httplib::Client client("127.0.0.1", faulty.port());
        auto res = client.Get("/datasnap/rest/DSAdmin/GetPlatformName");
        if (attempt < 3)
            QVERIFY2(!res, qPrintable(QStringLiteral("attempt %1 was served").arg(attempt)));
        else
            QVERIFY(res && res->status == 200);
    }

    httplib::Client client("127.0.0.1", faulty.port());
    testsupport::addCredentials(client, staffLogin(faulty.port()));
    QElapsedTimer timer;
    timer.start();
    Answer a = post(client, methodPath(QStringLiteral("KayanYaziGetir")), params({}));
    QVERIFY(timer.elapsed() >= 150);
    QCOMPARE(a.status, 500);
    QCOMPARE(errorOf(a), QStringLiteral("Sunucu bakımda, lütfen bekleyin."));

    a = post(client, methodPath(QStringLiteral("BannerResimVer3")), params({}));
    QCOMPARE(a.status, 200);
    const QList<QByteArray> r = wire::splitResultArray(a.body);
    QCOMPARE(r.size(), 2);
    // The size out value still reports more than 100 bytes, while the stream carries only 100.
    QVERIFY(wire::valueFromJsonBytes(r[0]).toDouble() > 100);
    QCOMPARE(wire::streamFromJsonBytes(r[1]).size(), 100);

    a = post(client, methodPath(QStringLiteral("TeslimVer")), params({}));
    QCOMPARE(a.status, 200);
    // The garbled answer keeps status 200, but splitting its result throws DecodeError.
    QVERIFY_THROWS_EXCEPTION(wire::DecodeError, wire::splitResultArray(a.body));

    // Methods without a fault answer normally.
    QCOMPARE(post(client, methodPath(QStringLiteral("AcilisReklamAdet")), params({})).status, 200);
    QCOMPARE(faulty.stop(), 0);
}

void TestServer::stopsCleanlyWithCallInFlight()
{
    methodstest::Server server;
    QString error;
    // A delay of 700 ms keeps the call inside the server long enough for the stop to arrive while
    // it runs.
    QVERIFY2(server.start(&error, {QStringLiteral("--fault"), QStringLiteral("delay=700")}), qPrintable(error));
    Answer inFlight;
    const int port = server.port();
    const testsupport::Login login = staffLogin(port);
    QThread *caller = QThread::create([&] {
        httplib::Client client("127.0.0.1", port);
        testsupport::addCredentials(client, login);
        inFlight = post(client, methodPath(QStringLiteral("AcilisReklamAdet")), params({}));
    });
    caller->start();
    // The 250 ms pause lets the call reach the server first. stop has 10 seconds, must return 0,
    // and the delayed call must still be answered with 200.
    QThread::msleep(250);
    QCOMPARE(server.stop(10000), 0);
    QVERIFY(caller->wait(10000));
    delete caller;
    QCOMPARE(inFlight.status, 200);
    QCOMPARE(wire::valueFromJsonBytes(wire::splitResultArray(inFlight.body).value(0)).toInt(), 5);
}

void TestServer::badOptionsExit_data()
{
    QTest::addColumn<QStringList>("args");
    // Each row is an option the server must refuse at start-up.
    QTest::newRow("port not a number") << QStringList{"--port", "abc"};
    QTest::newRow("unknown option") << QStringList{"--verbose"};
    QTest::newRow("unknown fault") << QStringList{"--fault", "explode=1"};
    QTest::newRow("fault for unknown method") << QStringList{"--fault", "fail=Yok:x"};
    QTest::newRow("truncate without stream") << QStringList{"--fault", "truncate=TeslimVer"};
    QTest::newRow("register without user") << QStringList{"--register-computer", "PC"};
    QTest::newRow("web status without a code") << QStringList{"--fault", "webstatus=/exe/KorvelSetup.exe"};
    QTest::newRow("web status out of range") << QStringList{"--fault", "webstatus=/ip:99"};
    QTest::newRow("web cut of a relative path") << QStringList{"--fault", "webtruncate=ip"};
    QTest::newRow("web cut of negative bytes") << QStringList{"--fault", "webtruncate=/ip:-1"};
    QTest::newRow("installer without a file") << QStringList{"--installer"};
    QTest::newRow("certificate without a key") << QStringList{"--tls-cert", "server.pem"};
}

void TestServer::badOptionsExit()
{
    QFETCH(QStringList, args);
    QProcess p;
    // --db names a file that must still not exist afterwards. Together with exit code 2, this
    // shows the server stopped before opening any database.
    p.start(QStringLiteral(KORVEL_SERVER_BIN), args << QStringLiteral("--db") << m_dir.filePath(QStringLiteral("never.sqlite")));
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitCode(), 2);
    QVERIFY(p.readAllStandardOutput().isEmpty());  // never a ready line
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("never.sqlite"))));
}

KORVEL_TEST_MAIN(TestServer)
#include "tst_server.moc"
