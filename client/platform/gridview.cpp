/*
 * Implements TGridView by handing its work to a private side that holds the GridModel and the
 * table, header, row indicator, footer and delegate widgets built over it. The constructor wires
 * them together. Header clicks change the model's sort column and order and rebuild the rows, and
 * header resizes write widths back to the columns. Rows come from the enabled TDataSource's
 * dataset or from a TClientDataSet filled by code. Dataset-wide signals lead to rebuildRows and
 * single-record signals lead to recordChanged. BeginUpdate and EndUpdate nest through a counter:
 * painting stays off until the outermost EndUpdate, which closes a column reset left open and runs
 * any rebuild that was put off.
 */
#include "gridview.h"

#include "clientdataset.h"
#include "datasource.h"
#include "exception.h"
#include "griddelegate.h"
#include "gridfooter.h"
#include "gridheader.h"
#include "gridmodel.h"
#include "gridview_p.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace gridview_detail;

namespace {

// Runs a function whenever the watched widget was resized. The table's viewport takes its
// new width only after the view's own resize (and, while the window is being shown, after
// the view's pending one), so the column auto-width follows the viewport itself.
class ResizeWatcher : public QObject {
public:
    // As a child of the watched widget, the watcher is deleted with it, so nobody has to delete it
    // explicitly.
    ResizeWatcher(QWidget *watched, std::function<void()> fn) : QObject(watched), m_fn(std::move(fn))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            m_fn();
        // Returning false only observes the event: the watched widget still receives its own
        // resize.
        return false;
    }

private:
    std::function<void()> m_fn;
};

} // namespace

// ---------------------------------------------------------------------------------------

TGridView::TGridView(QWidget *parent) : QWidget(parent), d(std::make_unique<GridViewPrivate>(this))
{
    // The model keeps a reference to the column list, so the list must outlive it; the destructor
    // deletes the model explicitly, after the widgets that read it.
    d->model = new GridModel(this, d->columns);
    d->table = new GridTable(this);
    d->header = new GridHeader(this, d->model);
    d->indicator = new GridIndicator(this);
    d->footer = new GridFooter(this);
    d->delegate = new GridDelegate(this, d->model);
    GridTable *table = d->table;
    GridHeader *header = d->header;

    table->setObjectName(QStringLiteral("GridTable"));
    table->setHorizontalHeader(header);
    // A header click sorts (or does nothing); it never selects a column or moves the focus.
    disconnect(header, &QHeaderView::sectionPressed, table, nullptr);
    // A null slot removes every connection from that header signal to the table.
    disconnect(header, &QHeaderView::sectionEntered, table, nullptr);
    table->setVerticalHeader(d->indicator);
    table->setModel(d->model);
    table->setItemDelegate(d->delegate);
    table->setShowGrid(false);
    table->setWordWrap(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->setCornerButtonEnabled(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setMinimumSectionSize(0);
    // The indicator is the table's vertical header, so its default section size is the height of
    // every row.
    d->indicator->setDefaultSectionSize(d->dataRowHeight);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(table);
    layout->addWidget(d->footer);
    // Focusing the grid focuses the table.
    setFocusProxy(table);
    new ResizeWatcher(table->viewport(), [this] { d->fitAutoWidth(); });

    // After each model reset, the header settings taken from the columns and the row spans are
    // applied again.
    connect(d->model, &QAbstractItemModel::modelReset, this, [this] {
        d->applyHeader();
        d->rebuildSpans();
    });
    // This has to follow setModel: setModel installs a new selection model, and a connection made
    // earlier would stay on the old one.
    connect(table->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                // An invalid index gives row and column -1, for example when the first row gets
                // focus after there was none.
                d->onCurrentChanged(previous.row(), current.row(), previous.column(), current.column());
            });
    connect(header, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        // Only a visible column with a positive size takes the new width, so a section reported at
        // size 0 never overwrites a column's stored width.
        if (logical >= 0 && logical < ColumnCount() && d->columns[size_t(logical)]->Visible() && size > 0) {
            // The rollback restores the previous count when the scope ends, so nested raises
            // unwind correctly even if SetWidth throws.
            const QScopedValueRollback quiet(d->quietColumns, d->quietColumns + 1);
            d->columns[size_t(logical)]->SetWidth(size);
        }
        // The footer cells follow the column widths, so the footer is repainted on every resize.
        d->footer->update();
    });
    connect(header, &QHeaderView::sectionClicked, this, [this](int logical) {
        // With sorting off, clicks are ignored, and so is a section that has no column.
        if (!d->sorting || logical < 0 || logical >= ColumnCount())
            return;
        GridModel *m = d->model;
        const TGridColumn *col = Columns(logical);
        // Clicking column A gives A ascending, clicking A again gives A descending, and then
        // clicking B gives B ascending.
        if (m->sortColumn == col)
            m->sortOrder = m->sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        else
            m->sortColumn = col, m->sortOrder = Qt::AscendingOrder;
        // Sorting works on the whole row list, so the rows are rebuilt rather than updated one by
        // one.
        d->rebuildRows();
    });
    // The footer scrolls sideways with the cells, so it is repainted at every new scroll bar
    // position.
    connect(table->horizontalScrollBar(), &QScrollBar::valueChanged, d->footer, qOverload<>(&QWidget::update));
    SetIndicatorWidth(d->indicator->stripWidth);
}

TGridView::~TGridView()
{
    // Table, footer, delegate and model read the columns and the internal side, which go
    // with this object: they go first.
    d->table->setModel(nullptr);
    // The model was detached just above, so the table's teardown no longer calls into it; the
    // header and indicator were handed to the table and are deleted with it.
    delete d->table;
    delete d->footer;
    delete d->delegate;
    // The model goes last, after every widget that reads it.
    delete d->model;
}

// ---- columns ----

TGridColumn *TGridView::CreateColumn(const QString &fieldName, const QString &caption)
{
    // Inside an update the columns made share one model reset, ended with the update: the
    // table lays out and measures its header once for all of them, not once per column.
    if (!d->columnsOpen) {
        // Outside an update, columnsOpen stays false and the reset ends again just below. Inside
        // an update it stays true, and the reset stays open until closeColumns runs.
        d->model->beginStructure();
        d->columnsOpen = UpdateLocked();
    }
    auto col = std::make_unique<TGridColumn>(this, *d);
    {
        // The field name and caption are set with quietColumns raised.
        const QScopedValueRollback quiet(d->quietColumns, d->quietColumns + 1);
        col->SetFieldName(fieldName);
        if (!caption.isEmpty())
            col->SetCaption(caption);
    }
    TGridColumn *raw = col.get();
    // The column is added while the reset is open, so the model reports the new column count when
    // the reset ends.
    d->columns.push_back(std::move(col));
    if (!d->columnsOpen)
        d->model->endStructure();
    d->requestRebuild();
    return raw;
}

void TGridView::CreateAllColumns()
{
    // Without a dataset there are no fields and nothing is created.
    TClientDataSet *ds = DataSet();
    if (!ds)
        return;
    // Wrapping the loop in one update lets every new column share a single model reset.
    BeginUpdate();
    // ColumnByFieldName compares without case, so a field that already has a column, even in other
    // letter case, is skipped.
    for (const QString &name : ds->FieldNames())
        if (!ColumnByFieldName(name))
            CreateColumn(name);
    EndUpdate();
}

void TGridView::ClearColumns()
{
    // A column reset still open from CreateColumn inside an update is closed before this method
    // starts its own reset.
    d->closeColumns();
    d->model->beginStructure();
    // The model holds column pointers (filters, sort and group column), which are dropped here
    // before the columns are destroyed.
    d->model->forgetColumns();
    d->columns.clear();
    d->model->endStructure();
    d->rebuildRows();
}

int TGridView::ColumnCount() const
{
    return int(d->columns.size());
}

TGridColumn *TGridView::Columns(int index) const
{
    if (index < 0 || index >= ColumnCount())
        throw platform::Exception(QStringLiteral("Sütun sırası geçersiz: %1").arg(index));
    return d->columns[size_t(index)].get();
}

TGridColumn *TGridView::ColumnByFieldName(const QString &fieldName) const
{
    // The first match wins, and the comparison ignores case.
    for (const auto &c : d->columns)
        if (c->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return c.get();
    return nullptr;
}

TGridColumn *TGridView::ColumnByName(const QString &name) const
{
    // Unlike the field-name lookup, names are compared with case.
    for (const auto &c : d->columns)
        if (c->Name() == name)
            return c.get();
    return nullptr;
}

std::vector<TGridColumn *> TGridView::VisibleColumns() const
{
    std::vector<TGridColumn *> out;
    for (const auto &c : d->columns)
        if (c->Visible())
            out.push_back(c.get());
    return out;
}

// ---- data ----

TDataSource *TGridView::DataSource() const
{
    return d->dataSource;
}

void TGridView::SetDataSource(TDataSource *source)
{
    // Setting the same source again does nothing, not even a rebuild.
    if (d->dataSource == source)
        return;
    // Removes every connection from the old source to this view.
    if (d->dataSource)
        disconnect(d->dataSource, nullptr, this, nullptr);
    d->dataSource = source;
    if (source) {
        // Attaching a source leaves unbound mode.
        d->unbound = false;
        // Rebuilt at once even inside an update (painting is off then): the old fields
        // and records are gone, and nothing may read them until EndUpdate.
        connect(source, &TDataSource::DataSetChanged, this, [this] { d->rebuildRows(); });
        // When the source object is destroyed, the rows are rebuilt.
        connect(source, &QObject::destroyed, this, [this] { d->rebuildRows(); });
        // A single changed record updates its own row instead of rebuilding every row.
        connect(source, &TDataSource::RecordChanged, this, [this](int record) { d->recordChanged(record); });
    }
    // Detaching must take effect at once: the dataset may be refilled on a worker next.
    d->rebuildRows();
}

TClientDataSet *TGridView::DataSet() const
{
    // Unbound mode takes precedence over any source; a disabled source gives no dataset and
    // therefore no rows.
    if (d->unbound)
        return d->unboundData.get();
    if (d->dataSource && d->dataSource->Enabled())
        return d->dataSource->DataSet();
    return nullptr;
}

void TGridView::SetUnbound(bool unbound)
{
    // The source is detached first, so its signals stop before the view switches to unbound rows.
    if (unbound)
        SetDataSource(nullptr);
    d->unbound = unbound;
    d->rebuildRows();
}

bool TGridView::Unbound() const
{
    return d->unbound;
}

int TGridView::AppendRecord()
{
    d->ensureUnboundData();
    d->unboundData->Append();
    d->unboundData->Post();
    // Record indexes are 0-based: appending to 3 records gives RecordCount 4 and returns 3.
    const int record = d->unboundData->RecordCount() - 1;
    // Appending leaves the shown rows valid, so a batch of rows costs one rebuild.
    d->requestRebuild();
    return record;
}

void TGridView::DeleteRecord(int record)
{
    d->ensureUnboundData();
    // RecNo is 1-based, so record 0 is RecNo 1.
    d->unboundData->SetRecNo(record + 1);
    d->unboundData->Delete();
    d->rebuildRows(); // shown rows may point past the end now
    // The rows were just rebuilt, so a rebuild requested earlier is dropped.
    d->pendingRebuild = false;
}

void TGridView::ClearRecords()
{
    // When no unbound rows were ever made, there is nothing to empty.
    if (!d->unboundData)
        return;
    d->unboundData->EmptyDataSet();
    d->rebuildRows();
}

void TGridView::SetValue(int record, TGridColumn *column, const QVariant &value)
{
    d->ensureUnboundData();
    TClientDataSet *data = d->unboundData.get();
    data->SetRecNo(record + 1);
    data->Edit();
    // If setting the value throws, the edit is cancelled so the dataset is not left in edit state,
    // and the exception is passed on.
    try {
        // The value goes to the unbound dataset's field at the column's position in view order.
        data->Fields(column->Index())->SetValue(value);
    } catch (...) {
        data->Cancel();
        throw;
    }
    data->Post();
    // Only this record's row is brought up to date.
    d->recordChanged(record);
}

// ---- shown rows ----

int TGridView::RowCount() const
{
    return int(d->model->entries.size());
}

int TGridView::RecordIndex(int row) const
{
    return d->model->recordAt(row);
}

bool TGridView::IsGroupRow(int row) const
{
    return d->model->isKind(row, GridModel::Kind::GroupHeader);
}

bool TGridView::IsGroupFooterRow(int row) const
{
    return d->model->isKind(row, GridModel::Kind::GroupFooter);
}

// The field is looked up in the dataset by name, so a field without a column also works; group
// rows give an invalid value.
QVariant TGridView::Value(int row, const QString &fieldName) const
{
    const int record = RecordIndex(row);
    TClientDataSet *ds = d->model->ds;
    if (record < 0 || !ds)
        return {};
    const TField *f = ds->FindField(fieldName);
    return f ? f->ValueAt(record) : QVariant();
}

QVariant TGridView::Value(int row, const TGridColumn *column) const
{
    const int record = RecordIndex(row);
    // field() returns nullptr for a column position past the model's fields.
    const TField *f = column ? d->model->field(column->Index()) : nullptr;
    return record >= 0 && f ? f->ValueAt(record) : QVariant();
}

QString TGridView::DisplayText(int row, const TGridColumn *column) const
{
    return column ? d->model->displayText(row, column->Index()) : QString();
}

int TGridView::RowOfRecord(int record) const
{
    return d->model->rowOf(GridModel::Kind::Data, record);
}

// ---- focus ----

int TGridView::FocusedRow() const
{
    // Gives -1 when there is no current index.
    return d->table->currentIndex().row();
}

void TGridView::SetFocusedRow(int row)
{
    // An out-of-range row clears the focus instead of clamping it.
    if (row < 0 || row >= RowCount()) {
        d->table->setCurrentIndex(QModelIndex());
        return;
    }
    // The current column is kept if it is shown. Otherwise the first shown column is used: with
    // columns 0 and 1 hidden, that is 2. If every column is hidden, 0 is used.
    int column = d->table->currentIndex().column();
    if (column < 0 || d->table->isColumnHidden(column)) {
        column = 0;
        while (column < ColumnCount() && d->table->isColumnHidden(column))
            ++column;
        if (column >= ColumnCount())
            column = 0;
    }
    const QModelIndex index = d->model->index(row, column);
    d->table->setCurrentIndex(index);
    d->table->scrollTo(index);
}

int TGridView::FocusedRecordIndex() const
{
    return RecordIndex(FocusedRow());
}

TGridColumn *TGridView::FocusedColumn() const
{
    const int c = d->table->currentIndex().column();
    // The range check keeps Columns from throwing when there is no current cell.
    return c >= 0 && c < ColumnCount() ? Columns(c) : nullptr;
}

void TGridView::SetFocusedColumn(TGridColumn *column)
{
    if (!column)
        return;
    // With no focused row, row 0 is used; an empty grid keeps no focus.
    const int row = qMax(0, FocusedRow());
    if (row < RowCount())
        d->table->setCurrentIndex(d->model->index(row, column->Index()));
}

bool TGridView::IsRowSelected(int row) const
{
    return d->table->selectionModel()->isRowSelected(row, QModelIndex());
}

// ---- options ----

void TGridView::SetReadOnly(bool on)
{
    d->readOnly = on;
}

bool TGridView::ReadOnly() const
{
    return d->readOnly;
}

void TGridView::SetRowSelect(bool on)
{
    d->rowSelect = on;
    d->table->setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void TGridView::SetBorderVisible(bool visible)
{
    d->table->setFrameShape(visible ? QFrame::StyledPanel : QFrame::NoFrame);
}

void TGridView::SetDataRowHeight(int height)
{
    // The row height is clamped to at least 1 pixel.
    d->dataRowHeight = qMax(1, height);
    d->indicator->setDefaultSectionSize(d->dataRowHeight);
}

int TGridView::DataRowHeight() const
{
    return d->dataRowHeight;
}

void TGridView::SetGridLineColor(const QColor &color)
{
    d->delegate->gridLineColor = color;
    d->table->viewport()->update();
}

void TGridView::SetGridLinesVisible(bool visible)
{
    d->delegate->gridLines = visible;
    d->table->viewport()->update();
}

void TGridView::SetSorting(bool on)
{
    d->sorting = on;
    // Turning sorting off drops the active sort, and the rows are rebuilt only when a sort was
    // active.
    if (!on && d->model->sortColumn) {
        d->model->sortColumn = nullptr;
        d->rebuildRows();
    }
}

void TGridView::SetAlternateRowColors(bool on)
{
    d->delegate->alternate = on;
    d->table->viewport()->update();
}

void TGridView::SetFocusRect(bool on)
{
    d->delegate->focusRect = on;
    d->table->viewport()->update();
}

void TGridView::SetIncrementalSearch(bool on)
{
    d->table->incSearch = on;
}

void TGridView::SetPullFocusing(bool on)
{
    d->table->pull = on;
}

void TGridView::SetGroupFootersVisible(bool visible)
{
    d->model->groupFooters = visible;
    d->rebuildRows();
}

void TGridView::SetPixelScrolling(bool on)
{
    d->table->setVerticalScrollMode(on ? QAbstractItemView::ScrollPerPixel : QAbstractItemView::ScrollPerItem);
}

const TGridStyles &TGridView::Styles() const
{
    return d->styles;
}

void TGridView::SetStyles(const TGridStyles &styles)
{
    d->styles = styles;
    QPalette pal = d->table->viewport()->palette();
    // Only a valid colour replaces Base, and auto-fill makes the viewport paint that colour.
    if (styles.Background.Color.isValid())
        pal.setColor(QPalette::Base, styles.Background.Color);
    d->table->viewport()->setPalette(pal);
    d->table->viewport()->setAutoFillBackground(true);
    // The header font changes only when the style sets one.
    if (styles.Header.Font)
        d->header->setFont(*styles.Header.Font);
    d->header->viewport()->update();
    d->table->viewport()->update();
    d->footer->update();
}

void TGridView::SetPopupMenu(QMenu *menu)
{
    // The old menu's destroyed signal is disconnected, so deleting that menu later cannot clear
    // the new one.
    if (d->popupMenu)
        disconnect(d->popupMenu, &QObject::destroyed, this, nullptr);
    d->popupMenu = menu;
    if (menu)
        connect(menu, &QObject::destroyed, this, [this] { d->popupMenu = nullptr; });
}

QMenu *TGridView::PopupMenu() const
{
    return d->popupMenu;
}

// ---- incremental search ----

bool TGridView::IncSearch(const QString &text)
{
    // Empty text clears the stored search and counts as success, without moving the focus.
    if (text.isEmpty()) {
        d->incSearchText.clear();
        return true;
    }
    TGridColumn *col = FocusedColumn();
    // Without a focused visible column, the first visible column is searched.
    if (!col || !col->Visible()) {
        const auto visible = VisibleColumns();
        if (visible.empty())
            return false;
        col = visible.front();
    }
    const QLocale locale;
    // Both sides are upper-cased in the current locale, which makes the prefix test ignore case.
    const QString wanted = locale.toUpper(text);
    const int c = col->Index();
    const TField *f = d->model->field(c);
    for (int row = 0; row < RowCount(); ++row) {
        // Group rows and group footer rows have no record and are skipped.
        if (RecordIndex(row) < 0)
            continue;
        // The first match in shown order wins. A column without a field yields empty text, which
        // never starts with a non-empty search.
        if (locale.toUpper(f ? f->DisplayTextAt(RecordIndex(row)) : QString()).startsWith(wanted)) {
            // The flag is raised only around the focus change this search makes.
            d->incSearchActive = true;
            d->table->setCurrentIndex(d->model->index(row, c));
            d->table->scrollTo(d->model->index(row, c));
            d->incSearchActive = false;
            // The text is stored only when a row matched.
            d->incSearchText = text;
            return true;
        }
    }
    return false;
}

QString TGridView::IncSearchText() const
{
    return d->incSearchText;
}

// ---- grouping ----

void TGridView::CollapseAll()
{
    // Groups are collapsed by key text, so their state survives reloads.
    for (const auto &g : d->model->groups)
        d->model->collapsed.insert(g.keyText);
    // Inside an update, the rows follow at the outermost EndUpdate.
    d->requestRebuild();
}

void TGridView::ExpandAll()
{
    d->model->collapsed.clear();
    d->requestRebuild();
}

void TGridView::SetGroupExpanded(int row, bool expanded)
{
    if (!IsGroupRow(row))
        return;
    const QString key = d->model->groups[size_t(d->model->entries[size_t(row)].index)].keyText;
    if (expanded)
        d->model->collapsed.remove(key);
    else
        d->model->collapsed.insert(key);
    // Unlike CollapseAll, this rebuilds at once, even inside an update.
    d->rebuildRows();
}

bool TGridView::GroupExpanded(int row) const
{
    if (!IsGroupRow(row))
        return false;
    return d->model->expanded(d->model->entries[size_t(row)].index);
}

bool TGridView::Grouped() const
{
    return d->model->groupColumn != nullptr;
}

int TGridView::GroupCount() const
{
    return int(d->model->groups.size());
}

QString TGridView::GroupText(int group) const
{
    return d->model->groupText(group);
}

const std::vector<int> &TGridView::GroupRecords(int group) const
{
    // at() throws for a group index out of range.
    return d->model->groups.at(size_t(group)).records;
}

const std::vector<int> &TGridView::FilteredRecords() const
{
    return d->model->filtered;
}

// ---- updating ----

void TGridView::BeginUpdate()
{
    // Only the first BeginUpdate turns painting off; nested calls only count.
    if (d->updateCount++ == 0) {
        d->table->setUpdatesEnabled(false);
        d->footer->setUpdatesEnabled(false);
    }
}

void TGridView::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate is ignored.
    if (d->updateCount == 0)
        return;
    if (--d->updateCount > 0)
        return;
    // The column reset is closed before the rebuild, so the rows are built against the finished
    // column set.
    d->closeColumns();
    // The flag is cleared before the rebuild, so a put-off rebuild runs only once.
    if (d->pendingRebuild) {
        d->pendingRebuild = false;
        d->rebuildRows();
    }
    d->table->setUpdatesEnabled(true);
    d->footer->setUpdatesEnabled(true);
    d->footer->update();
}

bool TGridView::UpdateLocked() const
{
    return d->updateCount > 0;
}

void TGridView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The view's own resize also refits; the viewport watcher covers the later change to the
    // viewport width.
    d->fitAutoWidth();
    Q_EMIT Resized();
}

QAbstractItemModel *TGridView::Model() const
{
    return d->model;
}

QTableView *TGridView::TableView() const
{
    return d->table;
}
