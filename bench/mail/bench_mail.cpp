// Mail outbox figures on SQLite:
//   1. MailGonserCariNormal through the dispatcher (as the HTTP front runs it) while the
//      mailer is stuck in a conversation with a mail server that accepts and never
//      answers: the method's time is the store's write alone.
//   2. The mailer delivering N waiting mails to the SMTP sink of the tests (aiosmtpd),
//      one conversation per mail: mails per second.
//
//     bench_mail [--calls N] [--mails N]
#include "../headline.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <dispatch.h>
#include <mailer.h>
#include <mailtext.h>
#include <sqlquery.h>
#include <store.h>
#include <vector>

namespace {

// Builds the JSON body the dispatcher decodes, with positional parameters under "_parameters". The
// index `i` varies the order text so each mail differs.
QByteArray mailBody(int i)
{
    QJsonArray p;
    for (const QString &v :
         {QStringLiteral("PC-1"), QStringLiteral("Sipariş %1").arg(i), QStringLiteral("Yıldız Oto"),
          QStringLiteral("Atatürk Cd. 5"), QString(), QStringLiteral("Kadıköy"), QStringLiteral("İstanbul"),
          QStringLiteral("0216"), QString(), QStringLiteral("VD"), QStringLiteral("123"), QStringLiteral("Ali Veli"),
          QStringLiteral("BAYI1001"), QString(), QStringLiteral("ali@korveloto.example"), QString(),
          wire::commaText({QStringLiteral("iki adet fren balatası"), QStringLiteral("acil")})})
        p.append(v);
    return QJsonDocument(QJsonObject{{QStringLiteral("_parameters"), p}}).toJson(QJsonDocument::Compact);
}

mailer::Settings settingsFor(int port)
{
    mailer::Settings s;
    s.url = QStringLiteral("smtp://127.0.0.1:%1").arg(port);
    s.from = QStringLiteral("b2b@korveloto.example");
    s.to = {QStringLiteral("toptan@korveloto.example")};
    s.retryMs = 60000;
    return s;
}

// Counts the mail rows whose durum is 0; the delivery phase polls this count until it reaches
// zero.
int waiting(store::Store &store)
{
    int n = 0;
    store.read([&](QSqlDatabase &db) {
        n = store::SqlQuery(db, QStringLiteral("SELECT COUNT(*) FROM mail_kutusu WHERE durum = 0")).scalar().toInt();
    });
    return n;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    QCommandLineOption callsOption(QStringLiteral("calls"), QStringLiteral("method calls"), QStringLiteral("N"),
                                   QStringLiteral("500"));
    QCommandLineOption mailsOption(QStringLiteral("mails"), QStringLiteral("mails to deliver"), QStringLiteral("N"),
                                   QStringLiteral("200"));
    parser.addOptions({callsOption, mailsOption});
    parser.process(app);
    const int calls = parser.value(callsOption).toInt();
    const int mails = parser.value(mailsOption).toInt();

    // The database lives in a temporary folder that is removed when `dir` goes out of scope.
    QTemporaryDir dir;
    store::Location location;
    location.path = dir.filePath(QStringLiteral("bench.sqlite"));
    store::Store store(location);
    store.open();
    const auto log = [](const QString &) {};

    // 1. A mail server that accepts and never answers holds the mailer's conversation.
    QTcpServer silent;
    // Port 0 lets the system pick a free port. Nothing here ever reads or writes the connections,
    // so the mailer's conversation hangs.
    silent.listen(QHostAddress::LocalHost, 0);
    {
        mailer::Mailer stuck(store, settingsFor(silent.serverPort()), log);
        methods::MethodTable table;
        methods::registerAllMethods(table);
        methods::ServerSettings settings;
        // Each stored mail wakes the stuck mailer, so the timed call includes that wake.
        settings.mailStored = [&stuck] { stuck.wake(); };
        stuck.start();
        std::vector<double> ms;
        for (int i = 0; i < calls; ++i) {
            QElapsedTimer t;
            t.start();
            const methods::CallResult r =
                methods::dispatchCall(table, store, settings, QStringLiteral("MailGonserCariNormal"), mailBody(i));
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
            if (r.status != 200) {
                std::fprintf(stderr, "call failed: %s\n", r.body.constData());
                return 1;
            }
        }
        std::sort(ms.begin(), ms.end());
        // The p99 index is clamped to the last element. With 500 calls it is 495; with 50 it is
        // size_t(49.5), which is 49.
        std::printf("MailGonserCariNormal with the mailer stuck: %d calls  p50 %.2f  p99 %.2f  max %.2f ms\n", calls,
                    ms[ms.size() / 2], ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.99))], ms.back());
        headline("mail call while the mailer is stuck", "p99 %.2f ms",
                 ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.99))]);
        QElapsedTimer stop;
        stop.start();
        // This shows how long stopping takes while a conversation is blocked on the silent server.
        stuck.stop();
        std::printf("stopping the mailer mid-conversation: %lld ms\n", stop.elapsed());
    }

    // 2. Delivery to the sink, starting from `mails` waiting ones.
    store.write([](QSqlDatabase &db) { store::execSql(db, QStringLiteral("DELETE FROM mail_kutusu")); });
    {
        methods::MethodTable table;
        methods::registerAllMethods(table);
        const methods::ServerSettings none;
        // `none` has no mailStored hook, and no mailer is running yet, so every mail stays
        // waiting.
        for (int i = 0; i < mails; ++i)
            methods::dispatchCall(table, store, none, QStringLiteral("MailGonserCariNormal"), mailBody(i));
    }
    QTemporaryDir sinkDir;
    QProcess sink;
    sink.start(QStringLiteral(KORVEL_PYTHON),
               {QStringLiteral(KORVEL_SMTP_SINK), QStringLiteral("--dir"), sinkDir.path()});
    if (!sink.waitForReadyRead(15000)) {
        std::fprintf(stderr, "the sink did not start\n");
        return 1;
    }
    // The port is the second space-separated word of the sink's first line, so "ready 8025" gives
    // 8025. A one-word line gives an empty word and port 0.
    const int port = QString::fromLatin1(sink.readLine()).split(u' ').value(1).trimmed().toInt();
    mailer::Mailer mailer(store, settingsFor(port), log);
    QElapsedTimer t;
    // The timer starts before the mailer does, so startup counts toward the delivery rate.
    t.start();
    mailer.start();
    // Polling every 20 ms bounds how precisely the end of delivery is seen.
    while (waiting(store) > 0)
        QThread::msleep(20);
    const double seconds = double(t.elapsed()) / 1000;
    mailer.stop();
    sink.terminate();
    sink.waitForFinished(5000);
    // Counts the .eml files left in the sink's folder once the sink has stopped.
    const int arrived = int(QDir(sinkDir.path()).entryList({QStringLiteral("*.eml")}).size());
    std::printf("delivery: %d mails in %.2f s, %.1f mails/s (%d arrived)\n", mails, seconds, double(mails) / seconds,
                arrived);
    headline("mail delivery into the sink", "%.1f mails/s", double(mails) / seconds);
    store.closeThreadConnection();
    // The exit code is 1 unless every mail arrived at the sink.
    return arrived == mails ? 0 : 1;
}
