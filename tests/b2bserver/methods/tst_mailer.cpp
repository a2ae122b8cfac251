// Delivery of the mail outbox through an SMTP sink: what arrives and where, a mail server
// that is down, refuses for a while or for good, or never answers, a restart, the outbox
// listing, and two servers sharing one PostgreSQL database.
#include "methodsfixture.h"

#include <QProcess>
#include <QSqlQuery>
#include <QTest>
#include <baglantiu.h>
#include <demologin.h>
#include <mailtext.h>
#include <mobilstokunit.h>
#include <pgcluster.h>
#include <proxim.h>
#include <smtpsink.h>
#include <sqlconnection.h>
#include <testmain.h>

using namespace methodstest;
using testsupport::SinkMessage;
using testsupport::SmtpSink;

namespace {

// The one address passed as --smtp-to; every delivered message must list only it as recipient and
// as the To header, and the bad-option rows reuse it as a well-formed sender.
const QString wholesaler = QStringLiteral("toptan@korveloto.example");

// Builds the server's SMTP options for a sink on loopback at `port`; the 100 ms retry interval
// keeps repeated attempts well inside the tests' 20 second waits, and `extra` is appended after
// the fixed options.
QStringList smtpArguments(int port, const QStringList &extra = {})
{
    return QStringList{QStringLiteral("--smtp-url"),      QStringLiteral("smtp://127.0.0.1:%1").arg(port),
                       QStringLiteral("--smtp-from"),     QStringLiteral("b2b@korveloto.example"),
                       QStringLiteral("--smtp-to"),       wholesaler,
                       QStringLiteral("--smtp-retry-ms"), QStringLiteral("100")} +
           extra;
}

// Queues a plain mail for the fixed customer card through MailGonserCariNormal and returns its
// mail number, which the tests expect to be positive; `lines` travel as one comma text, `address`
// becomes the Reply-To, and `password` stays empty unless a test sends one.
int sendPlain(TServerMethods1Client &proxy, const QString &subject, const QStringList &lines,
              const QString &password = QString(), const QString &address = QStringLiteral("ali@korveloto.example"))
{
    return proxy.MailGonserCariNormal(
        QStringLiteral("PC-1"), subject, QStringLiteral("Yıldız Oto"), QStringLiteral("Atatürk Cd. 5"), QString(),
        QStringLiteral("Kadıköy"), QStringLiteral("İstanbul"), QStringLiteral("0216 555 11 22"), QString(),
        QStringLiteral("Kadıköy VD"), QStringLiteral("1234567890"), QStringLiteral("Ali Veli"),
        QStringLiteral("BAYI1001"), password, address, QString(), wire::commaText(lines));
}

// Reads one column of the mail_kutusu row with this mail number from the server's own database;
// the column name is pasted into the SQL, so only fixed names are passed. In these tests durum is
// 0 while waiting, 1 once delivered and 2 after a permanent refusal.
QVariant rowValue(Server &server, int number, const char *column)
{
    return scalar(
        server.database(),
        QStringLiteral("SELECT %1 FROM mail_kutusu WHERE mailno = %2").arg(QString::fromLatin1(column)).arg(number));
}

// A sink (with `sinkArguments`) and a server that delivers to it; empty when both run.
QString startWithSink(SmtpSink &sink, Server &server, const QStringList &sinkArguments = {})
{
    // Port 0 lets the sink pick a free port, which sink.port() then reports; if the sink cannot
    // start, its error is returned and no server is started.
    if (!sink.start(0, sinkArguments))
        return sink.errorString();
    QString error;
    // The boolean result is not used; an empty `error` is what tells the caller the server came
    // up.
    server.start(&error, smtpArguments(sink.port()));
    return error;
}

// What --outbox prints for the server's database.
QString outbox(const QString &database)
{
    QProcess p;
    // Runs the server binary as a separate process on the same database, so the listing reflects
    // what the running server has stored.
    p.start(QStringLiteral(KORVEL_SERVER_BIN), {QStringLiteral("--db"), database, QStringLiteral("--outbox")});
    // A timeout or nonzero exit yields text that contains no mail block, so the caller's check
    // fails and prints the stderr.
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return QStringLiteral("--outbox failed: ") + QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The block of one mail in the listing.
QString outboxEntry(const QString &listing, int number)
{
    // The trailing newline keeps "Mail 1" from matching the start of "Mail 12".
    const QString start = QStringLiteral("Mail %1\n").arg(number);
    const qsizetype from = listing.indexOf(start);
    if (from < 0)
        return QString();
    // The block ends where the next line made only of "Mail" and a number begins, searched from
    // just past this header; with no such line the block runs to the end of the listing.
    const qsizetype to = listing.indexOf(
        QRegularExpression(QStringLiteral("^Mail \\d+$"), QRegularExpression::MultilineOption), from + start.size());
    return listing.mid(from, to < 0 ? -1 : to - from);
}

} // namespace

// Each slot builds its own sink and server, so no state passes between tests; m_dir only supplies
// the database path given to the processes that are expected to exit on bad options.
class MailerTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // The database name is what --outbox takes as its --db value.
    QString databaseOf(Server &server) { return server.database().databaseName(); }

private Q_SLOTS:
    void plainMailAndRequestArrive();
    void waitsWhileTheMailServerIsDown();
    void retriesAfterTemporaryRefusals();
    void permanentRefusalIsKept();
    void survivesRestartWithoutSmtp();
    void silentMailServerDoesNotHoldTheServer();
    void badOptionsExit_data();
    void badOptionsExit();
    void twoServersShareOnePostgresOutbox();
};

void MailerTest::plainMailAndRequestArrive()
{
    SmtpSink sink;
    Server server;
    const QString problem = startWithSink(sink, server);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // The session's account supplies the stored card password that the first mail carries and that
    // no delivered message may contain.
    const std::unique_ptr<TSonucBilgisi> account = server.session(customer);
    QVERIFY(account);
    const QString accountPassword = account->SIFRE();

    // An old client sends the card's password with a plain mail; it goes nowhere.
    const int plain = sendPlain(server.proxy(), QStringLiteral("Sipariş hakkında ğüşİ"),
                                {QStringLiteral("iki adet"), QStringLiteral("5\" jant, acil")}, accountPassword);
    // Waiting for the first delivery before queuing the second makes got.at(0) the plain mail and
    // got.at(1) the request.
    QTRY_COMPARE_WITH_TIMEOUT(sink.messages().size(), 1, 20000);
    // MailGonserCari queues a password change request carrying a new password, a Reply-To address
    // with a plus sign and a cargo depot name.
    const int request = server.proxy().MailGonserCari(
        QStringLiteral("PC-1"), QStringLiteral("Şifre Değiştirme İsteği"), QStringLiteral("Yıldız Oto"),
        QStringLiteral("Atatürk Cd. 5"), QString(), QStringLiteral("Kadıköy"), QStringLiteral("İstanbul"),
        QStringLiteral("0216"), QString(), QString(), QString(), QStringLiteral("Ali Veli"), QStringLiteral("BAYI1001"),
        QStringLiteral("YeniŞifre9"), QStringLiteral("ali.veli+b2b@x.com.tr"), QStringLiteral("Aras"));
    QTRY_COMPARE_WITH_TIMEOUT(sink.messages().size(), 2, 20000);

    const QList<SinkMessage> got = sink.messages();
    for (const SinkMessage &m : got) {
        QCOMPARE(m.recipients, QStringList{wholesaler});
        QCOMPARE(m.header("To"), wholesaler);
        QCOMPARE(m.header("From"), QStringLiteral("b2b@korveloto.example"));
        QVERIFY(!m.header("Date").isEmpty());
        // The password sent with the plain mail must be absent from both the raw SMTP bytes and
        // the decoded body.
        QVERIFY2(!m.raw.contains(accountPassword.toUtf8()) && !m.body.contains(accountPassword), m.raw.constData());
    }
    const SinkMessage &first = got.at(0);
    QCOMPARE(first.header("Subject"), QStringLiteral("Sipariş hakkında ğüşİ"));
    QCOMPARE(first.header("Reply-To"), QStringLiteral("ali@korveloto.example"));
    QCOMPARE(first.header("Message-ID"), QStringLiteral("<korvel-mail-%1@korveloto.example>").arg(plain));
    // The quote and the comma inside a line must survive the comma text round trip, and each line
    // ends with a newline.
    QVERIFY2(first.body.startsWith(QStringLiteral("iki adet\n5\" jant, acil\n")), qPrintable(first.body));
    // Each card line must appear either followed by a newline or as the body's last line, so a
    // match that is a prefix of a longer line does not count.
    for (const char *line :
         {"Firma: Yıldız Oto", "Adres: Atatürk Cd. 5", "İlçe/Şehir: Kadıköy / İstanbul", "Telefon/Fax: 0216 555 11 22",
          "Vergi Dairesi / No: Kadıköy VD / 1234567890", "Yetkili: Ali Veli", "Kullanıcı Adı: BAYI1001",
          "Mail: ali@korveloto.example", "Bilgisayar ID: PC-1"})
        QVERIFY2(first.body.contains(QString::fromUtf8(line) + u'\n') || first.body.endsWith(QString::fromUtf8(line)),
                 line);

    const SinkMessage &second = got.at(1);
    QCOMPARE(second.header("Subject"), QStringLiteral("Şifre Değiştirme İsteği"));
    QCOMPARE(second.header("Reply-To"), QStringLiteral("ali.veli+b2b@x.com.tr"));
    for (const char *line :
         {"Firma Adı: Yıldız Oto", "Şifre: YeniŞifre9", "Kargo Ambar: Aras", "Kullanıcı Adı: BAYI1001"})
        QVERIFY2(second.body.contains(QString::fromUtf8(line)), line);

    // The plain mail is delivered, and its sifre column is empty even though the client sent a
    // password.
    QCOMPARE(rowValue(server, plain, "durum").toInt(), 1);
    QCOMPARE(rowValue(server, plain, "sifre").toString(), QString());
    // Delivered: the requested password leaves the store.
    QTRY_COMPARE_WITH_TIMEOUT(rowValue(server, request, "durum").toInt(), 1, 20000);
    // The request's body did carry the new password, but after delivery the stored copy is empty
    // while the cargo depot stays.
    QCOMPARE(rowValue(server, request, "sifre").toString(), QString());
    QCOMPARE(rowValue(server, request, "kargoambar").toString(), QStringLiteral("Aras"));
}

void MailerTest::waitsWhileTheMailServerIsDown()
{
    // Nothing listens on this free port yet, so each delivery attempt fails to connect.
    const int port = testsupport::freeLoopbackPort();
    QVERIFY(port > 0);
    Server server;
    QString error;
    QVERIFY2(server.start(&error, smtpArguments(port)), qPrintable(error));
    const int number = sendPlain(server.proxy(), QStringLiteral("Bekleyen"), {QStringLiteral("satır")});
    QVERIFY(number > 0);
    // At least one failed attempt must be recorded before the listing is read.
    QTRY_VERIFY_WITH_TIMEOUT(rowValue(server, number, "deneme").toInt() >= 1, 20000);
    const QString entry = outboxEntry(outbox(databaseOf(server)), number);
    // The listing shows the mail as waiting, with a non-empty last error and the subject still in
    // its encoded UTF-8 header form.
    QVERIFY2(entry.contains(QStringLiteral("Durum: bekliyor\n")), qPrintable(entry));
    QVERIFY2(!entry.contains(QStringLiteral("Son hata: \n")), qPrintable(entry));
    QVERIFY2(entry.contains(QStringLiteral("Subject: =?UTF-8?B?")), qPrintable(entry));

    // A sink opened later on the same port is found by the next retry without restarting the
    // server.
    SmtpSink sink;
    QVERIFY2(sink.start(port), qPrintable(sink.errorString()));
    QTRY_COMPARE_WITH_TIMEOUT(rowValue(server, number, "durum").toInt(), 1, 20000);
    QCOMPARE(sink.messages().size(), 1);
    QCOMPARE(sink.messages().first().header("Subject"), QStringLiteral("Bekleyen"));
}

void MailerTest::retriesAfterTemporaryRefusals()
{
    SmtpSink sink;
    Server server;
    // The sink answers 451 to the first two attempts, so delivery succeeds on the third and deneme
    // reads 3.
    const QString problem = startWithSink(
        sink, server,
        {QStringLiteral("--refuse"), QStringLiteral("451"), QStringLiteral("--count"), QStringLiteral("2")});
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    const int number = sendPlain(server.proxy(), QStringLiteral("Üçüncüde"), {QStringLiteral("satır")});
    QTRY_COMPARE_WITH_TIMEOUT(rowValue(server, number, "durum").toInt(), 1, 20000);
    QCOMPARE(rowValue(server, number, "deneme").toInt(), 3);
    QCOMPARE(sink.messages().size(), 1);
}

void MailerTest::permanentRefusalIsKept()
{
    SmtpSink sink;
    Server server;
    // A single 550 answer is permanent: the mail moves to durum 2 after one attempt.
    const QString problem = startWithSink(
        sink, server,
        {QStringLiteral("--refuse"), QStringLiteral("550"), QStringLiteral("--count"), QStringLiteral("1")});
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    const int refused = sendPlain(server.proxy(), QStringLiteral("Reddedilen"), {QStringLiteral("satır")});
    QTRY_COMPARE_WITH_TIMEOUT(rowValue(server, refused, "durum").toInt(), 2, 20000);
    // The next mail goes through; the refused one is not tried again.
    const int next = sendPlain(server.proxy(), QStringLiteral("Sonraki"), {QStringLiteral("satır")});
    QTRY_COMPARE_WITH_TIMEOUT(rowValue(server, next, "durum").toInt(), 1, 20000);
    // Checked only after the next mail is delivered, so a retry of the refused mail would have had
    // time to show up.
    QCOMPARE(rowValue(server, refused, "durum").toInt(), 2);
    QCOMPARE(rowValue(server, refused, "deneme").toInt(), 1);
    // The stored last error begins with the server's reply code.
    QVERIFY2(rowValue(server, refused, "sonhata").toString().startsWith(QStringLiteral("550")),
             qPrintable(rowValue(server, refused, "sonhata").toString()));
    // The konu column is expected to hold the body line "satır", not the subject "Reddedilen".
    QCOMPARE(rowValue(server, refused, "konu").toString(), QStringLiteral("satır"));
    QCOMPARE(sink.messages().size(), 1);
    QCOMPARE(sink.messages().first().header("Subject"), QStringLiteral("Sonraki"));
    const QString entry = outboxEntry(outbox(databaseOf(server)), refused);
    QVERIFY2(entry.contains(QStringLiteral("Durum: başarısız\n")), qPrintable(entry));
}

void MailerTest::survivesRestartWithoutSmtp()
{
    Server server;
    QString error;
    // Started without any SMTP options, the server still accepts mails and leaves them waiting
    // with no attempts made.
    QVERIFY2(server.start(&error), qPrintable(error));
    const int number = sendPlain(server.proxy(), QStringLiteral("Sonra gidecek"), {QStringLiteral("satır")});
    const QString entry = outboxEntry(outbox(databaseOf(server)), number);
    QVERIFY2(entry.contains(QStringLiteral("Durum: bekliyor\nDeneme: 0\n")), qPrintable(entry));
    // A clean stop returns exit code 0, and the row is still waiting afterwards.
    QCOMPARE(server.stop(), 0);
    QCOMPARE(rowValue(server, number, "durum").toInt(), 0);

    SmtpSink sink;
    QVERIFY2(sink.start(), qPrintable(sink.errorString()));
    // Restarting the same Server object on its database with SMTP options delivers the mail queued
    // in the earlier run.
    QVERIFY2(server.start(&error, smtpArguments(sink.port())), qPrintable(error));
    QTRY_COMPARE_WITH_TIMEOUT(sink.messages().size(), 1, 20000);
    QCOMPARE(sink.messages().first().header("Subject"), QStringLiteral("Sonra gidecek"));
    QTRY_COMPARE_WITH_TIMEOUT(rowValue(server, number, "durum").toInt(), 1, 20000);
}

void MailerTest::silentMailServerDoesNotHoldTheServer()
{
    SmtpSink sink;
    Server server;
    // With --silent the sink does not answer, so the delivery attempt hangs while the methods keep
    // working.
    const QString problem = startWithSink(sink, server, {QStringLiteral("--silent")});
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    const int number = sendPlain(server.proxy(), QStringLiteral("Cevapsız"), {QStringLiteral("satır")});
    QVERIFY(number > 0);
    // Both answer while the mailer waits for the silent mail server.
    QVERIFY(sendPlain(server.proxy(), QStringLiteral("İkinci"), {QStringLiteral("satır")}) > number);
    // Stopping must succeed during the hung attempt, leaving the mail waiting with an empty sahip
    // column so a later run can take it.
    QCOMPARE(server.stop(), 0);
    QCOMPARE(rowValue(server, number, "durum").toInt(), 0);
    QCOMPARE(rowValue(server, number, "sahip").toString(), QString());
}

// Each row gives the server's arguments and a text its stderr must contain; rows leave out or
// corrupt one option at a time.
void MailerTest::badOptionsExit_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    const QString url = QStringLiteral("smtp://127.0.0.1:2525");
    QTest::newRow("no sender") << QStringList{"--smtp-url", url, "--smtp-to", wholesaler} << "--smtp-from";
    QTest::newRow("no recipient") << QStringList{"--smtp-url", url, "--smtp-from", wholesaler} << "--smtp-to";
    QTest::newRow("bad recipient") << QStringList{"--smtp-url", url, "--smtp-from", wholesaler, "--smtp-to", "ali@x"}
                                   << "geçersiz mail adresi";
    QTest::newRow("bad sender") << QStringList{"--smtp-from", "b2b"} << "geçersiz mail adresi";
    QTest::newRow("other scheme") << QStringList{"--smtp-url", "http://127.0.0.1:2525"} << "--smtp-url";
    QTest::newRow("user without password") << QStringList{"--smtp-user", "b2b"} << "--smtp-password-file";
    QTest::newRow("missing password file")
        << QStringList{"--smtp-user", "b2b", "--smtp-password-file", "/yok/sifre"} << "okunamadı";
    // A retry interval of zero is rejected like a missing option.
    QTest::newRow("retry of zero") << QStringList{"--smtp-retry-ms", "0"} << "--smtp-retry-ms";
}

void MailerTest::badOptionsExit()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    QProcess p;
    // The database path is appended after the row's arguments.
    p.start(QStringLiteral(KORVEL_SERVER_BIN),
            args << QStringLiteral("--db") << m_dir.filePath(QStringLiteral("never.sqlite")));
    QVERIFY(p.waitForFinished(10000));
    // Exit code 2 with an empty stdout marks an option error reported only on stderr.
    QCOMPARE(p.exitCode(), 2);
    QVERIFY(p.readAllStandardOutput().isEmpty());
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QVERIFY2(err.contains(message), qPrintable(err));
}

void MailerTest::twoServersShareOnePostgresOutbox()
{
    PgCluster cluster;
    bool skip = false;
    const QString problem = cluster.start(&skip);
    // A missing PostgreSQL installation skips the test instead of failing it.
    if (skip)
        QSKIP(qPrintable(problem));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QString error;
    const QString database = cluster.createDatabase(&error);
    QVERIFY2(!database.isEmpty() && error.isEmpty(), qPrintable(error));
    SmtpSink sink;
    QVERIFY2(sink.start(), qPrintable(sink.errorString()));
    // The first server fills the empty database with the demo data; the second finds it filled.
    const QStringList common = QStringList{QStringLiteral("--db"),       database,
                                           QStringLiteral("--port"),     QStringLiteral("0"),
                                           QStringLiteral("--web-port"), QStringLiteral("0"),
                                           QStringLiteral("--demo"),     QStringLiteral("--demo-stock"),
                                           QStringLiteral("50"),         QStringLiteral("--demo-accounts"),
                                           QStringLiteral("3")} +
                               smtpArguments(sink.port());
    // Both servers get identical arguments, so they share one database and one sink; port 0 makes
    // each pick its own ports, read back through port().
    testsupport::ChildProcess first, second;
    QVERIFY2(first.start(QStringLiteral(KORVEL_SERVER_BIN), common), qPrintable(first.errorString()));
    QVERIFY2(second.start(QStringLiteral(KORVEL_SERVER_BIN), common), qPrintable(second.errorString()));
    std::unique_ptr<platform::TSQLConnection> connections[2];
    std::unique_ptr<TServerMethods1Client> proxies[2];
    const int ports[2] = {first.port(), second.port()};
    // Each server gets its own connection and proxy, logged in with the demo account on that
    // server's port.
    for (int i = 0; i < 2; ++i) {
        connections[i] = std::make_unique<platform::TSQLConnection>();
        connections[i]->SetHostName(QStringLiteral("127.0.0.1"));
        connections[i]->SetPort(QString::number(ports[i]));
        const testsupport::Login login = testsupport::demoLogin(ports[i], QStringLiteral("KORVEL-DEMO-MURAT"));
        connections[i]->SetAuthentication(login.user, login.password);
        connections[i]->Open();
        proxies[i] = std::make_unique<TServerMethods1Client>(connections[i].get());
    }
    // Four to each server: within what one address may send there a minute.
    const int mails = 8;
    QSet<QString> sent;
    // Alternating by i % 2 sends mails 0, 2, 4 and 6 to the first server and the others to the
    // second.
    for (int i = 0; i < mails; ++i) {
        const QString subject = QStringLiteral("Mail %1").arg(i);
        sendPlain(*proxies[i % 2], subject, {QStringLiteral("satır")});
        sent.insert(subject);
    }
    QTRY_COMPARE_WITH_TIMEOUT(sink.messages().size(), mails, 60000);
    QSet<QString> arrived;
    for (const SinkMessage &m : sink.messages())
        arrived.insert(m.header("Subject"));
    // Eight distinct subjects in the set, with eight messages in all, mean each mail arrived
    // exactly once, whichever server delivered it.
    QCOMPARE(arrived, sent);
    QCOMPARE(first.stop(), 0);
    QCOMPARE(second.stop(), 0);
    // The count is checked again after both servers stop, so no mail was sent twice during
    // shutdown.
    QCOMPARE(sink.messages().size(), mails);
}

KORVEL_TEST_MAIN(MailerTest)
#include "tst_mailer.moc"
