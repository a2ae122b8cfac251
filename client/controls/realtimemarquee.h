#pragma once
// A control that scrolls plain-text, simple-HTML and owner-drawn items across its area on a
// ticker thread of its own, so the motion stays smooth while the UI thread is busy.
//
// Threads: the ticker thread runs Tick() under the control's recursive lock CS; everything the
// UI thread changes (properties, items, size, font, palette) takes the same lock. Items are
// rendered lazily, which may happen inside a tick: OnDrawItem and OnImage can therefore be
// called on the ticker thread, with the lock held, and must answer synchronously there without
// touching widgets. OnWrap, OnLink, OnClick, OnMouseEnter and OnMouseLeave run on the UI thread.
#include "simplehtml.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QStringList>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class TRealTimeMarquee;
class TMarqueeCollection;
class MarqueeTicker;

enum TMarqueeStyle { msText = 0, msHTML = 1, msOwnerDraw = 2 };
enum TMarqueeAlignment { maCenter = 0, maLeftOrTop = 1, maRightOrBottom = 2 };
enum TMarqueeOrientation { moHorizontal = 0, moVertical = 1 };
using TPercent = unsigned; // 0 to 100

// A canvas for measuring at the screen's resolution (96 dpi images).
class TCompatibleCanvas : public THtmlCanvas {
public:
    explicit TCompatibleCanvas(const QFont &font) { SetFont(font); }
};

class TMarqueeItem {
public:
    explicit TMarqueeItem(TMarqueeCollection *collection);
    virtual ~TMarqueeItem();
    TMarqueeItem(const TMarqueeItem &) = delete;
    TMarqueeItem &operator=(const TMarqueeItem &) = delete;

    QString Text() const { return fText; }
    void SetText(const QString &value);
    TMarqueeStyle Style() const { return fStyle; }
    void SetStyle(TMarqueeStyle value);
    TMarqueeAlignment Alignment() const { return fAlignment; }
    void SetAlignment(TMarqueeAlignment value);
    int Tag() const { return fTag; }
    void SetTag(int value) { fTag = value; }
    TRealTimeMarquee *Marquee() const;
    int Index() const;
    bool Showing() const;
    bool Prepared() const { return fPrepared; }
    // Copies Text and Style, not Alignment.
    void Assign(const TMarqueeItem &source);

    // Copies the bitmap to the painter at (x, y) when that area is inside clip.
    virtual void Draw(QPainter &painter, int x, int y, const QRect &clip);
    // Link at an item-relative point, empty when none.
    virtual QString LinkAt(int x, int y) const;
    virtual void Unprepare();
    virtual void Prepare();
    virtual void PrepareText();
    virtual void PrepareHTML();
    virtual void PrepareOwnerDraw();

    int Extent();
    int ItemWidth();
    int ItemHeight();
    // The rendered item (for tests and owner-draw checks).
    QImage Bitmap() const { return fBitmap; }

protected:
    void changed();

    TMarqueeCollection *fCollection = nullptr;
    QString fText;
    TMarqueeAlignment fAlignment = maCenter;
    TMarqueeStyle fStyle = msText;
    bool fPrepared = false;
    QImage fBitmap;
    std::unique_ptr<TSimpleLinks> fLinks;
    QSize fSize;
    int fTag = 0;
};

class TMarqueeCollection {
public:
    explicit TMarqueeCollection(TRealTimeMarquee *marquee);
    ~TMarqueeCollection();

    TRealTimeMarquee *Marquee() const { return FMarquee; }
    TMarqueeItem *Items(int index) const { return FItems[size_t(index)].get(); }
    int Count() const { return int(FItems.size()); }
    TMarqueeItem *Add();
    TMarqueeItem *Insert(int index);
    void Delete(int index);
    void Clear();
    // BeginUpdate takes the marquee's lock, EndUpdate gives it back and reports the change.
    void BeginUpdate();
    void EndUpdate();
    void LoadFromStrings(const QStringList &Strings, TMarqueeStyle TextStyle);
    void SaveToStrings(QStringList &Strings) const;
    void UnprepareAll();
    int IndexOf(const TMarqueeItem *item) const;
    void Assign(const TMarqueeCollection &source);

    // A change of one item, or of the whole collection when item is null.
    void Changed(TMarqueeItem *item);

private:
    TRealTimeMarquee *FMarquee;
    std::vector<std::unique_ptr<TMarqueeItem>> FItems;
    int FUpdateCount = 0;
};

class TRealTimeMarquee : public QWidget {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(TRealTimeMarquee *Sender)>;
    using TLinkEvent = std::function<void(TRealTimeMarquee *Sender, const QString &Link)>;
    using TImageEvent = std::function<void(TRealTimeMarquee *Sender, const QString &URI, QImage &Image)>;
    using TDrawItemEvent = std::function<void(TRealTimeMarquee *Sender, TMarqueeItem *Item, QImage &Bitmap)>;

    static constexpr unsigned MinInterval = 1;
    static constexpr unsigned MaxInterval = 1000000;
    static constexpr int MaxBitmapExtent = 32767;

    explicit TRealTimeMarquee(QWidget *AOwner = nullptr);
    ~TRealTimeMarquee() override;

    void Lock() { CS.lock(); }
    void Unlock() { CS.unlock(); }
    void Reset();
    void Invalidate();

    TMarqueeCollection *Items() { return fItems.get(); }
    void SetItems(const TMarqueeCollection &items);

    bool Active() const;
    void SetActive(bool value);
    unsigned Interval() const { return fInterval; }
    void SetInterval(unsigned value);
    unsigned Resolution() const { return FResolution; }
    int Step() const { return fStep; }
    void SetStep(int value);
    TPercent Spacing() const { return fSpacing; }
    void SetSpacing(TPercent value);
    TPercent LoopSpacing() const { return fLoopSpacing; }
    void SetLoopSpacing(TPercent value);
    unsigned NumLoops() const { return fNumLoops; }
    void SetNumLoops(unsigned value) { fNumLoops = value; }
    TMarqueeOrientation Orientation() const { return fOrientation; }
    void SetOrientation(TMarqueeOrientation value);
    // The background colour.
    QColor Color() const;
    void SetColor(const QColor &value);

    unsigned LoopCount() const;
    int VisibleCount() const;
    int GapBetweenItems() const { return FGapBetweenItems; }
    int GapBetweenLoops() const { return FGapBetweenLoops; }
    QString ActiveLink() const { return FActiveLink; }
    bool TimerArmed() const;

    TNotifyEvent OnWrap;
    TNotifyEvent OnClick;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TLinkEvent OnLink;
    TImageEvent OnImage;       // may run on the ticker thread
    TDrawItemEvent OnDrawItem; // may run on the ticker thread
    // Diagnostics: the time each tick took, called on the ticker thread after the tick.
    std::function<void(qint64 nanoseconds)> OnTickTimed;

    // Tests: replace the ticker thread by ticks on demand on the caller's thread. Switch
    // before the control is shown.
    void SetManualTicker(bool manual);
    // Runs one expiry when a timer is armed; returns whether it ticked.
    bool ManualTick();
    // The last finished frame, as paintEvent shows it.
    QImage Frame() const;
    // Link under a client point.
    bool LinkAtPoint(const QPoint &point, QString &link);

    virtual void DoMouseEnter();
    virtual void DoMouseLeave();
    virtual void DoWrap();
    virtual void DoLink(const QString &link);
    virtual void DoImage(const QString &URI, QImage &Image);
    virtual void DoDrawItem(TMarqueeItem *Item, QImage &Bitmap);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    friend class TMarqueeItem;
    friend class TMarqueeCollection;

    void UpdateTimer();
    void StartTimer();
    void StopTimer();
    void Tick();
    void PaintItems(QPainter &painter, const QRect &R);
    void Relayout();
    void ItemChanged(TMarqueeItem *item);
    bool ItemShowing(const TMarqueeItem *item) const;
    void computeGaps();
    void composeFrame();
    void publishFrame();
    void requestRepaint();
    void refreshCursor();
    void takeOverLook();
    bool rightToLeft() const { return FRightToLeft; }
    template <typename Visit> bool walkVisible(const QRect &R, Visit visit);

    // Standard mutexes, so that thread checkers see the locking.
    mutable std::recursive_mutex CS;
    std::unique_ptr<TMarqueeCollection> fItems;
    bool fActive = false;
    unsigned fInterval = 10;
    unsigned FResolution = 1;
    int fStep = 1;
    TPercent fSpacing = 100;
    TPercent fLoopSpacing = 100;
    unsigned fNumLoops = 0;
    TMarqueeOrientation fOrientation = moHorizontal;
    int fVisibleCount = 0;
    bool TimerID = false;
    int OldestIndex = 0;
    int NewestIndex = 0;
    int OldestOffset = 0;
    int NewestOffset = 0;
    unsigned LoopsStarted = 0;
    unsigned LoopsEnded = 0;
    QString FActiveLink;
    bool MouseIsInside = false;
    QPoint FMousePos;
    bool FMousePressed = false;
    int FGapBetweenItems = 0;
    int FGapBetweenLoops = 0;

    // What the ticker thread reads instead of the widget, kept up to date on the UI thread.
    bool FShown = false;
    QSize FClientSize;
    QFont FFont;
    QColor FColor;
    QColor FFontColor;
    bool FRightToLeft = false;
    simplehtml::SystemColorTable FSystemColors;

    // The frame the ticks work on, and the one paintEvent shows under its own short lock.
    QImage FWork;
    bool FWorkInvalid = true;
    mutable std::mutex FFrameLock;
    QImage FShownFrame;

    // One repaint request in the UI thread's queue at a time, however long it is blocked.
    std::atomic<bool> FRepaintPending{false};
    bool FManual = false;
    bool FDestroying = false;
    std::unique_ptr<MarqueeTicker> FTicker;
};
