#pragma once
// The grid's footer: the summary of each column under it, following the header's scroll
// and widths. Internal to the grid (see gridview_p.h).
#include "gridview_p.h"

namespace gridview_detail {

class GridFooter : public QWidget {
public:
    explicit GridFooter(TGridView *view) : QWidget(view), v(view) { setVisible(false); }
    QSize sizeHint() const override { return QSize(100, fontMetrics().height() + 10); }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    TGridView *v;
};

} // namespace gridview_detail
