// Start-up of the program against the substitute server: from the process start to the
// login window on screen, and from "Giriş" to the main window with every tab count, with
// the UI thread's longest stall meanwhile. The program's start is run in a child process
// of this benchmark (`--istemci`), as the program's own main runs it.
//
//   bench_acilis [runs=5]        (QT_QPA_PLATFORM=offscreen)
#include "../olcum.h"
#include "beklesinu.h"
#include "disip.h"
#include "oturum.h"
#include "pencerefixture.h"
#include "unit1.h"
#include "utils.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace {

// The child: the program's start as main.cpp runs it, with its figures on stdout. The
// login window's first paint is told at once ("giris"), so the parent times it from the
// process start; the rest comes in one line at the end. The UI thread's longest stall is
// taken for each part: up to "Giriş", and from there to the end.
int istemci(int argc, char *argv[], const QStringList &secenekler)
{
    QApplication app(argc, argv);
    // The server's address, which the program has built in.
    const QString ad = secenekler.value(0), sifre = secenekler.value(1);
    SetSunucuPortu(secenekler.value(2));
    SetDisIpAdresi(secenekler.value(3));
    olcum::Nabiz nabiz;
    QFile stil(QStringLiteral(":/korvel/dividoro.qss"));
    if (stil.open(QIODevice::ReadOnly | QIODevice::Text))
        app.setStyleSheet(QString::fromUtf8(stil.readAll()));

    struct GirisBoyamasi : QObject {
        bool eventFilter(QObject *o, QEvent *e) override
        {
            if (e->type() == QEvent::Paint && o->objectName() == QLatin1String("girisform")) {
                std::printf("giris\n");
                std::fflush(stdout);
                qApp->removeEventFilter(this);
            }
            return false;
        }
    } girisBoyamasi;
    app.installEventFilter(&girisBoyamasi);

    double girisMs = 0, girisDurmaMs = 0, girisDurmaIsMs = 0;
    auto oturum = anapencere::girisYap(ad, sifre, [&] {
        girisMs = nabiz.ms(); // "Giriş" is pressed right after
        girisDurmaMs = nabiz.enUzunMs();
        girisDurmaIsMs = nabiz.enUzunIsMs();
        nabiz.yenidenBasla();
    });
    if (!oturum)
        return 1;
    const double pencereOnce = nabiz.ms();
    TForm1 form(std::move(oturum));
    const double pencereMs = nabiz.ms() - pencereOnce;
    form.showMaximized();

    // The sequence ends with every tab count written; the opening advertisement follows
    // it and is closed.
    double anaMs = 0, durmaMs = 0, durmaIsMs = 0;
    QTimer izleyici;
    izleyici.setInterval(1);
    QObject::connect(&izleyici, &QTimer::timeout, [&] {
        if (anaMs == 0 && form.AcilisSirasiBitti()) {
            anaMs = nabiz.ms();
            durmaMs = nabiz.enUzunMs();
            durmaIsMs = nabiz.enUzunIsMs();
        }
        QWidget *modal = QApplication::activeModalWidget();
        if (anaMs > 0 && modal && modal->objectName() == QLatin1String("acilisreklam"))
            if (auto *kapat = modal->findChild<QPushButton *>(QStringLiteral("Button1xxx")))
                kapat->click();
    });
    izleyici.start();
    if (!olcum::bekle([&] { return anaMs > 0 && !QApplication::activeModalWidget(); }, 60000)) {
        std::fprintf(stderr, "the start-up sequence did not end\n");
        return 1;
    }
    std::printf("olcum %.2f %.2f %.2f %.2f %.2f %.2f\n", anaMs - girisMs, durmaMs, durmaIsMs, pencereMs, girisDurmaMs,
                girisDurmaIsMs);
    std::fflush(stdout);
    platform::FinishBackgroundWork(3000);
    return 0;
}

struct Tur {
    double girisMs = 0;        // process start to the login window painted
    double anaMs = 0;          // "Giriş" to the main window with every tab count
    double durmaMs = 0;        // the UI thread's longest stall in the child meanwhile
    double durmaIsMs = 0;      // the same in the UI thread's own CPU time
    double pencereMs = 0;      // the main window's constructor alone
    double girisDurmaMs = 0;   // the longest stall before, from the child's QApplication to "Giriş"
    double girisDurmaIsMs = 0; // the same in CPU time
};

bool calistir(const anapencere::Sunucu &server, Tur &tur)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.setStandardErrorFile(qEnvironmentVariable("KORVEL_BENCH_CHILD_LOG", QProcess::nullDevice()));
    QElapsedTimer saat;
    saat.start();
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--istemci"), anapencere::kullaniciAdi(0), anapencere::kullaniciSifresi(0),
                 QString::number(server.port()), QStringLiteral("http://127.0.0.1:%1/ip").arg(server.webPort())});
    // The event loop runs meanwhile: the server's output is read through it.
    bool olculdu = false;
    const auto oku = [&] {
        while (child.canReadLine()) {
            const QList<QByteArray> w = child.readLine().trimmed().split(' ');
            if (w.value(0) == "giris") {
                tur.girisMs = saat.nsecsElapsed() / 1e6;
            } else if (w.value(0) == "olcum" && w.size() == 7) {
                tur.anaMs = w[1].toDouble();
                tur.durmaMs = w[2].toDouble();
                tur.durmaIsMs = w[3].toDouble();
                tur.pencereMs = w[4].toDouble();
                tur.girisDurmaMs = w[5].toDouble();
                tur.girisDurmaIsMs = w[6].toDouble();
                olculdu = true;
            }
        }
        return olculdu || child.state() == QProcess::NotRunning;
    };
    QObject::connect(&child, &QProcess::readyReadStandardOutput, oku);
    olcum::bekle(oku, 90000, QEventLoop::WaitForMoreEvents);
    child.waitForFinished(30000);
    return olculdu && tur.girisMs > 0 && child.exitCode() == 0;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 6 && qstrcmp(argv[1], "--istemci") == 0) {
        QStringList secenekler;
        for (int i = 2; i < argc; ++i)
            secenekler << QString::fromLocal8Bit(argv[i]);
        int childArgc = 1;
        return istemci(childArgc, argv, secenekler);
    }
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    anapencere::Sunucu server;
    if (!server.baslat() || !server.kullaniciSec(0)) {
        std::fprintf(stderr, "server: %s\n", qPrintable(server.hata()));
        return 1;
    }
    std::vector<double> giris, ana, durma, durmaIs, pencere, girisDurma, girisDurmaIs;
    for (int r = 0; r < runs + 1; ++r) {
        Tur tur;
        if (!calistir(server, tur)) {
            std::fprintf(stderr, "run %d: the program's start was not measured\n", r + 1);
            return 1;
        }
        std::printf("run %d: login window %.1f ms after the start (longest UI stall %.1f ms, own CPU %.1f ms); main "
                    "window with the tab counts %.1f ms after \"Giriş\" (longest UI stall %.1f ms, own CPU %.1f ms), "
                    "main window constructor %.1f ms%s\n",
                    r + 1, tur.girisMs, tur.girisDurmaMs, tur.girisDurmaIsMs, tur.anaMs, tur.durmaMs, tur.durmaIsMs,
                    tur.pencereMs, r == 0 ? " (warm-up)" : "");
        if (r == 0)
            continue; // the first start fills the disk cache
        giris.push_back(tur.girisMs);
        ana.push_back(tur.anaMs);
        durma.push_back(tur.durmaMs);
        durmaIs.push_back(tur.durmaIsMs);
        pencere.push_back(tur.pencereMs);
        girisDurma.push_back(tur.girisDurmaMs);
        girisDurmaIs.push_back(tur.girisDurmaIsMs);
    }
    const olcum::Ozet g = olcum::ozet(giris), a = olcum::ozet(ana), d = olcum::ozet(durma), di = olcum::ozet(durmaIs),
                      p = olcum::ozet(pencere), gd = olcum::ozet(girisDurma), gdi = olcum::ozet(girisDurmaIs);
    std::printf("median over %d starts: login window %.1f ms (longest UI stall %.1f ms, max %.1f; own CPU %.1f ms); "
                "main window with the tab counts %.1f ms (longest UI stall %.1f ms, max %.1f; own CPU %.1f ms), main "
                "window constructor %.1f ms\n",
                runs, g.median, gd.median, gd.max, gdi.median, a.median, d.median, d.max, di.median, p.median);
    headline("process start to login window shown", "median %.0f ms, UI stall %.1f ms (target 30)", g.median,
             gd.median);
    headline("\"Giriş\" to main window with tab counts", "median %.0f ms, UI stall %.1f ms (target 30)", a.median,
             d.median);
    return 0;
}
