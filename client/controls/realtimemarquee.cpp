#include "realtimemarquee.h"

#include "shell.h"

#include <QElapsedTimer>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

// One thread per control that runs a one-shot expiry after each arming. Deadlines follow on
// from the previous one, so the time a tick takes does not slow the motion; after a stall of
// more than one interval the next deadline is now, so no burst of ticks catches up.
class MarqueeTicker {
public:
    using Clock = std::chrono::steady_clock;

    explicit MarqueeTicker(std::function<void()> tick) : FTick(std::move(tick)), FThread([this] { run(); }) {}
    ~MarqueeTicker()
    {
        {
            std::lock_guard<std::mutex> lock(FMutex);
            FStop = true;
        }
        FWake.notify_all();
        FThread.join();
    }

    void Arm(unsigned intervalMs)
    {
        {
            std::lock_guard<std::mutex> lock(FMutex);
            if (FArmed)
                return;
            const auto interval = std::chrono::milliseconds(intervalMs);
            const auto now = Clock::now();
            if (!FHasLast) {
                FNext = now + interval;
            } else {
                FNext = FLast + interval;
                if (now - FNext > interval)
                    FNext = now;
            }
            FArmed = true;
        }
        FWake.notify_all();
    }

    void Disarm()
    {
        {
            std::lock_guard<std::mutex> lock(FMutex);
            FArmed = false;
            FHasLast = false;
        }
        FWake.notify_all();
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> lock(FMutex);
        while (!FStop) {
            if (!FArmed) {
                FWake.wait(lock);
                continue;
            }
            const auto next = FNext;
            if (Clock::now() < next) {
                FWake.wait_until(lock, next);
                continue;
            }
            FArmed = false;
            FLast = next;
            FHasLast = true;
            lock.unlock();
            FTick();
            lock.lock();
        }
    }

    std::function<void()> FTick;
    std::mutex FMutex;
    std::condition_variable FWake;
    bool FStop = false;
    bool FArmed = false;
    bool FHasLast = false;
    Clock::time_point FNext;
    Clock::time_point FLast;
    std::thread FThread; // last: starts once everything above exists
};

namespace {

int averageCharWidth(const QFont &font)
{
    const QImage device(1, 1, QImage::Format_RGB32);
    return std::max(0, int(std::lround(QFontMetricsF(font, &device).averageCharWidth())));
}

QImage limited(const QImage &image)
{
    if (image.width() <= TRealTimeMarquee::MaxBitmapExtent && image.height() <= TRealTimeMarquee::MaxBitmapExtent)
        return image;
    return image.copy(0, 0, std::min(image.width(), TRealTimeMarquee::MaxBitmapExtent),
                      std::min(image.height(), TRealTimeMarquee::MaxBitmapExtent));
}

QSize limitedSize(int w, int h)
{
    return {std::clamp(w, 0, TRealTimeMarquee::MaxBitmapExtent), std::clamp(h, 0, TRealTimeMarquee::MaxBitmapExtent)};
}

int percentOf(int extent, TPercent percent)
{
    return int((qint64(extent) * percent + 50) / 100);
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
    if (!QRect(x, y, fSize.width(), fSize.height()).intersects(clip))
        return;
    painter.drawImage(x, y, fBitmap);
}

QString TMarqueeItem::LinkAt(int x, int y) const
{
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
    const qreal limit = m->fOrientation == moHorizontal ? 1e7 : std::max(1, m->FClientSize.width() - A);
    const QRectF measured = fText.isEmpty() ? QRectF() : fm.boundingRect(QRectF(0, 0, limit, 1e7), flags, fText);
    if (measured.height() <= 0) {
        fBitmap = QImage();
        fSize = QSize(0, 0);
        return;
    }
    const QSize full(int(std::ceil(measured.width())) + A, int(std::ceil(measured.height())));
    fSize = limitedSize(full.width(), full.height());
    fBitmap = QImage(fSize, QImage::Format_RGB32);
    fBitmap.fill(m->FColor);
    QPainter painter(&fBitmap);
    painter.setFont(font);
    painter.setPen(m->FFontColor);
    painter.setLayoutDirection(m->FRightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    painter.drawText(QRectF(A / 2, 0, full.width() - 2 * (A / 2), full.height()), flags, fText);
}

void TMarqueeItem::PrepareHTML()
{
    TRealTimeMarquee *m = Marquee();
    TSimpleHTML doc(fText, m->FSystemColors);
    // In an off-screen bitmap a wait would show nothing and only hold the lock.
    doc.SetPause(nullptr);
    doc.SetOnGetImage([m](TSimpleHTML *, const QString &uri, QImage &image) { m->DoImage(uri, image); });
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
    if (!fBitmap.isNull() && fBitmap.format() != QImage::Format_RGB32)
        fBitmap = fBitmap.convertToFormat(QImage::Format_RGB32);
    fSize = fBitmap.size();
}

int TMarqueeItem::Extent()
{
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
    index = std::clamp(index, 0, Count());
    auto it = FItems.insert(FItems.begin() + index, std::make_unique<TMarqueeItem>(this));
    TMarqueeItem *item = it->get();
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
    FMarquee->CS.lock();
    ++FUpdateCount;
}

void TMarqueeCollection::EndUpdate()
{
    if (FUpdateCount > 0 && --FUpdateCount == 0)
        Changed(nullptr);
    FMarquee->CS.unlock();
}

void TMarqueeCollection::LoadFromStrings(const QStringList &Strings, TMarqueeStyle TextStyle)
{
    BeginUpdate();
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
    if (FUpdateCount > 0)
        return;
    FMarquee->ItemChanged(item);
}

// --- control ----------------------------------------------------------------------------------

TRealTimeMarquee::TRealTimeMarquee(QWidget *AOwner)
    : QWidget(AOwner), fItems(std::make_unique<TMarqueeCollection>(this))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    resize(200, 20);
    FColor = palette().color(QPalette::Button);
    takeOverLook();
    FClientSize = size();
}

TRealTimeMarquee::~TRealTimeMarquee()
{
    // The ticker goes first, so no tick runs while anything else is freed; what it posted
    // to this control is dropped with the control. A tick still running sees FDestroying
    // and arms nothing, and the pointer is moved out under the lock it reads it under.
    std::unique_ptr<MarqueeTicker> ticker;
    {
        std::lock_guard lock(CS);
        FDestroying = true;
        TimerID = false;
        ticker = std::move(FTicker);
    }
    ticker.reset();
}

void TRealTimeMarquee::takeOverLook()
{
    std::lock_guard lock(CS);
    FFont = font();
    FFontColor = palette().color(QPalette::WindowText);
    FRightToLeft = layoutDirection() == Qt::RightToLeft;
    FSystemColors = simplehtml::CurrentSystemColors();
}

void TRealTimeMarquee::SetItems(const TMarqueeCollection &items)
{
    fItems->Assign(items);
}

bool TRealTimeMarquee::Active() const
{
    std::lock_guard lock(CS);
    return fActive;
}

void TRealTimeMarquee::SetActive(bool value)
{
    std::lock_guard lock(CS);
    if (value == fActive)
        return;
    fActive = value;
    UpdateTimer();
}

void TRealTimeMarquee::SetInterval(unsigned value)
{
    value = std::clamp(value, MinInterval, MaxInterval);
    std::lock_guard lock(CS);
    if (value == fInterval)
        return;
    fInterval = value;
    FResolution = value / 10;
}

void TRealTimeMarquee::SetStep(int value)
{
    value = std::clamp(value, 1, 255);
    std::lock_guard lock(CS);
    fStep = value;
}

void TRealTimeMarquee::SetSpacing(TPercent value)
{
    value = std::min<TPercent>(value, 100);
    std::lock_guard lock(CS);
    if (value == fSpacing)
        return;
    fSpacing = value;
    if (FShown) {
        computeGaps();
        if (fVisibleCount != 0) {
            Relayout();
            Invalidate();
        }
    }
}

void TRealTimeMarquee::SetLoopSpacing(TPercent value)
{
    value = std::min<TPercent>(value, 100);
    std::lock_guard lock(CS);
    if (value == fLoopSpacing)
        return;
    fLoopSpacing = value;
    if (FShown) {
        computeGaps();
        if (fVisibleCount != 0) {
            Relayout();
            Invalidate();
        }
    }
}

void TRealTimeMarquee::SetOrientation(TMarqueeOrientation value)
{
    std::lock_guard lock(CS);
    if (value == fOrientation)
        return;
    fOrientation = value;
    fItems->UnprepareAll();
    if (FShown)
        computeGaps();
    Reset();
}

QColor TRealTimeMarquee::Color() const
{
    std::lock_guard lock(CS);
    return FColor;
}

void TRealTimeMarquee::SetColor(const QColor &value)
{
    std::lock_guard lock(CS);
    if (value == FColor)
        return;
    FColor = value;
    fItems->UnprepareAll();
    Relayout();
    Invalidate();
}

unsigned TRealTimeMarquee::LoopCount() const
{
    std::lock_guard lock(CS);
    return LoopsEnded;
}

int TRealTimeMarquee::VisibleCount() const
{
    std::lock_guard lock(CS);
    return fVisibleCount;
}

bool TRealTimeMarquee::TimerArmed() const
{
    std::lock_guard lock(CS);
    return TimerID;
}

void TRealTimeMarquee::computeGaps()
{
    const int E = fOrientation == moVertical ? FClientSize.height() : FClientSize.width();
    FGapBetweenItems = percentOf(E, fSpacing);
    FGapBetweenLoops = percentOf(E, fLoopSpacing);
}

void TRealTimeMarquee::Reset()
{
    std::lock_guard lock(CS);
    fVisibleCount = 0;
    LoopsStarted = 0;
    LoopsEnded = 0;
    Invalidate();
}

void TRealTimeMarquee::Invalidate()
{
    std::lock_guard lock(CS);
    FWorkInvalid = true;
    if (!FShown)
        return;
    requestRepaint();
    if (MouseIsInside)
        QMetaObject::invokeMethod(
            this, [this] { refreshCursor(); }, Qt::QueuedConnection);
}

void TRealTimeMarquee::requestRepaint()
{
    if (FRepaintPending.exchange(true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            FRepaintPending = false;
            update();
        },
        Qt::QueuedConnection);
}

void TRealTimeMarquee::UpdateTimer()
{
    std::lock_guard lock(CS);
    if (fActive && FShown && fItems->Count() > 0)
        StartTimer();
    else
        StopTimer();
}

void TRealTimeMarquee::StartTimer()
{
    std::lock_guard lock(CS);
    if (TimerID || !FShown || FDestroying)
        return;
    TimerID = true;
    if (FManual)
        return;
    if (!FTicker)
        FTicker = std::make_unique<MarqueeTicker>([this] { Tick(); });
    FTicker->Arm(fInterval);
}

void TRealTimeMarquee::StopTimer()
{
    std::lock_guard lock(CS);
    if (!TimerID)
        return;
    TimerID = false;
    if (FTicker)
        FTicker->Disarm();
}

void TRealTimeMarquee::SetManualTicker(bool manual)
{
    std::lock_guard lock(CS);
    FManual = manual;
}

bool TRealTimeMarquee::ManualTick()
{
    {
        std::lock_guard lock(CS);
        if (!TimerID)
            return false;
    }
    Tick();
    return true;
}

namespace {
// Moves the frame's pixels by step towards the leading edge.
void scrollFrame(QImage &frame, int step, TMarqueeOrientation orientation, bool rightToLeft)
{
    const int w = frame.width();
    const int h = frame.height();
    if (orientation == moVertical) {
        const qsizetype bpl = frame.bytesPerLine();
        uchar *bits = frame.bits();
        std::memmove(bits, bits + step * bpl, size_t((h - step) * bpl));
        return;
    }
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(frame.scanLine(y));
        if (rightToLeft)
            std::memmove(line + step, line, size_t(w - step) * sizeof(QRgb));
        else
            std::memmove(line, line + step, size_t(w - step) * sizeof(QRgb));
    }
}
} // namespace

void TRealTimeMarquee::Tick()
{
    QElapsedTimer timing;
    timing.start();
    bool wrapped = false;
    bool active = false;
    bool mouseInside = false;
    {
        std::lock_guard lock(CS);
        if (!TimerID || fItems->Count() == 0)
            return;
        TimerID = false;
        const int count = fItems->Count();

        if (FWork.size() != FClientSize) {
            FWork = FClientSize.isEmpty() ? QImage() : QImage(FClientSize, QImage::Format_RGB32);
            FWorkInvalid = true;
        }
        QRect R(QPoint(0, 0), FClientSize);
        const bool vertical = fOrientation == moVertical;
        const int span = vertical ? FClientSize.height() : FClientSize.width();

        if (fVisibleCount == 0) {
            OldestIndex = NewestIndex = 0;
            OldestOffset = NewestOffset = 0;
            LoopsStarted += 1;
            fVisibleCount = 1;
        }
        OldestOffset += fStep;
        NewestOffset += fStep;

        if (!FWorkInvalid && !FWork.isNull() && fStep < span) {
            scrollFrame(FWork, fStep, fOrientation, FRightToLeft);
            if (vertical)
                R = QRect(0, FClientSize.height() - fStep, FClientSize.width(), fStep);
            else if (FRightToLeft)
                R = QRect(0, 0, fStep, FClientSize.height());
            else
                R = QRect(FClientSize.width() - fStep, 0, fStep, FClientSize.height());
        }

        // The oldest item has left.
        TMarqueeItem *oldest = fItems->Items(std::min(OldestIndex, count - 1));
        if (fVisibleCount > 0 && OldestOffset >= span + oldest->Extent()) {
            OldestOffset -= oldest->Extent();
            fVisibleCount -= 1;
            OldestIndex += 1;
            if (OldestIndex >= count) {
                OldestIndex = 0;
                wrapped = true;
                LoopsEnded += 1;
                if (fNumLoops != 0 && LoopsEnded >= fNumLoops) {
                    fActive = false;
                    LoopsStarted = 0;
                    LoopsEnded = 0;
                }
                OldestOffset -= FGapBetweenLoops;
            } else {
                OldestOffset -= FGapBetweenItems;
            }
        }

        // The next item enters.
        if (fActive) {
            NewestIndex = std::min(NewestIndex, count - 1);
            const bool last = NewestIndex == count - 1;
            const int gap = last ? FGapBetweenLoops : FGapBetweenItems;
            TMarqueeItem *newest = fItems->Items(NewestIndex);
            if (NewestOffset >= gap + newest->Extent() && (fNumLoops == 0 || LoopsStarted < fNumLoops || !last)) {
                NewestOffset -= newest->Extent() + gap;
                NewestIndex += 1;
                if (NewestIndex >= count) {
                    NewestIndex = 0;
                    LoopsStarted += 1;
                }
                fVisibleCount += 1;
            }
        }

        if (!FWork.isNull()) {
            QPainter painter(&FWork);
            PaintItems(painter, R);
            painter.end();
            FWorkInvalid = false;
            publishFrame();
        }
        active = fActive;
        mouseInside = MouseIsInside;
    }
    if (mouseInside)
        QMetaObject::invokeMethod(
            this, [this] { refreshCursor(); }, Qt::QueuedConnection);
    if (wrapped)
        QMetaObject::invokeMethod(
            this, [this] { DoWrap(); }, Qt::QueuedConnection);
    requestRepaint();
    if (OnTickTimed)
        OnTickTimed(timing.nsecsElapsed());
    if (active)
        StartTimer();
}

void TRealTimeMarquee::publishFrame()
{
    // A copy of the pixels, not a shared image: the two threads never share an image's data.
    std::lock_guard lock(FFrameLock);
    if (FShownFrame.size() != FWork.size())
        FShownFrame = QImage(FWork.size(), QImage::Format_RGB32);
    if (!FWork.isNull())
        std::memcpy(FShownFrame.bits(), FWork.constBits(), size_t(FWork.sizeInBytes()));
}

QImage TRealTimeMarquee::Frame() const
{
    std::lock_guard lock(FFrameLock);
    return FShownFrame.copy();
}

template <typename Visit> bool TRealTimeMarquee::walkVisible(const QRect &R, Visit visit)
{
    const int count = fItems->Count();
    if (fVisibleCount == 0 || count == 0)
        return false;
    const int W = FClientSize.width();
    const int H = FClientSize.height();
    int index = std::clamp(NewestIndex, 0, count - 1);
    auto across = [](TMarqueeAlignment alignment, int room, int size) {
        return alignment == maCenter ? (room - size) / 2 : alignment == maLeftOrTop ? 0 : room - size;
    };
    auto previous = [&](int i) { return i == 0 ? count - 1 : i - 1; };
    auto gapAfter = [&](int drawn) { return drawn == 0 ? FGapBetweenLoops : FGapBetweenItems; };

    if (fOrientation == moVertical) {
        int y = H - NewestOffset;
        for (int k = 0; k < fVisibleCount; ++k) {
            TMarqueeItem *item = fItems->Items(index);
            if (visit(item, across(item->Alignment(), W, item->ItemWidth()), y))
                return true;
            y -= gapAfter(index);
            if (y < R.top())
                break;
            index = previous(index);
            y -= fItems->Items(index)->ItemHeight();
        }
    } else if (!FRightToLeft) {
        int x = W - NewestOffset;
        for (int k = 0; k < fVisibleCount; ++k) {
            TMarqueeItem *item = fItems->Items(index);
            if (visit(item, x, across(item->Alignment(), H, item->ItemHeight())))
                return true;
            x -= gapAfter(index);
            if (x < R.left())
                break;
            index = previous(index);
            x -= fItems->Items(index)->ItemWidth();
        }
    } else {
        int x = NewestOffset - fItems->Items(index)->ItemWidth();
        for (int k = 0; k < fVisibleCount; ++k) {
            TMarqueeItem *item = fItems->Items(index);
            if (visit(item, x, across(item->Alignment(), H, item->ItemHeight())))
                return true;
            x += item->ItemWidth() + gapAfter(index);
            if (x > R.right())
                break;
            index = previous(index);
        }
    }
    return false;
}

void TRealTimeMarquee::PaintItems(QPainter &painter, const QRect &R)
{
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(R, FColor);
    if (fVisibleCount == 0)
        return;
    painter.setClipRect(R);
    walkVisible(R, [&](TMarqueeItem *item, int x, int y) {
        item->Draw(painter, x, y, R);
        return false;
    });
    painter.setClipping(false);
}

bool TRealTimeMarquee::LinkAtPoint(const QPoint &point, QString &link)
{
    std::lock_guard lock(CS);
    return walkVisible(QRect(QPoint(0, 0), FClientSize), [&](TMarqueeItem *item, int x, int y) {
        link = item->LinkAt(point.x() - x, point.y() - y);
        return !link.isEmpty();
    });
}

void TRealTimeMarquee::Relayout()
{
    std::lock_guard lock(CS);
    if (fVisibleCount == 0)
        return;
    fVisibleCount = 0;
    const int count = fItems->Count();
    if (count == 0)
        return;
    const int span = fOrientation == moVertical ? FClientSize.height() : FClientSize.width();
    NewestIndex = std::min(NewestIndex, count - 1);
    while (NewestIndex > 0 && !fItems->Items(NewestIndex)->Prepared())
        --NewestIndex;
    // Walk back from the newest item for as long as the older ones still reach into view.
    OldestIndex = NewestIndex;
    OldestOffset = NewestOffset;
    fVisibleCount = 1;
    unsigned loops = LoopsStarted;
    int pos = NewestOffset;
    for (;;) {
        const int gap = OldestIndex == 0 ? FGapBetweenLoops : FGapBetweenItems;
        if (OldestIndex == 0) {
            if (loops <= 1)
                break;
        }
        if (pos + gap >= span)
            break;
        const int older = OldestIndex == 0 ? count - 1 : OldestIndex - 1;
        if (!fItems->Items(older)->Prepared())
            break;
        // Empty items with no gap would never fill the span.
        if (gap + fItems->Items(older)->Extent() <= 0)
            break;
        if (OldestIndex == 0)
            loops -= 1;
        pos += gap + fItems->Items(older)->Extent();
        OldestIndex = older;
        OldestOffset = pos;
        fVisibleCount += 1;
    }
}

void TRealTimeMarquee::ItemChanged(TMarqueeItem *item)
{
    std::lock_guard lock(CS);
    if (!item) {
        if (fVisibleCount != 0) {
            Relayout();
            Invalidate();
        }
        UpdateTimer();
        return;
    }
    if (ItemShowing(item)) {
        Relayout();
        Invalidate();
    }
}

bool TRealTimeMarquee::ItemShowing(const TMarqueeItem *item) const
{
    if (fVisibleCount == 0)
        return false;
    const int count = fItems->Count();
    if (count < fVisibleCount)
        return true;
    const int index = fItems->IndexOf(item);
    if (index < 0)
        return false;
    if (NewestIndex < OldestIndex)
        return index >= OldestIndex || index <= NewestIndex;
    return index >= OldestIndex && index <= NewestIndex;
}

void TRealTimeMarquee::composeFrame()
{
    if (FClientSize.isEmpty())
        return;
    if (FWork.size() != FClientSize)
        FWork = QImage(FClientSize, QImage::Format_RGB32);
    QPainter painter(&FWork);
    PaintItems(painter, QRect(QPoint(0, 0), FClientSize));
    painter.end();
    FWorkInvalid = false;
    publishFrame();
}

void TRealTimeMarquee::paintEvent(QPaintEvent *)
{
    // With a ticker running the last finished frame is shown as it is; otherwise nothing
    // moves, and the frame is composed here.
    if (CS.try_lock()) {
        if (!TimerID && (FWorkInvalid || FWork.size() != FClientSize))
            composeFrame();
        CS.unlock();
    }
    QPainter painter(this);
    QSize shown;
    {
        std::lock_guard lock(FFrameLock);
        painter.drawImage(0, 0, FShownFrame);
        shown = FShownFrame.size();
    }
    const QColor back = FColor;
    if (shown.width() < width())
        painter.fillRect(QRect(shown.width(), 0, width() - shown.width(), height()), back);
    if (shown.height() < height())
        painter.fillRect(QRect(0, shown.height(), std::min(shown.width(), width()), height() - shown.height()), back);
}

void TRealTimeMarquee::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    std::lock_guard lock(CS);
    FClientSize = size();
    // Vertical text wraps at the width.
    if (fOrientation == moVertical)
        fItems->UnprepareAll();
    computeGaps();
    Relayout();
    FWorkInvalid = true;
}

void TRealTimeMarquee::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::LayoutDirectionChange: {
        std::lock_guard lock(CS);
        fItems->UnprepareAll();
        takeOverLook();
        Relayout();
        Invalidate();
        break;
    }
    default:
        break;
    }
}

void TRealTimeMarquee::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    std::lock_guard lock(CS);
    FShown = true;
    FClientSize = size();
    FResolution = fInterval / 10;
    computeGaps();
    FWorkInvalid = true;
    UpdateTimer();
}

void TRealTimeMarquee::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    std::lock_guard lock(CS);
    StopTimer();
    FShown = false;
}

void TRealTimeMarquee::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    {
        std::lock_guard lock(CS);
        MouseIsInside = true;
    }
    FMousePos = event->position().toPoint();
    DoMouseEnter();
}

void TRealTimeMarquee::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    {
        std::lock_guard lock(CS);
        MouseIsInside = false;
    }
    FActiveLink.clear();
    unsetCursor();
    DoMouseLeave();
}

void TRealTimeMarquee::refreshCursor()
{
    if (!isEnabled())
        return;
    QString link;
    if (LinkAtPoint(FMousePos, link)) {
        FActiveLink = link;
        setCursor(Qt::PointingHandCursor);
    } else {
        FActiveLink.clear();
        unsetCursor();
    }
}

void TRealTimeMarquee::mouseMoveEvent(QMouseEvent *event)
{
    FMousePos = event->position().toPoint();
    {
        std::lock_guard lock(CS);
        MouseIsInside = true;
    }
    refreshCursor();
    QWidget::mouseMoveEvent(event);
}

void TRealTimeMarquee::mousePressEvent(QMouseEvent *event)
{
    FMousePos = event->position().toPoint();
    FMousePressed = event->button() == Qt::LeftButton;
    refreshCursor();
    QWidget::mousePressEvent(event);
}

void TRealTimeMarquee::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    const bool click =
        FMousePressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    FMousePressed = false;
    if (!click)
        return;
    QPointer<TRealTimeMarquee> guard(this);
    if (OnClick)
        OnClick(this);
    if (guard && !FActiveLink.isEmpty())
        DoLink(FActiveLink);
}

void TRealTimeMarquee::DoMouseEnter()
{
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TRealTimeMarquee::DoMouseLeave()
{
    if (OnMouseLeave)
        OnMouseLeave(this);
}

void TRealTimeMarquee::DoWrap()
{
    if (OnWrap)
        OnWrap(this);
}

void TRealTimeMarquee::DoLink(const QString &link)
{
    if (OnLink) {
        OnLink(this, link);
        return;
    }
    // The text comes from the server: only web and mail addresses are handed to the shell.
    const QString upper = simplehtml::AsciiUpper(link.trimmed());
    if (upper.startsWith(u"HTTP:") || upper.startsWith(u"HTTPS:") || upper.startsWith(u"MAILTO:"))
        platform::ShellOpen(link.trimmed());
}

void TRealTimeMarquee::DoImage(const QString &URI, QImage &Image)
{
    if (OnImage)
        OnImage(this, URI, Image);
    else
        Image = simplehtml::LoadPictureFile(URI);
}

void TRealTimeMarquee::DoDrawItem(TMarqueeItem *Item, QImage &Bitmap)
{
    if (OnDrawItem)
        OnDrawItem(this, Item, Bitmap);
}
