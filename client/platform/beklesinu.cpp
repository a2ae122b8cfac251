#include "beklesinu.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <QtDebug>
#include <atomic>
#include <exception>

namespace {

std::atomic<bool> g_exitRequested{false};
std::atomic<int> g_exitCode{0};
std::atomic<bool> g_ending{false};

class TAwait : public IAwait, public std::enable_shared_from_this<TAwait> {
public:
    explicit TAwait(std::function<void()> work) : FAsync(std::move(work)) {}
    void Await(std::function<void()> done) override { Await(qApp, std::move(done)); }
    void Await(QObject *context, std::function<void()> done) override;

private:
    void runWork() noexcept;
    std::function<void()> FAsync;
};

void TAwait::runWork() noexcept
{
    try {
        if (FAsync)
            FAsync();
    } catch (const std::exception &e) {
        // An escaping exception must not take the process down from a pool thread.
        qWarning("Async: background work ended with an exception: %s", e.what());
    } catch (...) {
        qWarning("Async: background work ended with an unknown exception");
    }
}

void TAwait::Await(QObject *context, std::function<void()> done)
{
    auto self = shared_from_this();
    QFuture<void> future = QtConcurrent::run(AsyncHavuzu(), [self] { self->runWork(); });
    // The watcher lives on the context's thread and dies with the context, so a finished
    // future can no longer reach a destroyed window.
    auto watch = [self, future, context, done = std::move(done)]() mutable {
        auto *watcher = new QFutureWatcher<void>(context);
        QObject::connect(watcher, &QFutureWatcher<void>::finished, watcher, [watcher, self, done = std::move(done)] {
            watcher->deleteLater();
            if (done && !g_ending)
                done();
        });
        watcher->setFuture(future);
    };
    if (QThread::currentThread() == context->thread())
        watch();
    else // started on another thread: the watcher is made where the context lives
        QMetaObject::invokeMethod(context, std::move(watch), Qt::QueuedConnection);
}

} // namespace

QThreadPool *AsyncHavuzu()
{
    // Never destroyed: main waits for running work through FinishBackgroundWork.
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(32);
        p->setExpiryTimeout(30000);
        return p;
    }();
    return pool;
}

std::shared_ptr<IAwait> Async(std::function<void()> work)
{
    return std::make_shared<TAwait>(std::move(work));
}

namespace platform {

void RunOnUiThread(const std::function<void()> &fn)
{
    if (!qApp || QThread::currentThread() == qApp->thread()) {
        if (!g_ending)
            fn();
        return;
    }
    if (g_ending)
        return;
    QMetaObject::invokeMethod(
        qApp,
        [&fn] {
            if (!g_ending)
                fn();
        },
        Qt::BlockingQueuedConnection);
}

void RequestExit(int exitCode)
{
    bool expected = false;
    if (g_exitRequested.compare_exchange_strong(expected, true))
        g_exitCode = exitCode;
    QCoreApplication::exit(g_exitCode);
}

bool ExitRequested()
{
    return g_exitRequested;
}

int RequestedExitCode()
{
    return g_exitCode;
}

void FinishBackgroundWork(int msecs)
{
    g_ending = true;
    QThreadPool *pool = AsyncHavuzu();
    pool->clear();
    // Events are still delivered meanwhile: a background step blocked on a hand-over to
    // the UI thread is released (and skipped) instead of holding the wait to its end.
    QDeadlineTimer deadline(msecs);
    while (!pool->waitForDone(20) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace platform
