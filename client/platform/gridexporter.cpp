/*
 * Exports a grid view to an xlsx workbook through libxlsxwriter, in two steps. Snapshot copies the
 * visible columns, the data table, the display formats, the filtered record order and the groups
 * from the view into a TGridSnapshot. Write rebuilds a private TClientDataSet from that snapshot
 * and drives Writer, which writes the caption row, then records (grouped or flat), then summary
 * rows, strictly top to bottom. The workbook is written to a reserved file beside the target and
 * renamed onto the target only after writing and closing succeed; cancellation and errors delete
 * that file. Writer keeps the first library error and, every 256 records, reports progress and
 * checks the cancel flag.
 */
#include "gridexporter.h"

#include "clientdataset.h"
#include "displayformat.h"
#include "exception.h"
#include "gridview.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <table.h>
#include <xlsxwriter.h>

namespace {

// Excel rejects control characters in cell text and caps a cell at 32767 characters.
QByteArray cellText(const QString &text)
{
    // Characters below 0x20 other than tab, newline and carriage return are dropped. The text is
    // then cut to 32767 UTF-16 units before the UTF-8 conversion the C library takes.
    QString clean;
    clean.reserve(text.size());
    for (QChar c : text)
        if (c.unicode() >= 0x20 || c == u'\t' || c == u'\n' || c == u'\r')
            clean += c;
    clean.truncate(32767);
    return clean.toUtf8();
}

// Thrown from Writer::report and caught in Write, which then deletes the partial file.
struct Cancelled {};

} // namespace

// Everything an export reads of a view, as plain copies.
struct TGridSnapshot {
    struct Column {
        QString caption;
        int width = 0;
        TCellKind kind = TCellKind::Label;
        int field = -1; // index into data; -1: the column stays empty
        TFieldType type = TFieldType::String;
        QString pattern; // spreadsheet number or date format, empty for none
        TSummaryKind footer = TSummaryKind::None;
        TSummaryKind group = TSummaryKind::None;
        QHash<QString, QString> descriptions; // image combo: value as text -> description
        QString defaultDescription;
    };
    std::vector<Column> columns;
    wire::Table data;
    QStringList displayFormats; // per data column, for dates shown as text
    std::vector<int> records;   // filtered, in view order
    struct Group {
        QString text;
        std::vector<int> records;
    };
    std::vector<Group> groups; // empty when the view is not grouped
};

namespace {

// Compares as the grid does, so 1, 1.0 and "1" pick the same item.
QString comboKey(const QVariant &value)
{
    return value.typeId() == QMetaType::Double ? QString::number(value.toDouble()) : value.toString();
}

// Dates get fixed day-first patterns, and currency falls back to "#,##0.00" when it has no display
// format. Other types convert their display format, which gives no number format when that display
// format is empty.
QString patternOf(const TField *f)
{
    switch (f->DataType()) {
    case TFieldType::Date:
        return QStringLiteral("dd.mm.yyyy");
    case TFieldType::DateTime:
        return QStringLiteral("dd.mm.yyyy hh:mm:ss");
    case TFieldType::Currency:
        return platform::SpreadsheetNumberFormat(f->DisplayFormat().isEmpty() ? QStringLiteral("#,##0.00")
                                                                              : f->DisplayFormat());
    default:
        return platform::SpreadsheetNumberFormat(f->DisplayFormat());
    }
}

// Rows are written strictly top to bottom, which lets the workbook stream them to disk
// (constant-memory mode) instead of holding every cell of a large list.
class Writer {
public:
    Writer(const TGridSnapshot &snapshot, const TClientDataSet &data, lxw_workbook *book, lxw_worksheet *sheet,
           const TGridExporter::Progress &progress, const std::atomic<bool> *cancel)
        : snap(snapshot), wb(book), ws(sheet), prog(progress), stop(cancel)
    {
        bold = workbook_add_format(wb);
        format_set_bold(bold);
        for (const TGridSnapshot::Column &col : snap.columns) {
            // Fields are looked up once, by index, in the dataset Write built from the snapshot,
            // and each distinct pattern gets one shared workbook format.
            plans.push_back({&col, col.field >= 0 ? data.Fields(col.field) : nullptr, numberFormat(col.pattern)});
        }
    }

    void run()
    {
        for (size_t i = 0; i < plans.size(); ++i) {
            // Row 0 holds the bold captions. Widths are pixels divided by seven with a floor of
            // four, so 100 pixels give about 14.3.
            check(worksheet_write_string(ws, 0, lxw_col_t(i), cellText(plans[i].column->caption).constData(), bold));
            // About seven pixels per character of the default font.
            check(
                worksheet_set_column(ws, lxw_col_t(i), lxw_col_t(i), qMax(4.0, plans[i].column->width / 7.0), nullptr));
        }
        lxw_row_t row = 1;
        total = qint64(snap.records.size());
        report(true);
        // For each group: its bold title in the first column, its records, then its summary row if
        // any column has a group summary.
        for (const TGridSnapshot::Group &g : snap.groups) {
            check(worksheet_write_string(ws, row++, 0, cellText(g.text).constData(), bold));
            for (int r : g.records)
                writeRecord(row++, r);
            if (writeSummaries(row, g.records, true))
                ++row;
        }
        if (snap.groups.empty())
            for (int r : snap.records)
                writeRecord(row++, r);
        // The footer row always covers all filtered records, grouped or not.
        writeSummaries(row, snap.records, false);
        report(true);
    }

    // Only the first library error is kept; writing carries on, and Write reports that error after
    // closing the workbook.
    void check(lxw_error e)
    {
        if (e != LXW_NO_ERROR && error == LXW_NO_ERROR)
            error = e;
    }

    lxw_error error = LXW_NO_ERROR;

private:
    struct Plan {
        const TGridSnapshot::Column *column;
        const TField *field; // nullptr: the column stays empty
        lxw_format *format;  // number or date format of the field
    };

    // An empty pattern gives nullptr, the default cell format.
    lxw_format *numberFormat(const QString &pattern)
    {
        if (pattern.isEmpty())
            return nullptr;
        auto it = formats.constFind(pattern);
        if (it != formats.cend())
            return *it;
        lxw_format *f = workbook_add_format(wb);
        format_set_num_format(f, pattern.toUtf8().constData());
        formats.insert(pattern, f);
        return f;
    }

    void writeText(lxw_row_t row, lxw_col_t c, const QString &text)
    {
        check(worksheet_write_string(ws, row, c, cellText(text).constData(), nullptr));
    }

    void report(bool always)
    {
        // Cancellation is checked at every 256th record and whenever report runs with written
        // still 0, as at the start. Progress is sent at the same points, and also whenever
        // `always` is set, which happens at the start and the end.
        if (written % 256 == 0 && stop && stop->load(std::memory_order_relaxed))
            throw Cancelled();
        if (prog && (always || written % 256 == 0))
            prog(written, total);
    }

    void writeRecord(lxw_row_t row, int record)
    {
        ++written;
        report(false);
        for (size_t i = 0; i < plans.size(); ++i) {
            const Plan &p = plans[i];
            const TField *f = p.field;
            // Unbound cells, null values and image columns stay empty.
            if (!f || f->IsNullAt(record) || p.column->kind == TCellKind::Image)
                continue;
            const lxw_col_t c = lxw_col_t(i);
            if (p.column->kind == TCellKind::ImageCombo) {
                const QString description =
                    p.column->descriptions.value(comboKey(f->ValueAt(record)), p.column->defaultDescription);
                // A combo description, specific or default, is written in place of the value;
                // without one, the value is written by type below.
                if (!description.isEmpty()) {
                    writeText(row, c, description);
                    continue;
                }
            }
            switch (p.column->type) {
            case TFieldType::Integer:
            case TFieldType::LargeInt:
            case TFieldType::Float:
            case TFieldType::Currency:
            case TFieldType::BCD:
                // Numbers keep the field's number format, so the cell shows as it does on screen.
                check(worksheet_write_number(ws, row, c, f->AsFloatAt(record), p.format));
                break;
            case TFieldType::Boolean:
                check(worksheet_write_boolean(ws, row, c, f->AsLargeIntAt(record) != 0, nullptr));
                break;
            case TFieldType::Date:
            case TFieldType::DateTime: {
                // Stored as day numbers and zone-less milliseconds: no time zone enters here.
                const qint64 stored = f->AsLargeIntAt(record);
                const bool withTime = p.column->type == TFieldType::DateTime;
                const qint64 ms = withTime ? stored : 0;
                // Floor division puts negative times on the right day. For ms = -1, day is 0 - 1 +
                // 2440588 = 2440587 (1969-12-31) and msOfDay is 86399999, which is 23:59:59.999.
                qint64 day = withTime ? ms / kMsPerDay - (ms % kMsPerDay < 0 ? 1 : 0) + kEpochJulianDay : stored;
                const qint64 msOfDay = withTime ? ms - (day - kEpochJulianDay) * kMsPerDay : 0;
                const QDate date = QDate::fromJulianDay(day);
                if (date.year() < 1900 || date.year() > 9999) { // outside what a spreadsheet date can hold
                    writeText(row, c, f->DisplayTextAt(record));
                    break;
                }
                // The seconds carry the milliseconds as a fraction.
                lxw_datetime when{date.year(),
                                  date.month(),
                                  date.day(),
                                  int(msOfDay / 3600000),
                                  int(msOfDay / 60000 % 60),
                                  double(msOfDay % 60000) / 1000.0};
                check(worksheet_write_datetime(ws, row, c, &when, p.format));
                break;
            }
            case TFieldType::String:
                writeText(row, c, f->AsStringAt(record));
                break;
            case TFieldType::Blob:
                break;
            }
        }
    }

    // A row of summaries (group or footer); false when the view has none of that kind.
    bool writeSummaries(lxw_row_t row, const std::vector<int> &records, bool group)
    {
        // Count writes the number of records, nulls included, in bold. The other kinds need a
        // numeric bound field and skip nulls.
        bool any = false;
        for (size_t i = 0; i < plans.size(); ++i) {
            const Plan &p = plans[i];
            const TSummaryKind kind = group ? p.column->group : p.column->footer;
            if (kind == TSummaryKind::None)
                continue;
            any = true;
            if (kind == TSummaryKind::Count) {
                check(worksheet_write_number(ws, row, lxw_col_t(i), double(records.size()), bold));
                continue;
            }
            if (!p.field || !p.field->IsNumeric())
                continue;
            double sum = 0;
            int count = 0;
            for (int r : records)
                if (!p.field->IsNullAt(r))
                    sum += p.field->AsFloatAt(r), ++count;
            // Any kind other than Sum writes the mean, which is 0 when every value is null.
            const double value = kind == TSummaryKind::Sum ? sum : (count ? sum / count : 0.0);
            check(worksheet_write_number(ws, row, lxw_col_t(i), value, p.format));
        }
        // True as soon as any column has a summary of this kind, even if nothing was written for
        // it.
        return any;
    }

    static constexpr qint64 kMsPerDay = 86400000;
    static constexpr qint64 kEpochJulianDay = 2440588; // 1970-01-01

    const TGridSnapshot &snap;
    lxw_workbook *wb;
    lxw_worksheet *ws;
    const TGridExporter::Progress &prog;
    const std::atomic<bool> *stop;
    qint64 written = 0;
    qint64 total = 0;
    lxw_format *bold = nullptr;
    std::vector<Plan> plans;
    QHash<QString, lxw_format *> formats;
};

} // namespace

// The suffix compares case-insensitively: "a.XLS" becomes "a.xlsx", "a.csv" becomes "a.csv.xlsx",
// and "a.Xlsx" is kept as it is.
QString TGridExporter::XlsxFileName(const QString &fileName)
{
    const QFileInfo info(fileName);
    const QString suffix = info.suffix().toLower();
    if (suffix == u"xlsx")
        return fileName;
    if (suffix == u"xls")
        return fileName.chopped(3) + QStringLiteral("xlsx");
    return fileName + QStringLiteral(".xlsx");
}

QString TGridExporter::ExportToXlsx(const TGridView &view, const QString &fileName)
{
    return ExportToXlsx(view, fileName, Progress());
}

QString TGridExporter::ExportToXlsx(const TGridView &view, const QString &fileName, const Progress &progress)
{
    // The snapshot is taken and written within this one call.
    return Write(*Snapshot(view), fileName, progress);
}

std::shared_ptr<const TGridSnapshot> TGridExporter::Snapshot(const TGridView &view)
{
    auto snap = std::make_shared<TGridSnapshot>();
    const TClientDataSet *data = nullptr;
    for (int c = 0; c < view.ColumnCount(); ++c) {
        const TGridColumn *col = view.Columns(c);
        // Hidden columns are not exported.
        if (!col->Visible())
            continue;
        TGridSnapshot::Column p;
        p.caption = col->Caption();
        p.width = col->Width();
        p.kind = col->Kind();
        p.footer = col->FooterSummary();
        p.group = col->GroupSummary();
        if (const TField *f = col->Field()) {
            // The dataset that gets copied is the one behind the last visible bound column.
            data = f->DataSet();
            p.field = f->Index();
            p.type = f->DataType();
            p.pattern = patternOf(f);
        }
        if (p.kind == TCellKind::ImageCombo) {
            for (const TImageComboItem &item : col->ImageComboItems())
                if (!p.descriptions.contains(comboKey(item.Value))) // the first match wins, as on screen
                    p.descriptions.insert(comboKey(item.Value), item.Description);
            // An invalid value selects the default item, if there is one.
            if (const TImageComboItem *fallback = col->ImageComboItemFor(QVariant()))
                p.defaultDescription = fallback->Description;
        }
        snap->columns.push_back(std::move(p));
    }
    if (data) {
        snap->data = data->ToTable();
        for (int f = 0; f < data->FieldCount(); ++f)
            snap->displayFormats.append(data->Fields(f)->DisplayFormat());
    }
    // Records are the filtered ones, in view order; groups are copied only when the view is
    // grouped.
    snap->records = view.FilteredRecords();
    if (view.Grouped())
        for (int g = 0; g < view.GroupCount(); ++g)
            snap->groups.push_back({view.GroupText(g), view.GroupRecords(g)});
    return snap;
}

QString TGridExporter::Write(const TGridSnapshot &snapshot, const QString &fileName, const Progress &progress,
                             const std::atomic<bool> *cancel)
{
    // The target is absolute and always ends in .xlsx.
    const QString target = XlsxFileName(QFileInfo(fileName).absoluteFilePath());
    const auto fail = [&](const QString &why) {
        return platform::Exception(
            QStringLiteral("\"%1\" dosyası kaydedilemedi: %2").arg(QDir::toNativeSeparators(target), why));
    };
    // A private dataset over the copied rows gives the writer the fields' own conversions.
    TClientDataSet data;
    if (snapshot.data.columnCount() > 0)
        data.LoadFromTable(snapshot.data);
    // Display formats are applied again on the private dataset, up to the shorter of the two
    // lists.
    for (int f = 0; f < data.FieldCount() && f < snapshot.displayFormats.size(); ++f)
        data.Fields(f)->SetDisplayFormat(snapshot.displayFormats.at(f));

    const QFileInfo targetInfo(target);
    // A directory with the target's name fails the export before anything is written.
    if (targetInfo.exists() && !targetInfo.isFile())
        throw fail(QStringLiteral("aynı adda bir klasör var"));

    // Reserve a name beside the target; the workbook is written there and renamed at the end.
    QTemporaryFile reserve(targetInfo.absolutePath() + QStringLiteral("/.") + targetInfo.completeBaseName() +
                           QStringLiteral("-XXXXXX.xlsx"));
    // The reserved file must survive close(), because the workbook opens it again by name. It sits
    // in the target's directory so the final rename stays on one file system.
    reserve.setAutoRemove(false);
    if (!reserve.open())
        throw fail(reserve.errorString());
    const QString temp = reserve.fileName();
    reserve.close();
    const auto removeTemp = [&] { QFile::remove(temp); };

    lxw_workbook_options options{};
    // Constant-memory mode takes rows in ascending order, which Writer keeps.
    options.constant_memory = LXW_TRUE;
    lxw_workbook *wb = workbook_new_opt(QFile::encodeName(temp).constData(), &options);
    if (!wb) {
        removeTemp();
        throw fail(QStringLiteral("çalışma kitabı oluşturulamadı"));
    }
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Sayfa1");
    // Writer holds references to the snapshot, the dataset and progress, all of which outlive it.
    Writer writer(snapshot, data, wb, ws, progress, cancel);
    try {
        writer.run();
    } catch (const Cancelled &) {
        workbook_close(wb);
        removeTemp();
        return {};
    } catch (...) {
        workbook_close(wb);
        removeTemp();
        throw;
    }
    const lxw_error closed = workbook_close(wb);
    // Writer's first error takes precedence over the result of closing.
    const lxw_error error = writer.error != LXW_NO_ERROR ? writer.error : closed;
    if (error != LXW_NO_ERROR) {
        removeTemp();
        throw fail(QString::fromUtf8(lxw_strerror(error)));
    }
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0) {
        // The errno text is read before removeTemp can change errno.
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        removeTemp();
        throw fail(why);
    }
    // Returns the path actually written, whose suffix may differ from fileName.
    return target;
}
