/*
 * Answers modal dialogs in the order they were expected, polling the active modal widget every 20
 * ms from a timer. expect() queues answers and starts the timer; poll() hands a visible dialog to
 * answer(), which checks its title and text, runs inspect, then rejects it or queues a click on
 * the named button. A mismatch or time-out goes through fail(), which records the message, empties
 * the queue and closes the dialog; from then on poll() closes any modal dialog that shows up.
 * waitDone() spins the event loop until the queue is empty with no click pending, or a failure is
 * recorded.
 */
#include "modaldialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>

namespace testsupport {

namespace {

// For example "&Save && Close" becomes "Save & Close": each "&&" is parked as \x01, lone '&' signs
// are removed, then \x01 is turned back into '&'.
QString withoutMnemonic(QString caption)
{
    // "&&" is a literal ampersand; a single '&' marks the shortcut letter.
    caption.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    caption.remove(QLatin1Char('&'));
    caption.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return caption;
}

} // namespace

ModalDialogHelper::ModalDialogHelper(int timeoutMs, QObject *parent)
    : QObject(parent), m_timer(new QTimer(this)), m_timeoutMs(timeoutMs)
{
    m_timer->setInterval(20);
    connect(m_timer, &QTimer::timeout, this, &ModalDialogHelper::poll);
}

ModalDialogHelper::~ModalDialogHelper() = default;

ModalDialogHelper &ModalDialogHelper::expect(const QString &button, const QString &title, const QString &text)
{
    DialogAnswer a;
    a.button = button;
    a.title = title;
    a.text = text;
    return expect(std::move(a));
}

ModalDialogHelper &ModalDialogHelper::expect(DialogAnswer answer)
{
    // The time-out clock starts with the first expect on an empty queue; further expects in the
    // chain do not reset it, but each answered dialog does.
    if (m_queue.isEmpty())
        restartClock();
    m_queue.append(std::move(answer));
    m_timer->start();
    return *this;
}

void ModalDialogHelper::restartClock()
{
    m_clock.start();
}

bool ModalDialogHelper::waitDone()
{
    // Has no deadline of its own: it relies on poll()'s time-out to set m_failure. It also waits
    // for a queued click, so the click has run before this returns.
    while ((!m_queue.isEmpty() || m_clickPending) && m_failure.isEmpty())
        QTest::qWait(10);
    return m_failure.isEmpty();
}

QStringList ModalDialogHelper::dialogTexts(QWidget *dialog)
{
    QStringList texts;
    // A message box counts only its text and informative text; its child labels are not searched.
    if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
        texts << box->text();
        if (!box->informativeText().isEmpty())
            texts << box->informativeText();
        return texts;
    }
    const QList<QLabel *> labels = dialog->findChildren<QLabel *>();
    for (QLabel *label : labels) {
        if (!label->text().isEmpty())
            texts << label->text();
    }
    return texts;
}

QStringList ModalDialogHelper::buttonCaptions(QWidget *dialog)
{
    QStringList captions;
    const QList<QAbstractButton *> buttons = dialog->findChildren<QAbstractButton *>();
    for (QAbstractButton *b : buttons) {
        // Hidden buttons are left out of a shown dialog; for a hidden dialog no button is visible,
        // so all are listed.
        if (b->isVisible() || !dialog->isVisible())
            captions << withoutMnemonic(b->text());
    }
    return captions;
}

void ModalDialogHelper::poll()
{
    if (!m_failure.isEmpty()) {
        // After a failure, dismiss whatever else the action opens so it cannot hang the test.
        if (QWidget *dialog = QApplication::activeModalWidget(); dialog && dialog->isVisible()) {
            if (auto *d = qobject_cast<QDialog *>(dialog))
                d->reject();
            else
                dialog->close();
        }
        return;
    }
    if (m_queue.isEmpty()) {
        m_timer->stop();
        return;
    }
    QWidget *dialog = QApplication::activeModalWidget();
    // The dialog just answered stays up until its queued button click has run.
    if (dialog && dialog == m_lastAnswered && (m_clickPending || m_lastStaysOpen))
        dialog = nullptr;
    // A progress dialog asks nothing: it closes itself when its work ends.
    if (qobject_cast<QProgressDialog *>(dialog))
        dialog = nullptr;
    if (dialog && dialog->isVisible()) {
        answer(dialog);
        return;
    }
    // Elapsed time counts from the first expect or the last answer; with timeoutMs 5000, the chain
    // fails if the next dialog is not up 5 s after the previous one was answered.
    if (m_clock.elapsed() > m_timeoutMs) {
        const DialogAnswer &next = m_queue.first();
        fail(QStringLiteral("Beklenen modal pencere %1 ms içinde açılmadı (sıradaki: başlık '%2', metin '%3', düğme '%4'; "
                            "şimdiye kadar %5 pencere yanıtlandı)")
                 .arg(m_timeoutMs)
                 .arg(next.title, next.text, next.button)
                 .arg(m_seen.size()),
             nullptr);
    }
}

void ModalDialogHelper::answer(QWidget *dialog)
{
    // Taken and recorded before any check, so a dialog that fails a check is still in m_seen and
    // numbered in the message.
    const DialogAnswer expected = m_queue.takeFirst();
    SeenDialog seen{dialog->windowTitle(), dialogTexts(dialog), QString::fromLatin1(dialog->metaObject()->className())};
    m_seen.append(seen);
    const int number = int(m_seen.size());

    // An empty expected title skips the title check.
    if (!expected.title.isNull() && !expected.title.isEmpty() && seen.title != expected.title) {
        fail(QStringLiteral("%1. pencerenin başlığı '%2', beklenen '%3' (metin: %4)")
                 .arg(number)
                 .arg(seen.title, expected.title, seen.texts.join(QLatin1String(" | "))),
             dialog);
        return;
    }
    if (!expected.text.isEmpty()) {
        bool found = false;
        for (const QString &t : std::as_const(seen.texts)) {
            if (expected.textContains ? t.contains(expected.text) : t == expected.text) {
                found = true;
                break;
            }
        }
        if (!found) {
            fail(QStringLiteral("%1. pencerenin ('%2') metni beklenen '%3' değil; görünen: %4")
                     .arg(number)
                     .arg(seen.title, expected.text, seen.texts.join(QLatin1String(" | "))),
                 dialog);
            return;
        }
    }
    // Runs before the button is looked up, so inspect can fill in fields that the pressed button
    // then uses.
    if (expected.inspect)
        expected.inspect(dialog);

    m_lastAnswered = dialog;
    m_lastStaysOpen = expected.staysOpen;
    // The next dialog's time-out counts from this answer.
    restartClock();
    if (expected.button.isEmpty()) {
        if (auto *d = qobject_cast<QDialog *>(dialog))
            d->reject();
        else
            dialog->close();
    } else {
        QAbstractButton *target = nullptr;
        const QList<QAbstractButton *> buttons = dialog->findChildren<QAbstractButton *>();
        for (QAbstractButton *b : buttons) {
            // The first enabled button in findChildren order whose caption, without '&', matches
            // is pressed.
            if (withoutMnemonic(b->text()) == expected.button && b->isEnabled()) {
                target = b;
                break;
            }
        }
        if (!target) {
            fail(QStringLiteral("%1. pencerede ('%2') '%3' düğmesi yok; düğmeler: %4")
                     .arg(number)
                     .arg(seen.title, expected.button, buttonCaptions(dialog).join(QLatin1String(", "))),
                 dialog);
            return;
        }
        // Queued: the click may open a nested dialog, and this timer does not fire again
        // while its own slot is still on the stack.
        m_clickPending = true;
        QTimer::singleShot(0, target, [this, target] {
            m_clickPending = false;
            target->click();
        });
    }
    // Nothing is left to answer; a later modal dialog is not touched.
    if (m_queue.isEmpty())
        m_timer->stop();
}

DialogAnswer saveFileAnswer(const QString &dir, const QString &fileName, bool save, const QString &nameFilter)
{
    DialogAnswer a;
    a.button = save ? QStringLiteral("Save") : QString();
    // QVERIFY and QCOMPARE inside this lambda only leave the lambda and record the test failure;
    // answer() still goes on to press or reject.
    a.inspect = [=](QWidget *w) {
        auto *d = qobject_cast<QFileDialog *>(w);
        QVERIFY(d);
        QCOMPARE(d->nameFilters().value(0), nameFilter);
        d->setDirectory(dir);
        // The file name is typed into the dialog's child line edit with this object name; the
        // check fails if no such child exists.
        auto *name = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(fileName);
    };
    return a;
}

void ModalDialogHelper::fail(const QString &message, QWidget *dialog)
{
    m_failure = message;
    m_queue.clear();
    // Close the unexpected dialog so the blocked action returns and the test can report.
    if (dialog) {
        // Recorded as answered, so poll() does not take the closing dialog for a new one.
        m_lastAnswered = dialog;
        if (auto *d = qobject_cast<QDialog *>(dialog))
            d->reject();
        else
            dialog->close();
    }
}

} // namespace testsupport
