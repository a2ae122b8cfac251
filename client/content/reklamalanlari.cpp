#include "reklamalanlari.h"

#include "gifresim.h"
#include "oturum.h"
#include "proxim.h"
#include "realtimemarquee.h"
#include "sqlconnection.h"
#include "sunucucagrisi.h"

#include <QBuffer>
#include <QFrame>
#include <QImageReader>
#include <QVBoxLayout>
#include <memory>

namespace {

constexpr int MetinSatiri = 40; // height of the text line at the bottom of Panel5
constexpr qsizetype EnAzAltBanner = 11;

TRealTimeMarquee *kayanSatir(const QString &name, QWidget *parent)
{
    auto *m = new TRealTimeMarquee(parent);
    m->setObjectName(name);
    m->SetSpacing(5);
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(24);
    m->setFont(arial);
    return m;
}

// A banner's sized download over the clone; nothing when the connection did not open, the
// call failed or the download is incomplete.
std::optional<QByteArray> bannerIndir(platform::TSQLConnection &klon,
                                      std::unique_ptr<QBuffer> (TServerMethods1Client::*yontem)(qint64 &))
{
    std::optional<QByteArray> sonuc;
    try {
        SunucuCagrisi(klon, TBaglantiMesaji::Son, [&](TServerMethods1Client &proxy) {
            qint64 boyut = 0;
            const std::unique_ptr<QBuffer> akis = (proxy.*yontem)(boyut);
            sonuc = BoyutluIndir(akis.get(), boyut);
        });
    } catch (const std::exception &e) {
        qWarning("banner download failed: %s", e.what());
        return std::nullopt;
    }
    return sonuc;
}

} // namespace

std::optional<QByteArray> BoyutluIndir(QIODevice *akis, qint64 boyut)
{
    if (boyut == 0)
        return QByteArray();
    if (!akis || boyut < 0 || !akis->seek(0))
        return std::nullopt;
    constexpr qint64 Blok = 1024;
    QByteArray bytes;
    for (;;) {
        const QByteArray blok = akis->read(Blok);
        bytes += blok;
        if (blok.size() < Blok)
            break;
        // A stream longer than its size is incomplete whatever follows; stop reading it.
        if (bytes.size() > boyut)
            return std::nullopt;
    }
    if (bytes.size() != boyut)
        return std::nullopt;
    return bytes;
}

TReklamAlanlari::TReklamAlanlari(QWidget *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("reklamAlanlari"));
    RxGIFAnimator2 = new TGifResim(parent);
    RxGIFAnimator2->setObjectName(QStringLiteral("RxGIFAnimator2"));
    RxGIFAnimator2->SetProportional(false);
    RxGIFAnimator2->setFixedHeight(0);

    Panel5 = new QFrame(parent);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel5->setFrameShape(QFrame::NoFrame);
    Panel5->setFixedHeight(MetinSatiri);
    auto *column = new QVBoxLayout(Panel5);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    Image3 = new TBitmapResim(Panel5);
    Image3->setObjectName(QStringLiteral("Image3"));

    RealTimeMarquee1 = kayanSatir(QStringLiteral("RealTimeMarquee1"), Panel5);
    RealTimeMarquee1->Items()->Add()->SetStyle(msOwnerDraw);
    RealTimeMarquee1->OnDrawItem = [this](TRealTimeMarquee *sender, TMarqueeItem *item, QImage &bitmap) {
        RealTimeMarquee1DrawItem(sender, item, bitmap);
    };
    RealTimeMarquee1->setFixedHeight(0);
    RealTimeMarquee1->setVisible(false);
    column->addWidget(RealTimeMarquee1, 1);

    kayanyazi = kayanSatir(QStringLiteral("kayanyazi"), Panel5);
    kayanyazi->setFixedHeight(MetinSatiri);
    column->addWidget(kayanyazi);
}

QList<TAcilisAdimi> TReklamAlanlari::AcilisAdimlari(const TOturum &oturum)
{
    // The clones are taken here, on the UI thread; the UI halves run only while the window
    // that awaits them exists, and the places are its children.
    std::shared_ptr<platform::TSQLConnection> metinKlonu = oturum.BaglantiKlonu();
    std::shared_ptr<platform::TSQLConnection> ustKlonu = oturum.BaglantiKlonu();
    std::shared_ptr<platform::TSQLConnection> altKlonu = oturum.BaglantiKlonu();
    return {
        [this, metinKlonu]() -> std::function<void()> {
            const std::optional<QString> metin = KayanYaziAl(*metinKlonu);
            if (!metin)
                return {};
            return [this, m = *metin] { KayanYaziGoster(m); };
        },
        [this, ustKlonu]() -> std::function<void()> {
            const std::optional<QByteArray> gif = BannerREsimAlUst(*ustKlonu);
            if (!gif)
                return {};
            return [this, g = *gif] { UstBannerGoster(g); };
        },
        [this, altKlonu]() -> std::function<void()> {
            const std::optional<QImage> bitmap = BannerREsimAlAlt(*altKlonu);
            if (!bitmap)
                return {};
            return [this, b = *bitmap] { AltBannerGoster(b); };
        },
    };
}

std::optional<QString> TReklamAlanlari::KayanYaziAl(platform::TSQLConnection &klon)
{
    std::optional<QString> metin;
    try {
        SunucuCagrisi(klon, TBaglantiMesaji::Son,
                      [&](TServerMethods1Client &proxy) { metin = proxy.KayanYaziGetir(); });
    } catch (const std::exception &e) {
        // A failing call leaves the text line as it is, like a failing banner.
        qWarning("scrolling text failed: %s", e.what());
        return std::nullopt;
    }
    return metin;
}

std::optional<QByteArray> TReklamAlanlari::BannerREsimAlUst(platform::TSQLConnection &klon)
{
    std::optional<QByteArray> gif = bannerIndir(klon, &TServerMethods1Client::BannerResimVer2);
    if (!gif || gif->isEmpty())
        return gif;
    // Decoded here once, so that the UI thread never meets a picture it cannot show.
    QBuffer buffer(&*gif);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    if (TGifResim::GifLogicalScreenSize(*gif).isEmpty() || reader.read().isNull())
        return std::nullopt;
    return gif;
}

std::optional<QImage> TReklamAlanlari::BannerREsimAlAlt(platform::TSQLConnection &klon)
{
    const std::optional<QByteArray> bytes = bannerIndir(klon, &TServerMethods1Client::BannerResimVer3);
    if (!bytes)
        return std::nullopt;
    if (bytes->isEmpty())
        return QImage();
    if (bytes->size() < EnAzAltBanner)
        return std::nullopt;
    QImage bitmap = QImage::fromData(*bytes, "BMP");
    if (bitmap.isNull())
        return std::nullopt;
    return bitmap;
}

void TReklamAlanlari::KayanYaziGoster(const QString &metin)
{
    kayanyazi->SetActive(false);
    TMarqueeCollection *items = kayanyazi->Items();
    items->BeginUpdate();
    items->Clear();
    if (!metin.trimmed().isEmpty()) {
        TMarqueeItem *item = items->Add();
        item->SetText(metin);
        item->SetStyle(msHTML);
    }
    items->EndUpdate();
    kayanyazi->SetActive(true);
}

void TReklamAlanlari::UstBannerGoster(const QByteArray &gif)
{
    RxGIFAnimator2->LoadFromData(gif);
    if (!RxGIFAnimator2->HasGif()) {
        RxGIFAnimator2->setFixedHeight(0);
        return;
    }
    RxGIFAnimator2->setFixedHeight(RxGIFAnimator2->LogicalScreenSize().height());
    // A new picture stands at its first frame: switch the animation on for it afresh.
    RxGIFAnimator2->SetAnimate(false);
    RxGIFAnimator2->SetAnimate(true);
}

void TReklamAlanlari::AltBannerGoster(const QImage &bitmap)
{
    if (bitmap.isNull()) {
        Panel5->setFixedHeight(MetinSatiri);
        return;
    }
    // The owner-draw may be reading the picture on the ticker thread right now; the
    // unprepared item takes the new one on its next pass.
    RealTimeMarquee1->Lock();
    Image3->SetPicture(bitmap);
    RealTimeMarquee1->Items()->UnprepareAll();
    RealTimeMarquee1->Items()->Changed(nullptr);
    RealTimeMarquee1->Unlock();
    RealTimeMarquee1->setFixedHeight(bitmap.height());
    RealTimeMarquee1->setVisible(true);
    RealTimeMarquee1->SetActive(true);
    Panel5->setFixedHeight(bitmap.height() + MetinSatiri);
}

void TReklamAlanlari::RealTimeMarquee1DrawItem(TRealTimeMarquee *, TMarqueeItem *, QImage &Bitmap)
{
    Bitmap = Image3->Picture();
}
