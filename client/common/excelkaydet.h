#pragma once
// "Excel Kaydet" of pages and windows: the save dialog, then the grid written as a workbook
// in the background while a progress dialog counts the rows and offers to stop; an export
// failure shows the exporter's message.
#include <QString>

class QFileDialog;
class QWidget;
class TGridView;

// Makes the windows' save dialog (filter "Excel|*.xls*") as a child of `pencere`.
QFileDialog *ExcelDialoguKur(QWidget *pencere);

// Asks with the dialog, then writes. Returns the path written, empty when cancelled or failed.
QString ExcelKaydet(QWidget *pencere, QFileDialog &SaveDialog1, const TGridView &gorunum);

// Writes the view's rows as they are now into `dosya` (extension made ".xlsx"). The rows are
// copied first, so the grid may change while the file is written. The window stays painted
// and modal input is blocked meanwhile. Returns the path written; empty when the user
// stopped it (nothing is left on disk) or it failed (the message was shown).
QString ExcelYaz(QWidget *pencere, const TGridView &gorunum, const QString &dosya);
