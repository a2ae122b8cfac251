#include "sanalpossayfasi.h"

#include "baglantiu.h"
#include "oturum.h"
#include "proxim.h"
#include "sanalposadresi.h"
#include "shell.h"
#include "sunucucagrisi.h"
#include "utils.h"

#include <QUrl>
#include <QLayout>
#include <QWebEngineView>

namespace {

// The system browser component that may show the payment page embedded.
const int kEnAzIEVersiyonu = 150;

} // namespace

TSanalPosSayfasi::TSanalPosSayfasi(IAnaPencere &ana, QWidget *parent)
    : TSekmeSayfasi(ana, QStringLiteral("ss"), parent), IEVersiyonu(IEVersiyonuAl),
      ChromeYolu([] { return ChromeYoluBul(); }), ChromiumYolu([] { return ChromiumYoluBul(); }),
      VarsayilanTarayici(platform::ShellOpen), Baslat(platform::StartDetached)
{
    // The view fills the page, in the layout the page base has made.
    layout()->setContentsMargins(0, 0, 0, 0);
    sitem = new QWebEngineView(this);
    sitem->setObjectName(QStringLiteral("sitem"));
    layout()->addWidget(sitem);
}

QString TSanalPosSayfasi::CariDurumAl()
{
    QString durum;
    try {
        KlondaSunucuCagrisi(Oturum(), TBaglantiMesaji::Yok, [&](TServerMethods1Client &proxy) {
            // The account as the session holds it now (the desk may have switched it).
            durum = proxy.CariDurumVer(Oturum().Bilgi().CARINO());
        });
    } catch (const std::exception &) {
        durum.clear();
    }
    return durum;
}

void TSanalPosSayfasi::ssShow()
{
    const QString durum = CariDurumAl();
    if (durum.isEmpty()) {
        MesajGoster(QStringLiteral("Bağlantı Hatası \nLütfen Sonra Tekrar Deneyiniz !"), platform::MessageKind::Error,
                    platform::MessageButton::Ok, platform::MessageButton::Ok);
        Ana().SekmeyeGec(QStringLiteral("sstoklistesi"));
        return;
    }
    const TSonucBilgisi &bilgi = Oturum().Bilgi();
    const QString adres = SanalPosAdresi(LanAdresleri(), bilgi.CARINO(), bilgi.CariAdi(), durum);

    if (IEVersiyonu() >= kEnAzIEVersiyonu) {
        sitem->setUrl(QUrl(adres, QUrl::StrictMode));
        return;
    }
    const QString chrome = ChromeYolu().trimmed();
    if (!chrome.isEmpty()) {
        TarayiciBaslat(chrome, adres);
        return;
    }
    // No Chrome: Chromium, then whatever browser the desktop opens web addresses with.
    const QString chromium = ChromiumYolu().trimmed();
    if (!chromium.isEmpty()) {
        TarayiciBaslat(chromium, adres);
        return;
    }
    if (VarsayilanTarayici(adres))
        return;
    MesajGoster(QStringLiteral("Sisteminiz Güvenli Değil\nÖdeme Alamıyoruz !\nLütfen Windows'u güncelleyiniz"),
                platform::MessageKind::Warning, platform::MessageButton::Ok, platform::MessageButton::Ok);
}

void TSanalPosSayfasi::TarayiciBaslat(const QString &program, const QString &adres)
{
    // The shell's "open" shows the browser maximised; here the browser is asked for it.
    if (!Baslat(program, {QStringLiteral("--start-maximized"), adres}))
        MesajGoster(QStringLiteral("Tarayıcı başlatılamadı: ") + program, platform::MessageKind::Error,
                    platform::MessageButton::Ok, platform::MessageButton::Ok);
}
