// The server over TLS with a certificate made for the test: the client's road from the
// login's session record to a search and a clone's call, and the connections that must
// not get through (an unknown authority, the system's store, plain HTTP).
#include <QProcess>
#include <QTemporaryDir>
#include <baglantiu.h>
#include <exception.h>
#include <netfixture.h>
#include <proxim.h>
#include <sqlconnection.h>
#include <table.h>
#include <testmain.h>

namespace {

// A self-signed certificate for 127.0.0.1 and its key in `dir` as NAME.pem and NAME.key.
QString makeCertificate(const QTemporaryDir &dir, const QString &name)
{
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"),
                   QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"),
                   dir.filePath(name + QStringLiteral(".key")), QStringLiteral("-out"),
                   dir.filePath(name + QStringLiteral(".pem"))});
    if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0)
        return QStringLiteral("openssl: ") + openssl.errorString() + QString::fromUtf8(openssl.readAllStandardError());
    return QString();
}

std::unique_ptr<TSonucBilgisi> copyOf(const TSonucBilgisi &record)
{
    auto copy = std::make_unique<TSonucBilgisi>();
    copy->Kopyala(record);
    return copy;
}

} // namespace

class TlsRoad : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    nettest::B2BServer m_server;

    std::unique_ptr<platform::TSQLConnection> connection(const QString &protocol, const QString &caFile)
    {
        auto c = nettest::loopbackConnection(m_server.port());
        c->SetParam(platform::dsparams::CommunicationProtocol, protocol);
        c->SetParam(platform::dsparams::TlsCaFile, caFile);
        return c;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        for (const char *name : {"server", "stranger"}) {
            const QString problem = makeCertificate(m_dir, QString::fromLatin1(name));
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
        }
        QVERIFY2(m_server.start(QStringLiteral(KORVEL_SERVER_BIN),
                                {QStringLiteral("--tls-cert"), m_dir.filePath(QStringLiteral("server.pem")),
                                 QStringLiteral("--tls-key"), m_dir.filePath(QStringLiteral("server.key"))}),
                 qPrintable(m_server.errorString()));
    }

    // As the login does: the computer's session record, its user's credentials on the
    // connection, then a search; a clone carries the protocol, the authority and the
    // credentials.
    void loginThenSearch()
    {
        auto bagc = connection(QStringLiteral("https"), m_dir.filePath(QStringLiteral("server.pem")));
        bagc->Open();
        QVERIFY(bagc->Connected());
        std::unique_ptr<TSonucBilgisi> session;
        {
            TServerMethods1Client proxy(bagc.get());
            session = proxy.BuyukGetir(nettest::B2BServer::knownComputer());
        }
        QVERIFY(session && session->Varmi());
        bagc->SetAuthentication(session->ADI(), session->SIFRE());

        TServerMethods1Client proxy(bagc.get());
        const wire::Table found = proxy.StokAraGetirQuelpa(QString(), copyOf(*session));
        QVERIFY(found.rowCount() > 0);
        // The same connection again: the kept-alive session serves the next call.
        QVERIFY(proxy.TeslimVer().rowCount() > 0);

        const std::unique_ptr<platform::TSQLConnection> clone = bagc->Clone();
        clone->Open();
        TServerMethods1Client cloneProxy(clone.get());
        QCOMPARE(cloneProxy.StokAraGetirQuelpa(QString(), copyOf(*session)).rowCount(), found.rowCount());
    }

    // A key that does not belong to the certificate: the server says so and does not start.
    void mismatchedKeyStopsTheServer()
    {
        QProcess server;
        server.start(QStringLiteral(KORVEL_SERVER_BIN),
                     {QStringLiteral("--db"), m_dir.filePath(QStringLiteral("other.sqlite")), QStringLiteral("--port"),
                      QStringLiteral("0"), QStringLiteral("--web-port"), QStringLiteral("0"),
                      QStringLiteral("--tls-cert"), m_dir.filePath(QStringLiteral("stranger.pem")),
                      QStringLiteral("--tls-key"), m_dir.filePath(QStringLiteral("server.key"))});
        QVERIFY(server.waitForFinished(30000));
        QCOMPARE(server.exitCode(), 1);
        QVERIFY(!server.readAllStandardOutput().contains("ready"));
        QVERIFY(QString::fromUtf8(server.readAllStandardError()).contains(QStringLiteral("sertifikaya ait değil")));
    }

    void untrustedOrPlainIsRefused_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QString>("caFile");
        QTest::addColumn<QString>("reason");
        QTest::newRow("another authority") << "https"
                                           << "stranger.pem"
                                           << "sertifikası doğrulanamadı";
        QTest::newRow("system store") << "https" << QString() << "sertifikası doğrulanamadı";
        QTest::newRow("plain http to the TLS port") << "tcp/ip" << QString() << QString();
    }

    void untrustedOrPlainIsRefused()
    {
        QFETCH(QString, protocol);
        QFETCH(QString, caFile);
        QFETCH(QString, reason);
        auto c = connection(protocol, caFile.isEmpty() ? QString() : m_dir.filePath(caFile));
        QString message;
        try {
            c->Open();
        } catch (const platform::Exception &e) {
            message = e.Message();
        }
        QVERIFY2(!message.isEmpty(), "the connection was opened");
        QVERIFY2(message.contains(reason), qPrintable(message));
        QVERIFY(!c->Connected());
    }
};

KORVEL_TEST_MAIN(TlsRoad)
#include "tst_tls.moc"
