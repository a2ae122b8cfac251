#pragma once
// Cell painting of the grid: every cell kind, row styles, grid lines, the focus rectangle
// and the custom-draw callback. Internal to the grid (see gridview_p.h).
#include "gridview_p.h"

#include <QAbstractItemDelegate>

namespace gridview_detail {

class GridModel;

class GridDelegate : public QAbstractItemDelegate {
public:
    GridDelegate(TGridView *view, const GridModel *model);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override;
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Set by the view's options.
    QColor gridLineColor;
    bool gridLines = true;
    bool alternate = false;
    bool focusRect = true;

private:
    TGridView *v;
    const GridModel *m;
};

} // namespace gridview_detail
