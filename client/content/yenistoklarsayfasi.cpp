/*
 * New-items page built on TStokIcerikSayfasi: the constructor gives the base its object names and
 * column set-up, mirrors the base's objects in named fields, and wires resize and double-click.
 * Yukle fetches the list through YenilerVer2.
 */
#include "yenistoklarsayfasi.h"

#include "gridview.h"
#include "iceriksekmeleri.h"
#include "proxim.h"

// Passing true lets MusteriTipineGoreAyarla show or hide the campaign price columns here as well.
TYeniStoklarSayfasi::TYeniStoklarSayfasi(IAnaPencere &ana, TGifResim *gifyeniler, const TGridStyles &stiller,
                                         QWidget *parent)
    : TStokIcerikSayfasi(ana, {"syeniler", "YENILER", "DataSource_yeniler", "cxGrid6", "cxGridDBTableView5"},
                         YeniStokGorunumuKur, gifyeniler, stiller, true, parent)
{
    cxGrid6 = FIzgara;
    cxGridDBTableView5 = FGorunum;
    YENILER = FVeri;
    DataSource_yeniler = FKaynak;
    connect(cxGridDBTableView5, &TGridView::Resized, this, &TYeniStoklarSayfasi::cxGrid6Resize);
    connect(cxGridDBTableView5, &TGridView::DblClick, this, &TYeniStoklarSayfasi::cxGridDBTableView5DblClick);
}

void TYeniStoklarSayfasi::Yukle()
{
    // YenilerVer2 takes only the account number, so the customer kind is dropped.
    ListeyiYukle([](TServerMethods1Client &proxy, qint32 carino, qint32) { return proxy.YenilerVer2(carino); },
                 QStringLiteral("Yeni Stoklar"));
}

void TYeniStoklarSayfasi::cxGridDBTableView5DblClick()
{
    AyrintiAc(TAyrintiListesi::Yeni);
}

void TYeniStoklarSayfasi::cxGrid6Resize()
{
    KolonlariYay();
}
