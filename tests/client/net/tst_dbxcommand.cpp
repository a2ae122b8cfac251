// Server-method commands: every value kind through the real server, the server's
// refusals, and answers the client must refuse without crashing.
#include "netfixture.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <atomic>
#include <baglantiu.h>
#include <cmath>
#include <codec.h>
#include <dbxcommand.h>
#include <exception.h>
#include <functional>
#include <limits>
#include <sqlconnection.h>
#include <table.h>
#include <testmain.h>
#include <zlib.h>

using platform::TDBXCommand;
using platform::TDBXParameter;
using platform::TSQLConnection;

using CommandStep = std::function<void(TDBXCommand &)>;
// Registers CommandStep so QTest data columns can hold it.
Q_DECLARE_METATYPE(CommandStep)

namespace {

std::unique_ptr<TDBXCommand> serverMethod(TSQLConnection &connection, const QString &method)
{
    auto command = connection.CreateCommand();
    // A prepared server-method command named "TServerMethods1." + method; its parameters are then
    // reached by position.
    command->SetCommandType(QStringLiteral("DataSnap.ServerMethod"));
    command->SetText(QStringLiteral("TServerMethods1.") + method);
    command->Prepare();
    return command;
}

// Runs `step` and returns the message of the platform exception it raised, or a null string.
QString failureOf(const std::function<void()> &step)
{
    try {
        step();
    } catch (const platform::Exception &e) {
        // An empty message is mapped to a non-null empty string, so a failure with no text still
        // differs from success, which returns null.
        return e.Message().isNull() ? QStringLiteral("") : e.Message();
    }
    return QString();
}

// The HTTP status of the server's refusal: -1 when `step` succeeded, 0 when it failed
// on the client's side.
int statusOf(const std::function<void()> &step)
{
    try {
        step();
    } catch (const platform::RemoteError &e) {
        // RemoteError is tried first, so a server refusal reports its HTTP status instead of the
        // generic 0.
        return e.Status();
    } catch (const platform::Exception &) {
        return 0;
    }
    return -1;
}

QByteArray gzip(const QByteArray &data)
{
    z_stream zs{};
    // windowBits 15 + 16 makes zlib write a gzip header and trailer, not a raw zlib stream.
    deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // deflateBound plus 32 bytes is room enough for a single Z_FINISH call to finish the stream.
    QByteArray out(int(deflateBound(&zs, uLong(data.size()))) + 32, Qt::Uninitialized);
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    zs.avail_in = uInt(data.size());
    zs.next_out = reinterpret_cast<Bytef *>(out.data());
    zs.avail_out = uInt(out.size());
    deflate(&zs, Z_FINISH);
    // Trims the buffer to the bytes zlib actually wrote.
    out.resize(int(zs.total_out));
    deflateEnd(&zs);
    return out;
}

} // namespace

// Used in the _data functions too, so without the server a test is skipped before any rows are
// built.
#define REQUIRE_SERVER()                                                                                               \
    if (!m_serverUp)                                                                                                   \
    QSKIP("the substitute server is not part of this build")

class TestDbxCommand : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The answers the real server never gives are tested without it.
        if (QString::fromUtf8(KORVEL_SERVER_BIN).isEmpty())
            return;
        QVERIFY2(m_server.start(QString::fromUtf8(KORVEL_SERVER_BIN)), qPrintable(m_server.errorString()));
        m_connection = m_server.connection();
        m_connection->Open();

        // Logs in as the known computer: BuyukGetir returns the session record in parameter 1, and
        // its Varmi() must be true.
        auto login = serverMethod(*m_connection, QStringLiteral("BuyukGetir"));
        login->Parameter(0).SetWideString(nettest::B2BServer::knownComputer());
        login->ExecuteUpdate();
        const TSonucBilgisi *record = login->Parameter(1).GetRecord<TSonucBilgisi>();
        QVERIFY(record && record->Varmi());
        // m_session keeps the session for the data rows, which capture it by value.
        m_session.Kopyala(*record);

        // A search with empty text returns the demo stock; the first row's STOK_STOKNO feeds the
        // SepetEkle2 row.
        auto search = serverMethod(*m_connection, QStringLiteral("StokAraGetirQuelpa"));
        search->Parameter(0).SetWideString(QString());
        search->Parameter(1).SetRecord(&m_session);
        search->ExecuteUpdate();
        const wire::Table *stock = search->Parameter(2).GetTable();
        QVERIFY(stock->rowCount() > 0);
        m_stokno = qint32(stock->intValue(0, stock->indexOf(QStringLiteral("STOK_STOKNO"))));
        // Set last, so any failed step above leaves every server test skipped.
        m_serverUp = true;
    }

    void roundTripsEveryValueKind_data()
    {
        REQUIRE_SERVER();
        QTest::addColumn<QString>("method");
        QTest::addColumn<CommandStep>("setInputs");
        QTest::addColumn<CommandStep>("check");
        const TSonucBilgisi session = m_session;

        QTest::newRow("string in, record out") << "BuyukGetir" << CommandStep([](TDBXCommand &c) {
            c.Parameter(0).SetWideString(nettest::B2BServer::knownComputer());
        }) << CommandStep([session](TDBXCommand &c) {
            const TSonucBilgisi *r = c.Parameter(1).GetRecord<TSonucBilgisi>();
            QVERIFY(r);
            QVERIFY(r->Varmi());
            QCOMPARE(r->BILGISAYARID(), nettest::B2BServer::knownComputer());
            QVERIFY(r->CARINO() > 0);
            // Reading the parameter twice returns the same object, because the parameter keeps
            // what it decoded.
            QCOMPARE(c.Parameter(1).GetRecord<TSonucBilgisi>(), r); // read twice, one object
        });
        QTest::newRow("unknown computer") << "BuyukGetir" << CommandStep([](TDBXCommand &c) {
            // An unregistered computer with non-ASCII letters gets a record with Varmi() false,
            // not an error.
            c.Parameter(0).SetWideString(QStringLiteral("BİLİNMEYEN-ŞİŞLİ-ÇĞÜÖ"));
        }) << CommandStep([](TDBXCommand &c) {
            const TSonucBilgisi *r = c.Parameter(1).GetRecord<TSonucBilgisi>();
            QVERIFY(r);
            QVERIFY(!r->Varmi());
        });
        // An empty CommandStep means no inputs; roundTripsEveryValueKind does not call it.
        QTest::newRow("integer out") << "AcilisReklamAdet" << CommandStep() << CommandStep([](TDBXCommand &c) {
            QCOMPARE(c.ParameterCount(), 1);
            QVERIFY(c.Parameter(0).GetInt32() >= 0);
            // The same value must also come out through the 64-bit getter.
            QVERIFY(c.Parameter(0).GetInt64() >= 0);
        });
        QTest::newRow("string out") << "KayanYaziGetir" << CommandStep() << CommandStep([](TDBXCommand &c) {
            QVERIFY(!c.Parameter(0).GetWideString().isEmpty());
        });
        QTest::newRow("reader") << "TeslimVer" << CommandStep() << CommandStep([](TDBXCommand &c) {
            const wire::Table *t = c.Parameter(0).GetTable();
            QVERIFY(t);
            QVERIFY(t->columnCount() >= 2);
            QVERIFY(t->rowCount() >= 1);
            QCOMPARE(c.Parameter(0).GetTable(), t);
        });
        QTest::newRow("integer in, data packet out")
            << "SepetVer2" << CommandStep([session](TDBXCommand &c) { c.Parameter(0).SetInt32(session.CARINO()); })
            << CommandStep([](TDBXCommand &c) {
                   const wire::Table *t = c.Parameter(1).GetTable();
                   QVERIFY(t->indexOf(QStringLiteral("SIRANO")) >= 0);
                   QVERIFY(t->indexOf(QStringLiteral("SEC")) >= 0);
               });
        QTest::newRow("record in, record out")
            << "TusSonuclariVer" << CommandStep([session](TDBXCommand &c) { c.Parameter(0).SetRecord(&session); })
            << CommandStep([](TDBXCommand &c) {
                   const TTusSonuclari *r = c.Parameter(1).GetRecord<TTusSonuclari>();
                   QVERIFY(r);
                   QVERIFY(r->Alindi() >= 0 && r->Goruldu() >= 0);
               });
        QTest::newRow("string and record in, large data packet out")
            << "StokAraGetirQuelpa" << CommandStep([session](TDBXCommand &c) {
                   c.Parameter(0).SetWideString(QString());
                   c.Parameter(1).SetRecord(&session);
               })
            << CommandStep([](TDBXCommand &c) {
                   // Large enough for the server to answer compressed.
                   const wire::Table *t = c.Parameter(2).GetTable();
                   // The demo stock has 300 items, so at least 100 rows come back.
                   QVERIFY(t->rowCount() >= 100);
                   QVERIFY(t->indexOf(QStringLiteral("STOK_STOKNO")) >= 0);
               });
        const qint32 stokno = m_stokno;
        // Fourteen inputs in the server's order; parameter 14, the first one after them, is the
        // output and must be 1.
        QTest::newRow("doubles in") << "SepetEkle2" << CommandStep([session, stokno](TDBXCommand &c) {
            c.Parameter(0).SetRecord(&session);
            c.Parameter(1).SetInt32(session.CARINO());
            c.Parameter(2).SetInt32(stokno);
            c.Parameter(3).SetWideString(QStringLiteral("8690000000001"));
            c.Parameter(4).SetWideString(QStringLiteral("YAĞ FİLTRESİ"));
            c.Parameter(5).SetDouble(2.5);
            c.Parameter(6).SetDouble(20);
            c.Parameter(7).SetDouble(123.45);
            c.Parameter(8).SetDouble(10);
            c.Parameter(9).SetInt32(session.Sirano());
            c.Parameter(10).SetInt32(0);
            c.Parameter(11).SetDouble(5);
            c.Parameter(12).SetDouble(0);
            c.Parameter(13).SetDouble(0);
        }) << CommandStep([](TDBXCommand &c) { QCOMPARE(c.Parameter(14).GetInt32(), 1); });
        QTest::newRow("Boolean out") << "SiparisKaydet" << CommandStep([session](TDBXCommand &c) {
            c.Parameter(0).SetRecord(&session);
            c.Parameter(1).SetInt32(session.CARINO());
            c.Parameter(2).SetInt32(1);
            c.Parameter(3).SetInt32(1);
            c.Parameter(4).SetWideString(QStringLiteral("Deneme siparişi — çğıöşü"));
            c.Parameter(5).SetInt32(session.Sirano());
            c.Parameter(6).SetInt32(1);
        }) << CommandStep([](TDBXCommand &c) {
            // Seven inputs plus one output make eight parameters.
            QCOMPARE(c.ParameterCount(), 8);
            c.Parameter(7).GetBoolean(); // true or false, but a Boolean
        });
        QTest::newRow("Int64 out, stream") << "BannerResimVer2" << CommandStep() << CommandStep([](TDBXCommand &c) {
            const qint64 size = c.Parameter(0).GetInt64();
            QBuffer *stream = c.Parameter(1).GetStream();
            QVERIFY(stream && stream->isReadable());
            QVERIFY(size > 0);
            // The stream must hold exactly the byte count that parameter 0 reports.
            QCOMPARE(stream->size(), size);
            QVERIFY(stream->data().startsWith("GIF8"));
        });
    }

    void roundTripsEveryValueKind()
    {
        REQUIRE_SERVER();
        QFETCH(QString, method);
        QFETCH(CommandStep, setInputs);
        QFETCH(CommandStep, check);
        auto command = serverMethod(*m_connection, method);
        // Twice on the same command: the second execution replaces the first one's results.
        for (int run = 0; run < 2; ++run) {
            // Inputs are set again before each run.
            if (setInputs)
                setInputs(*command);
            command->ExecuteUpdate();
            check(*command);
            // A failed QVERIFY inside `check` only returns from the lambda, so the test itself is
            // stopped here.
            if (QTest::currentTestFailed())
                return;
        }
    }

    void nullRecordArgumentTravelsAsNull()
    {
        REQUIRE_SERVER();
        // The server sees null, not an empty record: it refuses with its own message.
        auto command = serverMethod(*m_connection, QStringLiteral("TusSonuclariVer"));
        // A null record pointer as input.
        command->Parameter(0).SetRecord(nullptr);
        const QString message = failureOf([&] { command->ExecuteUpdate(); });
        // A non-null message means the execution failed; the connection must stay usable
        // afterwards.
        QVERIFY(!message.isNull());
        QVERIFY(m_connection->Connected());
    }

    void serverErrorReachesTheCallerWithItsMessage()
    {
        REQUIRE_SERVER();
        // A second server whose KayanYaziGetir always fails with the given text, which must reach
        // the caller unchanged.
        nettest::B2BServer failing;
        QVERIFY2(failing.start(
                     QString::fromUtf8(KORVEL_SERVER_BIN),
                     {QStringLiteral("--fault"), QStringLiteral("fail=KayanYaziGetir:Kayan yazı bulunamadı (deneme)")}),
                 qPrintable(failing.errorString()));
        auto connection = failing.connection();
        connection->Open();
        auto command = serverMethod(*connection, QStringLiteral("KayanYaziGetir"));
        QCOMPARE(failureOf([&] { command->ExecuteUpdate(); }), QStringLiteral("Kayan yazı bulunamadı (deneme)"));
    }

    void wrongParameterCountIsRefusedAndTheConnectionGoesOn()
    {
        REQUIRE_SERVER();
        auto command = serverMethod(*m_connection, QStringLiteral("AcilisReklamAdet"));
        // AcilisReklamAdet takes no input, so the extra argument is refused with HTTP 400.
        command->Parameter(0).SetInt32(1);
        QCOMPARE(statusOf([&] { command->ExecuteUpdate(); }), 400);
        // A second execution is refused again, with a non-empty message.
        QVERIFY(!failureOf([&] { command->ExecuteUpdate(); }).isEmpty());
        QVERIFY(m_connection->Connected());

        // A fresh command on the same connection still gets its answer.
        auto good = serverMethod(*m_connection, QStringLiteral("AcilisReklamAdet"));
        good->ExecuteUpdate();
        QVERIFY(good->Parameter(0).GetInt32() >= 0);
    }

    void oversizedBodyIsRefused()
    {
        REQUIRE_SERVER();
        auto command = serverMethod(*m_connection, QStringLiteral("BuyukGetir"));
        // A string of 1,048,592 characters, just over 1024 × 1024.
        command->Parameter(0).SetWideString(QString(1024 * 1024 + 16, QLatin1Char('x')));
        const int status = statusOf([&] { command->ExecuteUpdate(); });
        // 413, or the server closed the socket before the whole body was sent.
        QVERIFY2(status == 413 || status == 0, qPrintable(QString::number(status)));

        m_connection->Open(); // whatever the refusal did to the socket, a reopen serves again
        command->Parameter(0).SetWideString(nettest::B2BServer::knownComputer());
        command->ExecuteUpdate();
        QVERIFY(command->Parameter(1).GetRecord<TSonucBilgisi>()->Varmi());
    }

    void inputsAreCheckedBeforeSending_data()
    {
        QTest::addColumn<CommandStep>("step");
        QTest::addColumn<QString>("expected");
        // Only parameter 1 is set, so the gap at parameter 0 is refused before sending.
        QTest::newRow("gap in the inputs") << CommandStep([](TDBXCommand &c) {
            c.Parameter(1).SetInt32(5);
            c.ExecuteUpdate();
        }) << "0. parametre atanmadı";
        QTest::newRow("NaN") << CommandStep([](TDBXCommand &c) {
            // NaN is refused when it is set; this step never executes the command.
            c.Parameter(0).SetDouble(std::numeric_limits<double>::quiet_NaN());
        }) << "geçerli bir sayı değil";
        QTest::newRow("infinity") << CommandStep([](TDBXCommand &c) {
            // Negative infinity is refused in the same way as NaN.
            c.Parameter(0).SetDouble(-std::numeric_limits<double>::infinity());
        }) << "geçerli bir sayı değil";
        QTest::newRow("command type") << CommandStep([](TDBXCommand &c) {
            // The command type changes after Prepare, and execution refuses it.
            c.SetCommandType(QStringLiteral("Dbx.SQL"));
            c.ExecuteUpdate();
        }) << "komut türü";
        QTest::newRow("text without class") << CommandStep([](TDBXCommand &c) {
            // Prepare refuses text without the class prefix.
            c.SetText(QStringLiteral("KayanYaziGetir"));
            c.Prepare();
        }) << "metodu adı";
        QTest::newRow("text with a path") << CommandStep([](TDBXCommand &c) {
            // Prepare also refuses a method name that contains path characters.
            c.SetText(QStringLiteral("TServerMethods1.Kayan/../Yazi"));
            c.Prepare();
        }) << "metodu adı";
        QTest::newRow("reading a value never set")
            << CommandStep([](TDBXCommand &c) { c.Parameter(3).GetInt32(); }) << "değeri yok";
    }

    void inputsAreCheckedBeforeSending()
    {
        QFETCH(CommandStep, step);
        QFETCH(QString, expected);
        // A default connection that was never opened; the expected text shows the refusal came
        // from the input check itself.
        TSQLConnection closed; // nothing may reach a server
        auto command = serverMethod(closed, QStringLiteral("KayanYaziGetir"));
        const QString message = failureOf([&] { step(*command); });
        QVERIFY2(message.contains(expected), qPrintable(message));
    }

    void executingNeedsAnOpenLiveConnection()
    {
        REQUIRE_SERVER();
        auto connection = m_server.connection();
        auto command = serverMethod(*connection, QStringLiteral("KayanYaziGetir"));
        // An unopened connection is refused with "açık değil".
        QVERIFY(failureOf([&] { command->ExecuteUpdate(); }).contains(QStringLiteral("açık değil")));
        connection.reset();
        // The command outlives its connection; executing it then reports that the connection no
        // longer exists.
        QVERIFY(failureOf([&] { command->ExecuteUpdate(); }).contains(QStringLiteral("bağlantısı artık yok")));
    }

    void malformedAnswersAreRefused_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // `read` names the getter to call after execution; empty means the failure must come from
        // ExecuteUpdate itself.
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("expected"); // part of the message
        // Rows with an HTTP error status must come out as platform::RemoteError of that status.

        QTest::newRow("not JSON") << 200 << QByteArray("<html>tamam</html>") << ""
                                  << "çözümlenemedi";
        QTest::newRow("cut JSON") << 200 << QByteArray(R"({"result":[1,)") << ""
                                  << "çözümlenemedi";
        QTest::newRow("no result") << 200 << QByteArray(R"({"sonuc":[1]})") << ""
                                   << "çözümlenemedi";
        QTest::newRow("result not an array") << 200 << QByteArray(R"({"result":5})") << ""
                                             << "çözümlenemedi";
        // An empty result array: executing works, but reading the int finds no value.
        QTest::newRow("value missing") << 200 << QByteArray(R"({"result":[]})") << "int"
                                       << "değeri yok";
        QTest::newRow("text for integer") << 200 << QByteArray(R"({"result":["7"]})") << "int"
                                          << "çözümlenemedi";
        QTest::newRow("fraction for integer") << 200 << QByteArray(R"({"result":[1.5]})") << "int"
                                              << "çözümlenemedi";
        // 3,000,000,000 is above the qint32 maximum of 2,147,483,647.
        QTest::newRow("integer out of range") << 200 << QByteArray(R"({"result":[3000000000]})") << "int"
                                              << "çözümlenemedi";
        QTest::newRow("number for Boolean") << 200 << QByteArray(R"({"result":[1]})") << "bool"
                                            << "çözümlenemedi";
        QTest::newRow("number for text") << 200 << QByteArray(R"({"result":[1]})") << "string"
                                         << "çözümlenemedi";
        // Column A has two values but column B has one.
        QTest::newRow("column lengths differ")
            << 200
            << QByteArray(R"({"result":[{"table":[["A",6,0,0,0,4,0,0,false,false,0,false,false],)"
                          R"(["B",26,1,0,0,9,0,0,true,false,0,false,false]],"A":[1,2],"B":["x"]}]})")
            << "table"
            << "çözümlenemedi";
        QTest::newRow("text in an integer column")
            << 200 << QByteArray(R"({"result":[{"table":[["A",6,0,0,0,4,0,0,false,false,0,false,false]],"A":["x"]}]})")
            << "table"
            << "çözümlenemedi";
        QTest::newRow("table of another shape") << 200 << QByteArray(R"({"result":[[1,2,3]]})") << "table"
                                                << "çözümlenemedi";
        // 256 does not fit in a byte.
        QTest::newRow("byte out of range") << 200 << QByteArray(R"({"result":[3,[1,2,256]]})") << "stream"
                                           << "çözümlenemedi";
        QTest::newRow("stream as text") << 200 << QByteArray(R"({"result":[3,"abc"]})") << "stream"
                                        << "çözümlenemedi";
        QTest::newRow("unknown record type")
            << 200 << QByteArray(R"({"result":[{"type":"baglantiu.TBaska","id":1,"fields":{}}]})") << "record"
            << "çözümlenemedi";
        // A TTusSonuclari record with only FAlindi among its fields.
        QTest::newRow("record field missing")
            << 200 << QByteArray(R"({"result":[{"type":"baglantiu.TTusSonuclari","id":1,"fields":{"FAlindi":1}}]})")
            << "record"
            << "çözümlenemedi";
        QTest::newRow("error envelope") << 500 << QByteArray(R"({"error":"Sunucuda bir hata oluştu"})") << ""
                                        << "Sunucuda bir hata oluştu";
        QTest::newRow("error page") << 502 << QByteArray("<h1>Bad Gateway</h1>") << ""
                                    << "HTTP 502";
        // A 413 with an empty body still produces a message.
        QTest::newRow("refused as too large") << 413 << QByteArray() << ""
                                              << "çok büyük";
        // A negative status means: send abs(status) with a gzip header over a body that is not
        // gzip.
        QTest::newRow("gzip that is not") << -200 << QByteArray("bu gzip değil") << ""
                                          << "iletişim kesildi";
    }

    void malformedAnswersAreRefused()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, read);
        QFETCH(QString, expected);
        // The handler ignores method and body; it captures the row's values by reference, and they
        // live as long as the test.
        nettest::CannedServer server([&](const QString &, const QByteArray &) {
            nettest::CannedServer::Answer answer;
            answer.status = std::abs(status);
            answer.body = body;
            if (status < 0)
                answer.headers.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("gzip")));
            return answer;
        });
        QVERIFY(server.isListening());
        auto connection = nettest::loopbackConnection(server.port());
        connection->Open();
        // The method name does not matter to the handler; the values are read back by position.
        auto command = serverMethod(*connection, QStringLiteral("TusSonuclariVer"));
        const QString message = failureOf([&] {
            command->ExecuteUpdate();
            if (read == QLatin1String("int"))
                command->Parameter(0).GetInt32();
            else if (read == QLatin1String("bool"))
                command->Parameter(0).GetBoolean();
            else if (read == QLatin1String("string"))
                command->Parameter(0).GetWideString();
            else if (read == QLatin1String("table"))
                command->Parameter(0).GetTable();
            else if (read == QLatin1String("stream"))
                command->Parameter(1).GetStream();
            else if (read == QLatin1String("record"))
                command->Parameter(0).GetRecord<TTusSonuclari>();
        });
        QVERIFY2(!message.isNull(), "the answer was accepted");
        QVERIFY2(message.contains(expected), qPrintable(message));
        // An error row's second execution must raise RemoteError with the same status.
        if (status >= 400)
            QCOMPARE(statusOf([&] { command->ExecuteUpdate(); }), status);
    }

    void parameterReferencesOutliveExecutions()
    {
        // Atomic because the handler runs on the server thread; the first answer is 1, the second
        // 2.
        std::atomic<int> calls{0};
        nettest::CannedServer server([&](const QString &, const QByteArray &) {
            nettest::CannedServer::Answer answer;
            answer.body = QByteArray(R"({"result":[)") + QByteArray::number(++calls) + "]}";
            return answer;
        });
        auto connection = nettest::loopbackConnection(server.port());
        connection->Open();
        auto command = serverMethod(*connection, QStringLiteral("AcilisReklamAdet"));
        // The reference is taken before the parameter list grows.
        TDBXParameter &result = command->Parameter(0);
        command->ExecuteUpdate();
        QCOMPARE(result.GetInt32(), 1);
        // Touches parameters 1 to 39.
        for (int i = 1; i < 40; ++i) // enough growth to move any stored parameter
            command->Parameter(i);
        command->ExecuteUpdate();
        QCOMPARE(result.GetInt32(), 2);
        // After execution the count follows the answer's single value, despite the entries touched
        // above.
        QCOMPARE(command->ParameterCount(), 1);
    }

    void takenValuesAreTheCallersOwn()
    {
        // Answer n: a record with CARINO n, a table of n rows, a stream of n bytes.
        std::atomic<int> calls{0};
        nettest::CannedServer server([&](const QString &, const QByteArray &) {
            // The first call gives CARINO 1, one row holding 0, and the byte stream [1]; the
            // second call gives 2, two rows and [1, 2].
            const int n = ++calls;
            TSonucBilgisi record;
            record.SetCARINO(n);
            wire::Table table;
            table.addColumn({QStringLiteral("N"), wire::ColumnType::Int32, 0, false});
            QJsonArray bytes;
            for (int i = 0; i < n; ++i) {
                table.setInt(table.appendRow(), 0, i);
                bytes.append(i + 1);
            }
            nettest::CannedServer::Answer answer;
            answer.body =
                QJsonDocument(QJsonObject{{QStringLiteral("result"),
                                           QJsonArray{wire::recordToJson(&record), wire::tableToJson(table), bytes}}})
                    .toJson(QJsonDocument::Compact);
            return answer;
        });
        auto connection = nettest::loopbackConnection(server.port());
        connection->Open();
        auto command = serverMethod(*connection, QStringLiteral("AcilisReklamAdet"));
        command->ExecuteUpdate();

        // Taken before or after a Get: what the Get handed out is left as it was.
        const std::unique_ptr<TSonucBilgisi> record = command->Parameter(0).TakeRecord<TSonucBilgisi>();
        const TSonucBilgisi *heldRecord = command->Parameter(0).GetRecord<TSonucBilgisi>();
        const wire::Table *heldTable = command->Parameter(1).GetTable();
        // The table is taken after a Get, and the pointer from that Get stays valid with its one
        // row.
        const wire::Table table = command->Parameter(1).TakeTable();
        QBuffer *heldStream = command->Parameter(2).GetStream();
        // Reading one byte moves the held stream to position 1; the taken stream starts again at
        // 0.
        QCOMPARE(heldStream->read(1), QByteArray("\x01"));
        const std::unique_ptr<QBuffer> stream = command->Parameter(2).TakeStream();
        QVERIFY(record && record.get() != heldRecord);
        QCOMPARE(heldRecord->CARINO(), 1);
        QCOMPARE(command->Parameter(1).GetTable(), heldTable);
        QCOMPARE(heldTable->rowCount(), 1);
        QCOMPARE(command->Parameter(2).GetStream(), heldStream);
        QCOMPARE(heldStream->pos(), 1);

        // The next execution ends what was held, not what was taken.
        command->ExecuteUpdate();
        QCOMPARE(command->Parameter(1).GetTable()->rowCount(), 2);
        QCOMPARE(command->Parameter(0).TakeRecord<TSonucBilgisi>()->CARINO(), 2);
        // The taken values still hold the first answer.
        QCOMPARE(record->CARINO(), 1);
        QCOMPARE(table.rowCount(), 1);
        QVERIFY(stream->isReadable());
        QCOMPARE(stream->pos(), 0);
        QCOMPARE(stream->readAll(), QByteArray("\x01"));
    }

    void gzipAnswersAreDecoded()
    {
        nettest::CannedServer server([](const QString &, const QByteArray &) {
            nettest::CannedServer::Answer answer;
            // UTF-8 JSON with Turkish capital and small letters, then an integer as the second
            // value.
            answer.body = gzip(R"({"result":["ÇĞİÖŞÜ çğıöşü",42]})");
            answer.headers.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("gzip")));
            return answer;
        });
        auto connection = nettest::loopbackConnection(server.port());
        connection->Open();
        auto command = serverMethod(*connection, QStringLiteral("KayanYaziGetir"));
        command->ExecuteUpdate();
        QCOMPARE(command->Parameter(0).GetWideString(), QStringLiteral("ÇĞİÖŞÜ çğıöşü"));
        QCOMPARE(command->Parameter(1).GetInt32(), 42);
    }

private:
    nettest::B2BServer m_server;
    std::unique_ptr<TSQLConnection> m_connection;
    TSonucBilgisi m_session;
    qint32 m_stokno = 0;
    bool m_serverUp = false;
};

KORVEL_TEST_MAIN(TestDbxCommand)
#include "tst_dbxcommand.moc"
