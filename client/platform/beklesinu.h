#pragma once
// The one background mechanism of the client.
//
//   Async(work)->Await(context, done)
//
// runs work on a pool thread and afterwards done on the UI thread. done always runs after
// work returned, also when work ended with an exception, unless its context object was
// destroyed meanwhile: a window's continuation never touches the window after it is gone.
// Await(done) without a context binds done to the application.
#include <functional>
#include <memory>

class QObject;
class QThreadPool;

class IAwait {
public:
    virtual ~IAwait() = default;
    // Starts the background procedure and returns at once.
    virtual void Await(std::function<void()> done) = 0;
    virtual void Await(QObject *context, std::function<void()> done) = 0;
};

std::shared_ptr<IAwait> Async(std::function<void()> work);

// The pool background work runs on. Loads mostly wait on the network, so it is wider than
// the number of cores; tests use it to wait for work that is still running.
QThreadPool *AsyncHavuzu();

namespace platform {

// Runs fn on the UI thread and waits for it; runs it at once when already there. Once the
// program is ending, fn is skipped: no dialog comes up while the program winds down.
void RunOnUiThread(const std::function<void()> &fn);

// Ends the program through its event loops: every running loop (a modal dialog's too)
// returns, and main returns exitCode. Later requests keep the first code.
void RequestExit(int exitCode);
bool ExitRequested();
int RequestedExitCode();

// Called by main once its event loop has returned: hand-overs to the UI thread are
// skipped from now on, queued background work is dropped and running work gets up to
// `msecs` to end (their continuations no longer run).
void FinishBackgroundWork(int msecs);

} // namespace platform
