// The advertising places and the opening advertisement against the local substitute server:
//   - the three start-up steps (scrolling text, top and bottom banner) run one after the
//     other as the start-up sequence runs them: total time and the longest gap of a 1 ms
//     UI ticker meanwhile (the UI thread's longest stall);
//   - a change of advertisement in the advertisement window (Right / Left): the same;
//   - the main window after start-up, idle on the stock list with both marquees and the
//     top banner running: this process's CPU time over 10 s.
//
//   bench_reklam [rounds=10]        (QT_QPA_PLATFORM=offscreen by default)
#include "../olcum.h"
#include "acilisreklamu.h"
#include "beklesinu.h"
#include "dialogs.h"
#include "gifresim.h"
#include "oturum.h"
#include "pencerefixture.h"
#include "realtimemarquee.h"
#include "reklamalanlari.h"
#include "unit1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QKeyEvent>
#include <QTabWidget>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <vector>

using namespace olcum;

namespace {

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    platform::SetBeepHook([](unsigned) {});

    anapencere::Sunucu server;
    if (!server.baslat() || !server.kullaniciSec(0)) {
        std::fprintf(stderr, "server: %s\n", qPrintable(server.hata()));
        return 1;
    }

    {
        std::vector<double> sureler, duraklamalar;
        for (int r = 0; r < rounds + 1; ++r) {
            TOturum oturum;
            QWidget host;
            host.resize(1634, 200);
            auto *column = new QVBoxLayout(&host);
            auto *places = new TReklamAlanlari(&host);
            column->addWidget(places->RxGIFAnimator2);
            column->addStretch(1);
            column->addWidget(places->Panel5);
            host.show();
            bekle([] { return AsyncHavuzu()->activeThreadCount() == 0; });
            const QList<TAcilisAdimi> adimlar = places->AcilisAdimlari(oturum);
            Nabiz nabiz;
            for (const TAcilisAdimi &adim : adimlar) {
                auto arayuz = std::make_shared<std::function<void()>>();
                bool bitti = false;
                Async([adim, arayuz] { *arayuz = adim(); })->Await(&host, [arayuz, &bitti] {
                    if (*arayuz)
                        (*arayuz)();
                    bitti = true;
                });
                if (!bekle([&] { return bitti; }))
                    return 2;
            }
            QCoreApplication::sendPostedEvents();
            if (r > 0) { // the first round warms the connection and the caches
                sureler.push_back(nabiz.ms());
                duraklamalar.push_back(nabiz.enUzunMs());
            }
            if (!places->RxGIFAnimator2->IsRunning() || !places->RealTimeMarquee1->Active() ||
                places->kayanyazi->Items()->Count() != 1)
                return 3;
        }
        const Ozet s = ozet(sureler), d = ozet(duraklamalar);
        std::printf("start-up steps (text, top banner, bottom banner): min %.1f ms, median %.1f ms, max %.1f ms; "
                    "longest UI stall: median %.1f ms, max %.1f ms over %d rounds\n",
                    s.min, s.median, s.max, d.median, d.max, rounds);
    }

    {
        TOturum oturum;
        Tacilisreklam w;
        w.Ac(nullptr, oturum.Baglanti(), oturum.Bilgi());
        w.show();
        if (!bekle([&] { return !w.Yukleniyor(); }))
            return 4;
        std::vector<double> sureler, duraklamalar;
        for (int r = 0; r < rounds * 2; ++r) {
            // Forwards to the last one, then back and forth between the last two.
            const Qt::Key key = w.sirasi < w.adet ? Qt::Key_Right : Qt::Key_Left;
            Nabiz nabiz;
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QCoreApplication::sendEvent(&w, &press);
            if (!bekle([&] { return !w.Yukleniyor(); }))
                return 5;
            QCoreApplication::sendPostedEvents();
            sureler.push_back(nabiz.ms());
            duraklamalar.push_back(nabiz.enUzunMs());
        }
        const Ozet s = ozet(sureler), d = ozet(duraklamalar);
        std::printf("advertisement change (load, JPEG decode, picture shown): min %.1f ms, median %.1f ms, "
                    "max %.1f ms; longest UI stall: median %.1f ms, max %.1f ms over %d changes\n",
                    s.min, s.median, s.max, d.median, d.max, int(sureler.size()));
    }

    {
        auto form = anapencere::ac(0);
        if (!form)
            return 6;
        TForm1 &f = *form;
        f.resize(1634, 725);
        f.show();
        bekle([] { return AsyncHavuzu()->activeThreadCount() == 0; });
        if (!f.RxGIFAnimator2->IsRunning() || !f.RealTimeMarquee1->Active() || !f.kayanyazi->Active() ||
            f.sPageControl1->currentWidget()->objectName() != QLatin1String("sstoklistesi"))
            return 7;
        // An idle event loop: the measurement must not spin itself.
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
        const double cpu0 = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        const double cpu = cpuSeconds() - cpu0;
        const double seconds = wall.nsecsElapsed() / 1e9;
        std::printf("idle main window with both marquees and the top banner running: %.2f s CPU over %.1f s "
                    "(%.1f %% of one core)\n",
                    cpu, seconds, 100.0 * cpu / seconds);
    }
    return 0;
}
