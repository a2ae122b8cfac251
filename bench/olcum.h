#pragma once
// What the benchmarks share: a summary of repeated measurements, waiting with the event
// loop running, and the UI thread's longest stall seen by a 1 ms ticker.
#include "headline.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <ctime>
#include <functional>
#include <malloc.h>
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

// Runs the event loop until the condition holds; false after `ms` milliseconds. Polls
// without pause by default; with QEventLoop::WaitForMoreEvents it sleeps between events
// (for a wait whose end, or a ticker, comes as an event), so it leaves the cores alone.
inline bool bekle(const std::function<bool()> &kosul, int ms = 60000,
                  QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents)
{
    QElapsedTimer t;
    t.start();
    while (!kosul()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(flags, 1);
    }
    return true;
}

inline qint64 threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The calling thread's CPU time: on a loaded machine, what the work itself costs.
inline double threadCpuMs()
{
    return double(threadCpuNs()) / 1e6;
}

// The bytes of live heap blocks: malloc's in-use bytes in every thread's arena plus the large
// blocks it mapped on their own. Unlike the resident set it falls when memory is freed, so
// the difference between two states is what the later one holds, not what was ever touched.
inline qint64 heapInUseBytes()
{
    const struct mallinfo2 m = mallinfo2();
    return qint64(m.uordblks + m.hblkhd);
}

// From its creation: the time passed and the longest gap between the ticks of a 1 ms timer
// on the UI thread. On a loaded machine a gap also holds the time the thread waited for a
// core; the same gap in the UI thread's own CPU time leaves that out.
class Nabiz {
public:
    Nabiz()
    {
        m_ticker.setTimerType(Qt::PreciseTimer);
        m_ticker.setInterval(1);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] { tik(); });
        m_clock.start();
        m_lastCpu = threadCpuNs();
        m_ticker.start();
    }
    double ms() const { return m_clock.nsecsElapsed() / 1e6; }
    // Call on the UI thread once the measured work has ended.
    double enUzunMs()
    {
        tik();
        return m_longest / 1e6;
    }
    double enUzunIsMs()
    {
        tik();
        return m_longestCpu / 1e6;
    }
    // Starts the longest stall afresh from now, for the next part of the measured work.
    void yenidenBasla()
    {
        tik();
        m_longest = m_longestCpu = 0;
    }

private:
    void tik()
    {
        const qint64 now = m_clock.nsecsElapsed(), cpu = threadCpuNs();
        m_longest = std::max(m_longest, now - m_last);
        m_longestCpu = std::max(m_longestCpu, cpu - m_lastCpu);
        m_last = now;
        m_lastCpu = cpu;
    }

    QElapsedTimer m_clock;
    QTimer m_ticker;
    qint64 m_last = 0;
    qint64 m_longest = 0;
    qint64 m_lastCpu = 0;
    qint64 m_longestCpu = 0;
};

} // namespace olcum
