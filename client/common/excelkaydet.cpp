/*
 * Provides the save dialog and the background workbook export. ExcelYaz takes a snapshot of the
 * view and starts the writer on another thread. It then waits in a local event loop while a
 * window-modal progress dialog shows percentages and can cancel the work, and finally reports any
 * exception on the GUI thread.
 */
#include "excelkaydet.h"

#include "beklesinu.h"
#include "gridexporter.h"
#include "utils.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QPointer>
#include <QProgressDialog>
#include <atomic>
#include <exception>

QFileDialog *ExcelDialoguKur(QWidget *pencere)
{
    auto *d = new QFileDialog(pencere);
    d->setObjectName(QStringLiteral("SaveDialog1"));
    d->setAcceptMode(QFileDialog::AcceptSave);
    d->setNameFilter(QStringLiteral("Excel (*.xls*)"));
    return d;
}

QString ExcelKaydet(QWidget *pencere, QFileDialog &SaveDialog1, const TGridView &gorunum)
{
    // When the dialog is cancelled or no file is chosen, nothing is written and an empty path is
    // returned.
    if (SaveDialog1.exec() != QDialog::Accepted || SaveDialog1.selectedFiles().isEmpty())
        return {};
    return ExcelYaz(pencere, gorunum, SaveDialog1.selectedFiles().constFirst());
}

namespace {
// Shared with the background work, which may outlive this call's stack only until it ends.
struct Yazim {
    // The flag is atomic because the GUI thread sets it and the writer thread reads it.
    std::atomic<bool> iptal{false};
    QString yazilan;
    std::exception_ptr hata;
};
} // namespace

QString ExcelYaz(QWidget *pencere, const TGridView &gorunum, const QString &dosya)
{
    auto anlik = TGridExporter::Snapshot(gorunum);
    auto yazim = std::make_shared<Yazim>();

    QProgressDialog ilerleme(QStringLiteral("Excel dosyası kaydediliyor..."), QStringLiteral("Vazgeç"), 0, 100,
                             pencere);
    ilerleme.setObjectName(QStringLiteral("ExcelIlerleme"));
    ilerleme.setWindowModality(Qt::WindowModal);
    ilerleme.setMinimumDuration(300);
    // Reaching 100 neither closes nor resets the dialog; it is closed explicitly after the loop
    // ends.
    ilerleme.setAutoClose(false);
    ilerleme.setAutoReset(false);
    QObject::connect(&ilerleme, &QProgressDialog::canceled, &ilerleme, [yazim] { yazim->iptal = true; });

    QEventLoop bekle;
    // Progress updates are queued, so they can arrive after the stack dialog has been destroyed;
    // the QPointer turns them into no-ops.
    QPointer<QProgressDialog> gosterge(&ilerleme);
    Async([anlik, yazim, dosya, gosterge] {
        try {
            yazim->yazilan = TGridExporter::Write(
                *anlik, dosya,
                [gosterge](qint64 yazildi, qint64 toplam) {
                    // For example, 250 of 1,000 rows gives 25, and a total of 0 shows 100.
                    const int yuzde = toplam > 0 ? int(yazildi * 100 / toplam) : 100;
                    QMetaObject::invokeMethod(
                        qApp,
                        [gosterge, yuzde] {
                            if (gosterge && !gosterge->wasCanceled())
                                gosterge->setValue(yuzde);
                        },
                        Qt::QueuedConnection);
                },
                &yazim->iptal);
        } catch (...) {
            // The exception is stored because it cannot cross threads; it is rethrown on the GUI
            // thread below.
            yazim->hata = std::current_exception();
        }
    })->Await(&bekle, [&bekle] { bekle.quit(); });
    // The grid's window stays painted; the modal progress dialog keeps its input away.
    bekle.exec();
    ilerleme.close();

    if (yazim->hata) {
        HataYakala([&] { std::rethrow_exception(yazim->hata); });
        return {};
    }
    return yazim->yazilan;
}
