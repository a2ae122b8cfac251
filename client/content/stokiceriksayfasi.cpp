/*
 * Shared body of the stock pages. The constructor creates the dataset, its source and the grid,
 * and lets the page's `kur` build the columns. It then applies the shared styles and registers the
 * role columns. MusteriTipineGoreAyarla shows or hides those columns by customer kind.
 * ListeyiYukle hands one load to SekmeYukle.
 */
#include "stokiceriksayfasi.h"

#include "baglantiu.h"
#include "clientdataset.h"
#include "datasource.h"
#include "gridview.h"
#include "oturum.h"
#include "proxim.h"

#include <QScreen>

namespace {

const char *const PersonelKolonlari[] = {"KALAN", "ALINANSIPARIS", "VERILENSIPARIS"};
const char *const KampanyaKolonlari[] = {"KAMPFIYAT", "K"};

} // namespace

TStokIcerikSayfasi::TStokIcerikSayfasi(IAnaPencere &ana, const TAdlar &adlar,
                                       const std::function<void(TGridView &)> &kur, TGifResim *animasyon,
                                       const TGridStyles &stiller, bool kampanyaKolonlari, QWidget *parent)
    : TSekmeSayfasi(ana, QString::fromLatin1(adlar.Sayfa), parent), FAnimasyon(animasyon),
      FKampanyaKolonlari(kampanyaKolonlari)
{
    FVeri = new TClientDataSet(this);
    FVeri->setObjectName(QString::fromLatin1(adlar.Veri));
    FKaynak = new TDataSource(FVeri, this);
    FKaynak->setObjectName(QString::fromLatin1(adlar.Kaynak));
    // The next line dereferences FGorunum, so IzgaraEkle must have set it through its last
    // argument.
    FIzgara = IzgaraEkle(QString::fromLatin1(adlar.Izgara), QString::fromLatin1(adlar.Gorunum), FKaynak, FGorunum);
    kur(*FGorunum);
    FGorunum->SetStyles(stiller);
    // This runs only after kur has built the columns these names refer to.
    FRolKolonlari.Kaydet(*FGorunum, {"KALAN", "ALINANSIPARIS", "VERILENSIPARIS", "KAMPFIYAT", "K"});
}

void TStokIcerikSayfasi::MusteriTipineGoreAyarla(int musteriTipi)
{
    // Only kinds 1 and 2 see the stock and order columns. Kind 3, for example, hides KALAN,
    // ALINANSIPARIS and VERILENSIPARIS. Kind 4 also hides KAMPFIYAT and K, but only when they
    // follow the role.
    const bool personel = musteriTipi == 1 || musteriTipi == 2;
    for (const char *alan : PersonelKolonlari)
        FRolKolonlari.Goster(*FGorunum, alan, personel);
    if (!FKampanyaKolonlari)
        return;
    for (const char *alan : KampanyaKolonlari)
        FRolKolonlari.Goster(*FGorunum, alan, musteriTipi != 4);
}

void TStokIcerikSayfasi::ListeyiYukle(
    std::function<wire::Table(TServerMethods1Client &, qint32 carino, qint32 musteriTipi)> cagri, const QString &kisaAd)
{
    TSekmeYukleme y;
    y.Grid = FIzgara;
    y.View = FGorunum;
    y.Source = FKaynak;
    y.DataSet = FVeri;
    y.Animasyon = FAnimasyon;
    // Both values are read here, when the load starts, and captured by value, so the call sends
    // the account and kind of that moment.
    const qint32 carino = Oturum().Bilgi().CARINO();
    const qint32 musteriTipi = Oturum().Bilgi().MusteriTipi();
    y.Cagri = [cagri = std::move(cagri), carino, musteriTipi](TServerMethods1Client &proxy,
                                                              std::unique_ptr<TSonucBilgisi>) {
        return cagri(proxy, carino, musteriTipi);
    };
    // A failed load leaves the caption as it was. A good load writes the record count with kisaAd,
    // for example 12 with "Yeni Stoklar".
    y.Baslik = [this, kisaAd](const TClientDataSet &veri, bool hata) {
        if (!hata)
            BaslikYaz(SayiliBaslik(veri.RecordCount(), kisaAd));
    };
    SekmeYukle(y);
}

void TStokIcerikSayfasi::AyrintiAc(TAyrintiListesi liste)
{
    Ana().StokAyrintisiAc(*FGorunum, *FVeri, liste);
}

void TStokIcerikSayfasi::KolonlariYay()
{
    const QScreen *ekran = screen();
    // With no screen, the width passed for the screen is 0.
    kolon::KolonlariYay(*FGorunum, ekran ? ekran->geometry().width() : 0, FGorunum->width());
}
