// Grid view over a client dataset: column binding and customisation, summaries, header
// filter, incremental search, custom drawing, grouping, detach/attach around worker loads,
// unbound picture rows, changes of single records. Every model runs under
// QAbstractItemModelTester.
#include "tablebuilder.h"

#include <clientdataset.h>
#include <datasource.h>
#include <gridview.h>

#include <testmain.h>

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QHeaderView>
#include <QVBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QTimer>
#include <QPainter>
#include <QSignalSpy>
#include <QTableView>
#include <QThread>

#include <memory>

using wire::ColumnType;

namespace {

// Builds the seven-column, four-record fixture used by every test in this class; record indices 0
// to 3 carry NO 1 to 4, so a test's "record 3" is the row whose NO is 4.
wire::Table salesTable()
{
    // Record 2 has a null FIYAT, so sums, averages, sorting and custom drawing can each be checked
    // against a missing value, and DURUM 9 on that record matches no image-combo item in
    // cellKinds.
    return makeTable({{"NO", ColumnType::Int32},
                      {"ADI", ColumnType::String},
                      {"FIYAT", ColumnType::Double},
                      {"MIKTAR", ColumnType::Int32},
                      {"SATICI", ColumnType::String},
                      {"DURUM", ColumnType::Int32},
                      {"SEC", ColumnType::Int32}},
                     {{1, QStringLiteral("Fren Balatası"), 1234.5, 2, QStringLiteral("AHMET"), 1, 1},
                      {2, QStringLiteral("İğne Yatak"), 5.0, 3, QStringLiteral("AYŞE"), 2, 0},
                      {3, QStringLiteral("ışık"), QVariant(), 10, QStringLiteral("AHMET"), 9, 0},
                      {4, QStringLiteral("Yağ Filtresi"), 100.25, 1, QStringLiteral("AYŞE"), 0, 1}});
}

// Encodes a solid 8×6 image as PNG bytes in memory, so unboundPictureRows can check that the
// decoded picture comes back with exactly that size.
QByteArray pngBytes(const QColor &color)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    // The buffer writes into `bytes`, so the encoded image lands in the array returned below once
    // the save has finished.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Typed characters, Turkish letters included (QTest::keyClicks takes ASCII only).
void typeText(QWidget *w, const QString &text)
{
    // Sends one KeyPress per character with Qt::Key_unknown and the character as the event text,
    // so the receiver has only the text to act on; no key release is sent.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

// A dataset shown through a data source in a view, with the model under the tester.
struct Grid {
    // Members are built in declaration order and destroyed in reverse, so the dataset outlives the
    // data source and the view, and the tester is destroyed before the view whose model it
    // watches.
    TClientDataSet ds;
    TDataSource source{&ds};
    // Held by pointer so tests can pass the view as a context object or parent, and a test can
    // take its address through get() for mapping points.
    std::unique_ptr<TGridView> view = std::make_unique<TGridView>();
    std::unique_ptr<QAbstractItemModelTester> tester;

    // With attach false the view starts without a data source, so a test can show the empty state
    // first and attach it later.
    explicit Grid(bool attach = true)
    {
        ds.LoadFromTable(salesTable());
        // The display format makes FIYAT show with grouping and two decimals; for example 1234.5
        // shows as "1.234,50" in the assertions.
        ds.FieldByName("FIYAT")->SetDisplayFormat("#,###,##0.00");
        // The tester is created before the data source is attached, so the model's reset on
        // attaching is already checked; QtTest mode turns any broken model rule into a failure of
        // the running test.
        tester = std::make_unique<QAbstractItemModelTester>(view->Model(),
                                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
        view->resize(800, 300);
        if (attach)
            view->SetDataSource(&source);
    }
    // Looks a column up by its field name, so tests can stay independent of column order.
    TGridColumn *col(const char *field) { return view->ColumnByFieldName(QString::fromUtf8(field)); }
    // Lists, for each shown row, the record it displays; the list shows sort order, filtering and
    // group rows, which report -1.
    QList<int> shownRecords() const
    {
        QList<int> out;
        for (int r = 0; r < view->RowCount(); ++r)
            out << view->RecordIndex(r);
        return out;
    }
    // Five bound columns in a fixed order, giving indices NO 0, ADI 1, FIYAT 2, MIKTAR 3 and
    // SATICI 4 that tests later rely on, such as hiding column 3 or clicking header section 3.
    void createColumns()
    {
        // No caption is passed here, so the header falls back to the field name "NO".
        view->CreateColumn("NO");
        view->CreateColumn("ADI", QStringLiteral("Açıklama"));
        view->CreateColumn("FIYAT", QStringLiteral("Fiyat"));
        view->CreateColumn("MIKTAR", QStringLiteral("Miktar"));
        view->CreateColumn("SATICI", QStringLiteral("Satıcı"));
    }
};

// Everything the rows show: per row its record (-1 for group rows) and texts, then the
// groups, the filtered records and the footer.
QStringList shownState(const TGridView &view)
{
    // Gathers everything a rebuild must reproduce, so oneRecordChange can compare the state after
    // an incremental update with the state after a full refresh of the same data.
    QStringList out;
    for (int r = 0; r < view.RowCount(); ++r) {
        // Each row starts with its record index and a "footer" marker, so a group footer and a
        // group header row, both -1, stay distinct.
        QStringList cells{QString::number(view.RecordIndex(r)), view.IsGroupFooterRow(r) ? "footer" : ""};
        for (int c = 0; c < view.ColumnCount(); ++c)
            cells << view.DisplayText(r, view.Columns(c));
        out << cells.join(u'|');
    }
    // Adds each group's text and its records; for the fixture grouped by seller this gives two
    // lines, one with records 0,2 and one with 1,3.
    for (int g = 0; g < view.GroupCount(); ++g) {
        QStringList records;
        for (int r : view.GroupRecords(g))
            records << QString::number(r);
        out << view.GroupText(g) + u'|' + records.join(u',');
    }
    QStringList filtered;
    // The filtered record list goes in as one comma-joined line, followed by the FIYAT footer
    // text, so summary drift also fails the comparison.
    for (int r : view.FilteredRecords())
        filtered << QString::number(r);
    out << filtered.join(u',');
    out << view.FooterText(view.ColumnByFieldName("FIYAT"));
    return out;
}

// What a view knows of a model from its signals alone: a copy of the display texts,
// refreshed only where a signal says something changed.
struct SignalMirror {
    // Keeps a copy of the model's texts that only signals can update, so a missing or wrong change
    // signal leaves it different from a fresh readAll().
    QAbstractItemModel *m;
    // Owns the connections below, so they are dropped when the mirror is destroyed while the model
    // lives on.
    QObject context;
    // Declared after `m`, so the initialiser below can read the model through it.
    QList<QStringList> rows;

    explicit SignalMirror(QAbstractItemModel *model) : m(model), rows(readAll())
    {
        // Reset and layoutChanged may move anything, so the whole copy is read again.
        const auto reload = [this] { rows = readAll(); };
        QObject::connect(m, &QAbstractItemModel::modelReset, &context, reload);
        QObject::connect(m, &QAbstractItemModel::layoutChanged, &context, reload);
        // Re-reads just the cells in the reported rectangle; cells outside it keep their old text,
        // which is what exposes a signal with too small a range.
        QObject::connect(m, &QAbstractItemModel::dataChanged, &context,
                         [this](const QModelIndex &from, const QModelIndex &to) {
                             for (int r = from.row(); r <= to.row(); ++r)
                                 for (int c = from.column(); c <= to.column(); ++c)
                                     rows[r][c] = m->index(r, c).data().toString();
                         });
        // rowsInserted arrives after the rows exist, so their texts can be read at their new
        // positions, in ascending order, keeping the later indices right.
        QObject::connect(m, &QAbstractItemModel::rowsInserted, &context,
                         [this](const QModelIndex &, int first, int last) {
                             for (int r = first; r <= last; ++r)
                                 rows.insert(r, read(r));
                         });
        // Removes the reported span; for first 2 and last 3 this drops two rows.
        QObject::connect(m, &QAbstractItemModel::rowsRemoved, &context,
                         [this](const QModelIndex &, int first, int last) { rows.remove(first, last - first + 1); });
        // Follows the model's move rule, where `before` counts positions in the list before the
        // move.
        QObject::connect(m, &QAbstractItemModel::rowsMoved, &context,
                         [this](const QModelIndex &, int first, int last, const QModelIndex &, int before) {
                             const QList<QStringList> block = rows.mid(first, last - first + 1);
                             rows.remove(first, block.size());
                             // When the target lies after the block, removing the block first
                             // shifts it down by the block size; for rows a,b,c,d with first 0,
                             // last 0 and before 3, removing gives b,c,d and inserting at 2 gives
                             // b,c,a,d.
                             const int at = before > first ? before - int(block.size()) : before;
                             for (int i = 0; i < block.size(); ++i)
                                 rows.insert(at + i, block[i]);
                         });
    }
    // Reads one row's display texts across all current columns.
    QStringList read(int row) const
    {
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c)
            cells << m->index(row, c).data().toString();
        return cells;
    }
    // Reads the whole model afresh; comparing the mirror with this shows whether the signals
    // described every change.
    QList<QStringList> readAll() const
    {
        QList<QStringList> out;
        for (int r = 0; r < m->rowCount(); ++r)
            out << read(r);
        return out;
    }
};

} // namespace

// Each test builds its own grid, so no state passes between tests.
class TestGridView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Binding is by field name; a column whose field is absent from the dataset is kept but has no
    // field and shows empty text.
    void columnsBindByFieldName()
    {
        Grid g;
        g.createColumns();
        TGridColumn *missing = g.view->CreateColumn("SUNUCUDA_YOK", QStringLiteral("Eksik"));
        QAbstractItemModel *m = g.view->Model();

        // Five columns from createColumns plus the unbound one.
        QCOMPARE(m->columnCount(), 6);
        QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("NO")); // field name without caption
        QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Açıklama"));
        // Row 0 is record 0, whose 1234.5 shows with the field's display format.
        QCOMPARE(g.view->DisplayText(0, g.col("FIYAT")), QStringLiteral("1.234,50"));
        QCOMPARE(g.view->DisplayText(2, g.col("FIYAT")), QString()); // null
        QCOMPARE(g.view->DisplayText(0, missing), QString()); // a column the server omits stays empty
        QVERIFY(!missing->Field());
        // A Double field lines up to the right and a String field to the left.
        QVERIFY(g.col("FIYAT")->Alignment() & Qt::AlignRight);
        QVERIFY(g.col("ADI")->Alignment() & Qt::AlignLeft);
        // Value reads the raw field by name for a row: record 1 has MIKTAR 3.
        QCOMPARE(g.view->Value(1, QStringLiteral("MIKTAR")).toInt(), 3);
    }

    // Hide takes a column out of the column chooser, while SetVisible(false) hides it yet keeps it
    // offered.
    void visibilityAndColumnChooser()
    {
        Grid g;
        g.createColumns();
        g.col("NO")->Hide();                              // internal
        g.col("MIKTAR")->SetVisible(false);               // hidden but offered
        QTableView *table = g.view->TableView();
        QVERIFY(table->isColumnHidden(0));
        QVERIFY(table->isColumnHidden(3));
        QVERIFY(!table->isColumnHidden(1));

        // The chooser list is found by its object name, so that name must stay stable.
        g.view->ShowColumnChooser();
        auto *list = g.view->findChild<QListWidget *>(QStringLiteral("ColumnChooserList"));
        QVERIFY(list);
        QStringList offered;
        for (int i = 0; i < list->count(); ++i)
            offered << list->item(i)->text();
        // NO is not offered because Hide made it internal; captions stand for columns, in column
        // order.
        QCOMPARE(offered, (QStringList{"Açıklama", "Fiyat", "Miktar", "Satıcı"}));
        // Entry 2 is MIKTAR, unchecked because it was hidden with SetVisible(false).
        QCOMPARE(list->item(2)->checkState(), Qt::Unchecked);
        // Checking the item alone must reach the column and the table, with no other call.
        list->item(2)->setCheckState(Qt::Checked);       // the user brings "Miktar" back
        QVERIFY(g.col("MIKTAR")->Visible());
        QVERIFY(!table->isColumnHidden(3));

        // Show reverses Hide, including the chooser offer.
        g.col("NO")->Show();
        QVERIFY(g.col("NO")->VisibleForCustomization());
        QVERIFY(!table->isColumnHidden(0));
        // Visibility survives a reload of the dataset.
        g.ds.LoadFromTable(salesTable());
        QVERIFY(!table->isColumnHidden(0));
        g.col("SATICI")->Hide();
        g.ds.LoadFromTable(salesTable());
        QVERIFY(table->isColumnHidden(4));
    }

    // The view is shown so header context menus and mouse clicks reach real header sections.
    void headerMenus()
    {
        Grid g;
        g.createColumns();
        g.col("NO")->Hide();
        g.col("MIKTAR")->SetVisible(false);
        g.view->SetQuickCustomization(true);
        g.view->SetHeaderFilter(true);
        g.view->show();
        QHeaderView *header = g.view->TableView()->horizontalHeader();

        // Picks `entry` in the popup menu that opens next and returns the entries it offered.
        const auto pickInNextMenu = [](const QString &entry) {
            auto offered = std::make_shared<QStringList>();
            // The timer is set before the menu opens; the comparison right after sending the event
            // relies on the menu having been run and closed within that call, so the zero-delay
            // timer fires while the menu is open.
            QTimer::singleShot(0, [offered, entry] {
                auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                QVERIFY(menu);
                for (QAction *a : menu->actions()) {
                    if (a->isSeparator())
                        continue;
                    *offered << a->text() + (a->isChecked() ? QStringLiteral("+") : QString());
                    if (a->text() == entry)
                        menu->setActiveAction(a);
                }
                // Return triggers the active action, which is the entry named `entry` when one
                // matched.
                QTest::keyClick(menu, Qt::Key_Return);
            });
            return offered;
        };

        // Quick customisation: the offered columns, checked when shown.
        auto offered = pickInNextMenu(QStringLiteral("Miktar"));
        // Five pixels into section 1 (ADI) lands inside the header, so the menu is the header's.
        const QPoint inHeader(header->sectionViewportPosition(1) + 5, 5);
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, inHeader, header->viewport()->mapToGlobal(inHeader));
        QApplication::sendEvent(header->viewport(), &menuEvent);
        // NO is absent because it was hidden internally; MIKTAR lacks "+" because
        // SetVisible(false) hid it; the last entry opens the column chooser.
        QCOMPARE(*offered, (QStringList{"Açıklama+", "Fiyat+", "Miktar", "Satıcı+", "Sütun Seçici..."}));
        QVERIFY(g.col("MIKTAR")->Visible());

        // Header filter button: "(Tümü)" and the column's distinct values.
        offered = pickInNextMenu(QStringLiteral("AYŞE"));
        const int satici = g.col("SATICI")->Index();
        // The filter button sits at the right end of the section, five pixels in from its edge.
        const QPoint button(header->sectionViewportPosition(satici) + header->sectionSize(satici) - 5, 5);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, button);
        // Distinct seller values follow "(Tümü)", sorted, without duplicates: four records give
        // two values.
        QCOMPARE(*offered, (QStringList{"(Tümü)", "AHMET", "AYŞE"}));
        // Picking the second seller keeps records 1 and 3.
        QCOMPARE(g.shownRecords(), (QList<int>{1, 3}));
        offered = pickInNextMenu(QStringLiteral("(Tümü)"));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, button);
        // The chosen value now shows as checked; picking "(Tümü)" removes the filter.
        QCOMPARE(*offered, (QStringList{"(Tümü)", "AHMET", "AYŞE+"}));
        QVERIFY(!g.view->Filtered());
    }

    // Each row names a field, a summary kind, an optional seller filter and the expected footer
    // text.
    void footerSummaries_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("expected");
        const int count = int(TSummaryKind::Count), sum = int(TSummaryKind::Sum), avg = int(TSummaryKind::Average);
        QTest::newRow("count") << "ADI" << count << "" << "4";
        // 1234.5 + 5.0 + 100.25 = 1339.75, shown with the field's format as "1.339,75"; the null
        // record is left out.
        QTest::newRow("float sum in display format") << "FIYAT" << sum << "" << "1.339,75";
        // 1339.75 / 3 = 446.583, so the average divides by the three non-null values, not by four.
        QTest::newRow("float average skips nulls") << "FIYAT" << avg << "" << "446,58";
        QTest::newRow("integer sum") << "MIKTAR" << sum << "" << "16";
        // MIKTAR 2 + 3 + 10 + 1 = 16 over four records gives 4.
        QTest::newRow("integer average") << "MIKTAR" << avg << "" << "4";
        // The first seller has records 0 and 2; the sum over them is 1234.5 plus a null, hence
        // "1.234,50".
        QTest::newRow("count after filter") << "ADI" << count << "AHMET" << "2";
        QTest::newRow("sum after filter") << "FIYAT" << sum << "AHMET" << "1.234,50";
    }

    void footerSummaries()
    {
        QFETCH(QString, field);
        QFETCH(int, kind);
        QFETCH(QString, filter);
        QFETCH(QString, expected);
        Grid g;
        g.createColumns();
        g.view->SetFooterVisible(true);
        TGridColumn *c = g.view->ColumnByFieldName(field);
        c->SetFooterSummary(TSummaryKind(kind));
        if (!filter.isEmpty())
            g.view->SetFilterValues(g.col("SATICI"), {filter});
        QCOMPARE(g.view->FooterText(c), expected);
        // Painting is run so the footer drawing code executes; only the absence of failures is
        // checked here.
        g.view->grab(); // the footer paints under its column

        // The footer follows a local change of a record.
        g.ds.Locate("NO", 4);
        g.ds.Edit();
        g.ds.FieldByName("FIYAT")->SetAsFloat(0);
        g.ds.FieldByName("MIKTAR")->SetAsInteger(0);
        g.ds.Post();
        // Only the unfiltered FIYAT sum row has a known new value; the other rows only check that
        // the edit does not break the footer.
        if (field == u"FIYAT" && kind == int(TSummaryKind::Sum) && filter.isEmpty())
            QCOMPARE(g.view->FooterText(c), QStringLiteral("1.239,50"));
    }

    void headerFilterAndClearFilter()
    {
        Grid g;
        g.createColumns();
        g.view->SetHeaderFilter(true);
        // Distinct values come sorted and without duplicates.
        QCOMPARE(g.view->DistinctValues(g.col("SATICI")), (QStringList{"AHMET", "AYŞE"}));

        g.view->SetFilterValues(g.col("SATICI"), {QStringLiteral("AYŞE")});
        QVERIFY(g.view->Filtered());
        QCOMPARE(g.shownRecords(), (QList<int>{1, 3}));
        // Filters on several columns combine: of records 1 and 3 only record 3 has MIKTAR 1.
        g.view->SetFilterValues(g.col("MIKTAR"), {QStringLiteral("1")}); // filters combine
        QCOMPARE(g.shownRecords(), (QList<int>{3}));
        // A reload keeps the filter, as the header still shows it.
        g.ds.LoadFromTable(salesTable());
        QCOMPARE(g.shownRecords(), (QList<int>{3}));

        g.view->ClearFilter();
        QVERIFY(!g.view->Filtered());
        QCOMPARE(g.shownRecords(), (QList<int>{0, 1, 2, 3}));
    }

    // The search runs on the focused column, ADI, and matches the start of the text.
    void incrementalSearch()
    {
        Grid g;
        g.createColumns();
        g.view->SetIncrementalSearch(true);
        g.view->SetFocusedColumn(g.col("ADI"));
        QTableView *table = g.view->TableView();

        // Matching uses Turkish case rules, so "iğ" matches the start of "İğne Yatak", record 1.
        typeText(table, QStringLiteral("iğ")); // Turkish upper case: İĞ
        QCOMPARE(g.view->FocusedRow(), 1);
        QCOMPARE(g.view->IncSearchText(), QStringLiteral("iğ"));
        // A character that matches no row is dropped: the search text and the focus stay as they
        // were.
        typeText(table, QStringLiteral("x"));  // no row continues this way: nothing moves
        QCOMPARE(g.view->FocusedRow(), 1);
        QCOMPARE(g.view->IncSearchText(), QStringLiteral("iğ"));

        // Escape ends the search, so the next typed text starts a new one.
        QTest::keyClick(table, Qt::Key_Escape);
        typeText(table, QStringLiteral("IŞ")); // dotless ı of "ışık"
        QCOMPARE(g.view->FocusedRow(), 2);
        // IncSearch returns false when nothing matches and leaves the focused row alone.
        QVERIFY(!g.view->IncSearch(QStringLiteral("zz")));
        QCOMPARE(g.view->FocusedRow(), 2);
    }

    void customDrawGetsRowState()
    {
        Grid g;
        g.createColumns();
        // One entry per draw call, so the handler's arguments can be checked after painting.
        struct Call {
            int row, record;
            bool selected, even;
            double price;
        };
        QList<Call> calls;
        // An unbound column given only a caption; its cells come entirely from the handler.
        TGridColumn *info = g.view->CreateColumn(QString(), QStringLiteral("Fiyat Bilgisi"));
        info->SetOnCustomDrawCell([&](TCustomDrawCellArgs &args) {
            calls.append({args.Row, args.Record, args.Selected, args.EvenRow, args.AsFloat("FIYAT")});
            args.Canvas->fillRect(args.Bounds, Qt::red);
            // Done tells the view the handler painted the cell itself, so the red fill is what
            // appears.
            args.Done = true;
        });
        // Sorted descending by NO, so shown positions differ from record positions.
        g.view->SetSorting(true);
        // Two clicks on NO sort ascending and then descending, giving records 3,2,1,0.
        g.view->TableView()->horizontalHeader()->sectionClicked(0);
        g.view->TableView()->horizontalHeader()->sectionClicked(0);
        QCOMPARE(g.shownRecords(), (QList<int>{3, 2, 1, 0}));
        // Row 1 shows record 2, the one with a null price.
        g.view->SetFocusedRow(1);
        calls.clear();
        const QImage shot = g.view->grab().toImage();

        // Four rows, so one call per row for the single custom column.
        QCOMPARE(calls.size(), 4);
        for (const Call &c : calls) {
            // Row and Record must differ under this sort, so a mix-up between them fails here.
            QCOMPARE(c.record, g.view->RecordIndex(c.row));
            QCOMPARE(c.even, c.row % 2 == 0);
            QCOMPARE(c.selected, c.row == 1);
        }
        auto byRow = [&](int row) { return *std::find_if(calls.begin(), calls.end(), [row](const Call &c) { return c.row == row; }); };
        QCOMPARE(byRow(0).price, 100.25);
        // The null FIYAT of record 2 reads as 0.0 through AsFloat.
        QCOMPARE(byRow(1).price, 0.0); // null price
        const QRect cell = g.view->TableView()->visualRect(g.view->Model()->index(0, info->Index()));
        const QPoint inCell = g.view->TableView()->viewport()->mapTo(g.view.get(), cell.center());
        // Reads a pixel at the cell centre in view coordinates to prove the handler's painting was
        // used.
        QCOMPARE(shot.pixelColor(inCell), QColor(Qt::red));
    }

    // Rows take ContentEven or ContentOdd by position, and Selection wins over both.
    void stylesPaintRows()
    {
        Grid g;
        g.createColumns();
        TGridStyles styles;
        styles.Content.Color = styles.ContentEven.Color = QColor(239, 239, 239);
        styles.ContentOdd.Color = Qt::white;
        styles.Selection.Color = QColor(210, 240, 249);
        styles.Selection.TextColor = Qt::black;
        styles.Header.Color = QColor(61, 65, 74);
        styles.Indicator.Color = QColor(66, 66, 66);
        g.view->SetStyles(styles);
        // Grid lines and the focus rectangle are turned off so the sampled pixels are plain
        // background.
        g.view->SetGridLinesVisible(false);
        g.view->SetFocusRect(false);
        g.view->SetFocusedRow(1);
        const QImage shot = g.view->grab().toImage();
        QTableView *table = g.view->TableView();
        const auto colourAt = [&](int row) {
            // Right end of the name cell: clear of its text.
            const QRect cell = table->visualRect(g.view->Model()->index(row, 1));
            return shot.pixelColor(table->viewport()->mapTo(g.view.get(), QPoint(cell.right() - 2, cell.center().y())));
        };
        // Rows 0 and 2 are even, row 1 is the focused, selected one, and row 3 is odd.
        QCOMPARE(colourAt(0), QColor(239, 239, 239));
        QCOMPARE(colourAt(1), QColor(210, 240, 249)); // selected
        QCOMPARE(colourAt(2), QColor(239, 239, 239));
        QCOMPARE(colourAt(3), QColor(Qt::white));
        const QHeaderView *header = table->horizontalHeader();
        // Three pixels into the ADI header section gives the header colour.
        QCOMPARE(shot.pixelColor(header->mapTo(g.view.get(), QPoint(header->sectionViewportPosition(1) + 3, 3))),
                 QColor(61, 65, 74));
    }

    // Grouped by SATICI, each group gets a header row and, with group footers on, a footer row.
    void groupingWithFooters()
    {
        Grid g;
        g.createColumns();
        g.view->SetGroupFootersVisible(true);
        g.col("SATICI")->SetVisible(false);
        g.col("SATICI")->SetGroupIndex(0);
        g.col("FIYAT")->SetGroupSummary(TSummaryKind::Sum);
        g.col("NO")->SetGroupSummary(TSummaryKind::Count);
        g.col("FIYAT")->SetFooterSummary(TSummaryKind::Sum);

        // The first seller group has records 0 and 2 and the second has 1 and 3, each framed by a
        // header and a footer row, both -1.
        QCOMPARE(g.shownRecords(), (QList<int>{-1, 0, 2, -1, -1, 1, 3, -1}));
        QVERIFY(g.view->IsGroupRow(0));
        // The group header text carries the group summaries: two records and a FIYAT sum of
        // 1234.5.
        QCOMPARE(g.view->DisplayText(0, g.col("ADI")), QStringLiteral("Satıcı : AHMET (Adet = 2, Fiyat Toplam = 1.234,50)"));
        QVERIFY(g.view->IsGroupFooterRow(3));
        QCOMPARE(g.view->DisplayText(3, g.col("FIYAT")), QStringLiteral("1.234,50"));
        QCOMPARE(g.view->DisplayText(3, g.col("NO")), QStringLiteral("2"));
        // The second group's sum: 5.0 + 100.25 = 105.25.
        QCOMPARE(g.view->DisplayText(7, g.col("FIYAT")), QStringLiteral("105,25"));
        QCOMPARE(g.view->FooterText(g.col("FIYAT")), QStringLiteral("1.339,75"));

        // Collapsing leaves a header and a footer per group, four rows in all.
        g.view->CollapseAll();
        QCOMPARE(g.shownRecords(), (QList<int>{-1, -1, -1, -1}));
        QCOMPARE(g.view->DisplayText(1, g.col("FIYAT")), QStringLiteral("1.234,50")); // footers stay
        QVERIFY(!g.view->GroupExpanded(2));
        // The argument is a row: row 2 is the second group's header, so its records 1 and 3
        // reappear.
        g.view->SetGroupExpanded(2, true);
        QCOMPARE(g.shownRecords(), (QList<int>{-1, -1, -1, 1, 3, -1}));
        g.view->grab(); // group rows paint across the view
    }

    // Detached, the view must show nothing while the dataset is loaded on another thread, then
    // show the new data on re-attach.
    void detachedViewIgnoresWorkerLoad()
    {
        Grid g;
        g.createColumns();
        QCOMPARE(g.view->RowCount(), 4);
        QSignalSpy resets(g.view->Model(), &QAbstractItemModel::modelReset);

        // The load pattern: detach, fill on a worker with controls disabled, re-attach.
        g.view->BeginUpdate();
        // Detaching empties the view at once, even inside the update.
        g.view->SetDataSource(nullptr);
        QCOMPARE(g.view->RowCount(), 0);
        // Starts true and is cleared if the data-source notification ever runs off the UI thread.
        bool notifiedOnUiThread = true;
        connect(&g.source, &TDataSource::DataSetChanged, g.view.get(),
                [&] { notifiedOnUiThread &= QThread::currentThread() == qApp->thread(); });
        std::unique_ptr<QThread> worker(QThread::create([&] {
            g.ds.DisableControls();
            wire::Table t = salesTable();
            // Twenty rows are added to the four, with NO 100 to 119.
            for (int i = 0; i < 20; ++i) {
                const int r = t.appendRow();
                t.setInt(r, 0, 100 + i);
            }
            g.ds.LoadFromTable(std::move(t));
            g.ds.EnableControls();
        }));
        worker->start();
        // Waits up to ten seconds for the worker; a timeout fails the test.
        QVERIFY(worker->wait(10000));
        // Delivers anything the worker posted; the view must still be empty while detached.
        QCoreApplication::processEvents();
        QCOMPARE(g.view->RowCount(), 0);
        g.view->SetDataSource(&g.source);
        g.view->EndUpdate();
        QVERIFY(notifiedOnUiThread);
        // 4 + 20 = 24 rows after re-attach.
        QCOMPARE(g.view->RowCount(), 24);
        QCOMPARE(g.view->FocusedRow(), 0); // follows the dataset's cursor after a load
        // Row 23 is the last added row, NO 100 + 19.
        QCOMPARE(g.view->DisplayText(23, g.col("NO")), QStringLiteral("119"));
        QVERIFY(resets.count() >= 2);
    }

    // While controls are disabled, edits and appends are held back and EnableControls sends a
    // single reset.
    void disabledControlsRefreshAttachedViewOnce()
    {
        Grid g;
        g.createColumns();
        QSignalSpy resets(g.view->Model(), &QAbstractItemModel::modelReset);
        QSignalSpy changes(g.view->Model(), &QAbstractItemModel::dataChanged);
        g.ds.DisableControls();
        g.ds.Edit();
        g.ds.FieldByName("ADI")->SetAsString(QStringLiteral("Değişti"));
        g.ds.Post();
        g.ds.Append();
        g.ds.FieldByName("NO")->SetAsInteger(5);
        g.ds.Post();
        QCOMPARE(resets.count(), 0);
        g.ds.EnableControls();
        // One reset for the edit and the append together, and no per-cell signals.
        QCOMPARE(resets.count(), 1);
        QCOMPARE(changes.count(), 0);
        // The appended record makes five rows.
        QCOMPARE(g.view->RowCount(), 5);

        g.ds.First();
        g.ds.Edit();
        g.ds.FieldByName("ADI")->SetAsString(QStringLiteral("Yine"));
        // With controls enabled, a single edit sends one dataChanged and no reset.
        g.ds.Post(); // enabled: one row changes, no reset
        QCOMPARE(resets.count(), 1);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(g.view->DisplayText(0, g.col("ADI")), QStringLiteral("Yine"));
    }

    // Each row gives layout steps, edits as {record, field, value} lists, whether only one row's
    // cells may change and whether the edits run inside an update.
    void oneRecordChange_data()
    {
        QTest::addColumn<QStringList>("layout");
        QTest::addColumn<QVariantList>("edits"); // {record, field, value} each
        QTest::addColumn<bool>("cellsOnly");     // only the record's row is told, nothing moves
        QTest::addColumn<bool>("inUpdate");
        const auto edit = [](int record, const char *field, const QVariant &value) {
            return QVariant(QVariantList{record, QString::fromUtf8(field), value});
        };
        const QString ayse = QStringLiteral("AYŞE");
        // FIYAT ascending puts the null first: records 2, 1, 3, 0; changing ADI of record 0 moves
        // nothing.
        QTest::newRow("value beside the sort key")
            << QStringList{"sort FIYAT"} << QVariantList{edit(0, "ADI", "Değişti")} << true << false;
        // Record 1 goes from 5.0 to 2000.0, above 1234.5, so it moves to the last row.
        QTest::newRow("sort key moves the row to the end")
            << QStringList{"sort FIYAT"} << QVariantList{edit(1, "FIYAT", 2000.0)} << false << false;
        // Two clicks sort MIKTAR descending; giving record 3 the value 3 ties it with record 1.
        QTest::newRow("descending, a tie goes by record")
            << QStringList{"sort MIKTAR", "sort MIKTAR"} << QVariantList{edit(3, "MIKTAR", 3)} << false << false;
        // Record 0 becomes null and joins record 2 at the front.
        QTest::newRow("null sort key goes first")
            << QStringList{"sort FIYAT"} << QVariantList{edit(0, "FIYAT", QVariant())} << false << false;
        // The focused record 0 leaves the first seller's filter, so the focus must pass to a
        // neighbour.
        QTest::newRow("filter drops the focused record")
            << QStringList{"filter SATICI AHMET"} << QVariantList{edit(0, "SATICI", ayse)} << false << false;
        // Record 3 enters the filter and must land at its sorted place among the shown records.
        QTest::newRow("filter takes a record in, sorted") << QStringList{"filter SATICI AHMET", "sort FIYAT"}
                                                          << QVariantList{edit(3, "SATICI", "AHMET")} << false << false;
        QTest::newRow("inside an update")
            << QStringList{"sort FIYAT"} << QVariantList{edit(1, "FIYAT", 2000.0), edit(0, "ADI", "Değişti")} << false
            << true;
        // Grouping by seller gives two groups with records 0,2 and 1,3.
        const QStringList grouped{"group SATICI"};
        QTest::newRow("group summaries follow")
            << grouped << QVariantList{edit(0, "FIYAT", 1.0), edit(1, "MIKTAR", 7)} << false << false;
        QTest::newRow("moves within its sorted group")
            << QStringList{"group SATICI", "sort FIYAT"} << QVariantList{edit(2, "FIYAT", 9999.0)} << false << false;
        QTest::newRow("to another group") << grouped << QVariantList{edit(0, "SATICI", ayse)} << false << false;
        // The new value sorts between the two existing groups, so a new group appears in the
        // middle.
        QTest::newRow("to a new group between")
            << grouped << QVariantList{edit(1, "SATICI", QStringLiteral("ALİ"))} << false << false;
        QTest::newRow("to a new group at the end")
            << grouped << QVariantList{edit(3, "SATICI", QStringLiteral("ZEKİ"))} << false << false;
        // Records 1 and 3 both move to the first group, so the second group empties and its rows
        // go.
        QTest::newRow("a group empties and goes")
            << grouped << QVariantList{edit(1, "SATICI", "AHMET"), edit(3, "SATICI", "AHMET")} << false << false;
        QTest::newRow("collapsed groups")
            << QStringList{"group SATICI", "collapse"}
            << QVariantList{edit(0, "SATICI", ayse), edit(1, "SATICI", QStringLiteral("MEHMET"))} << false << false;
        // Both records of the filtered group move out of it, so no shown rows remain.
        QTest::newRow("grouped, the filter drops every record of a group")
            << QStringList{"group SATICI", "filter SATICI AHMET"}
            << QVariantList{edit(0, "SATICI", ayse), edit(2, "SATICI", ayse)} << false << false;
        QTest::newRow("grouped without group footers")
            << QStringList{"group SATICI", "no group footers"}
            << QVariantList{edit(0, "SATICI", ayse), edit(3, "SATICI", QStringLiteral("ZEKİ"))} << false << false;
    }

    // Applies a layout, edits records one by one, and checks that the model's signals alone
    // describe the change and that the result matches a full rebuild.
    void oneRecordChange()
    {
        QFETCH(QStringList, layout);
        QFETCH(QVariantList, edits);
        QFETCH(bool, cellsOnly);
        QFETCH(bool, inUpdate);
        Grid g;
        g.createColumns();
        g.view->SetGroupFootersVisible(true);
        g.col("FIYAT")->SetFooterSummary(TSummaryKind::Sum);
        g.col("FIYAT")->SetGroupSummary(TSummaryKind::Sum);
        g.col("NO")->SetGroupSummary(TSummaryKind::Count);
        QHeaderView *header = g.view->TableView()->horizontalHeader();
        // Steps are words split on spaces; "no group footers" is matched as the whole step because
        // its first word is not a command.
        for (const QString &step : layout) {
            const QStringList w = step.split(u' ');
            if (w[0] == u"sort")
                header->sectionClicked(g.view->ColumnByFieldName(w[1])->Index());
            else if (w[0] == u"filter")
                g.view->SetFilterValues(g.view->ColumnByFieldName(w[1]), {w[2]});
            else if (w[0] == u"group")
                g.view->ColumnByFieldName(w[1])->SetGroupIndex(0);
            else if (w[0] == u"collapse")
                g.view->CollapseAll();
            else if (step == u"no group footers")
                g.view->SetGroupFootersVisible(false);
        }
        // Focus starts on the first edited record, so moves and removals of the focused record are
        // covered.
        const int firstEdited = edits.first().toList().at(0).toInt();
        // RowOfRecord gives -1 for a record not shown, such as a filtered or collapsed one, so the
        // focus then falls back to row 0.
        g.view->SetFocusedRow(qMax(0, g.view->RowOfRecord(firstEdited)));
        // May be -1 when row 0 is a group row; the focus checks below then do nothing.
        const int focusedRecord = g.view->FocusedRecordIndex();
        const int lastEdited = edits.last().toList().at(0).toInt();

        QAbstractItemModel *m = g.view->Model();
        // Made after the layout, so it mirrors the state just before the edits.
        SignalMirror mirror(m);
        QSignalSpy resets(m, &QAbstractItemModel::modelReset);
        QSignalSpy changes(m, &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(m, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(m, &QAbstractItemModel::rowsRemoved);
        QSignalSpy moved(m, &QAbstractItemModel::rowsMoved);
        QSignalSpy layouts(m, &QAbstractItemModel::layoutChanged);
        QSignalSpy focus(g.view.get(), &TGridView::FocusedRecordChanged);
        if (inUpdate)
            g.view->BeginUpdate();
        for (const QVariant &e : edits) {
            const QVariantList change = e.toList();
            // RecNo counts from 1, so record index r is RecNo r + 1.
            g.ds.SetRecNo(change[0].toInt() + 1);
            g.ds.Edit();
            g.ds.FieldByName(change[1].toString())->SetValue(change[2]);
            g.ds.Post();
        }
        if (inUpdate)
            g.view->EndUpdate();
        g.view->grab(); // group rows span the view at their new places

        // No case may fall back to a reset; all must use fine-grained signals.
        QCOMPARE(resets.count(), 0);
        // Any cell changed without a signal, or any row inserted, removed or moved without one,
        // leaves the mirror out of step.
        QCOMPARE(mirror.rows, mirror.readAll()); // every changed cell was told
        // When only cells may change, a single dataChanged must span the whole row of the edited
        // record, from column 0 to the last.
        if (cellsOnly) {
            QCOMPARE(inserted.count() + removed.count() + moved.count() + layouts.count(), 0);
            QCOMPARE(changes.count(), 1);
            const int row = g.view->RowOfRecord(lastEdited);
            QCOMPARE(changes.at(0).at(0).toModelIndex(), m->index(row, 0));
            QCOMPARE(changes.at(0).at(1).toModelIndex(), m->index(row, m->columnCount() - 1));
        }
        // The focus stays with its record wherever it moved; when the record left the view
        // a neighbour took it. The dataset's cursor stays on the record the code changed.
        if (focusedRecord >= 0 && g.view->RowOfRecord(focusedRecord) >= 0)
            QCOMPARE(g.view->FocusedRecordIndex(), focusedRecord);
        else if (focusedRecord >= 0)
            QCOMPARE(focus.last().at(1).toInt(), g.view->FocusedRow());
        // The dataset's cursor must not follow the view's focus away from the record last edited.
        QCOMPARE(g.ds.CurrentRecord(), lastEdited);

        // The rows equal those of a rebuild over the same data, footer and groups included.
        const QStringList incremental = shownState(*g.view);
        // Disabling and re-enabling controls forces a full rebuild, counted as the one reset
        // checked next.
        g.ds.DisableControls();
        g.ds.EnableControls();
        QCOMPARE(resets.count(), 1);
        QCOMPARE(incremental, shownState(*g.view));
    }

    // The view must empty when the data goes away by any path: disabled source, destroyed dataset
    // or destroyed data source.
    void dataGoingAwayEmptiesTheView()
    {
        TGridView view;
        QAbstractItemModelTester tester(view.Model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        view.CreateColumn("ADI");
        auto ds = std::make_unique<TClientDataSet>();
        ds->LoadFromTable(salesTable());
        auto source = std::make_unique<TDataSource>(ds.get());
        view.SetDataSource(source.get());
        QCOMPARE(view.RowCount(), 4);

        // A disabled source shows no rows; enabling it again brings all four back.
        source->SetEnabled(false);
        QCOMPARE(view.RowCount(), 0);
        source->SetEnabled(true);
        QCOMPARE(view.RowCount(), 4);

        // Destroying the dataset empties the view and it still paints.
        ds.reset();
        QCOMPARE(view.RowCount(), 0);
        view.grab();
        ds = std::make_unique<TClientDataSet>();
        ds->LoadFromTable(salesTable());
        // A new dataset set on the same source shows again without re-attaching.
        source->SetDataSet(ds.get());
        QCOMPARE(view.RowCount(), 4);
        // Destroying the data source empties the view and clears its DataSource.
        source.reset();
        QCOMPARE(view.RowCount(), 0);
        QVERIFY(!view.DataSource());
        view.grab();
    }

    // The view's focus moves the dataset's cursor, and FocusedRecordChanged carries the row as its
    // second argument.
    void focusMovesTheDatasetCursor()
    {
        Grid g;
        g.createColumns();
        QSignalSpy focus(g.view.get(), &TGridView::FocusedRecordChanged);
        g.view->SetFocusedRow(2);
        // Row 2 with no sort is record 2, which is RecNo 3 since RecNo counts from 1.
        QCOMPARE(g.ds.RecNo(), 3);
        QCOMPARE(g.view->FocusedRecordIndex(), 2);
        QCOMPARE(focus.count(), 1);
        QCOMPARE(focus.at(0).at(1).toInt(), 2);
        // Row -1 clears the focus, and the focused record becomes -1 too.
        g.view->SetFocusedRow(-1);
        QCOMPARE(g.view->FocusedRow(), -1);
        QCOMPARE(g.view->FocusedRecordIndex(), -1);

        // A reload focuses the cursor's record; emptying the list reports the lost focus.
        focus.clear();
        // A reload focuses row 0 and reports that with one signal.
        g.ds.LoadFromTable(salesTable());
        QCOMPARE(g.view->FocusedRow(), 0);
        QCOMPARE(focus.count(), 1);
        // Emptying the dataset reports the lost focus as row -1.
        g.ds.EmptyDataSet();
        QCOMPARE(focus.count(), 2);
        QCOMPARE(focus.at(1).at(1).toInt(), -1);
    }

    // Sorting follows header clicks only while sorting is on.
    void sortingByHeader()
    {
        Grid g;
        g.createColumns();
        QHeaderView *header = g.view->TableView()->horizontalHeader();
        // MIKTAR values 2, 3, 10, 1 sort to records 3, 0, 1, 2; text order would put "10" before
        // "2".
        header->sectionClicked(3); // MIKTAR 2, 3, 10, 1: numeric, not text order
        QCOMPARE(g.shownRecords(), (QList<int>{3, 0, 1, 2}));
        header->sectionClicked(3);
        QCOMPARE(g.shownRecords(), (QList<int>{2, 1, 0, 3}));
        // Turning sorting off returns rows to the dataset's order.
        g.view->SetSorting(false); // rows go back to the server's order and stay there
        QCOMPARE(g.shownRecords(), (QList<int>{0, 1, 2, 3}));
        g.view->show();
        g.view->SetFocusedRow(2);
        const QPoint onMiktar(header->sectionViewportPosition(3) + 10, 5);
        // A real click with sorting off must neither sort nor move the focus.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, onMiktar);
        QCOMPARE(g.shownRecords(), (QList<int>{0, 1, 2, 3}));
        QCOMPARE(g.view->FocusedRow(), 2);

        // With sorting on, a click sorts and the focus stays on its record.
        g.view->SetSorting(true);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, onMiktar);
        // Sorting ascending puts record 2 (MIKTAR 10) last; the focus follows it to row 3.
        QCOMPARE(g.shownRecords(), (QList<int>{3, 0, 1, 2}));
        QCOMPARE(g.view->FocusedRecordIndex(), 2);
    }

    // DURUM is column 0 as an image combo and SEC is column 1 as a check box.
    void cellKinds()
    {
        Grid g;
        TGridColumn *durum = g.view->CreateColumn("DURUM");
        TGridColumn *sec = g.view->CreateColumn("SEC", QStringLiteral("Seç"));
        QPixmap red(8, 8), blue(8, 8), grey(8, 8);
        red.fill(Qt::red), blue.fill(Qt::blue), grey.fill(Qt::gray);
        durum->SetKind(TCellKind::ImageCombo);
        durum->AddImageComboItem(1, QIcon(red), QStringLiteral("Var"));
        durum->AddImageComboItem(2, QIcon(blue), QStringLiteral("Telefon Açınız"));
        sec->SetKind(TCellKind::CheckBox);
        // 1 maps to checked and 0 to unchecked.
        sec->SetCheckValues(1, 0);
        QAbstractItemModel *m = g.view->Model();

        // Record 0 has DURUM 1, which has an icon.
        QVERIFY(m->data(m->index(0, 0), Qt::DecorationRole).canConvert<QIcon>());
        // Record 2 has DURUM 9, matching no item, so there is no picture until a default is set.
        QVERIFY(!m->data(m->index(2, 0), Qt::DecorationRole).isValid()); // 9: no picture
        // Without descriptions, an image combo cell shows only its icon.
        QCOMPARE(m->data(m->index(0, 0)).toString(), QString());         // icon only
        durum->SetShowDescriptions(true);
        // Record 1 has DURUM 2, whose description now shows.
        QCOMPARE(m->data(m->index(1, 0)).toString(), QStringLiteral("Telefon Açınız"));
        // The default covers values with no item, such as the 9 of record 2.
        durum->SetImageComboDefault(QIcon(grey), QStringLiteral("Bilinmiyor"));
        QVERIFY(m->data(m->index(2, 0), Qt::DecorationRole).isValid());

        // SEC 1 on record 0 reads checked, SEC 0 on record 1 unchecked.
        QCOMPARE(m->data(m->index(0, 1), Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(m->data(m->index(1, 1), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        g.view->grab();
    }

    // An unbound view holds its own records, with one visible picture column and one hidden value
    // column.
    void unboundPictureRows()
    {
        TGridView view;
        QAbstractItemModelTester tester(view.Model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        view.SetUnbound(true);
        view.SetHeaderVisible(false);
        view.SetIndicatorWidth(0);
        view.SetDataRowHeight(405);
        // Columns made with no field name are named and typed by hand here.
        TGridColumn *picture = view.CreateColumn();
        picture->SetName("duyuru");
        picture->SetValueType(TFieldType::Blob);
        picture->SetKind(TCellKind::Image);
        picture->SetWidth(605);
        TGridColumn *arama = view.CreateColumn();
        arama->SetName("arama");
        arama->Hide();
        QSignalSpy resets(view.Model(), &QAbstractItemModel::modelReset);

        // Inside an update, appended records stay out of the model until EndUpdate.
        view.BeginUpdate();
        // A valid PNG, corrupt bytes and an empty array cover each way a picture cell can fail.
        const QList<QByteArray> pictures{pngBytes(Qt::green), QByteArray("\x89PNG garbage", 12), QByteArray()};
        for (int i = 0; i < pictures.size(); ++i) {
            const int r = view.AppendRecord();
            // The empty case sets no value at all.
            if (!pictures[i].isEmpty())
                view.SetValue(r, picture, pictures[i]);
            view.SetValue(r, arama, QStringLiteral("ARAMA%1").arg(i));
        }
        QCOMPARE(view.RowCount(), 0); // nothing shown until the update ends
        view.EndUpdate();
        // All three records arrive with one reset.
        QCOMPARE(resets.count(), 1);
        QCOMPARE(view.RowCount(), 3);

        QAbstractItemModel *m = view.Model();
        // The valid picture decodes to its 8×6 size.
        QCOMPARE(m->data(m->index(0, 0), Qt::DecorationRole).value<QPixmap>().size(), QSize(8, 6));
        // Corrupt bytes yield an empty cell rather than an error.
        QVERIFY(!m->data(m->index(1, 0), Qt::DecorationRole).isValid()); // corrupt: empty cell
        QVERIFY(!m->data(m->index(2, 0), Qt::DecorationRole).isValid());
        QCOMPARE(view.Value(1, arama).toString(), QStringLiteral("ARAMA1"));
        view.resize(700, 900);
        view.grab();

        // Deleting row 0 shifts the rest up, so the former row 1 is now row 0.
        view.DeleteRecord(0);
        QCOMPARE(view.RowCount(), 2);
        QCOMPARE(view.Value(0, arama).toString(), QStringLiteral("ARAMA1"));
        view.ClearRecords();
        QCOMPARE(view.RowCount(), 0);
    }

    // Columns get integer weights from their tags; a unit width is derived from the grid width and
    // each shown column gets weight × unit.
    void tagWidths_data()
    {
        QTest::addColumn<int>("gridWidth");
        QTest::addColumn<int>("unit");
        QTest::newRow("weights 20, grid 1230") << 1230 << 60;
        QTest::newRow("weights 20, grid 1030") << 1030 << 50;
        // 1049 gives 50 and not 51: the unit is truncated.
        QTest::newRow("truncated, not rounded") << 1049 << 50;
        // A width too small for the margin gives a unit of 0.
        QTest::newRow("narrower than the margin") << 20 << 0;
    }

    void tagWidths()
    {
        QFETCH(int, gridWidth);
        QFETCH(int, unit);
        Grid g;
        g.createColumns();
        // Tags go to NO, ADI, FIYAT, MIKTAR and SATICI; MIKTAR is hidden, so the shown weights are
        // 3 + 8 + 5 + 4 = 20.
        const int tags[] = {3, 8, 5, 1, 4}; // sum of the shown ones: 20
        for (int i = 0; i < 5; ++i)
            g.view->Columns(i)->SetTag(tags[i]);
        g.col("MIKTAR")->SetVisible(false);
        g.col("MIKTAR")->SetWidth(77);
        QCOMPARE(g.view->ApplyTagWidths(gridWidth), unit);
        // With unit 60, NO gets 3 × 60 = 180 and ADI 8 × 60 = 480.
        QCOMPARE(g.col("NO")->Width(), 3 * unit);
        QCOMPARE(g.col("ADI")->Width(), 8 * unit);
        QCOMPARE(g.col("MIKTAR")->Width(), 77); // hidden columns are not weighted in
    }

    // Best fit widens shown columns to their widest shown text and leaves hidden ones alone.
    void bestFitAndWidths()
    {
        Grid g;
        g.createColumns();
        g.col("MIKTAR")->SetVisible(false);
        g.col("MIKTAR")->SetWidth(33);
        g.view->ApplyBestFit();
        const QFontMetrics fm(g.view->TableView()->font());
        // The longest name among the rows must fit.
        QVERIFY(g.col("ADI")->Width() >= fm.horizontalAdvance(QStringLiteral("Yağ Filtresi")));
        // Numbers are measured as shown; the widest is not the last row's.
        QVERIFY(g.col("FIYAT")->Width() >= fm.horizontalAdvance(QStringLiteral("1.234,50")));
        // The short numbers in NO need less room than the names.
        QVERIFY(g.col("NO")->Width() < g.col("ADI")->Width());
        QCOMPARE(g.col("MIKTAR")->Width(), 33); // hidden columns keep their width
        // A total wider than the cells it adds up is not cut.
        g.ds.Edit();
        g.ds.FieldByName("FIYAT")->SetAsFloat(99999999);
        g.ds.Post();
        g.view->SetFooterVisible(true);
        g.col("FIYAT")->SetFooterSummary(TSummaryKind::Sum);
        g.view->ApplyBestFit(g.col("FIYAT"));
        // Best fit of one column must cover its footer text plus at least 10 pixels.
        QVERIFY(g.col("FIYAT")->Width() >= fm.horizontalAdvance(g.view->FooterText(g.col("FIYAT"))) + 10);

        g.col("ADI")->SetWidth(180);
        // Setting a width reaches the table's header section at once.
        QCOMPARE(g.view->TableView()->horizontalHeader()->sectionSize(1), 180);
        // The stock list switches its row height with the window width, rows shown.
        g.view->SetDataRowHeight(100);
        // A new row height applies to rows already shown, including the last one.
        QCOMPARE(g.view->TableView()->rowHeight(3), 100);
        g.view->SetDataRowHeight(60);
        QCOMPARE(g.view->TableView()->rowHeight(0), 60);

        // Auto width: the shown columns share the width, in proportion to their widths.
        g.view->show();
        // With auto width the shown sections fill the client width exactly.
        g.view->SetColumnAutoWidth(true);
        QHeaderView *header = g.view->TableView()->horizontalHeader();
        int total = 0;
        for (TGridColumn *c : g.view->VisibleColumns())
            total += header->sectionSize(c->Index());
        QCOMPARE(total, g.view->ClientWidth());
        // Shares follow the previous widths, so ADI stays wider than NO.
        QVERIFY(header->sectionSize(1) > header->sectionSize(0));

        // In a window being shown, the view's resize comes before its table's: the share
        // follows the width the table takes.
        QWidget pencere;
        auto *yerlesim = new QVBoxLayout(&pencere);
        // Inside a layout the view is sized by its parent window before it is shown.
        TGridView *v = new TGridView(&pencere);
        yerlesim->addWidget(v);
        for (const char *ad : {"A", "B", "C"})
            v->CreateColumn(QString::fromLatin1(ad));
        v->SetColumnAutoWidth(true);
        pencere.resize(900, 300);
        pencere.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pencere));
        int paylasilan = 0;
        for (TGridColumn *c : v->VisibleColumns())
            paylasilan += v->TableView()->horizontalHeader()->sectionSize(c->Index());
        // The shown sections fill the width the table finally takes.
        QCOMPARE(paylasilan, v->ClientWidth());
        // Shows the share used the final width from the 900-pixel window, not a smaller earlier
        // one.
        QVERIFY(v->ClientWidth() > 600);
    }
};

KORVEL_TEST_MAIN(TestGridView)
#include "tst_gridview.moc"
