#pragma once
// The main window's advertising places: the top banner strip, and the bottom panel with the
// scrolling bottom banner and the scrolling text line. Each place is filled once at start-up
// by a background half (its own connection clone, the call, the download and the decoding)
// and a UI half that only installs the result.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QFrame;
class QIODevice;
class TGifResim;
class TMarqueeItem;
class TOturum;
class TRealTimeMarquee;
namespace platform {
class TSQLConnection;
}

// Sized download of a banner: the stream is rewound and read in blocks of 1024 bytes up to
// the first shorter block. The bytes when their number equals `boyut`; empty bytes for a
// size of 0 (an empty download); nothing when the download is incomplete (no stream, or a
// stream shorter or longer than its size).
std::optional<QByteArray> BoyutluIndir(QIODevice *akis, qint64 boyut);

// A start-up step: its background half returns what the UI thread does afterwards (empty
// when there is nothing to change). Made on the UI thread, which takes its clone there.
using TAcilisAdimi = std::function<std::function<void()>()>;

// The hidden holder of the bottom banner. The marquee's owner-draw reads it on its ticker
// thread, so it is replaced only under the marquee's lock.
class TBitmapResim : public QWidget {
public:
    explicit TBitmapResim(QWidget *parent = nullptr) : QWidget(parent) { setVisible(false); }
    QImage Picture() const { return FPicture; }
    void SetPicture(const QImage &picture) { FPicture = picture; }

private:
    QImage FPicture;
};

class TReklamAlanlari : public QObject {
    Q_OBJECT
public:
    // Builds the places as children of `parent`, at their start state: no top banner, the
    // bottom panel 40 px high with an empty, inactive text line.
    explicit TReklamAlanlari(QWidget *parent);

    TGifResim *RxGIFAnimator2 = nullptr; // the window's layout takes it and Panel5
    QFrame *Panel5 = nullptr;
    TBitmapResim *Image3 = nullptr;
    TRealTimeMarquee *RealTimeMarquee1 = nullptr;
    TRealTimeMarquee *kayanyazi = nullptr;

    // The three steps in their order: KayanYaziAl, BannerREsimAlUst, BannerREsimAlAlt.
    QList<TAcilisAdimi> AcilisAdimlari(const TOturum &oturum);

    // Background halves. A connection that does not open shows the connection messages;
    // that, a failing call and a picture that does not decode give nothing.
    // The scrolling text as the server sends it.
    static std::optional<QString> KayanYaziAl(platform::TSQLConnection &klon);
    // GIF bytes checked to decode; empty bytes for an empty download.
    static std::optional<QByteArray> BannerREsimAlUst(platform::TSQLConnection &klon);
    // The bitmap; a null image for an empty download. Ten bytes or fewer give nothing.
    static std::optional<QImage> BannerREsimAlAlt(platform::TSQLConnection &klon);

    // UI halves.
    void KayanYaziGoster(const QString &metin);
    void UstBannerGoster(const QByteArray &gif);
    void AltBannerGoster(const QImage &bitmap);

    // The owner-draw of the bottom banner; runs on the marquee's ticker thread, under its lock.
    void RealTimeMarquee1DrawItem(TRealTimeMarquee *Sender, TMarqueeItem *Item, QImage &Bitmap);
};
