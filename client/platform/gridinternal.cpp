// The grid's internal side: the table widget and the view's private state.
#include "clientdataset.h"
#include "datasource.h"
#include "exception.h"
#include "griddelegate.h"
#include "gridfooter.h"
#include "gridheader.h"
#include "gridmodel.h"
#include "gridview.h"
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
    if (columnsOpen) {
        // The reset at the end of the update applies the header and rebuilds the rows.
        pendingRebuild = pendingRebuild || structural;
        return;
    }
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

void GridViewPrivate::closeColumns()
{
    if (!columnsOpen)
        return;
    columnsOpen = false;
    model->endStructure(); // the view's reset handler applies the header
}

void GridViewPrivate::rebuildRows()
{
    closeColumns(); // a rebuild is a reset of its own; the columns' one ends first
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
