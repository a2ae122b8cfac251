// The connection opener against the real server: refused connections, a closed port,
// and a caller on a background thread; and the server-call helper built on it.
#include "childprocess.h"
#include "demologin.h"
#include "dialogs.h"
#include "exception.h"
#include "modaldialog.h"
#include "proxim.h"
#include "sqlconnection.h"
#include "sunucucagrisi.h"
#include "table.h"
#include "testmain.h"
#include "utils.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtConcurrent>

namespace {

// Set as the application title in initTestCase and expected as the title of every attempt box.
const QString Title = QStringLiteral("Korvel Oto Yedek Parça B2B");

// A port nobody listens on: bound once by us and released again.
int unusedPort()
{
    QTcpServer probe;
    // Port 0 lets the system choose a free port, which is read back before the probe closes.
    probe.listen(QHostAddress::LocalHost, 0);
    const int port = probe.serverPort();
    probe.close();
    return port;
}

// Expects `count` plain boxes whose text names the port, each answered with OK.
void expectAttemptBoxes(testsupport::ModalDialogHelper &dialogs, int count, int port)
{
    // Each box is answered with OK. Its text only has to contain the port number.
    for (int i = 0; i < count; ++i) {
        testsupport::DialogAnswer a;
        a.button = QStringLiteral("OK");
        a.title = Title;
        a.text = QString::number(port);
        a.textContains = true;
        dialogs.expect(a);
    }
}

} // namespace

class TestBaglantiAc : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void acceptsAtTheThirdAttempt();
    void closedPort_data();
    void closedPort();
    void backgroundCallerWaitsForEachBox();
    void serverCallOnADownServer();
    void serverCallClosesAfterAnyEnd();

private:
    bool startServer(testsupport::ChildProcess &server, const QStringList &faults);
    QTemporaryDir m_dir;
};

void TestBaglantiAc::initTestCase()
{
    // KORVEL_SERVER_BIN must name the built server binary.
    QVERIFY2(QByteArray(KORVEL_SERVER_BIN).size() > 0, "server not built");
    QVERIFY(m_dir.isValid());
    platform::SetApplicationTitle(Title);
    platform::SetBeepHook([](unsigned) {});
}

void TestBaglantiAc::cleanupTestCase()
{
    // An empty function object is passed to clear the beep hook.
    platform::SetBeepHook({});
}

bool TestBaglantiAc::startServer(testsupport::ChildProcess &server, const QStringList &faults)
{
    // The static counter gives each started server its own database file in the temporary
    // directory: db1.sqlite, db2.sqlite and so on.
    static int n = 0;
    QStringList args{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--web-port"), QStringLiteral("0"),
                     QStringLiteral("--db"), m_dir.filePath(QStringLiteral("db%1.sqlite").arg(++n)),
                     QStringLiteral("--demo"), QStringLiteral("--demo-stock"), QStringLiteral("50"),
                     QStringLiteral("--demo-accounts"), QStringLiteral("3")};
    // Each fault becomes a separate --fault argument pair.
    for (const QString &f : faults)
        args << QStringLiteral("--fault") << f;
    const bool ok = server.start(QStringLiteral(KORVEL_SERVER_BIN), args);
    if (!ok)
        qWarning("%s", qPrintable(server.errorString()));
    return ok;
}

void TestBaglantiAc::acceptsAtTheThirdAttempt()
{
    testsupport::ChildProcess server;
    // refuse=2 makes the server refuse the first two connections, so the third attempt succeeds.
    QVERIFY(startServer(server, {QStringLiteral("refuse=2")}));
    platform::TSQLConnection c;
    c.SetHostName(QStringLiteral("127.0.0.1"));
    c.SetPort(QString::number(server.port()));

    testsupport::ModalDialogHelper dialogs(20000); // generous: a loaded machine is slow to connect
    expectAttemptBoxes(dialogs, 2, server.port());
    QElapsedTimer clock;
    clock.start();
    // true asks for a final message only on failure. The third attempt succeeds, so only the two
    // attempt boxes appear.
    const bool open = BaglantiAc(c, true); // a final message would be a third, unexpected box
    const qint64 elapsed = clock.elapsed();

    KORVEL_VERIFY_DIALOGS(dialogs);
    QVERIFY(open);
    QVERIFY(c.Connected());
    QCOMPARE(dialogs.seen().size(), 2);
    // At least 1000 ms must pass, from the two 500 ms pauses between attempts.
    QVERIFY2(elapsed >= 1000, qPrintable(QString::number(elapsed))); // two pauses of 500 ms
    QVERIFY(!QApplication::activeModalWidget());
}

void TestBaglantiAc::closedPort_data()
{
    QTest::addColumn<bool>("sonMesaj");
    QTest::newRow("silent") << false;
    QTest::newRow("with the final message") << true;
}

void TestBaglantiAc::closedPort()
{
    QFETCH(bool, sonMesaj);
    const int port = unusedPort();
    platform::TSQLConnection c;
    c.SetHostName(QStringLiteral("127.0.0.1"));
    c.SetPort(QString::number(port));

    testsupport::ModalDialogHelper dialogs(20000); // generous: a loaded machine is slow to connect
    // A closed port gives 11 attempt boxes. The final "Hata" box follows only when sonMesaj is
    // true, so 12 boxes instead of 11.
    expectAttemptBoxes(dialogs, 11, port);
    if (sonMesaj)
        dialogs.expect(QStringLiteral("Tamam"), QStringLiteral("Hata"), BaglantiHataMesaji());
    const bool open = BaglantiAc(c, sonMesaj);

    KORVEL_VERIFY_DIALOGS(dialogs);
    QVERIFY(!open);
    QVERIFY(!c.Connected());
    QCOMPARE(dialogs.seen().size(), sonMesaj ? 12 : 11);
    QTest::qWait(100);
    QVERIFY(!QApplication::activeModalWidget());
}

void TestBaglantiAc::backgroundCallerWaitsForEachBox()
{
    testsupport::ChildProcess server;
    QVERIFY(startServer(server, {QStringLiteral("refuse=2")}));
    platform::TSQLConnection bagc;
    bagc.SetHostName(QStringLiteral("127.0.0.1"));
    bagc.SetPort(QString::number(server.port()));
    // The clone is captured by value in the worker lambda, so the shared_ptr keeps it alive on the
    // background thread.
    std::shared_ptr<platform::TSQLConnection> clone = bagc.Clone();

    testsupport::ModalDialogHelper dialogs(20000); // generous: a loaded machine is slow to connect
    QFuture<bool> open;
    bool shownOnUiThread = false;
    bool callerWaiting = false;
    testsupport::DialogAnswer first;
    first.button = QStringLiteral("OK");
    first.title = Title;
    // Records whether the box lives on the UI thread and whether the background call was still
    // unfinished, that is waiting, while the box was shown.
    first.inspect = [&](QWidget *box) {
        shownOnUiThread = box->thread() == qApp->thread();
        callerWaiting = !open.isFinished();
    };
    dialogs.expect(first);
    dialogs.expect(QStringLiteral("OK"), Title);

    // open is assigned before the dialogs are checked, so inspect reads the running future.
    open = QtConcurrent::run([clone] { return BaglantiAc(*clone, false); });
    KORVEL_VERIFY_DIALOGS(dialogs);
    QTRY_VERIFY_WITH_TIMEOUT(open.isFinished(), 5000);
    QVERIFY(open.result());
    QCOMPARE(dialogs.seen().size(), 2);
    QVERIFY(shownOnUiThread);
    QVERIFY(callerWaiting);
}

void TestBaglantiAc::serverCallOnADownServer()
{
    const int port = unusedPort();
    platform::TSQLConnection bagc;
    bagc.SetHostName(QStringLiteral("127.0.0.1"));
    bagc.SetPort(QString::number(port));

    testsupport::ModalDialogHelper dialogs(20000); // generous: a loaded machine is slow to connect
    // On a down server there are 11 attempt boxes and then the final error box. The callback never
    // runs, and the result is false.
    expectAttemptBoxes(dialogs, 11, port);
    dialogs.expect(QStringLiteral("Tamam"), QStringLiteral("Hata"), BaglantiHataMesaji());
    bool called = false;
    const bool ok =
        KlondaSunucuCagrisi(bagc, TBaglantiMesaji::Son, [&](TServerMethods1Client &) { called = true; });

    KORVEL_VERIFY_DIALOGS(dialogs);
    QVERIFY(!ok);
    QVERIFY(!called);
    QVERIFY(!bagc.Connected());
}

void TestBaglantiAc::serverCallClosesAfterAnyEnd()
{
    testsupport::ChildProcess server;
    QVERIFY(startServer(server, {QStringLiteral("fail=KargoVer:kargo listesi yok")}));
    platform::TSQLConnection c;
    c.SetHostName(QStringLiteral("127.0.0.1"));
    c.SetPort(QString::number(server.port()));
    // demoLogin returns the user name and password of the named demo account on this server.
    const testsupport::Login login = testsupport::demoLogin(server.port(), QStringLiteral("KORVEL-DEMO-MURAT"));
    c.SetAuthentication(login.user, login.password);

    int kinds = -1;
    QVERIFY(
        SunucuCagrisi(c, TBaglantiMesaji::Son, [&](TServerMethods1Client &p) { kinds = p.TeslimVer().rowCount(); }));
    QVERIFY(kinds > 0);
    QVERIFY(!c.Connected());

    // A failing call reaches the caller with the server's text; the connection is closed all the same.
    QString error;
    try {
        // The KargoVer fault surfaces as a platform::Exception carrying the server's text, with no
        // box shown and the connection still closed.
        SunucuCagrisi(c, TBaglantiMesaji::Son, [](TServerMethods1Client &p) { p.KargoVer(); });
    } catch (const platform::Exception &e) {
        error = e.Message();
    }
    QVERIFY2(error.contains(QStringLiteral("kargo listesi yok")), qPrintable(error));
    QVERIFY(!c.Connected());
    QVERIFY(!QApplication::activeModalWidget());
}

KORVEL_TEST_MAIN(TestBaglantiAc)
#include "tst_baglantiac.moc"
