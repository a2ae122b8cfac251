#include "kampanyalisayfasi.h"

#include "baglantiu.h"
#include "clientdataset.h"
#include "datasource.h"
#include "gridview.h"
#include "iceriksekmeleri.h"
#include "oturum.h"
#include "proxim.h"

#include <QScreen>

namespace {

const char *const PersonelKolonlari[] = {"KALAN", "ALINANSIPARIS", "VERILENSIPARIS"};

} // namespace

TKampanyaliSayfasi::TKampanyaliSayfasi(IAnaPencere &ana, TGifResim *gifkampanyali, const TGridStyles &stiller,
                                       QWidget *parent)
    : TSekmeSayfasi(ana, QStringLiteral("skampanyali"), parent), FAnimasyon(gifkampanyali)
{
    kampstok = new TClientDataSet(this);
    kampstok->setObjectName(QStringLiteral("kampstok"));
    kampsource = new TDataSource(kampstok, this);
    kampsource->setObjectName(QStringLiteral("kampsource"));
    cxkampanyali = IzgaraEkle(QStringLiteral("cxkampanyali"), QStringLiteral("cxGridDBTableViewkampanyali"), kampsource,
                              cxGridDBTableViewkampanyali);

    KampanyaliGorunumuKur(*cxGridDBTableViewkampanyali);
    cxGridDBTableViewkampanyali->SetStyles(stiller);
    FRolKolonlari.Kaydet(*cxGridDBTableViewkampanyali, {"KALAN", "ALINANSIPARIS", "VERILENSIPARIS"});
    connect(cxGridDBTableViewkampanyali, &TGridView::Resized, this, &TKampanyaliSayfasi::cxkampanyaliResize);
    connect(cxGridDBTableViewkampanyali, &TGridView::DblClick, this,
            &TKampanyaliSayfasi::cxGridDBTableViewkampanyaliDblClick);
}

void TKampanyaliSayfasi::Yukle()
{
    TSekmeYukleme y;
    y.Grid = cxkampanyali;
    y.View = cxGridDBTableViewkampanyali;
    y.Source = kampsource;
    y.DataSet = kampstok;
    y.Animasyon = FAnimasyon;
    const qint32 carino = Oturum().Bilgi().CARINO();
    const qint32 musteriTipi = Oturum().Bilgi().MusteriTipi();
    y.Cagri = [carino, musteriTipi](TServerMethods1Client &proxy, std::unique_ptr<TSonucBilgisi>) {
        return proxy.KampanyaliVer2(carino, musteriTipi);
    };
    y.Baslik = [this](const TClientDataSet &veri, bool hata) {
        if (!hata)
            BaslikYaz(SayiliBaslik(veri.RecordCount(), QStringLiteral("Kampanyalı")));
    };
    SekmeYukle(y);
}

void TKampanyaliSayfasi::MusteriTipineGoreAyarla(int musteriTipi)
{
    const bool personel = musteriTipi == 1 || musteriTipi == 2;
    for (const char *alan : PersonelKolonlari)
        FRolKolonlari.Goster(*cxGridDBTableViewkampanyali, alan, personel);
}

void TKampanyaliSayfasi::cxGridDBTableViewkampanyaliDblClick()
{
    Ana().StokAyrintisiAc(*cxGridDBTableViewkampanyali, *kampstok, TAyrintiListesi::Kampanyali);
}

void TKampanyaliSayfasi::cxkampanyaliResize()
{
    // Not while a load holds the grid disabled.
    if (!cxkampanyali->isEnabled())
        return;
    const QScreen *ekran = screen();
    kolon::KolonlariYay(*cxGridDBTableViewkampanyali, ekran ? ekran->geometry().width() : 0,
                        cxGridDBTableViewkampanyali->width());
}
