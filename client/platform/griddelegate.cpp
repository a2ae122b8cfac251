/*
 * Paints each grid cell for the view. sizeHint gives every row the view's data row height. paint
 * works out colours and font from the view's styles, the row's parity, the selection and the kind
 * of the model entry, then lets the column's custom-draw callback paint or draws by the column's
 * cell kind. Data rows take their text from the model through a stack TextBuffer, while non-data
 * rows draw the model's text in bold over a lightened header colour. Grid lines and the focus
 * rectangle come last, inside a painter save/restore, and the public option fields are read on
 * every paint.
 */
#include "griddelegate.h"

#include "gridmodel.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace gridview_detail {

GridDelegate::GridDelegate(TGridView *view, const GridModel *model) : QAbstractItemDelegate(view), v(view), m(model) {}

QSize GridDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return QSize(option.rect.width(), v->DataRowHeight());
}

void GridDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int row = index.row(), column = index.column();
    const TGridColumn *col = m->column(column);
    // entries is indexed by model row; e.index is the record behind that row.
    const GridModel::Entry &e = m->entries[size_t(row)];
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const bool even = row % 2 == 0;
    const TGridStyles &s = v->Styles();
    const QRect r = option.rect;

    const TGridStyle *rowStyle = &s.Content;
    // The even and odd styles replace Content only when they set a colour.
    if (even && s.ContentEven.Color.isValid())
        rowStyle = &s.ContentEven;
    else if (!even && s.ContentOdd.Color.isValid())
        rowStyle = &s.ContentOdd;

    QColor bg = rowStyle->Color;
    if (!bg.isValid())
        bg = option.palette.color(alternate && !even ? QPalette::AlternateBase : QPalette::Base);
    QColor fg = rowStyle->TextColor.isValid() ? rowStyle->TextColor : option.palette.color(QPalette::Text);
    QFont font = rowStyle->Font.value_or(option.font);
    if (selected) {
        bg = s.Selection.Color.isValid() ? s.Selection.Color : option.palette.color(QPalette::Highlight);
        fg = s.Selection.TextColor.isValid() ? s.Selection.TextColor : option.palette.color(QPalette::HighlightedText);
        // Selection replaces both colours, but the font only when the selection style sets one.
        if (s.Selection.Font)
            font = *s.Selection.Font;
    }
    if (e.kind != GridModel::Kind::Data) {
        // Non-data rows use the header colour lightened (260 for group headers, 300 for the rest)
        // or the button colour. The selection colour is applied again because this line replaced
        // it.
        bg = s.Header.Color.isValid() ? s.Header.Color.lighter(e.kind == GridModel::Kind::GroupHeader ? 260 : 300)
                                      : option.palette.color(QPalette::Button);
        if (selected)
            bg = s.Selection.Color.isValid() ? s.Selection.Color : option.palette.color(QPalette::Highlight);
        font.setBold(true);
    }

    p->save();
    // The clip also bounds whatever the custom-draw callback paints.
    p->setClipRect(r);
    bool done = false;
    if (e.kind == GridModel::Kind::Data && col->OnCustomDrawCell()) {
        TCustomDrawCellArgs args;
        args.Canvas = p;
        args.Bounds = r;
        args.View = v;
        args.Row = row;
        args.Record = e.index;
        args.Selected = selected;
        args.EvenRow = even;
        args.Font = font;
        p->setFont(font);
        p->setPen(fg);
        col->OnCustomDrawCell()(args);
        // When the callback leaves Done false, the default painting below fills the background
        // over anything it drew.
        done = args.Done;
    }
    if (!done) {
        p->fillRect(r, bg);
        p->setPen(fg);
        p->setFont(font);
        // Text keeps 3 pixels from the sides and 1 pixel from the top and bottom.
        const QRect inner = r.adjusted(3, 1, -3, -1);
        if (e.kind != GridModel::Kind::Data) {
            const QString text = m->displayText(row, column);
            const int align =
                e.kind == GridModel::Kind::GroupHeader ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(col->Alignment());
            // A group row spans the view; its text is drawn once, over the whole width.
            p->drawText(inner, align | Qt::TextSingleLine, text);
        } else {
            // Numbers are written into this buffer, texts are the stored strings.
            platform::TextBuffer buffer;
            switch (col->Kind()) {
            case TCellKind::Text: {
                // text may point into buffer, which lives until the end of this branch.
                const QString text = m->displayText(row, column, &buffer);
                // Elide only what does not fit: eliding makes a new string.
                const bool fits = option.fontMetrics.horizontalAdvance(text) <= inner.width();
                p->drawText(inner, int(col->Alignment()) | Qt::TextSingleLine,
                            fits ? text : option.fontMetrics.elidedText(text, Qt::ElideRight, inner.width()));
                break;
            }
            case TCellKind::Label:
                // Labels keep their horizontal alignment but are always centred vertically and
                // wrapped. Memos below are top-aligned instead.
                p->drawText(inner,
                            int((col->Alignment() & ~Qt::AlignVertical_Mask) | Qt::AlignVCenter) | Qt::TextWordWrap,
                            m->displayText(row, column, &buffer));
                break;
            case TCellKind::Memo:
                p->drawText(inner, int((col->Alignment() & ~Qt::AlignVertical_Mask) | Qt::AlignTop) | Qt::TextWordWrap,
                            m->displayText(row, column, &buffer));
                break;
            case TCellKind::CheckBox: {
                QStyleOptionButton box;
                box.state =
                    QStyle::State_Enabled | (m->checked(e.index, column) ? QStyle::State_On : QStyle::State_Off);
                const QSize sz(v->style()->pixelMetric(QStyle::PM_IndicatorWidth),
                               v->style()->pixelMetric(QStyle::PM_IndicatorHeight));
                // The check box is centred in the whole cell, not in the padded area.
                box.rect = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, sz, r);
                v->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, p, v);
                break;
            }
            case TCellKind::ImageCombo: {
                const TImageComboItem *item = m->imageItem(e.index, column);
                // With no matching item and no default, the cell stays blank.
                if (!item)
                    break;
                // The icon beside a description is at most 16 pixels square.
                const int side = qMin(16, qMin(inner.width(), inner.height()));
                if (col->ShowDescriptions() && !item->Description.isEmpty()) {
                    const QRect iconRect(inner.left(), inner.top() + (inner.height() - side) / 2, side, side);
                    item->Image.paint(p, iconRect);
                    p->drawText(inner.adjusted(side + 4, 0, 0, 0), int(Qt::AlignLeft | Qt::AlignVCenter),
                                item->Description);
                } else {
                    const QSize actual = item->Image.actualSize(inner.size());
                    item->Image.paint(p, QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, actual, inner));
                }
                break;
            }
            case TCellKind::Image: {
                const QPixmap pm = m->pixmap(e.index, column);
                if (!pm.isNull()) {
                    // Fit the cell keeping the aspect ratio; small pictures grow at most fourfold.
                    const QSize fitted = pm.size().scaled(inner.size(), Qt::KeepAspectRatio).boundedTo(pm.size() * 4);
                    const QRect target = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, fitted, inner);
                    p->setRenderHint(QPainter::SmoothPixmapTransform);
                    p->drawPixmap(target, pm);
                }
                break;
            }
            }
        }
    }
    // Only the right and bottom edges are drawn, so neighbouring cells share one line.
    if (gridLines) {
        p->setPen(gridLineColor.isValid() ? gridLineColor : option.palette.color(QPalette::Mid));
        p->drawLine(r.topRight(), r.bottomRight());
        p->drawLine(r.bottomLeft(), r.bottomRight());
    }
    if (focusRect && option.state.testFlag(QStyle::State_HasFocus)) {
        QStyleOptionFocusRect focus;
        focus.rect = r.adjusted(1, 1, -1, -1);
        focus.backgroundColor = bg;
        v->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, p, v);
    }
    // Restoring undoes the clip, pen, font and render hint before the next cell.
    p->restore();
}

} // namespace gridview_detail
