#pragma once
// "Excel Kaydet" of the account windows: the save dialog, then the grid written as a
// workbook with a progress dialog; an export failure shows the exporter's message.
#include <QString>

class QFileDialog;
class QWidget;
class TGridView;

// Makes the windows' save dialog (filter "Excel|*.xls*") as a child of `pencere`.
QFileDialog *ExcelDialoguKur(QWidget *pencere);

// Returns the path written, empty when cancelled or failed.
QString ExcelKaydet(QWidget *pencere, QFileDialog &SaveDialog1, const TGridView &gorunum);
