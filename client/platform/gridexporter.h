#pragma once
// Spreadsheet export of a grid view: an Office Open XML workbook (.xlsx) with the visible
// columns in view order, their captions as the header row, every row (groups expanded,
// header filter applied), group and footer summaries, and values in their native types:
// numbers carry the column's display format, dates are dates, text stays text.
//
// The file is written beside the target under a temporary name and renamed into place,
// so a failed export leaves no partial file. Failures raise platform::Exception with a
// message that can be shown to the user.
#include <QString>

#include <functional>

class TGridView;

class TGridExporter {
public:
    // Writes the workbook and returns the path written: `fileName` with the extension
    // ".xlsx" (a ".xls" or ".xlsx" the user typed is replaced, anything else kept and extended).
    static QString ExportToXlsx(const TGridView &view, const QString &fileName);
    // The same, telling `progress` how many of the rows are written (every few hundred rows
    // and once at the end), so a caller can show a progress dialog.
    using Progress = std::function<void(qint64 written, qint64 total)>;
    static QString ExportToXlsx(const TGridView &view, const QString &fileName, const Progress &progress);
    static QString XlsxFileName(const QString &fileName);
};
