#pragma once
// A read-only picture view: the picture fitted into the view, a zoom track bar from that
// fit up to 400 % (scroll bars once the picture is larger than the view), a hand cursor
// and no focus. A click on the picture is reported as Click.
#include <QImage>
#include <QWidget>

class QLabel;
class QScrollArea;
class QSlider;

class TResimKutusu : public QWidget {
    Q_OBJECT
public:
    static constexpr int MaxZoom = 400; // per cent

    explicit TResimKutusu(QWidget *parent = nullptr);

    QImage Picture() const { return FPicture; }
    // Shows the picture fitted; a null image empties the view.
    void SetPicture(const QImage &picture);

    // Zoom in per cent of the picture's own size, and the track bar's lower end (the fit).
    int Zoom() const;
    void SetZoom(int percent);
    int FitZoom() const { return FFitZoom; }
    QSlider *TrackBar() const { return FTrackBar; }

Q_SIGNALS:
    void Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refit();
    void render();

    QImage FPicture;
    int FFitZoom = 100;
    QScrollArea *FArea = nullptr;
    QLabel *FView = nullptr;
    QSlider *FTrackBar = nullptr;
};
