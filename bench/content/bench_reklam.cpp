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
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <vector>

using namespace olcum;

namespace {

// Adds user and system CPU time for the whole process, all threads included, in seconds. For
// example, 1 s 250000 µs of user time and 0 s 500000 µs of system time give 1.75.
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
    // The first argument sets the number of rounds, with a floor of 1, so a non-numeric argument
    // (atoi gives 0) becomes 1.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    platform::SetBeepHook([](unsigned) {});

    anapencere::Sunucu server;
    // If the server does not start or user 0 cannot be chosen, the program exits with code 1 and
    // prints the server's error text.
    if (!server.baslat() || !server.kullaniciSec(0)) {
        std::fprintf(stderr, "server: %s\n", qPrintable(server.hata()));
        return 1;
    }

    {
        std::vector<double> sureler, duraklamalar, isler;
        // One list per start-up step, indexed by the step's position; the printout names positions
        // 0, 1 and 2 text, top banner and bottom banner.
        std::vector<std::vector<double>> yarilar(3); // each step's UI half
        // Runs rounds + 1 times and drops round 0, so the default of 10 runs eleven rounds and
        // keeps ten.
        for (int r = 0; r < rounds + 1; ++r) {
            // Each round builds a new session, host and advertising places, so no widget state
            // carries over between rounds.
            TOturum oturum;
            QWidget host;
            host.resize(1634, 200);
            auto *column = new QVBoxLayout(&host);
            auto *places = new TReklamAlanlari(&host);
            column->addWidget(places->RxGIFAnimator2);
            column->addStretch(1);
            column->addWidget(places->Panel5);
            host.show();
            // Waits until no pool thread is busy, so background work started while the places were
            // built does not overlap the timed steps.
            bekle([] { return AsyncHavuzu()->activeThreadCount() == 0; });
            const QList<TAcilisAdimi> adimlar = places->AcilisAdimlari(oturum);
            Nabiz nabiz;
            for (int i = 0; i < adimlar.size(); ++i) {
                const TAcilisAdimi adim = adimlar.at(i);
                // The step's background half runs through Async and stores the UI half it returns
                // in a slot shared with the continuation. The continuation runs that half, times
                // it alone and then sets bitti.
                auto arayuz = std::make_shared<std::function<void()>>();
                bool bitti = false;
                Async([adim, arayuz] { *arayuz = adim(); })->Await(&host, [&, arayuz, i] {
                    QElapsedTimer t;
                    t.start();
                    // A step may return no UI half; the round still records a time for it, close
                    // to zero.
                    if (*arayuz)
                        (*arayuz)();
                    if (r > 0)
                        yarilar[size_t(i)].push_back(t.nsecsElapsed() / 1e6);
                    bitti = true;
                });
                // Steps are awaited one at a time, so each one starts only after the previous
                // step's UI half has run. A step not finished within 60 s ends the program with
                // code 2.
                if (!bekle([&] { return bitti; }, 60000, QEventLoop::WaitForMoreEvents))
                    return 2;
            }
            // Posted events such as layout are flushed before the readings are taken, so their
            // cost counts toward the round.
            QCoreApplication::sendPostedEvents();
            if (r > 0) { // the first round warms the connection and the caches
                sureler.push_back(nabiz.ms());
                duraklamalar.push_back(nabiz.enUzunMs());
                isler.push_back(nabiz.enUzunIsMs());
            }
            // The result is checked on every round, warm-up included: the top banner must be
            // animating, the marquee active, and the scrolling text must hold exactly one item;
            // otherwise the program exits with code 3.
            if (!places->RxGIFAnimator2->IsRunning() || !places->RealTimeMarquee1->Active() ||
                places->kayanyazi->Items()->Count() != 1)
                return 3;
        }
        const Ozet s = ozet(sureler), d = ozet(duraklamalar), c = ozet(isler);
        const Ozet y0 = ozet(yarilar[0]), y1 = ozet(yarilar[1]), y2 = ozet(yarilar[2]);
        std::printf("start-up steps (text, top banner, bottom banner): min %.1f ms, median %.1f ms, max %.1f ms; "
                    "longest UI stall: median %.1f ms, max %.1f ms (in UI thread CPU time: median %.1f ms, max "
                    "%.1f ms) over %d rounds; UI halves median/max: text %.1f/%.1f ms, top %.1f/%.1f ms, bottom "
                    "%.1f/%.1f ms\n",
                    s.min, s.median, s.max, d.median, d.max, c.median, c.max, rounds, y0.median, y0.max, y1.median,
                    y1.max, y2.median, y2.max);
    }

    {
        TOturum oturum;
        Tacilisreklam w;
        w.Ac(nullptr, oturum.Baglanti(), oturum.Bilgi());
        w.show();
        // The window's first load is waited for before timing starts, so none of the rounds * 2
        // changes is a warm-up and all of them are kept.
        if (!bekle([&] { return !w.Yukleniyor(); }))
            return 4;
        std::vector<double> sureler, duraklamalar, isler;
        for (int r = 0; r < rounds * 2; ++r) {
            // Forwards to the last one, then back and forth between the last two.
            const Qt::Key key = w.sirasi < w.adet ? Qt::Key_Right : Qt::Key_Left;
            Nabiz nabiz;
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            // sendEvent delivers the key press synchronously, so the key handler's own work falls
            // inside the pulse's span.
            QCoreApplication::sendEvent(&w, &press);
            if (!bekle([&] { return !w.Yukleniyor(); }, 60000, QEventLoop::WaitForMoreEvents))
                return 5;
            QCoreApplication::sendPostedEvents();
            sureler.push_back(nabiz.ms());
            duraklamalar.push_back(nabiz.enUzunMs());
            isler.push_back(nabiz.enUzunIsMs());
        }
        const Ozet s = ozet(sureler), d = ozet(duraklamalar), c = ozet(isler);
        std::printf("advertisement change (load, JPEG decode, picture shown): min %.1f ms, median %.1f ms, "
                    "max %.1f ms; longest UI stall: median %.1f ms, max %.1f ms (in UI thread CPU time: median "
                    "%.1f ms, max %.1f ms) over %d changes\n",
                    s.min, s.median, s.max, d.median, d.max, c.median, c.max, int(sureler.size()));
        headline("advertisement change", "median %.1f ms, UI stall %.1f ms (UI CPU %.1f ms)", s.median, d.median,
                 c.median);
    }

    {
        auto form = anapencere::ac(0);
        if (!form)
            return 6;
        TForm1 &f = *form;
        f.resize(1634, 725);
        f.show();
        bekle([] { return AsyncHavuzu()->activeThreadCount() == 0; });
        // Measures only the intended state: exit code 7 unless the top banner and both marquees
        // are running and the stock list is the current page.
        if (!f.RxGIFAnimator2->IsRunning() || !f.RealTimeMarquee1->Active() || !f.kayanyazi->Active() ||
            f.sPageControl1->currentWidget()->objectName() != QLatin1String("sstoklistesi"))
            return 7;
        // An idle event loop: the measurement must not spin itself.
        std::atomic<int> ticks{0};
        // The counter is atomic so the count stays correct even if the hook is called off the UI
        // thread.
        for (TRealTimeMarquee *m : {f.RealTimeMarquee1, f.kayanyazi})
            m->OnTickTimed = [&ticks](qint64) { ++ticks; };
        // The first second settles the window and is not measured; the same loop is then run again
        // for the 10 s span.
        QEventLoop loop;
        QTimer::singleShot(1000, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
        const double cpu0 = cpuSeconds();
        const int ticks0 = ticks;
        QElapsedTimer wall;
        wall.start();
        QTimer::singleShot(10000, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
        const double cpu = cpuSeconds() - cpu0;
        const double seconds = wall.nsecsElapsed() / 1e9;
        // CPU over wall time gives the share of one core: for example, 0.5 s of CPU over 10 s is 5
        // %. Threads working in parallel can push it above 100 %.
        std::printf("idle main window with both marquees and the top banner running: %.2f s CPU over %.1f s "
                    "(%.1f %% of one core); marquee ticks %.0f per second\n",
                    cpu, seconds, 100.0 * cpu / seconds, (ticks - ticks0) / seconds);
        headline("idle main window, marquees running", "%.1f %% of one core", 100.0 * cpu / seconds);
        // The hooks capture ticks by reference, so they are cleared before ticks goes out of
        // scope.
        for (TRealTimeMarquee *m : {f.RealTimeMarquee1, f.kayanyazi})
            m->OnTickTimed = nullptr;
    }
    return 0;
}
