/*
 * Scrolls a chain of prepared items across the control and builds the frames on a background
 * thread. MarqueeTicker's thread calls Tick once per arming. Under CS, Tick advances the oldest
 * and newest offsets by fStep, scrolls the work image and paints only the strip that was
 * uncovered. It then publishes a copy for paintEvent, posts repaints and wrap notices to the UI
 * thread, and rearms while active. Setters, events and the collection take the same CS, also in
 * nested calls on one thread, and call Relayout and Invalidate to rebuild the visible chain.
 * TimerID records whether a tick is wanted; FManual lets a caller drive ticks with ManualTick
 * instead of the thread.
 */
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

    // The thread starts at once and sleeps until the first Arm.
    explicit MarqueeTicker(std::function<void()> tick) : FTick(std::move(tick)), FThread([this] { run(); }) {}
    ~MarqueeTicker()
    {
        {
            std::lock_guard<std::mutex> lock(FMutex);
            FStop = true;
        }
        FWake.notify_all();
        // join waits for a tick in progress to return before the members are freed.
        FThread.join();
    }

    void Arm(unsigned intervalMs)
    {
        {
            std::lock_guard<std::mutex> lock(FMutex);
            // Arming again before the expiry keeps the first deadline.
            if (FArmed)
                return;
            const auto interval = std::chrono::milliseconds(intervalMs);
            const auto now = Clock::now();
            // Example, with a 40 ms interval and the last deadline at 1000: arming at 1030 gives
            // 1040. Arming at 1100 is 60 ms past 1040, more than one interval, so the deadline
            // becomes 1100.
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
            // The last deadline is forgotten, so the next Arm counts a full interval from that
            // moment.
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
                // An early wake, or a notice from Arm, Disarm or the destructor, loops back to
                // check stop, armed and the deadline again.
                FWake.wait_until(lock, next);
                continue;
            }
            // Disarmed before the tick runs, so the StartTimer inside the tick can arm the next
            // one.
            FArmed = false;
            FLast = next;
            FHasLast = true;
            // The mutex is released during the tick, so Arm and Disarm called from inside it do
            // not block.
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

// Rounds to the nearest pixel: 25% of 203 is (5075+50)/100 = 51. The 64-bit product cannot
// overflow.
int percentOf(int extent, TPercent percent)
{
    return int((qint64(extent) * percent + 50) / 100);
}

} // namespace

// --- control ----------------------------------------------------------------------------------

TRealTimeMarquee::TRealTimeMarquee(QWidget *AOwner)
    : QWidget(AOwner), fItems(std::make_unique<TMarqueeCollection>(this))
{
    // paintEvent covers every pixel itself, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Move events arrive without a pressed button, which the link cursor needs.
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
    // Destroyed outside CS. A running tick may be waiting for CS, and join would never return
    // while the destructor held it.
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
    // Intervals are clamped to MinInterval..MaxInterval.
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
    // Gaps are recomputed only while shown; showEvent computes them from the real size.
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
    // Item sizes depend on the orientation, since only vertical text wraps. All bitmaps are
    // therefore rebuilt and scrolling restarts from empty.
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
    // Bitmaps are filled with the background color, so all of them are rebuilt.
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
    // With nothing visible, the next Tick starts a fresh first item at offset 0.
    fVisibleCount = 0;
    LoopsStarted = 0;
    LoopsEnded = 0;
    Invalidate();
}

void TRealTimeMarquee::Invalidate()
{
    std::lock_guard lock(CS);
    // Marked even while hidden, so the first frame after showing is drawn in full.
    FWorkInvalid = true;
    if (!FShown)
        return;
    requestRepaint();
    // The items may have moved under a still mouse, so the cursor is checked again on the UI
    // thread.
    if (MouseIsInside)
        QMetaObject::invokeMethod(
            this, [this] { refreshCursor(); }, Qt::QueuedConnection);
}

void TRealTimeMarquee::requestRepaint()
{
    // Coalesces repaint requests: only one queued update waits at a time. The flag clears just
    // before update(), so a later tick queues another one.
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
    // Ticks are wanted only when the marquee is active, shown and has items.
    if (fActive && FShown && fItems->Count() > 0)
        StartTimer();
    else
        StopTimer();
}

void TRealTimeMarquee::StartTimer()
{
    std::lock_guard lock(CS);
    // TimerID is set in manual mode too, where ManualTick reads it and no thread runs.
    if (TimerID || !FShown || FDestroying)
        return;
    TimerID = true;
    if (FManual)
        return;
    // The ticker is created at the first start and kept until destruction.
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
        // Returns false when no tick is wanted: inactive, hidden, no items, or already stopped.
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
        // Rows step..h-1 move up to 0..h-step-1. Tick calls this only with step below the frame's
        // height.
        std::memmove(bits, bits + step * bpl, size_t((h - step) * bpl));
        return;
    }
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(frame.scanLine(y));
        // Right-to-left pixels move right and free the left strip; otherwise they move left and
        // free the right strip.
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
        // Clearing TimerID here lets the StartTimer at the end arm the next tick.
        if (!TimerID || fItems->Count() == 0)
            return;
        TimerID = false;
        const int count = fItems->Count();

        if (FWork.size() != FClientSize) {
            // A new size means a new work image, painted in full.
            FWork = FClientSize.isEmpty() ? QImage() : QImage(FClientSize, QImage::Format_RGB32);
            FWorkInvalid = true;
        }
        QRect R(QPoint(0, 0), FClientSize);
        const bool vertical = fOrientation == moVertical;
        const int span = vertical ? FClientSize.height() : FClientSize.width();

        // Starting from empty: the first item enters at offset 0 and counts as the start of a
        // loop.
        if (fVisibleCount == 0) {
            OldestIndex = NewestIndex = 0;
            OldestOffset = NewestOffset = 0;
            LoopsStarted += 1;
            fVisibleCount = 1;
        }
        OldestOffset += fStep;
        NewestOffset += fStep;

        // Only a valid image is scrolled; otherwise R stays the whole client area. Example: at
        // width 300 and step 2, left to right, only x 298..299 is repainted.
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
        // An offset is how far an item's leading edge has come in from the entry edge. Example: at
        // span 300, an 80-wide item has fully left once its offset reaches 380.
        if (fVisibleCount > 0 && OldestOffset >= span + oldest->Extent()) {
            // The offset passes to the next item. Removing the extent, and below the gap that
            // followed, gives that item's own offset.
            OldestOffset -= oldest->Extent();
            fVisibleCount -= 1;
            OldestIndex += 1;
            if (OldestIndex >= count) {
                OldestIndex = 0;
                wrapped = true;
                LoopsEnded += 1;
                // With a loop limit set, the end of the last loop stops the marquee and resets the
                // counts.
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
            // The next item starts once the newest has moved in by its extent plus the gap behind
            // it; with a gap of 30 and width 80 that is at 110. Under a loop limit, no item opens
            // a loop beyond it.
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

        // With no client area there is no work image, but the offsets still advance.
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
    // Tick runs on the ticker thread, so widget work is queued to the UI thread.
    if (mouseInside)
        QMetaObject::invokeMethod(
            this, [this] { refreshCursor(); }, Qt::QueuedConnection);
    if (wrapped)
        QMetaObject::invokeMethod(
            this, [this] { DoWrap(); }, Qt::QueuedConnection);
    requestRepaint();
    // Receives the nanoseconds the tick took, not counting the wait before it.
    if (OnTickTimed)
        OnTickTimed(timing.nsecsElapsed());
    // Rearms only while active, so ticks end after the last loop. StartTimer still checks shown
    // and destroying.
    if (active)
        StartTimer();
}

void TRealTimeMarquee::publishFrame()
{
    // A copy of the pixels, not a shared image: the two threads never share an image's data.
    std::lock_guard lock(FFrameLock);
    // Reallocated only when the size changes; both images are RGB32 of the same size, so the byte
    // counts match.
    if (FShownFrame.size() != FWork.size())
        FShownFrame = QImage(FWork.size(), QImage::Format_RGB32);
    if (!FWork.isNull())
        std::memcpy(FShownFrame.bits(), FWork.constBits(), size_t(FWork.sizeInBytes()));
}

QImage TRealTimeMarquee::Frame() const
{
    std::lock_guard lock(FFrameLock);
    // A deep copy, so the caller's pixels stay valid after later ticks.
    return FShownFrame.copy();
}

// Visits the visible items from the newest back to the oldest with their top-left positions. It
// stops when visit returns true or when the next item would lie before R.
template <typename Visit> bool TRealTimeMarquee::walkVisible(const QRect &R, Visit visit)
{
    const int count = fItems->Count();
    if (fVisibleCount == 0 || count == 0)
        return false;
    const int W = FClientSize.width();
    const int H = FClientSize.height();
    int index = std::clamp(NewestIndex, 0, count - 1);
    auto across = [](TMarqueeAlignment alignment, int room, int size) {
        // Places the item across the scrolling direction; centring a 16-pixel item in 20 gives 2.
        return alignment == maCenter ? (room - size) / 2 : alignment == maLeftOrTop ? 0 : room - size;
    };
    auto previous = [&](int i) { return i == 0 ? count - 1 : i - 1; };
    // Index 0 opens a loop, so the gap behind it is the loop gap.
    auto gapAfter = [&](int drawn) { return drawn == 0 ? FGapBetweenLoops : FGapBetweenItems; };

    if (fOrientation == moVertical) {
        // The newest item's top lies NewestOffset pixels above the bottom edge.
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
        // Right to left, items enter at the left, so the newest item's right edge sits at
        // NewestOffset.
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
    // Source mode replaces pixels instead of blending, so the strip is fully overwritten.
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
    // The point is turned into item-local coordinates for each item.
    return walkVisible(QRect(QPoint(0, 0), FClientSize), [&](TMarqueeItem *item, int x, int y) {
        link = item->LinkAt(point.x() - x, point.y() - y);
        return !link.isEmpty();
    });
}

// Rebuilds OldestIndex, OldestOffset and fVisibleCount from the newest item's offset after sizes
// or gaps change, and keeps the newest item where it is.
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
    // Steps back to a prepared item, stopping at index 0.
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
            // Before index 0 lies the previous loop, which exists only once more than one loop has
            // started.
            if (loops <= 1)
                break;
        }
        // Stops when the next gap already reaches past the span.
        if (pos + gap >= span)
            break;
        const int older = OldestIndex == 0 ? count - 1 : OldestIndex - 1;
        if (!fItems->Items(older)->Prepared())
            break;
        // Empty items with no gap would never fill the span.
        if (gap + fItems->Items(older)->Extent() <= 0)
            break;
        // Crossing back over index 0 uses up one of the loops that started.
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
    // nullptr means the list changed: the layout is rebuilt, and the ticker starts or stops as the
    // count requires.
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
    // With fewer items than visible slots, every item is on screen.
    if (count < fVisibleCount)
        return true;
    const int index = fItems->IndexOf(item);
    if (index < 0)
        return false;
    // The visible range wraps past the end of the list; oldest 4 and newest 1 of 6 covers 4, 5, 0
    // and 1.
    if (NewestIndex < OldestIndex)
        return index >= OldestIndex || index <= NewestIndex;
    return index >= OldestIndex && index <= NewestIndex;
}

void TRealTimeMarquee::composeFrame()
{
    // With no area there is no frame to compose.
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
