/*
 * Campaign-items page built on TStokIcerikSayfasi: the constructor gives the base its object names
 * and column set-up, mirrors the base's grid, view, dataset and source in named fields, and wires
 * the view's resize and double-click. Yukle fetches the list through KampanyaliVer2.
 */
#include "kampanyalisayfasi.h"

#include "gridview.h"
#include "iceriksekmeleri.h"
#include "proxim.h"

// Passing false means MusteriTipineGoreAyarla never shows or hides the campaign price columns on
// this page.
TKampanyaliSayfasi::TKampanyaliSayfasi(IAnaPencere &ana, TGifResim *gifkampanyali, const TGridStyles &stiller,
                                       QWidget *parent)
    : TStokIcerikSayfasi(ana, {"skampanyali", "kampstok", "kampsource", "cxkampanyali", "cxGridDBTableViewkampanyali"},
                         KampanyaliGorunumuKur, gifkampanyali, stiller, false, parent)
{
    cxkampanyali = FIzgara;
    cxGridDBTableViewkampanyali = FGorunum;
    kampstok = FVeri;
    kampsource = FKaynak;
    connect(cxGridDBTableViewkampanyali, &TGridView::Resized, this, &TKampanyaliSayfasi::cxkampanyaliResize);
    connect(cxGridDBTableViewkampanyali, &TGridView::DblClick, this,
            &TKampanyaliSayfasi::cxGridDBTableViewkampanyaliDblClick);
}

void TKampanyaliSayfasi::Yukle()
{
    // The server gets both the account number and the customer kind.
    ListeyiYukle([](TServerMethods1Client &proxy, qint32 carino,
                    qint32 musteriTipi) { return proxy.KampanyaliVer2(carino, musteriTipi); },
                 QStringLiteral("Kampanyalı"));
}

void TKampanyaliSayfasi::cxGridDBTableViewkampanyaliDblClick()
{
    AyrintiAc(TAyrintiListesi::Kampanyali);
}

void TKampanyaliSayfasi::cxkampanyaliResize()
{
    // Not while a load holds the grid disabled.
    if (cxkampanyali->isEnabled())
        KolonlariYay();
}
