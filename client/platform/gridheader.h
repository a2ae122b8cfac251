#pragma once
// The grid's column header (captions, sort mark, header filter buttons and their menus,
// quick customisation) and its row indicator. Internal to the grid (see gridview_p.h).
#include "gridview_p.h"

#include <QHeaderView>

namespace gridview_detail {

class GridModel;

constexpr int kFilterButtonWidth = 14;

class GridHeader : public QHeaderView {
public:
    GridHeader(TGridView *view, const GridModel *model);

    QSize sizeHint() const override;
    QRect filterButtonRect(int logical) const;
    bool hasFilterButton(int logical) const;

    int fixedHeight = 0;             // 0: the style's height
    bool filterButtons = false;      // the view's header filter
    bool quickCustomization = false; // right click offers the columns

protected:
    void paintSection(QPainter *p, const QRect &rect, int logical) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void showFilterMenu(int logical, const QPoint &globalPos);
    void showQuickCustomization(const QPoint &globalPos);

    TGridView *v;
    const GridModel *m;
};

// Row indicator: a narrow strip in the indicator style, marking the focused row.
class GridIndicator : public QHeaderView {
public:
    explicit GridIndicator(TGridView *view);
    QSize sizeHint() const override { return QSize(stripWidth, QHeaderView::sizeHint().height()); }

    int stripWidth = 12;

protected:
    void paintSection(QPainter *p, const QRect &rect, int logical) const override;

private:
    TGridView *v;
};

} // namespace gridview_detail
