// Grid columns and the custom-draw arguments.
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

using namespace gridview_detail;

// ---------------------------------------------------------------------------------------

QVariant TCustomDrawCellArgs::Value(const QString &fieldName) const
{
    // Gives an invalid value when there is no view or the row is not a data row (Record below
    // zero). The value is read by view row, not by record.
    return View && Record >= 0 ? View->Value(Row, fieldName) : QVariant();
}

double TCustomDrawCellArgs::AsFloat(const QString &fieldName) const
{
    const QVariant v = Value(fieldName);
    // A missing value reads as 0.0.
    return v.isValid() ? v.toDouble() : 0.0;
}

// ---------------------------------------------------------------------------------------

TGridColumn::TGridColumn(TGridView *view, gridview_detail::ColumnOwner &owner)
    : FView(view), FOwner(&owner), FValueType(TFieldType::String)
{
}

// Found by identity in the view's column list; -1 when the column is not there.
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
    // Passes true to columnChanged, as SetGroupIndex does; the other setters pass false.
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
    // Of the setters here, only this one skips the notification when nothing changes.
    if (FVisible == visible)
        return;
    FVisible = visible;
    FOwner->columnChanged(this, false);
}

void TGridColumn::SetWidth(int width)
{
    // A negative width is stored as 0.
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
    // An explicit alignment wins. Otherwise numeric fields are right-aligned and the rest, unbound
    // columns included, are left-aligned, always centred vertically.
    if (FAlignment)
        return *FAlignment;
    const TField *f = Field();
    const bool numeric = f && f->IsNumeric();
    return (numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

void TGridColumn::SetAlignment(Qt::Alignment a)
{
    // A value with no vertical part gets AlignVCenter, so a stored alignment always has one.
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
    // Duplicate values are kept; ImageComboItemFor returns the first match.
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
    // An invalid value, or one with no match, gives the default item, or nullptr when no default
    // was set.
    return FImageDefault ? &*FImageDefault : nullptr;
}

void TGridColumn::SetFooterSummary(TSummaryKind kind)
{
    FFooterSummary = kind;
    // A footer summary notifies through footerChanged rather than columnChanged.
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
