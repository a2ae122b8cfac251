// Spreadsheet export read back from the written workbook: captions, column order and
// visibility, native types with their number formats, Turkish text, groups expanded, and
// failures that leave no file behind.
#include "tablebuilder.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <atomic>
#include <clientdataset.h>
#include <datasource.h>
#include <exception.h>
#include <gridexporter.h>
#include <gridview.h>
#include <memory>
#include <testmain.h>
#include <thread>

using wire::ColumnType;

namespace {

// Turkish dotted and dotless letters sit alongside XML-special characters and quotes, so the round
// trip checks escaping and encoding in one value.
const QString kTurkish = QStringLiteral("Çağrı Şişe İğne ışık ÖĞÜ <&> \"tırnak\"");

// Runs the external unzip tool with -p, which streams a single entry to standard output; a run
// longer than ten seconds, a non-zero exit or a missing entry all give an empty array.
QByteArray unzipEntry(const QString &file, const QString &entry)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, entry});
    if (!unzip.waitForFinished(10000) || unzip.exitCode() != 0)
        return {};
    return unzip.readAllStandardOutput();
}

struct Cell {
    QString type; // "s" shared string, "b" boolean, "" number
    // This is an index into cellXfs, and it is 0 when the cell has no s attribute, because toInt
    // of an empty value gives 0.
    int style = 0;
    QString value;
};

// The parts of a workbook the tests look at.
struct Workbook {
    QMap<QString, Cell> cells; // "A1" -> cell
    // The shared string table in document order, indexed by the value of an "s" cell.
    QStringList strings;
    QList<int> xfFormats; // cell style -> number format id
    // Holds only custom number formats, keyed by id; built-in ids have no entry, so format()
    // returns an empty string for them.
    QMap<int, QString> formats;

    // Only sheet1, the shared strings and the styles are read; the load fails only for an empty or
    // malformed sheet, while missing strings or styles just leave those tables empty.
    bool load(const QString &file)
    {
        const QByteArray sheet = unzipEntry(file, QStringLiteral("xl/worksheets/sheet1.xml"));
        if (sheet.isEmpty())
            return false;
        QXmlStreamReader x(sheet);
        // A value element is a child of its c element, so ref carries the current cell's address
        // down to the v or t element read after it.
        QString ref;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == u"c") {
                ref = x.attributes().value("r").toString();
                cells[ref] = {x.attributes().value("t").toString(), x.attributes().value("s").toInt(), {}};
            } else if (x.isStartElement() && (x.name() == u"v" || x.name() == u"t")) {
                cells[ref].value = x.readElementText(); // a value, or inline text
            }
        }
        QXmlStreamReader s(unzipEntry(file, QStringLiteral("xl/sharedStrings.xml")));
        while (!s.atEnd()) {
            s.readNext();
            if (s.isStartElement() && s.name() == u"si")
                strings << QString();
            else if (s.isStartElement() && s.name() == u"t")
                strings.last() += s.readElementText();
        }
        QXmlStreamReader st(unzipEntry(file, QStringLiteral("xl/styles.xml")));
        // Only xf elements inside cellXfs are counted, because other xf lists in the file would
        // shift the style indices.
        bool inXfs = false;
        while (!st.atEnd()) {
            st.readNext();
            if (st.isStartElement() && st.name() == u"numFmt")
                formats[st.attributes().value("numFmtId").toInt()] = st.attributes().value("formatCode").toString();
            else if (st.isStartElement() && st.name() == u"cellXfs")
                inXfs = true;
            else if (st.isEndElement() && st.name() == u"cellXfs")
                inXfs = false;
            else if (inXfs && st.isStartElement() && st.name() == u"xf")
                xfFormats << st.attributes().value("numFmtId").toInt();
        }
        return !x.hasError();
    }
    bool isText(const QString &ref) const
    {
        const QString type = cells.value(ref).type;
        // Text can be stored as a shared, inline or formula string; a number cell has no t
        // attribute at all.
        return type == u"s" || type == u"inlineStr" || type == u"str";
    }
    QString text(const QString &ref) const
    {
        const Cell c = cells.value(ref);
        // For type "s" with value "3", for example, this returns the fourth shared string.
        return c.type == u"s" ? strings.value(c.value.toInt()) : c.value;
    }
    // Follows the chain from the cell's style index to its numFmtId and then to the format code.
    QString format(const QString &ref) const { return formats.value(xfFormats.value(cells.value(ref).style)); }
};

struct Fixture {
    TClientDataSet ds;
    // Declared after ds so that ds already exists when the source is built from it.
    TDataSource source{&ds};
    std::unique_ptr<TGridView> view = std::make_unique<TGridView>();

    Fixture()
    {
        ds.LoadFromTable(
            makeTable({{"NO", ColumnType::Int32},
                       {"ADI", ColumnType::String},
                       {"FIYAT", ColumnType::Double},
                       {"BAKIYE", ColumnType::Currency},
                       {"TARIH", ColumnType::Date},
                       {"DURUM", ColumnType::Int32},
                       {"SATICI", ColumnType::String}},
                      {{1, kTurkish, 1234.5, -3.0, QDate(2026, 1, 31), 1, QStringLiteral("AYŞE")},
                       {2, QStringLiteral("Yağ"), QVariant(), 10.0, QVariant(), 7, QStringLiteral("AHMET")},
                       {3, QStringLiteral("Balata"), 5.0, 0.0, QDate(2025, 12, 1), 1, QStringLiteral("AYŞE")}}));
        // These display formats are what the export turns into spreadsheet number formats.
        ds.FieldByName("FIYAT")->SetDisplayFormat("#,###,##0.00");
        ds.FieldByName("BAKIYE")->SetDisplayFormat(",0.00 TL;-,0.00 TL");
        view->SetDataSource(&source);
        // NO is hidden, so the first visible column, ADI, lands in column A.
        view->CreateColumn("NO")->Hide();
        view->CreateColumn("ADI", QStringLiteral("Açıklama"));
        view->CreateColumn("FIYAT", QStringLiteral("Fiyat"))->SetFooterSummary(TSummaryKind::Sum);
        view->CreateColumn("BAKIYE", QStringLiteral("Bakiye"));
        view->CreateColumn("TARIH", QStringLiteral("Tarih"));
        TGridColumn *durum = view->CreateColumn("DURUM", QStringLiteral("Durum"));
        durum->SetKind(TCellKind::ImageCombo);
        // Only value 1 has an item, so the row whose DURUM is 7 has no description to show.
        durum->AddImageComboItem(1, QIcon(), QStringLiteral("Var"));
        view->CreateColumn("SATICI", QStringLiteral("Satıcı"));
        // No field of this name exists in the data, yet the column still gets its header.
        view->CreateColumn("SUNUCUDA_YOK", QStringLiteral("Eksik"));
    }
};

} // namespace

class TestGridExporter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTrip()
    {
        QTemporaryDir dir;
        Fixture f;
        // The .xls extension becomes .xlsx, and the returned path names the file that was actually
        // written.
        const QString written = TGridExporter::ExportToXlsx(*f.view, dir.filePath(QStringLiteral("liste.xls")));
        QCOMPARE(written, dir.filePath(QStringLiteral("liste.xlsx")));
        // Only the final file remains in the folder, with no temporary or hidden file next to it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"liste.xlsx"});

        Workbook wb;
        QVERIFY(wb.load(written));
        // Header row: visible columns in view order with their captions.
        const QStringList header{wb.text("A1"), wb.text("B1"), wb.text("C1"), wb.text("D1"),
                                 wb.text("E1"), wb.text("F1"), wb.text("G1")};
        QCOMPARE(header, (QStringList{"Açıklama", "Fiyat", "Bakiye", "Tarih", "Durum", "Satıcı", "Eksik"}));
        // There are seven header cells and no H1: the column without a field is exported, while
        // the hidden NO is not.
        QVERIFY(!wb.cells.contains("H1"));

        QVERIFY(wb.isText("A2"));
        QCOMPARE(wb.text("A2"), kTurkish);
        QVERIFY(!wb.isText("B2")); // a number, not text
        QCOMPARE(wb.cells["B2"].type, QString());
        QCOMPARE(wb.cells["B2"].value.toDouble(), 1234.5);
        // The grouped display format comes out as a spreadsheet format code.
        QCOMPARE(wb.format("B2"), QStringLiteral("#,##0.00"));
        QCOMPARE(wb.cells["C2"].value.toDouble(), -3.0);
        // The sectioned format is translated, with " TL" and the minus sign written as quoted
        // literals.
        QCOMPARE(wb.format("C2"), QStringLiteral("#,##0.00\" TL\";\"-\"#,##0.00\" TL\""));
        // A date is written as a day serial counted from the spreadsheet epoch, which this line
        // computes with QDate.
        const int serial = int(QDate(1899, 12, 30).daysTo(QDate(2026, 1, 31)));
        QCOMPARE(wb.cells["D2"].value.toDouble(), double(serial)); // a date, as a date serial
        QCOMPARE(wb.format("D2"), QStringLiteral("dd.mm.yyyy"));
        QCOMPARE(wb.text("E2"), QStringLiteral("Var")); // icon column: its description
        QCOMPARE(wb.text("F2"), QStringLiteral("AYŞE"));
        QVERIFY(wb.cells["B3"].value.isEmpty()); // null stays empty
        QVERIFY(wb.cells["D3"].value.isEmpty());
        QCOMPARE(wb.cells["E3"].value.toDouble(), 7.0);    // no item: the value itself
        // Row 5 follows the header and the three data rows; the footer sum is 1234.5 + 5.0 =
        // 1239.5, and the null price adds nothing.
        QCOMPARE(wb.cells["B5"].value.toDouble(), 1239.5); // footer sum
    }

    void exportFollowsFilterAndExpandsGroups()
    {
        QTemporaryDir dir;
        Fixture f;
        TGridColumn *satici = f.view->ColumnByFieldName("SATICI");
        satici->SetVisible(false);
        // Grouping on a column that is hidden still groups the rows, and each group row names that
        // column's caption.
        satici->SetGroupIndex(0);
        f.view->ColumnByFieldName("FIYAT")->SetGroupSummary(TSummaryKind::Sum);
        // The groups are collapsed, yet the export below still writes every data row under them.
        f.view->CollapseAll();
        const QString written = TGridExporter::ExportToXlsx(*f.view, dir.filePath(QStringLiteral("gruplu")));
        QCOMPARE(written, dir.filePath(QStringLiteral("gruplu.xlsx")));
        Workbook wb;
        QVERIFY(wb.load(written));
        // AHMET's only price is null, so his group sum shows 0,00.
        QCOMPARE(wb.text("A2"), QStringLiteral("Satıcı : AHMET (Fiyat Toplam = 0,00)"));
        QCOMPARE(wb.text("A3"), QStringLiteral("Yağ"));
        QCOMPARE(wb.text("A5"), QStringLiteral("Satıcı : AYŞE (Fiyat Toplam = 1.239,50)"));
        QCOMPARE(wb.text("A6"), kTurkish);
        QCOMPARE(wb.text("A7"), QStringLiteral("Balata"));
        // Row 8 is the AYŞE group footer, under her rows 6 and 7: 1234.5 + 5.0.
        QCOMPARE(wb.cells["B8"].value.toDouble(), 1239.5); // group sum of AYŞE

        f.view->ColumnByFieldName("SATICI")->SetGroupIndex(-1);
        f.view->SetFilterValues(f.view->ColumnByFieldName("ADI"), {QStringLiteral("Balata")});
        Workbook filtered;
        // Exporting to the same path replaces the earlier workbook.
        QVERIFY(filtered.load(TGridExporter::ExportToXlsx(*f.view, written))); // overwrites
        QCOMPARE(filtered.text("A2"), QStringLiteral("Balata"));
        // Only the Balata row passes the filter, so column A holds nothing below it.
        QVERIFY(!filtered.cells.contains("A3"));
    }

    void progressCountsWrittenRows()
    {
        // Enough rows for the in-between reports; the first says 0 of all, the last all of
        // all, and the counts never go back.
        QTemporaryDir dir;
        TClientDataSet ds;
        wire::Table t = makeTable({{"NO", ColumnType::Int32}}, {});
        for (int i = 0; i < 1000; ++i)
            t.setInt(t.appendRow(), 0, i);
        ds.LoadFromTable(t);
        TDataSource source(&ds);
        TGridView view;
        view.SetDataSource(&source);
        view.CreateColumn("NO");
        QList<QPair<qint64, qint64>> reports;
        // The callback receives the number of rows written so far and the total.
        TGridExporter::ExportToXlsx(view, dir.filePath(QStringLiteral("n.xlsx")), [&](qint64 written, qint64 total) {
            reports.append({written, total});
        });
        QVERIFY(reports.size() > 3);
        QCOMPARE(reports.first(), (QPair<qint64, qint64>(0, 1000)));
        QCOMPARE(reports.last(), (QPair<qint64, qint64>(1000, 1000)));
        for (qsizetype i = 1; i < reports.size(); ++i)
            QVERIFY(reports[i].first >= reports[i - 1].first);
        Workbook wb;
        QVERIFY(wb.load(dir.filePath(QStringLiteral("n.xlsx"))));
        // A1001 is the last of the 1000 data rows under the header, and it holds 999.
        QCOMPARE(wb.cells["A1001"].value.toDouble(), 999.0);
    }

    void snapshotIsWrittenOnAnotherThreadAfterTheGridChanged()
    {
        // The background export works from the copy: emptying the dataset afterwards (a
        // reload) changes nothing in the file, and the writing thread never touches the view.
        QTemporaryDir dir;
        TClientDataSet ds;
        wire::Table t = makeTable({{"NO", ColumnType::Int32}, {"AD", ColumnType::String}}, {});
        for (int i = 0; i < 600; ++i) {
            const int r = t.appendRow();
            t.setInt(r, 0, i);
            t.setText(r, 1, QStringLiteral("Satır %1").arg(i));
        }
        ds.LoadFromTable(t);
        TDataSource source(&ds);
        TGridView view;
        view.SetDataSource(&source);
        view.CreateColumn("AD", "Ad");
        view.CreateColumn("NO", "No")->SetFooterSummary(TSummaryKind::Sum);
        // Snapshot copies the rows and columns on this thread, and Write then needs only that
        // copy.
        const auto snapshot = TGridExporter::Snapshot(view);
        // The dataset is emptied before writing, so any row the file holds must have come from the
        // snapshot.
        ds.EmptyDataSet();
        QString written;
        std::thread writer(
            [&] { written = TGridExporter::Write(*snapshot, dir.filePath(QStringLiteral("arka")), {}); });
        writer.join();
        Workbook wb;
        QVERIFY(wb.load(written));
        QCOMPARE(wb.text("A1"), QStringLiteral("Ad"));
        QCOMPARE(wb.text("A601"), QStringLiteral("Satır 599"));
        QCOMPARE(wb.cells["B601"].value.toDouble(), 599.0);
        // The footer sums 0 to 599, which is 599 * 600 / 2 = 179700.
        QCOMPARE(wb.cells["B602"].value.toDouble(), 599.0 * 600 / 2);
    }

    void cancelledWriteLeavesNothing()
    {
        QTemporaryDir dir;
        TClientDataSet ds;
        wire::Table t = makeTable({{"NO", ColumnType::Int32}}, {});
        for (int i = 0; i < 2000; ++i)
            t.setInt(t.appendRow(), 0, i);
        ds.LoadFromTable(t);
        TDataSource source(&ds);
        TGridView view;
        view.SetDataSource(&source);
        view.CreateColumn("NO");
        std::atomic<bool> cancel{false};
        qint64 last = 0;
        const QString written = TGridExporter::Write(
            *TGridExporter::Snapshot(view), dir.filePath(QStringLiteral("n.xlsx")),
            [&](qint64 w, qint64) {
                last = w;
                // The flag is raised once 512 rows have been reported, and the writer stops when
                // it sees it.
                if (w >= 512)
                    cancel = true;
            },
            &cancel);
        // A cancelled write returns an empty path and leaves no file behind, not even a partial
        // one.
        QVERIFY(written.isEmpty());
        QVERIFY(last < 2000);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    void unwritableTargetLeavesNothing_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::newRow("missing folder") << "yok/klasor/liste.xlsx";
        QTest::newRow("a folder of that name") << "klasor.xlsx";
    }

    void unwritableTargetLeavesNothing()
    {
        QFETCH(QString, relative);
        QTemporaryDir dir;
        // This folder exists for both rows: in the second it is the target itself, and either way
        // it must be the only entry left afterwards.
        QDir(dir.path()).mkdir(QStringLiteral("klasor.xlsx"));
        Fixture f;
        try {
            TGridExporter::ExportToXlsx(*f.view, dir.filePath(relative));
            QFAIL("no exception");
        } catch (const platform::Exception &e) {
            // The message must say the file could not be saved and mention the xlsx name.
            QVERIFY2(e.Message().contains(u"kaydedilemedi"), qPrintable(e.Message()));
            QVERIFY2(e.Message().contains(u"xlsx"), qPrintable(e.Message()));
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"klasor.xlsx"});
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("expected");
        QTest::newRow("xls") << "/tmp/a.xls"
                             << "/tmp/a.xlsx";
        QTest::newRow("XLS") << "/tmp/a.XLS"
                             << "/tmp/a.xlsx";
        QTest::newRow("xlsx kept") << "/tmp/a.xlsx"
                                   << "/tmp/a.xlsx";
        QTest::newRow("none") << "/tmp/a"
                              << "/tmp/a.xlsx";
        // Any other extension is kept and .xlsx is appended, while .xls in any letter case is
        // replaced.
        QTest::newRow("other") << "/tmp/a.txt"
                               << "/tmp/a.txt.xlsx";
    }

    void fileNames()
    {
        QFETCH(QString, given);
        QFETCH(QString, expected);
        QCOMPARE(TGridExporter::XlsxFileName(given), expected);
    }
};

KORVEL_TEST_MAIN(TestGridExporter)
#include "tst_gridexporter.moc"
