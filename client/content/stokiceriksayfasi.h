#pragma once
// What the new-items and the campaign-items pages share: a read-only stock grid in the
// stock list's look, loaded when the page is shown with the count in its caption, the
// role columns, the column fit and the double-click to the item's detail.
#include "kolontanimi.h"
#include "sekmesayfasi.h"

#include <functional>

class TClientDataSet;
class TDataSource;
class TGifResim;
class TGridView;
struct TGridStyles;

class TStokIcerikSayfasi : public TSekmeSayfasi {
    Q_OBJECT
public:
    void MusteriTipineGoreAyarla(int musteriTipi) override;

protected:
    struct TAdlar {
        const char *Sayfa;
        const char *Veri;
        const char *Kaynak;
        const char *Izgara;
        const char *Gorunum;
    };
    // `kur` sets up the view's columns; `kampanyaKolonlari` tells whether the campaign
    // price columns follow the role (kind 4 does not see them).
    TStokIcerikSayfasi(IAnaPencere &ana, const TAdlar &adlar, const std::function<void(TGridView &)> &kur,
                       TGifResim *animasyon, const TGridStyles &stiller, bool kampanyaKolonlari, QWidget *parent);

    // Loads the list through `cagri`; a load that succeeded writes "<count>=<kisaAd>".
    void ListeyiYukle(std::function<wire::Table(TServerMethods1Client &, qint32 carino, qint32 musteriTipi)> cagri,
                      const QString &kisaAd);
    void AyrintiAc(TAyrintiListesi liste);
    void KolonlariYay();

    QWidget *FIzgara = nullptr;
    TGridView *FGorunum = nullptr;
    TClientDataSet *FVeri = nullptr;
    TDataSource *FKaynak = nullptr;

private:
    TGifResim *FAnimasyon;
    bool FKampanyaKolonlari;
    kolon::TRolKolonlari FRolKolonlari;
};
