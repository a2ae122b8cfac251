/*
 * Makes the reusable save dialog and writes a grid view to the chosen file behind a progress
 * dialog, returning what the exporter reports.
 */
#include "excelkaydet.h"

#include "gridexporter.h"
#include "utils.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QProgressDialog>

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
    // Cancelling, or accepting with no file selected, returns an empty string and writes nothing.
    if (SaveDialog1.exec() != QDialog::Accepted || SaveDialog1.selectedFiles().isEmpty())
        return {};
    const QString dosya = SaveDialog1.selectedFiles().constFirst();

    QProgressDialog ilerleme(QStringLiteral("Excel dosyası kaydediliyor..."), QString(), 0, 100, pencere);
    ilerleme.setObjectName(QStringLiteral("ExcelIlerleme"));
    ilerleme.setWindowModality(Qt::WindowModal);
    ilerleme.setMinimumDuration(300);
    // With autoClose off, reaching 100 does not close the dialog mid-export; it is closed
    // explicitly after the exporter returns.
    ilerleme.setAutoClose(false);
    QString yazilan;
    // If the export throws, the assignment never happens, so yazilan stays empty.
    HataYakala([&] {
        yazilan = TGridExporter::ExportToXlsx(gorunum, dosya, [&](qint64 yazildi, qint64 toplam) {
            ilerleme.setValue(toplam > 0 ? int(yazildi * 100 / toplam) : 100);
            // Keeps the window painted while the rows are written; input stays blocked.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    });
    ilerleme.close();
    return yazilan;
}
