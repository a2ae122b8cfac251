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

namespace gridview_detail {

// ---- table part ----

GridTable::GridTable(TGridView *view) : QTableView(view), v(view) {}

void GridTable::keyPressEvent(QKeyEvent *event)
{
    if (incSearch) {
        const QString text = event->text();
        if (event->key() == Qt::Key_Escape && !v->IncSearchText().isEmpty()) {
            v->IncSearch(QString()); // clears the text
            return;
        }
        if (event->key() == Qt::Key_Backspace && !v->IncSearchText().isEmpty()) {
            v->IncSearch(v->IncSearchText().chopped(1));
            return;
        }
        if (!text.isEmpty() && text.at(0).isPrint() &&
            !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // Continue the text typed so far only while keys come in quick succession.
            const bool fresh = !typing.isValid() || typing.elapsed() > 1500;
            typing.start();
            v->IncSearch((fresh ? QString() : v->IncSearchText()) + text);
            return;
        }
    }
    const int row = currentIndex().row();
    if (v->IsGroupRow(row) && (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Minus)) {
        v->SetGroupExpanded(row, event->key() == Qt::Key_Plus);
        return;
    }
    QTableView::keyPressEvent(event);
}

void GridTable::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    const QModelIndex at = indexAt(event->position().toPoint());
    if (at.isValid() && v->IsGroupRow(at.row())) {
        v->SetGroupExpanded(at.row(), !v->GroupExpanded(at.row()));
        return;
    }
    Q_EMIT v->DblClick();
}

void GridTable::mouseMoveEvent(QMouseEvent *event)
{
    QTableView::mouseMoveEvent(event);
    // Pull focusing: dragging with the button down moves the focused row along.
    if (pull && (event->buttons() & Qt::LeftButton)) {
        const QModelIndex at = indexAt(event->position().toPoint());
        if (at.isValid() && at != currentIndex())
            setCurrentIndex(at);
    }
}

void GridTable::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex at = indexAt(event->pos());
    if (at.isValid())
        setCurrentIndex(at);
    Q_EMIT v->PopupMenuRequested(event->globalPos());
    if (QMenu *menu = v->PopupMenu())
        menu->popup(event->globalPos());
}

// ---- internal side of the view ----

GridViewPrivate::GridViewPrivate(TGridView *view) : q(view) {}

void GridViewPrivate::columnChanged(TGridColumn *column, bool structural)
{
    if (quietColumns > 0)
        return;
    if (structural) {
        requestRebuild();
        return;
    }
    const int c = column->Index();
    if (c < 0)
        return;
    table->setColumnHidden(c, !column->Visible());
    if (column->Visible() && header->sectionSize(c) != column->Width())
        header->resizeSection(c, column->Width());
    rebuildSpans();
    fitAutoWidth();
    Q_EMIT model->headerDataChanged(Qt::Horizontal, c, c);
    table->viewport()->update();
    updateFooter();
}

TField *GridViewPrivate::boundField(const TGridColumn *column) const
{
    return model->field(column->Index());
}

void GridViewPrivate::applyHeader()
{
    for (size_t c = 0; c < columns.size(); ++c) {
        const TGridColumn *col = columns[c].get();
        table->setColumnHidden(int(c), !col->Visible());
        if (col->Visible())
            header->resizeSection(int(c), col->Width());
    }
    fitAutoWidth();
}

void GridViewPrivate::rebuildRows()
{
    const int focusedRow = q->FocusedRow();
    const int focusedRecord = q->FocusedRecordIndex();
    const bool sameData = model->ds && model->ds == q->DataSet();
    model->rebuild();
    incSearchText.clear();
    // Keep the focused record through filtering, sorting and grouping; after a new load
    // follow the dataset's cursor, as a data-bound view does.
    int row = -1;
    if (sameData && focusedRecord >= 0)
        row = q->RowOfRecord(focusedRecord);
    if (row < 0 && model->ds && model->ds->Active() && model->ds->CurrentRecord() >= 0)
        row = q->RowOfRecord(model->ds->CurrentRecord());
    if (row >= 0)
        q->SetFocusedRow(row);
    else if (focusedRow >= 0)
        Q_EMIT q->FocusedRecordChanged(focusedRow, -1); // the reset dropped the focus silently
    updateFooter();
}

void GridViewPrivate::requestRebuild()
{
    if (q->UpdateLocked())
        pendingRebuild = true;
    else
        rebuildRows();
}

void GridViewPrivate::recordChanged(int record)
{
    if (pendingRebuild)
        return;
    const int focusedRow = q->FocusedRow();
    const int focusedColumn = table->currentIndex().column();
    GridModel::Change change;
    {
        const QScopedValueRollback applying(applyingRecord, true);
        focusMoved = false;
        change = model->updateRecord(record);
    }
    if (change == GridModel::Change::Rebuild) {
        requestRebuild();
        return;
    }
    if (change == GridModel::Change::Rows) {
        if (model->groupColumn) // group rows may have moved
            rebuildSpans();
        indicator->viewport()->update();
    }
    if (focusMoved) {
        // The focused row went with its record and a neighbour took the focus. The
        // dataset's cursor stays where the code that changed the record left it.
        incSearchText.clear();
        Q_EMIT q->FocusedRecordChanged(focusedRow, q->FocusedRow());
        if (table->currentIndex().column() != focusedColumn)
            Q_EMIT q->FocusedColumnChanged();
    }
    updateFooter();
}

void GridViewPrivate::rebuildSpans()
{
    table->clearSpans();
    if (!model->groupColumn)
        return;
    int first = 0;
    const int count = int(columns.size());
    while (first < count && table->isColumnHidden(first))
        ++first;
    const int span = count - first;
    if (span <= 1)
        return;
    for (size_t i = 0; i < model->entries.size(); ++i)
        if (model->entries[i].kind == GridModel::Kind::GroupHeader)
            table->setSpan(int(i), first, 1, span);
}

void GridViewPrivate::ensureUnboundData()
{
    if (!unbound)
        throw platform::Exception(QStringLiteral("Satır yalnızca bağlantısız görünüme eklenebilir"));
    if (unboundData && unboundData->FieldCount() == int(columns.size()))
        return;
    if (unboundData && unboundData->RecordCount() > 0)
        throw platform::Exception(QStringLiteral("Satırları olan görünüme sütun eklenemez"));
    unboundData = std::make_unique<TClientDataSet>();
    for (size_t i = 0; i < columns.size(); ++i) {
        TGridColumn *c = columns[i].get();
        if (c->FieldName().isEmpty()) {
            const QScopedValueRollback quiet(quietColumns, quietColumns + 1);
            c->SetFieldName(c->Name().isEmpty() ? QStringLiteral("COLUMN%1").arg(i) : c->Name());
        }
        unboundData->AddField(c->FieldName(), c->ValueType());
    }
    unboundData->CreateDataSet();
}

void GridViewPrivate::onCurrentChanged(int previousRow, int row, int previousColumn, int column)
{
    if (applyingRecord) {
        focusMoved = true; // reported once the rows are settled
        return;
    }
    if (!incSearchActive)
        incSearchText.clear();
    if (previousRow != row) {
        indicator->viewport()->update();
        // The dataset's cursor follows the focused record, as the windows expect of a
        // data-bound view.
        TClientDataSet *ds = model->ds;
        const int record = q->RecordIndex(row);
        if (ds && record >= 0 && ds->Active() && ds->State() == TDataSetState::Browse && !ds->ControlsDisabled())
            ds->SetRecNo(record + 1);
        Q_EMIT q->FocusedRecordChanged(previousRow, row);
    }
    if (previousColumn != column)
        Q_EMIT q->FocusedColumnChanged();
}

} // namespace gridview_detail

using namespace gridview_detail;

// ---------------------------------------------------------------------------------------

QVariant TCustomDrawCellArgs::Value(const QString &fieldName) const
{
    return View && Record >= 0 ? View->Value(Row, fieldName) : QVariant();
}

double TCustomDrawCellArgs::AsFloat(const QString &fieldName) const
{
    const QVariant v = Value(fieldName);
    return v.isValid() ? v.toDouble() : 0.0;
}

// ---------------------------------------------------------------------------------------

TGridColumn::TGridColumn(TGridView *view, gridview_detail::ColumnOwner &owner)
    : FView(view), FOwner(&owner), FValueType(TFieldType::String)
{
}

int TGridColumn::Index() const
{
    for (int i = 0; i < FView->ColumnCount(); ++i)
        if (FView->Columns(i) == this)
            return i;
    return -1;
}

void TGridColumn::SetFieldName(const QString &fieldName)
{
    FFieldName = fieldName;
    FOwner->columnChanged(this, true);
}

TField *TGridColumn::Field() const
{
    return FOwner->boundField(this);
}

void TGridColumn::SetCaption(const QString &caption)
{
    FCaption = caption;
    FOwner->columnChanged(this, false);
}

void TGridColumn::SetVisible(bool visible)
{
    if (FVisible == visible)
        return;
    FVisible = visible;
    FOwner->columnChanged(this, false);
}

void TGridColumn::SetWidth(int width)
{
    FWidth = qMax(0, width);
    FOwner->columnChanged(this, false);
}

void TGridColumn::SetHeaderAlignment(Qt::Alignment a)
{
    FHeaderAlignment = a;
    FOwner->columnChanged(this, false);
}

Qt::Alignment TGridColumn::Alignment() const
{
    if (FAlignment)
        return *FAlignment;
    const TField *f = Field();
    const bool numeric = f && f->IsNumeric();
    return (numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

void TGridColumn::SetAlignment(Qt::Alignment a)
{
    if (!(a & Qt::AlignVertical_Mask))
        a |= Qt::AlignVCenter;
    FAlignment = a;
    FOwner->columnChanged(this, false);
}

void TGridColumn::SetKind(TCellKind kind)
{
    FKind = kind;
    FOwner->columnChanged(this, false);
}

void TGridColumn::SetCheckValues(const QVariant &checked, const QVariant &unchecked)
{
    FChecked = checked;
    FUnchecked = unchecked;
    FOwner->columnChanged(this, false);
}

void TGridColumn::AddImageComboItem(const QVariant &value, const QIcon &image, const QString &description)
{
    FImageItems.push_back({value, image, description});
    FOwner->columnChanged(this, false);
}

void TGridColumn::SetImageComboDefault(const QIcon &image, const QString &description)
{
    FImageDefault = TImageComboItem{QVariant(), image, description};
    FOwner->columnChanged(this, false);
}

const TImageComboItem *TGridColumn::ImageComboItemFor(const QVariant &value) const
{
    if (value.isValid()) {
        // Compare as text so 1, 1.0 and "1" pick the same item.
        const QString text = value.typeId() == QMetaType::Double ? QString::number(value.toDouble()) : value.toString();
        for (const TImageComboItem &item : FImageItems) {
            const QString itemText = item.Value.typeId() == QMetaType::Double ? QString::number(item.Value.toDouble())
                                                                              : item.Value.toString();
            if (itemText == text)
                return &item;
        }
    }
    return FImageDefault ? &*FImageDefault : nullptr;
}

void TGridColumn::SetFooterSummary(TSummaryKind kind)
{
    FFooterSummary = kind;
    FOwner->footerChanged();
}

void TGridColumn::SetGroupSummary(TSummaryKind kind)
{
    FGroupSummary = kind;
    FOwner->columnChanged(this, false);
}

void TGridColumn::SetGroupIndex(int index)
{
    FGroupIndex = index;
    FOwner->columnChanged(this, true);
}

// ---------------------------------------------------------------------------------------

TGridView::TGridView(QWidget *parent) : QWidget(parent), d(std::make_unique<GridViewPrivate>(this))
{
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
    d->indicator->setDefaultSectionSize(d->dataRowHeight);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(table);
    layout->addWidget(d->footer);
    setFocusProxy(table);

    connect(d->model, &QAbstractItemModel::modelReset, this, [this] {
        d->applyHeader();
        d->rebuildSpans();
    });
    connect(table->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                d->onCurrentChanged(previous.row(), current.row(), previous.column(), current.column());
            });
    connect(header, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        if (logical >= 0 && logical < ColumnCount() && d->columns[size_t(logical)]->Visible() && size > 0) {
            const QScopedValueRollback quiet(d->quietColumns, d->quietColumns + 1);
            d->columns[size_t(logical)]->SetWidth(size);
        }
        d->footer->update();
    });
    connect(header, &QHeaderView::sectionClicked, this, [this](int logical) {
        if (!d->sorting || logical < 0 || logical >= ColumnCount())
            return;
        GridModel *m = d->model;
        const TGridColumn *col = Columns(logical);
        if (m->sortColumn == col)
            m->sortOrder = m->sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        else
            m->sortColumn = col, m->sortOrder = Qt::AscendingOrder;
        d->rebuildRows();
    });
    connect(table->horizontalScrollBar(), &QScrollBar::valueChanged, d->footer, qOverload<>(&QWidget::update));
    SetIndicatorWidth(d->indicator->stripWidth);
}

TGridView::~TGridView()
{
    // Table, footer, delegate and model read the columns and the internal side, which go
    // with this object: they go first.
    d->table->setModel(nullptr);
    delete d->table;
    delete d->footer;
    delete d->delegate;
    delete d->model;
}

// ---- columns ----

TGridColumn *TGridView::CreateColumn(const QString &fieldName, const QString &caption)
{
    d->model->beginStructure();
    auto col = std::make_unique<TGridColumn>(this, *d);
    {
        const QScopedValueRollback quiet(d->quietColumns, d->quietColumns + 1);
        col->SetFieldName(fieldName);
        if (!caption.isEmpty())
            col->SetCaption(caption);
    }
    TGridColumn *raw = col.get();
    d->columns.push_back(std::move(col));
    d->model->endStructure();
    d->requestRebuild();
    return raw;
}

void TGridView::CreateAllColumns()
{
    TClientDataSet *ds = DataSet();
    if (!ds)
        return;
    BeginUpdate();
    for (const QString &name : ds->FieldNames())
        if (!ColumnByFieldName(name))
            CreateColumn(name);
    EndUpdate();
}

void TGridView::ClearColumns()
{
    d->model->beginStructure();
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
    for (const auto &c : d->columns)
        if (c->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return c.get();
    return nullptr;
}

TGridColumn *TGridView::ColumnByName(const QString &name) const
{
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
    if (d->dataSource == source)
        return;
    if (d->dataSource)
        disconnect(d->dataSource, nullptr, this, nullptr);
    d->dataSource = source;
    if (source) {
        d->unbound = false;
        // Rebuilt at once even inside an update (painting is off then): the old fields
        // and records are gone, and nothing may read them until EndUpdate.
        connect(source, &TDataSource::DataSetChanged, this, [this] { d->rebuildRows(); });
        connect(source, &QObject::destroyed, this, [this] { d->rebuildRows(); });
        connect(source, &TDataSource::RecordChanged, this, [this](int record) { d->recordChanged(record); });
    }
    // Detaching must take effect at once: the dataset may be refilled on a worker next.
    d->rebuildRows();
}

TClientDataSet *TGridView::DataSet() const
{
    if (d->unbound)
        return d->unboundData.get();
    if (d->dataSource && d->dataSource->Enabled())
        return d->dataSource->DataSet();
    return nullptr;
}

void TGridView::SetUnbound(bool unbound)
{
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
    const int record = d->unboundData->RecordCount() - 1;
    // Appending leaves the shown rows valid, so a batch of rows costs one rebuild.
    d->requestRebuild();
    return record;
}

void TGridView::DeleteRecord(int record)
{
    d->ensureUnboundData();
    d->unboundData->SetRecNo(record + 1);
    d->unboundData->Delete();
    d->rebuildRows(); // shown rows may point past the end now
    d->pendingRebuild = false;
}

void TGridView::ClearRecords()
{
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
    try {
        data->Fields(column->Index())->SetValue(value);
    } catch (...) {
        data->Cancel();
        throw;
    }
    data->Post();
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
    return d->table->currentIndex().row();
}

void TGridView::SetFocusedRow(int row)
{
    if (row < 0 || row >= RowCount()) {
        d->table->setCurrentIndex(QModelIndex());
        return;
    }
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
    return c >= 0 && c < ColumnCount() ? Columns(c) : nullptr;
}

void TGridView::SetFocusedColumn(TGridColumn *column)
{
    if (!column)
        return;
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
    if (styles.Background.Color.isValid())
        pal.setColor(QPalette::Base, styles.Background.Color);
    d->table->viewport()->setPalette(pal);
    d->table->viewport()->setAutoFillBackground(true);
    if (styles.Header.Font)
        d->header->setFont(*styles.Header.Font);
    d->header->viewport()->update();
    d->table->viewport()->update();
    d->footer->update();
}

void TGridView::SetPopupMenu(QMenu *menu)
{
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
    if (text.isEmpty()) {
        d->incSearchText.clear();
        return true;
    }
    TGridColumn *col = FocusedColumn();
    if (!col || !col->Visible()) {
        const auto visible = VisibleColumns();
        if (visible.empty())
            return false;
        col = visible.front();
    }
    const QLocale locale;
    const QString wanted = locale.toUpper(text);
    const int c = col->Index();
    const TField *f = d->model->field(c);
    for (int row = 0; row < RowCount(); ++row) {
        if (RecordIndex(row) < 0)
            continue;
        if (locale.toUpper(f ? f->DisplayTextAt(RecordIndex(row)) : QString()).startsWith(wanted)) {
            d->incSearchActive = true;
            d->table->setCurrentIndex(d->model->index(row, c));
            d->table->scrollTo(d->model->index(row, c));
            d->incSearchActive = false;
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
    for (const auto &g : d->model->groups)
        d->model->collapsed.insert(g.keyText);
    d->rebuildRows();
}

void TGridView::ExpandAll()
{
    d->model->collapsed.clear();
    d->rebuildRows();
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
    return d->model->groups.at(size_t(group)).records;
}

const std::vector<int> &TGridView::FilteredRecords() const
{
    return d->model->filtered;
}

// ---- updating ----

void TGridView::BeginUpdate()
{
    if (d->updateCount++ == 0) {
        d->table->setUpdatesEnabled(false);
        d->footer->setUpdatesEnabled(false);
    }
}

void TGridView::EndUpdate()
{
    if (d->updateCount == 0)
        return;
    if (--d->updateCount > 0)
        return;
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
