// Figures for the stock list at its largest: a 50,000 x 35 stock-like table (decoded
// beforehand), loaded into a client dataset and shown in a grid view.
//   QT_QPA_PLATFORM=offscreen ./bench_grid
#include "../olcum.h"

#include <clientdataset.h>
#include <datasource.h>
#include <gridexporter.h>
#include <gridview.h>
#include <table.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Row count of the large table, also the range of record numbers that postOne picks from.
constexpr int kRows = 50000;

// Resident set in KiB from the VmRSS line, so "VmRSS:   123456 kB" gives 123456. Returns -1 when
// the file cannot be opened or the line is missing. Callers divide the difference of two readings
// by 1024 to get MB.
long rssKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Column layout of the stock search result: codes and names, prices, flags, counters.
wire::Table stockTable(int rows = kRows)
{
    using wire::ColumnType;
    struct Def {
        const char *name;
        ColumnType type;
    };
    const std::vector<Def> defs{
        {"DURUM", ColumnType::Int32},        {"OEM1", ColumnType::String},       {"OEM2", ColumnType::String},
        {"OEM3", ColumnType::String},        {"BARKOD", ColumnType::String},     {"FINISHKOD", ColumnType::String},
        {"ARAMA", ColumnType::String},       {"ADI", ColumnType::String},        {"OEM4", ColumnType::String},
        {"STOK_STOKNO", ColumnType::Int32},  {"URETICIKODU", ColumnType::String}, {"RESIM", ColumnType::Int32},
        {"BARKOD_BARKODNO", ColumnType::Int32}, {"DIGERADI", ColumnType::String}, {"DPKOD", ColumnType::String},
        {"OEMNO", ColumnType::String},       {"BIRIM", ColumnType::String},      {"MARKA", ColumnType::String},
        {"MODEL", ColumnType::String},       {"ANAGRUP", ColumnType::String},    {"OZELKOD", ColumnType::String},
        {"KALAN", ColumnType::Double},       {"PKOD", ColumnType::String},       {"KDV", ColumnType::Double},
        {"ALINANSIPARIS", ColumnType::Double}, {"VERILENSIPARIS", ColumnType::Double},
        {"LISTEFIYAT1", ColumnType::Double}, {"KAMPFIYAT", ColumnType::Double},  {"FIYAT", ColumnType::Double},
        {"Y", ColumnType::Int32},            {"K", ColumnType::Int32},           {"INDIRIMYAZI", ColumnType::String},
        {"NETFIYAT", ColumnType::Double},    {"KDVDAHIL", ColumnType::Double},   {"GUNCELLEME", ColumnType::DateTime},
    };
    const QStringList brands{"BOSCH", "VALEO", "SACHS", "MAHLE", "FEBİ", "LEMFÖRDER", "GATES", "NGK"};
    std::vector<wire::ColumnData> columns(defs.size());
    for (size_t c = 0; c < defs.size(); ++c) {
        wire::ColumnData &d = columns[c];
        d.info = {QString::fromLatin1(defs[c].name), defs[c].type, 50, true};
        // No cell is null. Each column fills only the vector its type uses, with exactly rows
        // values.
        d.nulls.assign(size_t(rows), false);
        switch (defs[c].type) {
        case ColumnType::String:
            d.texts.reserve(size_t(rows));
            for (int r = 0; r < rows; ++r) {
                // The char pointer is compared by content with the literal. ADI and DIGERADI get a
                // long Turkish name carrying the row number, MARKA cycles through the eight
                // brands, and the other text columns get a spread-out number.
                if (defs[c].name == QByteArrayLiteral("ADI") || defs[c].name == QByteArrayLiteral("DIGERADI"))
                    d.texts.push_back(QStringLiteral("ÖN FREN BALATASI SAĞ-SOL TAKIM %1 ŞANZIMAN").arg(r));
                else if (defs[c].name == QByteArrayLiteral("MARKA"))
                    d.texts.push_back(brands[r % brands.size()]);
                else
                    d.texts.push_back(QStringLiteral("%1-%2").arg(c).arg(r * 7919 % 1000003));
            }
            break;
        case ColumnType::Double:
            d.reals.reserve(size_t(rows));
            for (int r = 0; r < rows; ++r)
                d.reals.push_back((r * 37 % 100000) / 100.0 + c);
            break;
        default:
            d.ints.reserve(size_t(rows));
            for (int r = 0; r < rows; ++r)
                d.ints.push_back(defs[c].type == ColumnType::DateTime ? 1765400000000LL + r * 60000LL
                                 : defs[c].name == QByteArrayLiteral("DURUM") ? r % 6
                                                                               : r);
        }
    }
    wire::Table t;
    t.adoptColumns(std::move(columns), rows);
    return t;
}

// typeid matches the exact dynamic type, so only plain TFloatField fields get the money format,
// and subclasses do not.
void setMoneyFormats(TClientDataSet &ds)
{
    for (int i = 0; i < ds.FieldCount(); ++i)
        if (typeid(*ds.Fields(i)) == typeid(TFloatField))
            ds.Fields(i)->SetDisplayFormat(QStringLiteral("#,###,##0.00"));
}

// The stock list's continuation after a search of `rows` rows, as the tab load runs it: the
// answer replaces the dataset while the view is detached, display formats, the view
// attached again; then the first paint and the best fit of every column.
void stockListLoad(int rows, int runs)
{
    // The source is built once, outside all timing, and each run copies it.
    const wire::Table source = stockTable(rows);
    TClientDataSet ds;
    TDataSource dataSource(&ds);
    // The data is loaded before the view's columns are made, so FieldNames already lists all 35
    // columns.
    ds.LoadFromTable(source);
    TGridView view;
    for (const QString &name : ds.FieldNames())
        view.CreateColumn(name)->SetWidth(90);
    view.ColumnByFieldName("DURUM")->SetKind(TCellKind::ImageCombo);
    view.SetReadOnly(true);
    view.SetIncrementalSearch(true);
    view.SetHeaderFilter(true);
    view.SetHeaderHeight(40);
    view.SetDataRowHeight(40);
    view.resize(1600, 560);
    // The view is attached, shown and given one event pass, so layout and window creation fall
    // outside the runs.
    view.SetDataSource(&dataSource);
    view.show();
    QApplication::processEvents();

    std::vector<double> fill, paint, fit, total, cpu;
    for (int i = 0; i < runs + 1; ++i) {
        // Copying the source, detaching and BeginUpdate all happen before the timer starts. Moving
        // the copy lets LoadFromTable take its data.
        wire::Table answer = source;
        view.SetDataSource(nullptr);
        view.BeginUpdate();
        QElapsedTimer t;
        t.start();
        const double cpu0 = olcum::threadCpuMs();
        ds.DisableControls();
        ds.LoadFromTable(std::move(answer));
        setMoneyFormats(ds);
        ds.EnableControls();
        view.SetDataSource(&dataSource);
        view.EndUpdate();
        // The three readings come from one running timer. Readings of 8, 12 and 15 ms give fill 8,
        // paint 4, fit 3 and a total of 15.
        const qint64 filled = t.nsecsElapsed();
        // repaint paints synchronously, so the paint is complete when the reading is taken.
        view.TableView()->viewport()->repaint();
        const qint64 painted = t.nsecsElapsed();
        view.ApplyBestFit();
        const qint64 fitted = t.nsecsElapsed();
        const double cpuMs = olcum::threadCpuMs() - cpu0;
        if (i == 0)
            continue; // warm-up: fonts, glyph caches
        fill.push_back(filled / 1e6);
        paint.push_back((painted - filled) / 1e6);
        fit.push_back((fitted - painted) / 1e6);
        total.push_back(fitted / 1e6);
        cpu.push_back(cpuMs);
    }
    // Each median is taken on its own, so f + p + b need not equal all.
    const double f = olcum::ozet(fill).median, p = olcum::ozet(paint).median, b = olcum::ozet(fit).median,
                 all = olcum::ozet(total).median, c = olcum::ozet(cpu).median;
    std::printf("stock list, %d rows: fill + formats + attach %.2f ms, first paint %.2f ms, best fit %.2f ms; "
                "together %.2f ms, %.2f ms of the thread's CPU (median of %d, target <= 20 ms)\n",
                rows, f, p, b, all, c, runs);
    headline(qPrintable(QStringLiteral("stock list load, %1 rows (target 20 ms)").arg(rows)),
             "%.1f ms (CPU %.1f): fill %.1f, paint %.1f, fit %.1f", all, c, f, p, b);
}

// Median and best of n runs, in milliseconds.
void report(const char *what, int n, const std::function<void()> &setup, const std::function<void()> &run,
            double target)
{
    // setup runs before the timer starts, so only run is timed. Every caller passes n of at least
    // 1, so ms is never empty.
    std::vector<double> ms;
    for (int i = 0; i < n; ++i) {
        if (setup)
            setup();
        QElapsedTimer t;
        t.start();
        run();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    // The median is element n/2 of the sorted times, index 2 of 5 runs. With a single run, median
    // and best are the same run.
    std::printf("%-42s median %8.2f ms  best %8.2f ms", what, ms[ms.size() / 2], ms.front());
    // A target of 0 prints no target.
    if (target > 0)
        std::printf("  (target <= %g ms)", target);
    std::printf("  %d runs\n", n);
}

} // namespace

int main(int argc, char **argv)
{
    // Offscreen is only the default. A platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Default-constructed QLocale objects from here on use Turkish rules.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));

    // With --stock-list, only the 10,000-row load is measured.
    if (app.arguments().contains(QStringLiteral("--stock-list"))) {
        stockListLoad(10000, 9);
        return 0;
    }
    // Baseline taken before any table exists, so later readings show growth over the empty
    // process.
    const long emptyRss = rssKiB();
    {
        // This dataset lives only in this block, and the generated table is a temporary gone after
        // LoadFromTable, so the reading holds the dataset.
        TClientDataSet ds;
        ds.LoadFromTable(stockTable());
        for (int i = 0; i < ds.FieldCount(); ++i)
            if (typeid(*ds.Fields(i)) == typeid(TFloatField))
                ds.Fields(i)->SetDisplayFormat(QStringLiteral("#,###,##0.00"));
        const long loadedRss = rssKiB();
        std::printf("dataset memory (%d x %d)                  %8.1f MB above the empty process (target <= 120 MB)\n",
                    ds.RecordCount(), ds.FieldCount(), (loadedRss - emptyRss) / 1024.0);
    }

    stockListLoad(10000, 9);
    const wire::Table source = stockTable();
    wire::Table table;
    TClientDataSet ds;
    // The fresh dataset is made in setup, so its construction is not timed.
    std::unique_ptr<TClientDataSet> fresh;
    report("LoadFromTable into an empty dataset", 5,
           [&] {
               table = source;
               fresh = std::make_unique<TClientDataSet>();
           },
           [&] { fresh->LoadFromTable(std::move(table)); }, 150);
    // Freed here so it holds no memory during the rest of the benchmark.
    fresh.reset();
    // The copy is made in setup and moved in during the run. The first of the 9 runs fills an
    // empty ds; the rest replace 50,000 rows.
    report("LoadFromTable replacing 50,000 rows", 9, [&] { table = source; }, [&] { ds.LoadFromTable(std::move(table)); },
           150);
    // The source is only read, not consumed, so no setup is needed.
    report("CopyFromReader (copied)", 5, nullptr, [&] { ds.CopyFromReader(source); }, 150);
    // Same formats as setMoneyFormats, applied after the last load into ds.
    for (int i = 0; i < ds.FieldCount(); ++i)
        if (typeid(*ds.Fields(i)) == typeid(TFloatField))
            ds.Fields(i)->SetDisplayFormat(QStringLiteral("#,###,##0.00"));

    TDataSource dataSource(&ds);
    TGridView view;
    for (const QString &name : ds.FieldNames())
        view.CreateColumn(name)->SetWidth(90);
    view.ColumnByFieldName("DURUM")->SetKind(TCellKind::ImageCombo);
    view.ColumnByFieldName("ADI")->SetKind(TCellKind::Label);
    view.SetDataRowHeight(60);
    view.SetHeaderHeight(40);
    view.SetFooterVisible(true);
    view.ColumnByFieldName("OEM1")->SetFooterSummary(TSummaryKind::Count);
    view.resize(1600, 900);
    view.show();
    QApplication::processEvents();

    // Each run detaches in setup, then times attaching plus grab, which renders the whole widget.
    report("attach + first paint", 5, [&] { view.SetDataSource(nullptr); },
           [&] {
               view.SetDataSource(&dataSource);
               view.grab();
           },
           50);
    QScrollBar *bar = view.TableView()->verticalScrollBar();
    int step = 0;
    report("one scroll step + repaint of the rows", 21, nullptr,
           [&] {
               // The extra 0, 1 or 2 in turn makes each step a slightly different distance.
               // Grabbing the viewport forces the rows to be painted.
               bar->setValue(bar->value() + bar->singleStep() + (step++ % 3));
               view.TableView()->viewport()->grab();
           },
           16);
    report("ApplyBestFit (35 columns, sampled rows)", 5, nullptr, [&] { view.ApplyBestFit(); }, 100);
    TGridColumn *price = view.ColumnByFieldName("KDVDAHIL");
    // The sum summary is set in setup, before each timed FooterText read.
    report("footer sum over 50,000 rows", 9, [&] { price->SetFooterSummary(TSummaryKind::Sum); },
           [&] { (void)view.FooterText(price); }, 10);
    std::printf("footer sum text: %s\n", qPrintable(view.FooterText(price)));
    // The header's signal is emitted directly, standing in for a click on the KDVDAHIL column.
    report("sort by a float column (header click)", 3, nullptr,
           [&] { view.TableView()->horizontalHeader()->sectionClicked(price->Index()); }, 0);
    // A local change of one record in the sorted list: a value the row shows, and the sort
    // key, which moves the row from one end of the list to the other.
    int edit = 0;
    // The record number is 1 + (edit × 7919) % 50000, so 1, 7920, 15839 and on. processEvents lets
    // the view handle the post within the timing.
    const auto postOne = [&](const char *field, const QVariant &value) {
        ds.SetRecNo(1 + (edit++ * 7919) % kRows);
        ds.Edit();
        ds.FieldByName(QString::fromLatin1(field))->SetValue(value);
        ds.Post();
        QApplication::processEvents();
    };
    report(
        "Post of one record, shown value", 21, nullptr, [&] { postOne("ADI", QStringLiteral("DEĞİŞTİ %1").arg(edit)); },
        0);
    // The argument is worked out before postOne increments edit. The value alternates between -1
    // and 1e9, so the record jumps between the two ends of the sort by this column.
    report(
        "Post of one record, its sort key", 21, nullptr, [&] { postOne("KDVDAHIL", edit % 2 ? -1.0 : 1e9); }, 0);
    {
        const QString file = QDir::temp().filePath(QStringLiteral("bench_grid_export.xlsx"));
        // std::clock counts the whole process's CPU time across threads, while the wall time in
        // the report also counts waiting for a core.
        const long before = rssKiB();
        const std::clock_t cpu = std::clock();
        report("spreadsheet export, 50,000 x 35", 1, nullptr, [&] { TGridExporter::ExportToXlsx(view, file); }, 0);
        std::printf("export CPU time %.0f ms (wall time above includes waiting for a busy machine)\n",
                    double(std::clock() - cpu) * 1000.0 / CLOCKS_PER_SEC);
        std::printf("export file %.1f MB, process grew by %.1f MB\n", QFileInfo(file).size() / 1048576.0,
                    (rssKiB() - before) / 1024.0);
        // The file is removed after its size has been read.
        QFile::remove(file);
    }
    // Final growth over the empty process, with the 50,000-row dataset and the view still alive.
    std::printf("process memory with the view attached        %8.1f MB above the empty process\n",
                (rssKiB() - emptyRss) / 1024.0);
    return 0;
}
