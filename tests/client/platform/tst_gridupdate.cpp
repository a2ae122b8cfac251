// Grid view: columns made inside an update reach the table together at its end, exactly as
// they would one by one, whatever else the update holds.
#include "tablebuilder.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>
#include <clientdataset.h>
#include <datasource.h>
#include <gridview.h>
#include <testmain.h>

using wire::ColumnType;

namespace {

wire::Table parts()
{
    return makeTable({{"NO", ColumnType::Int32},
                      {"ADI", ColumnType::String},
                      {"FIYAT", ColumnType::Double},
                      {"MIKTAR", ColumnType::Int32}},
                     {{1, QStringLiteral("Fren Balatası"), 1234.5, 2},
                      {2, QStringLiteral("İğne Yatak"), 5.0, 3},
                      {3, QStringLiteral("ışık"), QVariant(), 10}});
}

struct Grid {
    TClientDataSet ds;
    TDataSource source{&ds};
    TGridView view;
    QAbstractItemModelTester tester{view.Model(), QAbstractItemModelTester::FailureReportingMode::QtTest};

    Grid()
    {
        ds.LoadFromTable(parts());
        view.resize(600, 200);
    }
    void makeColumns()
    {
        view.CreateColumn(QStringLiteral("NO"))->Hide();
        view.CreateColumn(QStringLiteral("ADI"), QStringLiteral("Açıklama"))->SetWidth(150);
        view.CreateColumn(QStringLiteral("FIYAT"), QStringLiteral("Fiyat"))->SetCaption(QStringLiteral("Birim Fiyat"));
        view.CreateColumn(QStringLiteral("MIKTAR"), QStringLiteral("Miktar"))->SetVisible(false);
    }
    // What the table shows: each column's header and width (or that it is hidden), then
    // the cells row by row.
    QStringList shown() const
    {
        QStringList out;
        const QTableView *table = view.TableView();
        for (int c = 0; c < view.Model()->columnCount(); ++c)
            out << view.Model()->headerData(c, Qt::Horizontal).toString() + u'|' +
                       (table->isColumnHidden(c) ? QStringLiteral("hidden")
                                                 : QString::number(table->horizontalHeader()->sectionSize(c)));
        for (int r = 0; r < view.RowCount(); ++r)
            for (int c = 0; c < view.ColumnCount(); ++c)
                out << view.DisplayText(r, view.Columns(c));
        return out;
    }
};

} // namespace

class TestGridUpdate : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void columnsArriveTogether()
    {
        Grid ref;
        ref.view.SetDataSource(&ref.source);
        ref.makeColumns();

        Grid g;
        QSignalSpy resets(g.view.Model(), &QAbstractItemModel::modelReset);
        g.view.BeginUpdate();
        g.makeColumns();
        QCOMPARE(resets.count(), 0);
        g.view.EndUpdate();
        QCOMPARE(resets.count(), 2); // the columns, then the rows: not once per column
        g.view.SetDataSource(&g.source);
        QCOMPARE(g.shown(), ref.shown());
        QCOMPARE(g.view.TableView()->horizontalHeader()->sectionSize(1), 150);
    }

    void columnsClearedAndDataLoadedInTheUpdate()
    {
        Grid ref;
        ref.view.SetDataSource(&ref.source);
        ref.view.CreateColumn(QStringLiteral("ADI"));
        ref.view.CreateColumn(QStringLiteral("FIYAT"));

        Grid g;
        g.view.SetDataSource(&g.source);
        g.makeColumns();
        g.view.BeginUpdate();
        g.view.ClearColumns();
        g.view.CreateColumn(QStringLiteral("ADI"));
        g.ds.LoadFromTable(parts()); // the rows are rebuilt at once, amid the columns
        g.view.CreateColumn(QStringLiteral("FIYAT"));
        g.view.EndUpdate();
        QCOMPARE(g.shown(), ref.shown());
    }
};

KORVEL_TEST_MAIN(TestGridUpdate)
#include "tst_gridupdate.moc"
