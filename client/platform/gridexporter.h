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
#include <atomic>
#include <functional>
#include <memory>

class TGridView;
struct TGridSnapshot;

class TGridExporter {
public:
    // Writes the workbook and returns the path written: `fileName` with the extension
    // ".xlsx" (a ".xls" or ".xlsx" the user typed is replaced, anything else kept and extended).
    static QString ExportToXlsx(const TGridView &view, const QString &fileName);
    // The same, telling `progress` how many of the rows are written (every few hundred rows
    // and once at the end), so a caller can show a progress dialog.
    using Progress = std::function<void(qint64 written, qint64 total)>;
    static QString ExportToXlsx(const TGridView &view, const QString &fileName, const Progress &progress);

    // The background form. Snapshot copies, on the UI thread, what the view shows (its rows in
    // view order, groups, columns and formats); Write then works from that copy alone on any
    // thread, so the view and its dataset may change meanwhile. When `cancel` becomes true,
    // Write stops at the next row, removes what it wrote and returns an empty path.
    static std::shared_ptr<const TGridSnapshot> Snapshot(const TGridView &view);
    static QString Write(const TGridSnapshot &snapshot, const QString &fileName, const Progress &progress,
                         const std::atomic<bool> *cancel = nullptr);
    static QString XlsxFileName(const QString &fileName);
};
