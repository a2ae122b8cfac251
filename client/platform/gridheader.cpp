/*
 * Implements the grid's column header, its row indicator strip and the header-level options of
 * TGridView. GridHeader paints each caption with an optional filter drop-down button and a sort
 * mark, and opens either a value filter menu or a quick column menu. The filter menu reads the
 * current filter and the distinct values, and applies the choice through SetFilterValues, which
 * stores per-column sets in the model and rebuilds the rows. GridIndicator marks the focused row,
 * and ShowColumnChooser keeps at most one chooser dialog open.
 */
#include "gridheader.h"

#include "clientdataset.h"
#include "gridmodel.h"
#include "gridview_p.h"

#include <QContextMenuEvent>
#include <QDialog>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

namespace gridview_detail {

GridHeader::GridHeader(TGridView *view, const GridModel *model) : QHeaderView(Qt::Horizontal, view), v(view), m(model)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
}

QSize GridHeader::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    // A positive fixedHeight set by SetHeaderHeight overrides the height the base class computes;
    // zero or less keeps it.
    if (fixedHeight > 0)
        s.setHeight(fixedHeight);
    return s;
}

QRect GridHeader::filterButtonRect(int logical) const
{
    // The button occupies the rightmost kFilterButtonWidth pixels of the section, in viewport
    // coordinates.
    const int x = sectionViewportPosition(logical) + sectionSize(logical) - kFilterButtonWidth;
    return QRect(x, 0, kFilterButtonWidth, viewport()->height());
}

bool GridHeader::hasFilterButton(int logical) const
{
    // The range check matters because logicalIndexAt returns -1 for a point past the last section.
    return filterButtons && logical >= 0 && logical < v->ColumnCount() && v->Columns(logical)->Filtering();
}

void GridHeader::paintSection(QPainter *p, const QRect &rect, int logical) const
{
    if (logical < 0 || logical >= v->ColumnCount())
        return;
    const TGridColumn *col = v->Columns(logical);
    const TGridStyle &hs = v->Styles().Header;
    p->save();
    // A style colour gives a flat fill with a lighter right edge as the separator; otherwise the
    // platform style draws the section.
    if (hs.Color.isValid()) {
        p->fillRect(rect, hs.Color);
        p->setPen(hs.Color.lighter(140));
        p->drawLine(rect.topRight(), rect.bottomRight());
    } else {
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = rect;
        opt.section = logical;
        style()->drawControl(QStyle::CE_HeaderSection, &opt, p, this);
    }
    p->setFont(hs.Font.value_or(font()));
    p->setPen(hs.TextColor.isValid() ? hs.TextColor : palette().color(QPalette::ButtonText));
    QRect textRect = rect.adjusted(4, 2, -4, -2);
    if (hasFilterButton(logical)) {
        // The caption area is narrowed so the caption and sort mark never overlap the button.
        textRect.setRight(textRect.right() - kFilterButtonWidth + 2);
        const QRect b = QRect(rect.right() - kFilterButtonWidth, rect.top(), kFilterButtonWidth, rect.height());
        const QPointF c = b.center();
        QPolygonF arrow{QPointF(c.x() - 4, c.y() - 2), QPointF(c.x() + 4, c.y() - 2), QPointF(c.x(), c.y() + 3)};
        // The arrow is filled orange while the column has an active filter, and drawn in the text
        // colour otherwise.
        p->setBrush(v->FilterValues(col).isEmpty() ? p->pen().color() : QColor(255, 170, 0));
        p->drawPolygon(arrow);
    }
    if (m->sortColumn == col) {
        const QString mark = m->sortOrder == Qt::AscendingOrder ? QStringLiteral("▲") : QStringLiteral("▼");
        p->drawText(textRect, int(Qt::AlignRight | Qt::AlignVCenter), mark);
        // The sort mark takes the right end of what remains, and the caption is then confined to
        // the space left of it.
        textRect.setRight(textRect.right() - p->fontMetrics().horizontalAdvance(mark) - 2);
    }
    p->drawText(textRect, int(col->HeaderAlignment()) | Qt::TextWordWrap, col->Caption());
    p->restore();
}

void GridHeader::mousePressEvent(QMouseEvent *event)
{
    const int logical = logicalIndexAt(event->position().toPoint());
    // A left click on the button opens the filter menu and is not passed to the base class, so it
    // is not also handled as a press on the section.
    if (event->button() == Qt::LeftButton && hasFilterButton(logical) &&
        filterButtonRect(logical).contains(event->position().toPoint())) {
        showFilterMenu(logical, event->globalPosition().toPoint());
        return;
    }
    QHeaderView::mousePressEvent(event);
}

void GridHeader::contextMenuEvent(QContextMenuEvent *event)
{
    // With quick customization off the context menu event is simply ignored.
    if (quickCustomization)
        showQuickCustomization(event->globalPos());
}

void GridHeader::showFilterMenu(int logical, const QPoint &globalPos)
{
    // The view is kept in a local because this header may be destroyed while the menu is open.
    TGridView *view = v;
    TGridColumn *col = view->Columns(logical);
    // On the heap and guarded: the menu runs its own event loop, in which the view (and
    // this header with it) may go.
    QPointer<QMenu> menu = new QMenu(view);
    menu->setObjectName(QStringLiteral("HeaderFilterMenu"));
    QAction *all = menu->addAction(QStringLiteral("(Tümü)"));
    menu->addSeparator();
    const QStringList current = view->FilterValues(col);
    for (const QString &value : view->DistinctValues(col)) {
        QAction *a = menu->addAction(value.isEmpty() ? QStringLiteral("(Boş)") : value);
        a->setData(value);
        a->setCheckable(true);
        a->setChecked(current.contains(value));
    }
    QAction *picked = menu->exec(globalPos);
    // A null pointer means the menu was deleted along with its parent view, so nothing may be
    // touched after exec.
    if (!menu)
        return;
    const bool showAll = picked == all;
    // The value is copied before the menu is deleted, since its actions are deleted with it.
    const QString value = picked ? picked->data().toString() : QString();
    delete menu;
    // The entries' checkmarks only show the current filter: picking a value replaces the whole
    // filter with that single value, and dismissing the menu leaves it unchanged.
    if (showAll)
        view->SetFilterValues(col, {});
    else if (picked)
        view->SetFilterValues(col, {value});
}

void GridHeader::showQuickCustomization(const QPoint &globalPos)
{
    TGridView *view = v;
    QPointer<QMenu> menu = new QMenu(view);
    menu->setObjectName(QStringLiteral("QuickCustomizationMenu"));
    for (int i = 0; i < view->ColumnCount(); ++i) {
        TGridColumn *col = view->Columns(i);
        if (!col->VisibleForCustomization())
            continue;
        QAction *a = menu->addAction(col->Caption());
        a->setCheckable(true);
        a->setChecked(col->Visible());
        // Each toggle changes the column's visibility at once, while the menu is still open.
        connect(a, &QAction::toggled, view, [col](bool on) { col->SetVisible(on); });
    }
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("Sütun Seçici...")), &QAction::triggered, view,
            &TGridView::ShowColumnChooser);
    menu->exec(globalPos);
    delete menu;
}

GridIndicator::GridIndicator(TGridView *view) : QHeaderView(Qt::Vertical, view), v(view)
{
    setSectionResizeMode(QHeaderView::Fixed);
    // A minimum section size of 1 lets the strip follow rows of any height.
    setMinimumSectionSize(1);
}

void GridIndicator::paintSection(QPainter *p, const QRect &rect, int logical) const
{
    const TGridStyle &is = v->Styles().Indicator;
    const QColor c = is.Color.isValid() ? is.Color : palette().color(QPalette::Button);
    p->fillRect(rect, c);
    // The focus arrow is drawn only when the strip is at least 8 pixels wide, in white or black to
    // contrast with the fill.
    if (v->FocusedRow() == logical && rect.width() >= 8) {
        p->setRenderHint(QPainter::Antialiasing);
        p->setBrush(c.lightness() < 128 ? Qt::white : Qt::black);
        p->setPen(Qt::NoPen);
        const QPointF m = QRectF(rect).center();
        p->drawPolygon(
            QPolygonF{QPointF(m.x() - 2, m.y() - 4), QPointF(m.x() + 2, m.y()), QPointF(m.x() - 2, m.y() + 4)});
    }
}

} // namespace gridview_detail

using namespace gridview_detail;

// ---- header options ----

void TGridView::SetHeaderHeight(int height)
{
    // The height is stored as well as fixed so that sizeHint reports it too.
    d->header->fixedHeight = height;
    d->header->setFixedHeight(height);
}

void TGridView::SetHeaderVisible(bool visible)
{
    d->header->setVisible(visible);
}

void TGridView::SetColumnSizing(bool on)
{
    d->header->setSectionResizeMode(on ? QHeaderView::Interactive : QHeaderView::Fixed);
}

void TGridView::SetQuickCustomization(bool on)
{
    d->header->quickCustomization = on;
}

void TGridView::SetIndicatorWidth(int width)
{
    // A negative width is treated as zero, which hides the strip.
    d->indicator->stripWidth = qMax(0, width);
    d->indicator->setVisible(d->indicator->stripWidth > 0);
    d->indicator->setFixedWidth(d->indicator->stripWidth);
    d->table->updateGeometry();
}

// ---- header filter ----

void TGridView::SetHeaderFilter(bool on)
{
    // Only a repaint is needed: hasFilterButton reads this flag on every paint and click.
    d->header->filterButtons = on;
    d->header->viewport()->update();
}

void TGridView::SetFilterValues(TGridColumn *column, const QStringList &values)
{
    if (!column)
        return;
    // An empty list removes the column's filter; otherwise the values are stored as a set, so
    // duplicates collapse.
    if (values.isEmpty())
        d->model->filters.remove(column);
    else
        d->model->filters.insert(column, QSet<QString>(values.begin(), values.end()));
    // Rows are rebuilt so the filter takes effect, and the header is repainted so the button's
    // colour follows.
    d->rebuildRows();
    d->header->viewport()->update();
}

QStringList TGridView::FilterValues(const TGridColumn *column) const
{
    const auto it = d->model->filters.constFind(column);
    if (it == d->model->filters.cend())
        return {};
    QStringList out(it->begin(), it->end());
    // Sorted because the set's iteration order is unspecified.
    out.sort();
    return out;
}

QStringList TGridView::DistinctValues(const TGridColumn *column) const
{
    TClientDataSet *ds = d->model->ds;
    const TField *f = column ? d->model->field(column->Index()) : nullptr;
    if (!ds || !f)
        return {};
    QSet<QString> seen;
    // Every record of the dataset is scanned, not only the filtered rows, so values hidden by
    // other filters still appear in the menu.
    const int n = ds->RecordCount();
    for (int r = 0; r < n; ++r)
        seen.insert(f->AsStringAt(r));
    QStringList out(seen.begin(), seen.end());
    // Values are ordered for the user's locale rather than by code point.
    std::sort(out.begin(), out.end(), [](const QString &a, const QString &b) { return a.localeAwareCompare(b) < 0; });
    return out;
}

void TGridView::ClearFilter()
{
    // With no filter set there is nothing to rebuild, and the early return skips the cost.
    if (d->model->filters.isEmpty())
        return;
    d->model->filters.clear();
    d->rebuildRows();
    d->header->viewport()->update();
}

bool TGridView::Filtered() const
{
    return !d->model->filters.isEmpty();
}

// ---- column chooser ----

void TGridView::ShowColumnChooser()
{
    // Only one chooser exists at a time; a second request brings the open one forward.
    if (d->chooser) {
        d->chooser->raise();
        d->chooser->activateWindow();
        return;
    }
    auto *dialog = new QDialog(this, Qt::Tool);
    dialog->setObjectName(QStringLiteral("ColumnChooser"));
    dialog->setWindowTitle(QStringLiteral("Sütun Seçici"));
    // The dialog deletes itself when closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto *list = new QListWidget(dialog);
    list->setObjectName(QStringLiteral("ColumnChooserList"));
    for (const auto &c : d->columns) {
        if (!c->VisibleForCustomization())
            continue;
        auto *item = new QListWidgetItem(c->Caption(), list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(c->Visible() ? Qt::Checked : Qt::Unchecked);
        // Each item carries its column's address as an untyped pointer so the change handler can
        // find the column.
        item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void *>(c.get())));
    }
    connect(list, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        auto *col = static_cast<TGridColumn *>(item->data(Qt::UserRole).value<void *>());
        // The stored pointer is used only if it still matches one of the view's columns, so a
        // column removed while the dialog is open is never touched.
        for (const auto &c : d->columns)
            if (c.get() == col)
                col->SetVisible(item->checkState() == Qt::Checked);
    });
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(list);
    d->chooser = dialog;
    dialog->show();
}
