// A 1634 × 40 marquee showing the demo scrolling text at the defaults for 10 s with the UI
// thread idle: CPU share, gaps between repaints, tick times, speed, and ticks while the UI
// thread is blocked for 500 ms. Then the same with an 800 × 40 owner-drawn banner beside it.
//
//   bench_marquee [seconds]
#include "../headline.h"

#include "realtimemarquee.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLinearGradient>
#include <QPainter>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <mutex>
#include <sys/resource.h>
#include <vector>

namespace {

// Rich text for the msHTML item style: bold, a coloured span and a link, so a tick pays for HTML
// rendering and not for plain text.
const QString kDemoText =
    QString::fromUtf8("<b>Korvel Oto Yedek Parça</b> — Kampanyalı ürünlerde <font color=\"red\">%15'e varan</font> "
                      "indirim! Yeni ürünler için <a href=\"http://127.0.0.1:8080/\">web sitemizi</a> ziyaret edin.");

// Records the time of each paint from its own clock; run starts that clock and clears paints only
// after the warm-up, so the readings cover just the measured span.
class TimedMarquee : public TRealTimeMarquee {
public:
    using TRealTimeMarquee::TRealTimeMarquee;
    std::vector<qint64> paints; // ns since start

    QElapsedTimer clock;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        paints.push_back(clock.nsecsElapsed());
        TRealTimeMarquee::paintEvent(event);
    }
};

// Collects tick durations from the marquee's tick hook behind a mutex; readers of durations take
// the lock themselves, while total and reset take it internally.
struct Ticks {
    std::mutex lock;
    std::vector<qint64> durations;
    long count = 0;
    void add(qint64 ns)
    {
        std::lock_guard<std::mutex> g(lock);
        durations.push_back(ns);
        ++count;
    }
    long total()
    {
        std::lock_guard<std::mutex> g(lock);
        return count;
    }
    void reset()
    {
        std::lock_guard<std::mutex> g(lock);
        durations.clear();
        count = 0;
    }
};

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// median, p99, max in milliseconds
void printStats(const char *what, std::vector<qint64> values)
{
    if (values.empty()) {
        std::printf("  %-22s none\n", what);
        return;
    }
    std::sort(values.begin(), values.end());
    // Picks the quantile by index floor(q × (n − 1)): with n = 101, the median is element 50 and
    // p99 is element 99.
    auto at = [&](double q) { return double(values[size_t(q * double(values.size() - 1))]) / 1e6; };
    std::printf("  %-22s median %.3f ms  p99 %.3f ms  max %.3f ms  (n=%zu)\n", what, at(0.5), at(0.99),
                double(values.back()) / 1e6, values.size());
}

// Runs a local event loop instead of sleeping, so timers, ticks and paints go on during the wait.
void waitEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void run(bool withBanner, int seconds)
{
    QWidget window;
    // With the banner, the height is 90: the 40 px marquee, a 10 px gap and the 40 px banner at y
    // = 50.
    window.resize(1634, withBanner ? 90 : 40);
    auto *marquee = new TimedMarquee(&window);
    marquee->setGeometry(0, 0, 1634, 40);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(24);
    marquee->setFont(font);
    marquee->SetColor(Qt::white);
    TMarqueeItem *item = marquee->Items()->Add();
    item->SetStyle(msHTML);
    item->SetText(kDemoText);
    Ticks ticks;
    marquee->OnTickTimed = [&](qint64 ns) { ticks.add(ns); };

    Ticks bannerTicks;
    if (withBanner) {
        auto *banner = new TRealTimeMarquee(&window);
        banner->setGeometry(0, 50, 800, 40);
        // The owner-draw callback replaces the item's bitmap with a 600 × 40 horizontal gradient
        // each time it is called.
        banner->OnDrawItem = [](TRealTimeMarquee *, TMarqueeItem *, QImage &bitmap) {
            bitmap = QImage(600, 40, QImage::Format_RGB32);
            QPainter p(&bitmap);
            QLinearGradient g(0, 0, 600, 0);
            g.setColorAt(0, Qt::darkBlue);
            g.setColorAt(1, Qt::yellow);
            p.fillRect(bitmap.rect(), g);
        };
        banner->Items()->Add()->SetStyle(msOwnerDraw);
        banner->OnTickTimed = [&](qint64 ns) { bannerTicks.add(ns); };
        banner->SetActive(true);
    }

    marquee->SetActive(true);
    window.show();
    waitEvents(500); // warm-up: items rendered, first pass begun

    // Counters and paint times are reset after the warm-up, and the CPU baseline is read then, so
    // rendering at start-up falls outside the figures.
    ticks.reset();
    bannerTicks.reset();
    marquee->clock.start();
    marquee->paints.clear();
    const double cpu0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    waitEvents(seconds * 1000);
    const double wallSeconds = double(wall.nsecsElapsed()) / 1e9;
    const double cpu = cpuSeconds() - cpu0;
    const long tickCount = ticks.total();

    std::vector<qint64> gaps;
    // Consecutive paint times give the gaps: n paints yield n − 1 gaps.
    for (size_t i = 1; i < marquee->paints.size(); ++i)
        gaps.push_back(marquee->paints[i] - marquee->paints[i - 1]);

    std::printf("%s (%d s)\n", withBanner ? "scrolling text + 800x40 owner-drawn banner" : "scrolling text 1634x40",
                seconds);
    std::printf("  CPU                    %.2f %% of one core (%.3f s over %.3f s)\n", 100.0 * cpu / wallSeconds, cpu,
                wallSeconds);
    printStats("repaint gaps", gaps);
    {
        // The lock is held while printing because the tick hook may still add durations
        // concurrently.
        std::lock_guard<std::mutex> g(ticks.lock);
        printStats("tick time", ticks.durations);
    }
    if (withBanner) {
        std::lock_guard<std::mutex> g(bannerTicks.lock);
        printStats("banner tick time", bannerTicks.durations);
    }
    // Speed is ticks × step ÷ seconds; for example, 1200 ticks of 2 px over 10 s give 240 px/s.
    std::printf("  speed                  %.1f px/s (%ld ticks of %d px)\n",
                double(tickCount) * marquee->Step() / wallSeconds, tickCount, marquee->Step());

    const long before = ticks.total();
    // The UI thread sleeps without running its event loop, so any ticks counted here were produced
    // outside it.
    QThread::msleep(500); // the UI thread blocked
    const long during = ticks.total() - before;
    std::printf("  ticks while UI blocked 500 ms: %ld\n", during);
    if (!withBanner)
        headline("marquee, scrolling text 1634x40", "%.1f %% of one core, %.0f px/s", 100.0 * cpu / wallSeconds,
                 double(tickCount) * marquee->Step() / wallSeconds);
    // A short event loop lets pending work run before the window and its marquees are destroyed.
    waitEvents(100);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The 96 dpi attribute fixes the DPI, so the 24 px font and widget sizes mean the same thing
    // on every machine.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    run(false, seconds);
    run(true, seconds);
    return 0;
}
