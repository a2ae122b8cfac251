/*
 * Qt event handlers and callback dispatch for the marquee. Paint copies the frame the ticker
 * published, and composes one itself only when no ticker is running. Resize, show and look changes
 * recompute the cached state under CS and mark the work image stale. Mouse handling tracks which
 * link lies under the pointer. A click fires OnClick and then opens the active link, through
 * OnLink or, when no OnLink is set, through the shell. Each Do method calls its handler when one
 * is set.
 */
#include "realtimemarquee.h"
#include "shell.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

// --- events and handlers ------------------------------------------------------------------------

void TRealTimeMarquee::paintEvent(QPaintEvent *)
{
    // With a ticker running the last finished frame is shown as it is; otherwise nothing
    // moves, and the frame is composed here.
    if (CS.try_lock()) {
        // Reached only when CS was free. While a tick holds CS, the UI thread draws the last
        // published frame rather than waiting for it.
        if (!TimerID && (FWorkInvalid || FWork.size() != FClientSize))
            composeFrame();
        CS.unlock();
    }
    QPainter painter(this);
    QSize shown;
    {
        // FFrameLock guards FShownFrame against publishFrame, which runs on the ticker thread.
        std::lock_guard lock(FFrameLock);
        painter.drawImage(0, 0, FShownFrame);
        shown = FShownFrame.size();
    }
    // The frame can be smaller than the widget, for example just after it grows. The uncovered
    // areas are filled with the background, and the bottom fill stops at the frame's width so the
    // corner is not painted twice.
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
    // Gaps are percentages of the span, so they change with the size.
    computeGaps();
    Relayout();
    // The next tick or paint then redraws the whole work image instead of scrolling it.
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
        // Prepared bitmaps bake in the font, colors and direction, so all of them are dropped and
        // the look is copied again before the layout is redone.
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
    // The resolution is a tenth of the interval; for example, 40 ms gives 4.
    FResolution = fInterval / 10;
    computeGaps();
    FWorkInvalid = true;
    // Now that the control is shown, the ticker can start if the marquee is active and has items.
    UpdateTimer();
}

void TRealTimeMarquee::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    std::lock_guard lock(CS);
    // Hidden controls make no frames; showEvent starts the ticker again.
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
    // Stored for refreshCursor, which also runs after ticks move the items under a still mouse.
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
    // Only a left press is remembered. The release checks it, so a click needs both press and
    // release to fall inside the control.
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
    // OnClick may delete the control. The guard keeps the link from being opened on a freed
    // object.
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
    // AsciiUpper makes the scheme check ignore case, so "Https:" passes as well.
    if (upper.startsWith(u"HTTP:") || upper.startsWith(u"HTTPS:") || upper.startsWith(u"MAILTO:"))
        platform::ShellOpen(link.trimmed());
}

void TRealTimeMarquee::DoImage(const QString &URI, QImage &Image)
{
    // A handler fills Image itself; without a handler the URI is read as a picture file.
    if (OnImage)
        OnImage(this, URI, Image);
    else
        Image = simplehtml::LoadPictureFile(URI);
}

void TRealTimeMarquee::DoDrawItem(TMarqueeItem *Item, QImage &Bitmap)
{
    // Without a handler Bitmap stays empty, and the item prepares with no size.
    if (OnDrawItem)
        OnDrawItem(this, Item, Bitmap);
}
