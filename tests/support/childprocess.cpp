/*
 * Starts a program as a child of the test, blocks until a stdout line beginning with the ready
 * word appears, and later ends it with SIGTERM and then kill. start() reads lines itself with
 * short waits; once the ready line is found it connects readOutput, so later stdout is appended
 * whenever an event loop runs and is trimmed to the newest 64 KiB. stop() runs from the destructor
 * and before every restart, and it drains the remaining stdout before returning the exit code.
 * runSelfAsChild runs the test executable itself with added environment and waits for it to end.
 */
#include "childprocess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace testsupport {

namespace {
// Cap on the stdout bytes kept in m_output, and also how much unread output a time-out report
// peeks at.
constexpr qsizetype keptOutput = 64 * 1024;
}

ChildProcess::ChildProcess(QObject *parent) : QObject(parent), m_process(new QProcess(this))
{
    // Only stdout is read here; stderr goes straight to the test's stderr.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A test process may end without unwinding (scenarios that end the process at once);
    // the child must not outlive it.
    m_process->setChildProcessModifier([] {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The modifier runs in the child after fork: if the parent already died before prctl took
        // effect, the child now has parent pid 1 and would never get the death signal, so it ends
        // itself.
        if (::getppid() == 1)
            ::raise(SIGTERM);
    });
}

ChildProcess::~ChildProcess()
{
    // The QProcess is a QObject child and is deleted after this, so the child is stopped while it
    // still exists.
    stop();
}

bool ChildProcess::isRunning() const
{
    return m_process->state() != QProcess::NotRunning;
}

int ChildProcess::portField(int i) const
{
    // A missing field or a non-numeric word gives 0; for example, the line "ready 4000" gives port
    // 4000 and webPort 0.
    return i < m_readyFields.size() ? m_readyFields.at(i).toInt() : 0;
}

void ChildProcess::readOutput()
{
    m_output += m_process->readAllStandardOutput();
    // Keeps the newest bytes: with 70 KiB buffered, the first 6 KiB are dropped and 64 KiB remain.
    if (m_output.size() > keptOutput)
        m_output.remove(0, m_output.size() - keptOutput);
}

bool ChildProcess::start(const QString &program, const QStringList &arguments, const QString &readyWord,
                         int timeoutMs)
{
    if (isRunning())
        stop();
    m_error.clear();
    m_readyFields.clear();
    m_output.clear();
    // Removes the readOutput connection from an earlier start, so it is not connected twice.
    m_process->disconnect(this);
    m_process->setProcessEnvironment(m_environment);
    m_process->setWorkingDirectory(m_workingDirectory);
    m_process->start(program, arguments, QIODevice::ReadOnly);
    if (!m_process->waitForStarted(timeoutMs)) {
        m_error = QStringLiteral("%1 başlatılamadı: %2").arg(program, m_process->errorString());
        return false;
    }

    // This deadline starts only after the start wait, which had its own timeoutMs, so the whole
    // call can take up to about twice timeoutMs.
    QDeadlineTimer deadline(timeoutMs);
    QByteArray seen;
    for (;;) {
        while (m_process->canReadLine()) {
            const QByteArray line = m_process->readLine();
            seen += line;
            // simplified() turns any run of blanks into one space, so "ready  4000\t4001\n" gives
            // the words ready, 4000 and 4001.
            const QStringList words = QString::fromUtf8(line).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (!words.isEmpty() && words.first() == readyWord) {
                m_readyFields = words.mid(1);
                // Lines before the ready line are kept as well; readOutput then appends whatever
                // is already buffered after it.
                m_output = seen;
                // From here on stdout is collected whenever the test runs an event loop.
                connect(m_process, &QProcess::readyReadStandardOutput, this, &ChildProcess::readOutput);
                readOutput();
                return true;
            }
        }
        // Checked only after the buffered lines are drained, so a ready line written just before
        // exit still counts as success.
        if (m_process->state() == QProcess::NotRunning) {
            m_error = QStringLiteral("%1 hazır olmadan sona erdi (çıkış kodu %2). Çıktı:\n%3")
                          .arg(program)
                          .arg(m_process->exitCode())
                          .arg(QString::fromUtf8(seen + m_process->readAllStandardOutput()));
            return false;
        }
        // peek leaves the unread bytes in place for the report; stop() then ends the silent child.
        if (deadline.hasExpired()) {
            m_error = QStringLiteral("%1 %2 ms içinde '%3' satırını yazmadı. Çıktı:\n%4")
                          .arg(program)
                          .arg(timeoutMs)
                          .arg(readyWord, QString::fromUtf8(seen + m_process->peek(keptOutput)));
            stop();
            return false;
        }
        // Each wait lasts between 1 and 100 ms, so exit and deadline are checked often; with 40 ms
        // left it waits 40 ms.
        m_process->waitForReadyRead(int(qBound(qint64(1), deadline.remainingTime(), qint64(100))));
    }
}

int ChildProcess::stop(int graceMs)
{
    // When nothing runs, it reports the last run: the exit code after a normal exit, -1 after a
    // crash.
    if (!isRunning())
        return m_process->exitStatus() == QProcess::NormalExit ? m_process->exitCode() : -1;
    m_process->terminate();
    if (!m_process->waitForFinished(graceMs)) {
        // Once the grace period has passed, the result is -1 even if the child would have exited
        // normally.
        m_process->kill();
        m_process->waitForFinished(5000);
        readOutput();
        return -1;
    }
    readOutput();
    return m_process->exitStatus() == QProcess::NormalExit ? m_process->exitCode() : -1;
}

QString runSelfAsChild(const char *variable, const QByteArray &value, const QProcessEnvironment &extra, int timeoutMs,
                       QString *output)
{
    // The child starts from the system environment plus variable=value (value taken as Latin-1);
    // `extra` is inserted last, so its entries override everything set before.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(variable), QString::fromLatin1(value));
    // The program's web views run without the browser's sandbox, which a container lacks.
    env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--no-sandbox --disable-gpu"));
    env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    env.insert(extra);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // No arguments are passed: the child's main chooses its role only from the environment
    // variable, as KORVEL_TEST_MAIN_WITH_CHILD does.
    child.start(QCoreApplication::applicationFilePath(), {});
    const bool finished = child.waitForFinished(timeoutMs);
    *output = QString::fromUtf8(child.readAllStandardOutput());
    if (!finished) {
        child.kill();
        // After a time-out, the output captured before the kill is included in the returned
        // message.
        child.waitForFinished();
        return QStringLiteral("the child did not end within %1 ms\n%2").arg(timeoutMs).arg(*output);
    }
    if (child.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("the child crashed\n%1").arg(*output);
    if (child.exitCode() != 0)
        return QStringLiteral("exit %1\n%2").arg(child.exitCode()).arg(*output);
    return {};
}

} // namespace testsupport
