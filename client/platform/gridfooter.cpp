/*
 * Draws the grid's footer row and computes the column summaries it shows. GridFooter paints one
 * right-aligned total per visible column with a summary, placed by the table header's section
 * positions so it follows scrolling and resizing. FooterText caches each column's text in the
 * model's footerCache, and updateFooter clears that cache and repaints. SummaryText formats a
 * count, sum or average over a given list of records, and FooterValue returns the same totals as
 * raw numbers over the filtered rows.
 */
#include "gridfooter.h"

#include "clientdataset.h"
#include "displayformat.h"
#include "gridmodel.h"
#include "gridview_p.h"

#include <QHeaderView>
#include <QLocale>
#include <QPainter>

namespace gridview_detail {

void GridFooter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const TGridStyle &hs = v->Styles().Content;
    p.fillRect(rect(), hs.Color.isValid() ? hs.Color.darker(108) : palette().color(QPalette::Window));
    // The footer sits beside the table, so map through the view they share.
    const QTableView *table = v->TableView();
    const QHeaderView *header = table->horizontalHeader();
    // Header section positions are in viewport coordinates; this offset is the viewport's left
    // edge relative to the footer, so adding it puts each total under its column.
    const int offset = table->viewport()->mapTo(v, QPoint(0, 0)).x() - x();
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(rect().topLeft(), rect().topRight());
    p.setPen(palette().color(QPalette::WindowText));
    for (int c = 0; c < v->ColumnCount(); ++c) {
        const TGridColumn *col = v->Columns(c);
        if (!col->Visible() || col->FooterSummary() == TSummaryKind::None)
            continue;
        const int x = offset + header->sectionViewportPosition(c);
        // The cell is inset by 3 pixels on each side and 1 from the top and bottom, so the text
        // keeps clear of the column borders and the top line.
        const QRect cell(x + 3, 1, header->sectionSize(c) - 6, height() - 2);
        p.drawText(cell, int(Qt::AlignRight | Qt::AlignVCenter), v->FooterText(col));
    }
}

void GridViewPrivate::updateFooter()
{
    // Cached texts go stale once the data or filter changes, so the cache is emptied before the
    // repaint rebuilds it.
    model->footerCache.clear();
    footer->update();
}

} // namespace gridview_detail

using namespace gridview_detail;

void TGridView::SetFooterVisible(bool visible)
{
    d->footer->setVisible(visible);
}

QString TGridView::SummaryText(const TGridColumn *column, TSummaryKind kind, const std::vector<int> &records) const
{
    const TField *f = column ? d->model->field(column->Index()) : nullptr;
    const QLocale locale;
    switch (kind) {
    case TSummaryKind::None:
        return {};
    case TSummaryKind::Count:
        return locale.toString(qlonglong(records.size()));
    case TSummaryKind::Sum:
    case TSummaryKind::Average: {
        // A column without a field or with non-numeric data has no sum or average and shows empty.
        if (!f || !(f->IsNumeric()))
            return {};
        double sum = 0;
        qint64 isum = 0;
        qint64 count = 0;
        // Integer fields are summed exactly in qint64; other numeric types are summed as doubles.
        const bool integral = f->DataType() == TFieldType::Integer || f->DataType() == TFieldType::LargeInt;
        for (int r : records) {
            // Null values are skipped, so they count toward neither the sum nor the average's
            // divisor, although Count above includes every record.
            if (f->IsNullAt(r))
                continue;
            if (integral)
                isum += f->AsLargeIntAt(r);
            else
                sum += f->AsFloatAt(r);
            ++count;
        }
        if (kind == TSummaryKind::Sum)
            return integral ? f->Format(QVariant(isum)) : f->Format(QVariant(sum));
        // With no non-null values the average is shown as a formatted zero instead of dividing by
        // zero.
        if (count == 0)
            return f->Format(QVariant(0.0));
        const double avg = (integral ? double(isum) : sum) / double(count);
        // An average of whole numbers is rarely whole: show it like a float.
        return integral ? platform::FormatFloat(QString(), avg) : f->Format(QVariant(avg));
    }
    }
    return {};
}

QVariant TGridView::FooterValue(const TGridColumn *column) const
{
    const TField *f = column ? d->model->field(column->Index()) : nullptr;
    const auto &records = d->model->filtered;
    // Unlike SummaryText, this sums every numeric type as a double and returns a QVariant number
    // rather than text; non-numeric fields or no summary give an invalid QVariant.
    switch (column ? column->FooterSummary() : TSummaryKind::None) {
    case TSummaryKind::Count:
        return qlonglong(records.size());
    case TSummaryKind::Sum:
    case TSummaryKind::Average: {
        if (!f || !f->IsNumeric())
            return {};
        double sum = 0;
        qint64 count = 0;
        for (int r : records)
            if (!f->IsNullAt(r))
                sum += f->AsFloatAt(r), ++count;
        if (column->FooterSummary() == TSummaryKind::Sum)
            return sum;
        return count ? sum / double(count) : 0.0;
    }
    case TSummaryKind::None:
        break;
    }
    return {};
}

QString TGridView::FooterText(const TGridColumn *column) const
{
    if (!column || column->FooterSummary() == TSummaryKind::None)
        return {};
    // The first request computes the text over the filtered rows; later paints reuse it until
    // updateFooter clears the cache.
    auto it = d->model->footerCache.constFind(column);
    if (it != d->model->footerCache.cend())
        return it->toString();
    const QString text = SummaryText(column, column->FooterSummary(), d->model->filtered);
    d->model->footerCache.insert(column, text);
    return text;
}
