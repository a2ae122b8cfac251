#pragma once
// What the benchmarks share: a summary of repeated measurements, waiting with the event
// loop running, and the UI thread's longest stall seen by a 1 ms ticker.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <vector>

namespace olcum {

struct Ozet {
    double min, median, max;
};

inline Ozet ozet(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}

// Runs the event loop until the condition holds; false after `ms` milliseconds.
inline bool bekle(const std::function<bool()> &kosul, int ms = 60000)
{
    QElapsedTimer t;
    t.start();
    while (!kosul()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

// From its creation: the time passed and the longest gap between the ticks of a 1 ms timer
// on the UI thread.
class Nabiz {
public:
    Nabiz()
    {
        m_ticker.setTimerType(Qt::PreciseTimer);
        m_ticker.setInterval(1);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
        m_clock.start();
        m_ticker.start();
    }
    double ms() const { return m_clock.nsecsElapsed() / 1e6; }
    double enUzunMs() const { return std::max(m_longest, m_clock.nsecsElapsed() - m_last) / 1e6; }

private:
    QElapsedTimer m_clock;
    QTimer m_ticker;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

} // namespace olcum
