// Column widths: best fit to the content, the proportional fit by Tag weights, and the
// automatic width that shares the view's width among the visible columns.
#include "gridfooter.h"
#include "gridheader.h"
#include "gridmodel.h"
#include "gridview_p.h"

#include <QScopedValueRollback>
#include <algorithm>
#include <cmath>

using namespace gridview_detail;

namespace {

constexpr int kBestFitSample = 1000;
// Room beside a cell's or a total's text.
constexpr int kTextMargin = 10;

} // namespace

void TGridView::ApplyBestFit(TGridColumn *column)
{
    std::vector<TGridColumn *> targets;
    if (column)
        targets.push_back(column);
    else
        targets = VisibleColumns();
    const QFontMetrics cellMetrics(d->styles.Content.Font.value_or(d->table->font()));
    const QFontMetrics headerMetrics(d->styles.Header.Font.value_or(d->header->font()));
    const int rows = RowCount();
    // Large data is measured on evenly spread rows: the work stays bounded.
    const int step = qMax(1, rows / kBestFitSample);

    // Measuring text is the costly part: of the sampled texts only the longest few are
    // measured, which are the widest ones but for an odd run of narrow letters.
    const auto widestText = [&](int c) {
        constexpr size_t kMeasured = 8;
        std::vector<QString> longest;
        platform::TextBuffer buffer;
        for (int row = 0; row < rows; row += step) {
            const QString text = d->model->displayText(row, c, &buffer);
            if (longest.size() == kMeasured && text.size() <= longest.back().size())
                continue;
            const auto at = std::upper_bound(longest.begin(), longest.end(), text.size(),
                                             [](qsizetype size, const QString &t) { return size > t.size(); });
            longest.insert(at, QString(text.constData(), text.size())); // the buffer is reused
            if (longest.size() > kMeasured)
                longest.pop_back();
        }
        int width = 0;
        for (const QString &text : longest)
            width = qMax(width, cellMetrics.horizontalAdvance(text) + kTextMargin);
        return width;
    };

    BeginUpdate();
    for (TGridColumn *col : targets) {
        const int c = col->Index();
        int width = headerMetrics.horizontalAdvance(col->Caption()) + 12;
        if (d->header->filterButtons && col->Filtering())
            width += kFilterButtonWidth;
        switch (col->Kind()) {
        case TCellKind::CheckBox:
            width = qMax(width, style()->pixelMetric(QStyle::PM_IndicatorWidth) + 8);
            break;
        case TCellKind::Image:
            width = qMax(width, col->Width());
            break;
        case TCellKind::ImageCombo:
            width = qMax(width, 24);
            if (col->ShowDescriptions())
                width = qMax(width, widestText(c) + 20);
            break;
        default:
            width = qMax(width, widestText(c));
        }
        // A column's total is usually wider than any of its cells.
        if (!d->footer->isHidden() && col->FooterSummary() != TSummaryKind::None)
            width = qMax(width, d->footer->fontMetrics().horizontalAdvance(FooterText(col)) + kTextMargin);
        {
            const QScopedValueRollback quiet(d->quietColumns, d->quietColumns + 1);
            col->SetWidth(width);
        }
        d->header->resizeSection(c, width);
    }
    EndUpdate();
    d->footer->update();
}

int TGridView::ApplyTagWidths(int gridWidth)
{
    const auto visible = VisibleColumns();
    int sum = 0;
    for (const TGridColumn *c : visible)
        sum += c->Tag();
    if (sum <= 0)
        return 0;
    const int unit = int(std::trunc(double(gridWidth - 30) / double(sum)));
    BeginUpdate();
    for (TGridColumn *c : visible)
        c->SetWidth(c->Tag() * unit);
    EndUpdate();
    return unit;
}

int TGridView::ClientWidth() const
{
    return d->table->viewport()->width();
}

void TGridView::SetColumnAutoWidth(bool on)
{
    d->autoWidth = on;
    d->table->setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    d->fitAutoWidth();
}

void GridViewPrivate::fitAutoWidth()
{
    if (!autoWidth)
        return;
    const auto visible = q->VisibleColumns();
    int total = 0;
    for (const TGridColumn *c : visible)
        total += qMax(1, c->Width());
    const int available = table->viewport()->width();
    if (total <= 0 || available <= 0)
        return;
    int used = 0;
    for (size_t i = 0; i < visible.size(); ++i) {
        TGridColumn *c = visible[i];
        const int w = i + 1 == visible.size() ? available - used : qMax(1, c->Width()) * available / total;
        used += w;
        header->resizeSection(c->Index(), w);
    }
}
