/*
 * Builds a picture viewer from a scroll area that holds a label, with a horizontal slider below it
 * whose value is the zoom in per cent. SetPicture and resizeEvent both go through refit. refit
 * works out the fit zoom, resets the slider's range and value with its signals blocked, and then
 * calls render once. When the user moves the slider, render is reached through valueChanged
 * instead. render scales the stored image to the zoom and sizes the label to at least the
 * viewport. Clicks are caught by an event filter on the label.
 */
#include "resimkutusu.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

TResimKutusu::TResimKutusu(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    FArea = new QScrollArea(this);
    FArea->setObjectName(QStringLiteral("resimAlani"));
    FArea->setFocusPolicy(Qt::NoFocus);
    FArea->setAlignment(Qt::AlignCenter);
    FArea->setFrameShape(QFrame::NoFrame);
    FArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    FArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    FView = new QLabel;
    FView->setAlignment(Qt::AlignCenter);
    FView->setCursor(Qt::PointingHandCursor);
    FView->installEventFilter(this);
    FArea->setWidget(FView);
    column->addWidget(FArea, 1);

    FTrackBar = new QSlider(Qt::Horizontal, this);
    FTrackBar->setObjectName(QStringLiteral("zoom"));
    FTrackBar->setFocusPolicy(Qt::NoFocus);
    FTrackBar->setCursor(Qt::ArrowCursor);
    FTrackBar->setRange(FFitZoom, MaxZoom);
    column->addWidget(FTrackBar);
    // Each slider move redraws at the new zoom, but refit's own changes don't land here because it
    // blocks the signals.
    connect(FTrackBar, &QSlider::valueChanged, this, [this] { render(); });
}

void TResimKutusu::SetPicture(const QImage &picture)
{
    FPicture = picture;
    refit();
}

int TResimKutusu::Zoom() const
{
    return FTrackBar->value();
}

void TResimKutusu::SetZoom(int percent)
{
    FTrackBar->setValue(percent);
}

void TResimKutusu::refit()
{
    // The fit is worked out for the area without scroll bars, so the fitted picture shows none.
    const QSize area = FArea->maximumViewportSize();
    if (FPicture.isNull() || area.isEmpty()) {
        FFitZoom = 100;
    } else {
        // Example: a 1600x900 picture in an 800x600 area gives min(0.5, 0.667), so 50. A 40x30
        // picture gives 2000, which is clamped down to 400. The lower bound of 1 keeps a huge
        // picture at a positive zoom.
        const double scale =
            std::min(double(area.width()) / FPicture.width(), double(area.height()) / FPicture.height());
        FFitZoom = std::clamp(int(std::floor(scale * 100)), 1, MaxZoom);
    }
    // Blocking stops setRange and setValue from each calling render, so render runs once at the
    // end with the final value.
    const QSignalBlocker block(FTrackBar);
    FTrackBar->setRange(FFitZoom, MaxZoom);
    FTrackBar->setValue(FFitZoom);
    FTrackBar->setEnabled(!FPicture.isNull());
    render();
}

void TResimKutusu::render()
{
    if (FPicture.isNull()) {
        FView->clear();
        FView->resize(FArea->maximumViewportSize());
        return;
    }
    // At zoom 50 a 1600x900 picture becomes 800x450. The 1x1 floor below keeps a very small zoom
    // from scaling to an empty size.
    const QSize size = FPicture.size() * (Zoom() / 100.0);
    FView->setPixmap(QPixmap::fromImage(
        FPicture.scaled(size.expandedTo(QSize(1, 1)), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    // Never smaller than the view, so the picture stays centred in it.
    FView->resize(size.expandedTo(FArea->maximumViewportSize()));
}

bool TResimKutusu::eventFilter(QObject *watched, QEvent *event)
{
    // The picture label covers the whole view, so this catches every click on it.
    if (watched == FView && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Only a left-button release inside the label counts, so a press dragged off the label and
        // released outside reports nothing.
        if (mouse->button() == Qt::LeftButton && FView->rect().contains(mouse->position().toPoint()))
            Q_EMIT Click();
    }
    // The event is passed on and not consumed, so the label still handles it.
    return QWidget::eventFilter(watched, event);
}

void TResimKutusu::resizeEvent(QResizeEvent *event)
{
    // The viewport size changes with the widget, so the fit is recomputed after the base handling.
    QWidget::resizeEvent(event);
    refit();
}
