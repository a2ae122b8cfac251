/*
 * Builds the footer strip under an order's lines and fills it. From left to right the strip holds
 * a column for the caller's buttons, a group box with five captioned values and two read-only note
 * boxes, then the five totals. DipGoster copies an order footer's texts into these widgets.
 * ToplamlariGoster formats already computed totals. SiparisPenceresiBoyutla sizes and places a
 * whole order window relative to its owner's screen.
 */
#include "siparisdipalani.h"

#include "baglantiu.h"
#include "displayformat.h"
#include "siparissatirlari.h"
#include "toplametiketleri.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

namespace {

QPlainTextEdit *notKutusu(QWidget *parent, const char *ad)
{
    // Read-only and at most 90 px high, so a long message scrolls inside the box instead of making
    // the footer taller.
    auto *m = new QPlainTextEdit(parent);
    m->setObjectName(QString::fromLatin1(ad));
    m->setReadOnly(true);
    m->setMaximumHeight(90);
    m->setMinimumWidth(220);
    return m;
}

} // namespace

TSiparisDipAlani::TSiparisDipAlani(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SiparisDipAlani"));
    auto *satir = new QHBoxLayout(this);
    satir->setContentsMargins(0, 0, 0, 0);

    // Left empty here; the window that owns the footer adds its buttons to it.
    Dugmeler = new QVBoxLayout;
    satir->addLayout(Dugmeler);

    GroupBox1 = new QGroupBox(QStringLiteral("Sipariş Bilgileri"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *bilgiler = new QFormLayout;
    // Adds one captioned row and stores its value label in the member passed by reference, so
    // later calls can set the text.
    const auto bilgi = [&](const QString &baslik, QLabel *&deger, const char *ad) {
        deger = DuzEtiket(GroupBox1, ad);
        bilgiler->addRow(DuzEtiket(GroupBox1, nullptr, baslik), deger);
    };
    bilgi(QStringLiteral("Sipariş Durumu:"), _sipdurun, "_sipdurun");
    bilgi(QStringLiteral("Teslim Cinsi:"), _teslimcinsi, "_teslimcinsi");
    bilgi(QStringLiteral("Kargo Cinsi:"), _kargocinsi, "_kargocinsi");
    bilgi(QStringLiteral("Kargo:"), _kargo, "_kargo");
    bilgi(QStringLiteral("Veren:"), _veren, "_veren");
    auto *notlar = new QFormLayout;
    notlar->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    _sizin = notKutusu(GroupBox1, "_sizin");
    _bizim = notKutusu(GroupBox1, "_bizim");
    notlar->addRow(DuzEtiket(GroupBox1, nullptr, QStringLiteral("Mesajınız:")), _sizin);
    notlar->addRow(DuzEtiket(GroupBox1, nullptr, QStringLiteral("Siparişi Alanın Notu:")), _bizim);
    auto *grup = new QHBoxLayout(GroupBox1);
    grup->addLayout(bilgiler);
    // Stretch 1 gives the notes any spare width, while the info column keeps its natural size.
    grup->addLayout(notlar, 1);
    satir->addWidget(GroupBox1, 1);

    // The totals form takes no stretch, so it stays at its minimum width on the right.
    QFormLayout *toplamlar = ToplamEtiketleriKur(this, aratoplaml, indiriml, nettutarl, vergil, geneltoplaml);
    satir->addLayout(toplamlar);
}

void TSiparisDipAlani::DipGoster(const TSiparisDipAyrinti &dip, bool saticiNotuIle)
{
    _sipdurun->setText(dip.Durumu());
    _teslimcinsi->setText(dip.TeslimCinsi());
    _kargocinsi->setText(dip.KargoCinsi());
    _kargo->setText(dip.Kargo());
    _veren->setText(dip.Veren());
    _sizin->setPlainText(dip.SizinMesaj());
    // Lines are joined with '\n'. With an empty taker's note and the seller's note "x", the box
    // reads "----------------------", "Satıcı Notu:", "x".
    QStringList bizim;
    if (!dip.BizimMesaj().isEmpty())
        bizim << dip.BizimMesaj();
    // The blank test uses a trimmed copy, but the note itself is shown untrimmed.
    if (saticiNotuIle && !dip.SaticiNotu().trimmed().isEmpty())
        bizim << QStringLiteral("----------------------") << QStringLiteral("Satıcı Notu:") << dip.SaticiNotu();
    _bizim->setPlainText(bizim.join(u'\n'));
}

void TSiparisDipAlani::ToplamlariGoster(const TSiparisToplami &t)
{
    aratoplaml->setText(platform::FormatMoney(t.Toplam));
    indiriml->setText(platform::FormatMoney(t.Indirim));
    nettutarl->setText(platform::FormatMoney(t.Net));
    vergil->setText(platform::FormatMoney(t.Vergi));
    // At least two integer digits: "00,00" for an empty order.
    geneltoplaml->setText(platform::FormatFloat(QStringLiteral("#,###,##00.00"), t.Genel));
}

void SiparisPenceresiBoyutla(QWidget &pencere)
{
    // The owner's screen is used when there is an owner, otherwise the primary screen; with no
    // screen at all the window is left as it is.
    const QWidget *sahip = pencere.parentWidget() ? pencere.parentWidget()->window() : nullptr;
    if (const QScreen *ekran = sahip ? sahip->screen() : QGuiApplication::primaryScreen()) {
        const QRect alan = ekran->geometry();
        // Never smaller than 200×200. A 1920×1080 screen gives 1820×930.
        pencere.resize(qMax(200, alan.width() - 100), qMax(200, alan.height() - 150));
        const QPoint merkez = sahip ? sahip->frameGeometry().center() : alan.center();
        // With an owner centred at y 540 and a height of 930, the top edge is 540 − 465 = 75.
        pencere.move(QPoint(alan.left() + 50, merkez.y() - pencere.height() / 2));
    }
}
