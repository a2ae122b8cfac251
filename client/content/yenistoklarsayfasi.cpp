#include "yenistoklarsayfasi.h"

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
const char *const KampanyaKolonlari[] = {"KAMPFIYAT", "K"};

} // namespace

TYeniStoklarSayfasi::TYeniStoklarSayfasi(IAnaPencere &ana, TGifResim *gifyeniler, const TGridStyles &stiller,
                                         QWidget *parent)
    : TSekmeSayfasi(ana, QStringLiteral("syeniler"), parent), FAnimasyon(gifyeniler)
{
    YENILER = new TClientDataSet(this);
    YENILER->setObjectName(QStringLiteral("YENILER"));
    DataSource_yeniler = new TDataSource(YENILER, this);
    DataSource_yeniler->setObjectName(QStringLiteral("DataSource_yeniler"));
    cxGrid6 = IzgaraEkle(QStringLiteral("cxGrid6"), QStringLiteral("cxGridDBTableView5"), DataSource_yeniler,
                         cxGridDBTableView5);

    YeniStokGorunumuKur(*cxGridDBTableView5);
    cxGridDBTableView5->SetStyles(stiller);
    FRolKolonlari.Kaydet(*cxGridDBTableView5, {"KALAN", "ALINANSIPARIS", "VERILENSIPARIS", "KAMPFIYAT", "K"});
    connect(cxGridDBTableView5, &TGridView::Resized, this, &TYeniStoklarSayfasi::cxGrid6Resize);
    connect(cxGridDBTableView5, &TGridView::DblClick, this, &TYeniStoklarSayfasi::cxGridDBTableView5DblClick);
}

void TYeniStoklarSayfasi::Yukle()
{
    TSekmeYukleme y;
    y.Grid = cxGrid6;
    y.View = cxGridDBTableView5;
    y.Source = DataSource_yeniler;
    y.DataSet = YENILER;
    y.Animasyon = FAnimasyon;
    const qint32 carino = Oturum().Bilgi().CARINO();
    y.Cagri = [carino](TServerMethods1Client &proxy, std::unique_ptr<TSonucBilgisi>) {
        return proxy.YenilerVer2(carino);
    };
    y.Baslik = [this](const TClientDataSet &veri, bool hata) {
        if (!hata)
            BaslikYaz(SayiliBaslik(veri.RecordCount(), QStringLiteral("Yeni Stoklar")));
    };
    SekmeYukle(y);
}

void TYeniStoklarSayfasi::MusteriTipineGoreAyarla(int musteriTipi)
{
    const bool personel = musteriTipi == 1 || musteriTipi == 2;
    for (const char *alan : PersonelKolonlari)
        FRolKolonlari.Goster(*cxGridDBTableView5, alan, personel);
    for (const char *alan : KampanyaKolonlari)
        FRolKolonlari.Goster(*cxGridDBTableView5, alan, musteriTipi != 4);
}

void TYeniStoklarSayfasi::cxGridDBTableView5DblClick()
{
    Ana().StokAyrintisiAc(*cxGridDBTableView5, *YENILER, TAyrintiListesi::Yeni);
}

void TYeniStoklarSayfasi::cxGrid6Resize()
{
    const QScreen *ekran = screen();
    kolon::KolonlariYay(*cxGridDBTableView5, ekran ? ekran->geometry().width() : 0, cxGridDBTableView5->width());
}
