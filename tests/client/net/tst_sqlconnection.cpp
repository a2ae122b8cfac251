// Opening, closing and cloning connections against the substitute server.
#include "netfixture.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QMutex>
#include <QTcpServer>
#include <QThread>
#include <atomic>
#include <dbxcommand.h>
#include <demologin.h>
#include <exception.h>
#include <sqlconnection.h>
#include <testmain.h>

using platform::TSQLConnection;

namespace {

// A loopback port nobody listens on.
int closedPort()
{
    // Listening on port 0 lets the system choose a free loopback port. The probe then closes, so
    // the port is left with no listener. If listening fails, 0 is returned, and the caller rejects
    // that with its port > 0 check.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    // The port is read before close(), because QTcpServer::serverPort reports 0 once the server is
    // no longer listening.
    const int port = probe.serverPort();
    probe.close();
    return port;
}

// This runs Open and turns a platform::Exception into its message text. An empty result means Open
// returned without throwing, which every caller treats as the wrong outcome. Exceptions of any
// other type are not caught here.
QString openFailure(TSQLConnection &connection)
{
    try {
        connection.Open();
    } catch (const platform::Exception &e) {
        return e.Message();
    }
    return QString();
}

} // namespace

class TestSqlConnection : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // With no server binary path compiled in, the whole test case is skipped. Otherwise the shared
    // server is started once, and every test that uses m_server relies on it running.
    void initTestCase()
    {
        if (QString::fromUtf8(KORVEL_SERVER_BIN).isEmpty())
            QSKIP("the substitute server is not part of this build");
        QVERIFY2(m_server.start(QString::fromUtf8(KORVEL_SERVER_BIN)), qPrintable(m_server.errorString()));
    }

    void openHandshakesAndCloseDropsTheSocket()
    {
        auto connection = m_server.connection();
        QVERIFY(!connection->Connected());
        connection->Open();
        QVERIFY(connection->Connected());
        QVERIFY(!connection->ServerPlatformName().isEmpty());
        connection->Open(); // already open: nothing happens
        QVERIFY(connection->Connected());
        connection->Close();
        QVERIFY(!connection->Connected());
        // A second Close on a connection that is already closed must not throw.
        connection->Close();
        // Setting the Connected property to true reopens the connection, so it must report
        // connected again.
        connection->SetConnected(true);
        QVERIFY(connection->Connected());
    }

    // Each row gives a parameter name, a bad value and a substring the Open failure message must
    // contain. An empty name means the value is applied with SetDriverName instead of SetParam.
    // The port-range row uses 70000, which is above the 65535 TCP maximum.
    void openRefusesUnusableParameters_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no host") << "HostName"
                                 << ""
                                 << "Sunucu adresi belirtilmediği";
        QTest::newRow("port text") << "Port"
                                   << "dokuz"
                                   << "geçersiz port";
        QTest::newRow("port range") << "Port"
                                    << "70000"
                                    << "geçersiz port";
        QTest::newRow("protocol") << "CommunicationProtocol"
                                  << "ftp"
                                  << "iletişim protokolü";
        QTest::newRow("filters") << "Filters"
                                 << R"({"ZLibCompression":{}})"
                                 << "iletim filtresi";
        QTest::newRow("driver") << ""
                                << "MySQL"
                                << "sürücüsü";
    }

    void openRefusesUnusableParameters()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        auto connection = m_server.connection();
        if (name.isEmpty())
            connection->SetDriverName(value);
        else
            connection->SetParam(name, value);
        const QString message = openFailure(*connection);
        // A substring check keeps the test independent of the rest of the message's wording. The
        // message is printed if the check fails.
        QVERIFY2(message.contains(expected), qPrintable(message));
        // A refused Open must leave the connection closed, not half-open.
        QVERIFY(!connection->Connected());
    }

    // Nothing listens on closedPort, so a loopback connect should be refused at once. Open must
    // fail within 1000 ms, and its message must name the host, the port and the refusal reason.
    void openAgainstClosedPortFailsFastNamingHostPortAndReason()
    {
        const int port = closedPort();
        QVERIFY(port > 0);
        auto connection = nettest::loopbackConnection(port);
        QElapsedTimer timer;
        timer.start();
        const QString message = openFailure(*connection);
        // The elapsed time is printed on failure so a slow path is visible.
        QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(!connection->Connected());
        QVERIFY2(message.contains(QLatin1String("127.0.0.1")), qPrintable(message));
        QVERIFY2(message.contains(QString::number(port)), qPrintable(message));
        QVERIFY2(message.contains(QLatin1String("reddedildi")), qPrintable(message));
    }

    void openAgainstAnotherKindOfServerFails()
    {
        // The web port speaks HTTP but knows no handshake.
        auto connection = nettest::loopbackConnection(m_server.webPort());
        const QString message = openFailure(*connection);
        // An empty message would mean Open accepted an HTTP port that never performed the
        // handshake.
        QVERIFY2(!message.isEmpty(), "the web port was taken for the application server");
        // The message must name the port it actually tried, here the web port.
        QVERIFY2(message.contains(QString::number(m_server.webPort())), qPrintable(message));
        QVERIFY(!connection->Connected());
    }

    void silentServerDoesNotHoldOpen()
    {
        // Accepts at the TCP level (backlog) but never answers the handshake.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        auto connection = nettest::loopbackConnection(silent.serverPort());
        QElapsedTimer timer;
        timer.start();
        const QString message = openFailure(*connection);
        QVERIFY2(!message.isEmpty(), "a server without a handshake was taken");
        // The 10000 ms bound requires Open to give up on an accepted but silent socket rather than
        // wait on it indefinitely.
        QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(!connection->Connected());
    }

    void serverRefusingTwoConnectionsAcceptsTheThird()
    {
        nettest::B2BServer refusing;
        // The fault argument refuse=2 makes this private server refuse the first two connections.
        QVERIFY2(refusing.start(QString::fromUtf8(KORVEL_SERVER_BIN),
                                {QStringLiteral("--fault"), QStringLiteral("refuse=2")}),
                 qPrintable(refusing.errorString()));
        auto connection = nettest::loopbackConnection(refusing.port());
        // Both failing attempts reuse the same connection object, so a failed Open must leave it
        // reusable. The third Open must then succeed.
        for (int attempt = 1; attempt <= 2; ++attempt) {
            const QString message = openFailure(*connection);
            QVERIFY2(!message.isEmpty(), qPrintable(QStringLiteral("attempt %1 opened").arg(attempt)));
            QVERIFY2(message.contains(QString::number(refusing.port())), qPrintable(message));
            QVERIFY(!connection->Connected());
        }
        connection->Open();
        QVERIFY(connection->Connected());
    }

    void cloneCopiesParametersAndIsIndependent()
    {
        TSQLConnection source;
        source.SetHostName(QStringLiteral("127.0.0.1"));
        source.SetPort(QString::number(m_server.port()));
        source.SetParam(QStringLiteral("DSProxyPort"), QStringLiteral("8191"));
        source.SetLoginPrompt(true);
        const testsupport::Login login = testsupport::demoLogin(m_server.port(), nettest::B2BServer::knownComputer());
        source.SetAuthentication(login.user, login.password);
        source.Open();

        // The source is open when cloned, yet the clone must start closed and copy only
        // configuration: driver, login prompt and each listed parameter, credentials included.
        std::unique_ptr<TSQLConnection> clone = source.Clone();
        QVERIFY(!clone->Connected());
        // With no QObject parent, the unique_ptr is the clone's only owner.
        QVERIFY(!clone->parent());
        QCOMPARE(clone->DriverName(), source.DriverName());
        QCOMPARE(clone->LoginPrompt(), true);
        for (const QString &name :
             {QStringLiteral("HostName"), QStringLiteral("Port"), QStringLiteral("DSProxyPort"),
              QStringLiteral("CommunicationProtocol"), QStringLiteral("DatasnapContext"), QStringLiteral("Filters"),
              QStringLiteral("DSAuthenticationUser"), QStringLiteral("DSAuthenticationPassword")})
            QCOMPARE(clone->Param(name), source.Param(name));

        clone->Open();
        // The clone is opened before the source is closed, so the clone must hold its own socket
        // and keep serving.
        source.Close();
        QVERIFY(clone->Connected());
        // The clone's own socket still serves calls after the source closed, with the
        // source's credentials.
        auto command = clone->CreateCommand();
        command->SetCommandType(QStringLiteral("DataSnap.ServerMethod"));
        command->SetText(QStringLiteral("TServerMethods1.AcilisReklamAdet"));
        command->ExecuteUpdate();
        // The first out parameter of the server method must come back as a non-negative count.
        QVERIFY(command->Parameter(0).GetInt32() >= 0);

        // Without credentials the server refuses; given to the open connection, they
        // count from its next request on.
        clone->SetAuthentication(QString(), QString());
        clone->Close();
        clone->Open();
        // status stays 0 if nothing is thrown, so the QCOMPARE below also catches a call that was
        // wrongly accepted.
        int status = 0;
        try {
            command->ExecuteUpdate();
        } catch (const platform::RemoteError &e) {
            status = e.Status();
            QVERIFY(!e.Message().isEmpty());
        }
        QCOMPARE(status, 401);
        // Credentials given to an already open connection apply from the next request, with no
        // reopen in between.
        clone->SetAuthentication(login.user, login.password);
        command->ExecuteUpdate();
        QVERIFY(command->Parameter(0).GetInt32() >= 0);

        // Changing the clone's host must leave the source's host untouched. The source then
        // reopens against its own original address.
        clone->SetHostName(QStringLiteral("192.0.2.1"));
        QCOMPARE(source.HostName(), QStringLiteral("127.0.0.1"));
        source.Open();
        QVERIFY(source.Connected());
    }

    // Sixteen threads each clone main, open the clone and make 25 calls. Odd-numbered threads send
    // the known computer name and expect FVarmi to be true. Even-numbered threads send "YOK-" plus
    // their index and expect false. good counts matching answers and must reach 16 × 25 = 400.
    void sixteenClientsCallAtOnceEachOnItsOwnClone()
    {
        TSQLConnection main;
        main.SetHostName(QStringLiteral("127.0.0.1"));
        main.SetPort(QString::number(m_server.port()));

        constexpr int clients = 16;
        constexpr int callsEach = 25;
        std::atomic<int> good{0};
        QStringList failures;
        QMutex failuresLock;
        std::atomic<bool> go{false};
        QList<QThread *> threads;
        for (int i = 0; i < clients; ++i) {
            // The lambda captures the locals by reference. This holds only because every thread is
            // waited on below before the function returns.
            threads.append(QThread::create([&, i] {
                // Every thread spins until go is set, so all sixteen start their calls together.
                while (!go.load())
                    QThread::yieldCurrentThread();
                try {
                    std::unique_ptr<TSQLConnection> clone = main.Clone();
                    clone->Open();
                    auto command = clone->CreateCommand();
                    command->SetCommandType(QStringLiteral("DataSnap.ServerMethod"));
                    command->SetText(QStringLiteral("TServerMethods1.BuyukGetir"));
                    const QString computer =
                        i % 2 ? nettest::B2BServer::knownComputer() : QStringLiteral("YOK-%1").arg(i);
                    for (int c = 0; c < callsEach; ++c) {
                        command->Parameter(0).SetWideString(computer);
                        command->ExecuteUpdate();
                        const QJsonValue record = command->Parameter(1).GetJSONValue();
                        // Each toObject or value step on a missing key yields an empty value, and
                        // toBool then reads it as false.
                        const bool known = record.toObject()
                                               .value(QLatin1String("fields"))
                                               .toObject()
                                               .value(QLatin1String("FVarmi"))
                                               .toBool();
                        if (known == bool(i % 2))
                            ++good;
                    }
                    clone->Close();
                } catch (const platform::Exception &e) {
                    // QStringList is not safe to append to from several threads at once, so
                    // failures are appended under the lock.
                    QMutexLocker lock(&failuresLock);
                    failures.append(e.Message());
                }
            }));
            threads.last()->start();
        }
        // go is set only after all sixteen threads have started.
        go = true;
        for (QThread *t : threads) {
            // Each thread gets up to 60 seconds to finish before being deleted.
            QVERIFY(t->wait(60000));
            delete t;
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
        QCOMPARE(good.load(), clients * callsEach);
        // main itself was never opened, so cloning it, even from many threads, must not open it.
        QVERIFY(!main.Connected());
    }

private:
    // This server is started once in initTestCase and shared by most tests. The refusal test
    // starts its own server instead.
    nettest::B2BServer m_server;
};

KORVEL_TEST_MAIN(TestSqlConnection)
#include "tst_sqlconnection.moc"
