#pragma once
// Internal side of TGridView, shared by the grid's own files (gridview, gridmodel,
// griddelegate, gridheader, gridfooter, gridfit). Nothing outside client/platform/grid*
// includes this header.
#include "clientdataset.h" // datasource.h, included by gridview.h, needs it complete
#include "gridview.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTableView>
#include <memory>
#include <vector>

class QMenu;

namespace gridview_detail {

class GridModel;
class GridHeader;
class GridIndicator;
class GridFooter;
class GridDelegate;

using ColumnList = std::vector<std::unique_ptr<TGridColumn>>;

// What a column asks of its view when one of its settings changes.
class ColumnOwner {
public:
    // A structural change (field name, grouping) rebuilds the rows; others repaint.
    virtual void columnChanged(TGridColumn *column, bool structural) = 0;
    virtual void footerChanged() = 0;
    virtual TField *boundField(const TGridColumn *column) const = 0;

protected:
    ~ColumnOwner() = default;
};

// The table part of the view: keys for incremental search and group rows, double click,
// pull focusing and the popup menu.
class GridTable : public QTableView {
public:
    explicit GridTable(TGridView *view);
    void keyboardSearch(const QString &) override {} // incremental search is ours

    bool incSearch = false;
    bool pull = false;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    TGridView *v;
    QElapsedTimer typing;
};

class GridViewPrivate final : public ColumnOwner {
public:
    explicit GridViewPrivate(TGridView *view);

    void columnChanged(TGridColumn *column, bool structural) override;
    void footerChanged() override { updateFooter(); }
    TField *boundField(const TGridColumn *column) const override;

    // Rows from scratch: after loads, filter, sort and grouping changes.
    void rebuildRows();
    // For changes that leave the current rows readable: waits for the end of an update.
    void requestRebuild();
    // One record changed in place: its row follows at once (a pending rebuild covers it).
    void recordChanged(int record);
    void rebuildSpans();
    void applyHeader();
    // Ends the model reset that columns made inside an update share (see CreateColumn).
    void closeColumns();
    void updateFooter(); // gridfooter.cpp
    void fitAutoWidth(); // gridfit.cpp
    void ensureUnboundData();
    void onCurrentChanged(int previousRow, int row, int previousColumn, int column);

    TGridView *q;
    ColumnList columns;
    QPointer<TDataSource> dataSource;
    std::unique_ptr<TClientDataSet> unboundData;
    bool unbound = false;

    GridModel *model = nullptr;
    GridTable *table = nullptr;
    GridHeader *header = nullptr;
    GridIndicator *indicator = nullptr;
    GridFooter *footer = nullptr;
    GridDelegate *delegate = nullptr;
    QMenu *popupMenu = nullptr;
    QPointer<QWidget> chooser;

    TGridStyles styles;
    bool readOnly = true;
    bool rowSelect = true;
    bool sorting = true;
    bool autoWidth = false;
    int dataRowHeight = 22;
    int updateCount = 0;
    bool pendingRebuild = false; // a data change arrived during an update
    bool applyingRecord = false; // row changes now come from one changed record
    bool focusMoved = false;     // ... and moved the focus
    int quietColumns = 0;        // column settings the view makes itself send no notice
    bool columnsOpen = false;    // columns are being made inside an update; the model's reset is open
    bool incSearchActive = false;
    QString incSearchText;
};

} // namespace gridview_detail
