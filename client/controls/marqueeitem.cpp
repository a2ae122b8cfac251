/*
 * Items and their collection for the marquee. Each item renders once into a cached RGB32 bitmap,
 * and keeps it until a change unprepares it. The bitmap holds plain text, simple HTML together
 * with its link areas, or a picture from the owner's draw handler. Sizes are read through
 * ItemWidth and ItemHeight, which prepare on demand. The collection owns the items and takes the
 * marquee's CS around every edit. It reports changes to the marquee's ItemChanged, and folds those
 * made between BeginUpdate and EndUpdate into one report at the end.
 */
#include "realtimemarquee.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// Measured against a 1x1 image, so the metrics belong to that paint device. The rounded width pads
// each item, and half of it is placed before the text.
int averageCharWidth(const QFont &font)
{
    const QImage device(1, 1, QImage::Format_RGB32);
    return std::max(0, int(std::lround(QFontMetricsF(font, &device).averageCharWidth())));
}

// Owner-drawn pictures larger than MaxBitmapExtent in either direction are cropped to their
// top-left part.
QImage limited(const QImage &image)
{
    if (image.width() <= TRealTimeMarquee::MaxBitmapExtent && image.height() <= TRealTimeMarquee::MaxBitmapExtent)
        return image;
    return image.copy(0, 0, std::min(image.width(), TRealTimeMarquee::MaxBitmapExtent),
                      std::min(image.height(), TRealTimeMarquee::MaxBitmapExtent));
}

// Negative sizes become 0 and oversized ones become MaxBitmapExtent.
QSize limitedSize(int w, int h)
{
    return {std::clamp(w, 0, TRealTimeMarquee::MaxBitmapExtent), std::clamp(h, 0, TRealTimeMarquee::MaxBitmapExtent)};
}

} // namespace

// --- items ------------------------------------------------------------------------------------

TMarqueeItem::TMarqueeItem(TMarqueeCollection *collection) : fCollection(collection) {}

TMarqueeItem::~TMarqueeItem() = default;

TRealTimeMarquee *TMarqueeItem::Marquee() const
{
    return fCollection ? fCollection->Marquee() : nullptr;
}

int TMarqueeItem::Index() const
{
    return fCollection ? fCollection->IndexOf(this) : -1;
}

bool TMarqueeItem::Showing() const
{
    TRealTimeMarquee *m = Marquee();
    if (!m)
        return false;
    // ItemShowing reads the scrolling state, so it needs CS.
    std::lock_guard lock(m->CS);
    return m->ItemShowing(this);
}

void TMarqueeItem::changed()
{
    if (fCollection)
        fCollection->Changed(this);
}

void TMarqueeItem::SetText(const QString &value)
{
    std::lock_guard lock(Marquee()->CS);
    if (value == fText)
        return;
    fText = value;
    // Only a prepared item has a bitmap to drop. The next Draw or size query builds it again.
    if (fPrepared)
        Unprepare();
    changed();
}

void TMarqueeItem::SetStyle(TMarqueeStyle value)
{
    std::lock_guard lock(Marquee()->CS);
    if (value == fStyle)
        return;
    fStyle = value;
    if (fPrepared)
        Unprepare();
    changed();
}

void TMarqueeItem::SetAlignment(TMarqueeAlignment value)
{
    std::lock_guard lock(Marquee()->CS);
    if (value == fAlignment)
        return;
    fAlignment = value;
    // Across the scrolling direction only wrapped (vertical) text depends on it.
    if (Marquee()->fOrientation == moVertical && fPrepared)
        Unprepare();
    changed();
}

// Copies only the text and the style. The collection's Assign copies alignment and tag separately.
void TMarqueeItem::Assign(const TMarqueeItem &source)
{
    std::lock_guard lock(Marquee()->CS);
    const QString text = source.fText;
    const TMarqueeStyle style = source.fStyle;
    SetText(text);
    SetStyle(style);
}

void TMarqueeItem::Draw(QPainter &painter, int x, int y, const QRect &clip)
{
    if (!fPrepared)
        Prepare();
    if (fBitmap.isNull())
        return;
    // Items lying wholly outside the clip are skipped; the painter's clip trims the ones that are
    // partly visible.
    if (!QRect(x, y, fSize.width(), fSize.height()).intersects(clip))
        return;
    painter.drawImage(x, y, fBitmap);
}

QString TMarqueeItem::LinkAt(int x, int y) const
{
    // Links exist only for prepared HTML items. x and y are relative to the item's top-left
    // corner.
    if (!fPrepared || fStyle != msHTML || !fLinks)
        return {};
    const int index = fLinks->IndexOfLinkAt(x, y);
    return index < 0 ? QString() : fLinks->Links(index);
}

void TMarqueeItem::Unprepare()
{
    TRealTimeMarquee *m = Marquee();
    std::lock_guard lock(m->CS);
    if (!fPrepared)
        return;
    fPrepared = false;
    if (fLinks)
        fLinks->Clear();
    fBitmap = QImage();
    fSize = QSize(0, 0);
}

// Dispatches on style. fPrepared is set even when the result is an empty bitmap, so an empty item
// is not rebuilt on every size query.
void TMarqueeItem::Prepare()
{
    if (fLinks)
        fLinks->Clear();
    switch (fStyle) {
    case msText:
        PrepareText();
        break;
    case msHTML:
        PrepareHTML();
        break;
    case msOwnerDraw:
        PrepareOwnerDraw();
        break;
    }
    fPrepared = true;
}

void TMarqueeItem::PrepareText()
{
    TRealTimeMarquee *m = Marquee();
    const QFont font = m->FFont;
    const int A = averageCharWidth(font);
    int flags = Qt::TextExpandTabs | Qt::TextDontClip | Qt::AlignTop;
    // Horizontal items are a single line as wide as the text; vertical ones wrap at the control's
    // width less the padding.
    if (m->fOrientation == moHorizontal) {
        flags |= Qt::AlignHCenter | Qt::TextSingleLine;
    } else {
        flags |= Qt::TextWordWrap;
        flags |= fAlignment == maLeftOrTop       ? Qt::AlignLeft
                 : fAlignment == maRightOrBottom ? Qt::AlignRight
                                                 : Qt::AlignHCenter;
    }
    const QImage device(1, 1, QImage::Format_RGB32);
    const QFontMetricsF fm(font, &device);
    // Example: a 200-pixel-wide vertical marquee with A=7 wraps at 193; horizontal text gets an
    // effectively unlimited width.
    const qreal limit = m->fOrientation == moHorizontal ? 1e7 : std::max(1, m->FClientSize.width() - A);
    const QRectF measured = fText.isEmpty() ? QRectF() : fm.boundingRect(QRectF(0, 0, limit, 1e7), flags, fText);
    // Empty text, or text that measures no height, gives a null bitmap of size 0x0.
    if (measured.height() <= 0) {
        fBitmap = QImage();
        fSize = QSize(0, 0);
        return;
    }
    // Example: text measuring 120.3 x 15.6 with A=7 gives 121+7 = 128 by 16.
    const QSize full(int(std::ceil(measured.width())) + A, int(std::ceil(measured.height())));
    fSize = limitedSize(full.width(), full.height());
    fBitmap = QImage(fSize, QImage::Format_RGB32);
    // Filled with the marquee background so the bitmap can be copied onto the frame opaque.
    fBitmap.fill(m->FColor);
    QPainter painter(&fBitmap);
    painter.setFont(font);
    painter.setPen(m->FFontColor);
    painter.setLayoutDirection(m->FRightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    // The text is inset by A/2 from the left; with A=7 it starts at x=3.
    painter.drawText(QRectF(A / 2, 0, full.width() - 2 * (A / 2), full.height()), flags, fText);
}

void TMarqueeItem::PrepareHTML()
{
    TRealTimeMarquee *m = Marquee();
    // Parsed with the system colors that takeOverLook captured.
    TSimpleHTML doc(fText, m->FSystemColors);
    // In an off-screen bitmap a wait would show nothing and only hold the lock.
    doc.SetPause(nullptr);
    // Images inside the HTML come through DoImage, so OnImage or a file load supplies them.
    doc.SetOnGetImage([m](TSimpleHTML *, const QString &uri, QImage &image) { m->DoImage(uri, image); });
    // The measuring pass uses the same font, colors and direction as the drawing pass, so the
    // extent matches what is drawn.
    TCompatibleCanvas measure(m->FFont);
    measure.SetDefaultColors(m->FFontColor, m->FColor);
    measure.SetFontColor(m->FFontColor);
    if (m->FRightToLeft)
        measure.SetTextFlags(simplehtml::RightToLeftReading);
    const QSize extent = doc.Extend(measure);
    const int A = averageCharWidth(m->FFont);
    const QSize full(extent.width() + A, extent.height());
    fSize = limitedSize(full.width(), full.height());
    if (fSize.isEmpty()) {
        fBitmap = QImage();
        fSize = QSize(0, 0);
        return;
    }
    fBitmap = QImage(fSize, QImage::Format_RGB32);
    fBitmap.fill(m->FColor);
    QPainter painter(&fBitmap);
    THtmlCanvas canvas(&painter);
    canvas.SetFont(m->FFont);
    canvas.SetFontColor(m->FFontColor);
    canvas.SetDefaultColors(m->FFontColor, m->FColor);
    canvas.SetTextFlags(m->FRightToLeft ? simplehtml::RightToLeftReading : 0);
    const QRect rect(A / 2, 0, full.width() - 2 * (A / 2), full.height());
    doc.Draw(canvas, rect);
    // Link areas are collected from the same canvas and rectangle the document was drawn into, so
    // LinkAt coordinates match the bitmap.
    if (!fLinks)
        fLinks = std::make_unique<TSimpleLinks>();
    doc.CollectLinks(canvas, rect, *fLinks);
}

void TMarqueeItem::PrepareOwnerDraw()
{
    TRealTimeMarquee *m = Marquee();
    QImage bitmap;
    m->DoDrawItem(this, bitmap);
    fBitmap = limited(bitmap);
    // Kept in the same RGB32 format as the text and HTML bitmaps and the frame.
    if (!fBitmap.isNull() && fBitmap.format() != QImage::Format_RGB32)
        fBitmap = fBitmap.convertToFormat(QImage::Format_RGB32);
    fSize = fBitmap.size();
}

int TMarqueeItem::Extent()
{
    // The size along the scrolling direction: height when vertical, width when horizontal.
    return Marquee()->fOrientation == moVertical ? ItemHeight() : ItemWidth();
}

int TMarqueeItem::ItemWidth()
{
    if (!fPrepared)
        Prepare();
    return fSize.width();
}

int TMarqueeItem::ItemHeight()
{
    if (!fPrepared)
        Prepare();
    return fSize.height();
}

// --- collection -------------------------------------------------------------------------------

TMarqueeCollection::TMarqueeCollection(TRealTimeMarquee *marquee) : FMarquee(marquee) {}

TMarqueeCollection::~TMarqueeCollection() = default;

TMarqueeItem *TMarqueeCollection::Add()
{
    return Insert(Count());
}

TMarqueeItem *TMarqueeCollection::Insert(int index)
{
    std::lock_guard lock(FMarquee->CS);
    // Out-of-range indexes are clamped: Insert(-5) inserts first and Insert(Count()+3) appends.
    index = std::clamp(index, 0, Count());
    auto it = FItems.insert(FItems.begin() + index, std::make_unique<TMarqueeItem>(this));
    TMarqueeItem *item = it->get();
    // nullptr reports that the list itself changed, rather than one item.
    Changed(nullptr);
    return item;
}

void TMarqueeCollection::Delete(int index)
{
    std::lock_guard lock(FMarquee->CS);
    if (index < 0 || index >= Count())
        return;
    FItems.erase(FItems.begin() + index);
    Changed(nullptr);
}

void TMarqueeCollection::Clear()
{
    std::lock_guard lock(FMarquee->CS);
    FItems.clear();
    Changed(nullptr);
}

void TMarqueeCollection::BeginUpdate()
{
    // CS stays locked from BeginUpdate until the matching EndUpdate, so ticks wait that long.
    // Calls must be paired on the same thread.
    FMarquee->CS.lock();
    ++FUpdateCount;
}

void TMarqueeCollection::EndUpdate()
{
    // Only the outermost EndUpdate reports, once, with nullptr.
    if (FUpdateCount > 0 && --FUpdateCount == 0)
        Changed(nullptr);
    FMarquee->CS.unlock();
}

void TMarqueeCollection::LoadFromStrings(const QStringList &Strings, TMarqueeStyle TextStyle)
{
    BeginUpdate();
    // Each new item's setters report through changed(), and the open update holds these reports
    // back until EndUpdate.
    FItems.clear();
    for (const QString &line : Strings) {
        TMarqueeItem *item = Add();
        item->SetText(line);
        item->SetStyle(TextStyle);
    }
    EndUpdate();
}

void TMarqueeCollection::SaveToStrings(QStringList &Strings) const
{
    std::lock_guard lock(FMarquee->CS);
    Strings.clear();
    for (const auto &item : FItems)
        Strings << item->Text();
}

void TMarqueeCollection::UnprepareAll()
{
    std::lock_guard lock(FMarquee->CS);
    for (const auto &item : FItems)
        item->Unprepare();
}

int TMarqueeCollection::IndexOf(const TMarqueeItem *item) const
{
    for (size_t i = 0; i < FItems.size(); ++i) {
        if (FItems[i].get() == item)
            return int(i);
    }
    return -1;
}

void TMarqueeCollection::Assign(const TMarqueeCollection &source)
{
    // Guards against assigning a collection to itself, since clearing first would destroy the
    // source's own items.
    if (&source == this)
        return;
    BeginUpdate();
    FItems.clear();
    for (const auto &from : source.FItems) {
        TMarqueeItem *item = Add();
        item->Assign(*from);
        item->SetAlignment(from->Alignment());
        item->SetTag(from->Tag());
    }
    EndUpdate();
}

void TMarqueeCollection::Changed(TMarqueeItem *item)
{
    // Inside BeginUpdate and EndUpdate all reports are dropped; EndUpdate sends one for the whole
    // list.
    if (FUpdateCount > 0)
        return;
    FMarquee->ItemChanged(item);
}
