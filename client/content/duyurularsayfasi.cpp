/*
 * Builds the announcements page: a dataset that receives the decoded announcements, and an unbound
 * banded grid laid out by DuyuruGorunumuKur. The grid is filled after each background load, and a
 * double-click follows the announcement's action.
 */
#include "duyurularsayfasi.h"

#include "clientdataset.h"
#include "datasource.h"
#include "gridview.h"
#include "iceriksekmeleri.h"
#include "proxim.h"

TDuyurularSayfasi::TDuyurularSayfasi(IAnaPencere &ana, TGifResim *gifduyuru, QWidget *parent)
    : TSekmeSayfasi(ana, QStringLiteral("sTabSheetduyuru"), parent), FAnimasyon(gifduyuru)
{
    duyurular = new TClientDataSet(this);
    duyurular->setObjectName(QStringLiteral("duyurular"));
    DataSourceduyuru = new TDataSource(duyurular, this);
    DataSourceduyuru->setObjectName(QStringLiteral("DataSourceduyuru"));
    cxGridduyuru = IzgaraEkle(QStringLiteral("cxGridduyuru"), QStringLiteral("cxGridduyuruBandedDuyuru"), nullptr,
                              cxGridduyuruBandedDuyuru);

    DuyuruGorunumuKur(*cxGridduyuruBandedDuyuru);
    connect(cxGridduyuruBandedDuyuru, &TGridView::DblClick, this, &TDuyurularSayfasi::cxGridduyuruBandedDuyuruDblClick);
}

void TDuyurularSayfasi::Yukle()
{
    // The pictures are decoded in the background into `duyurular`; the unbound view copies
    // its rows from there once the load is back.
    TSekmeYukleme y;
    y.Grid = cxGridduyuru;
    y.DataSet = duyurular;
    y.Animasyon = FAnimasyon;
    // The session info is ignored. The raw pointer from AcilisEkranlarVer2 stays alive until
    // DuyuruTablosu returns, and a null reply becomes an empty table.
    y.Cagri = [](TServerMethods1Client &proxy, std::unique_ptr<TSonucBilgisi>) {
        return DuyuruTablosu(proxy.AcilisEkranlarVer2().get());
    };
    // EndUpdate runs on success and on error alike, closing the BeginUpdate issued just before
    // SekmeYukle. On error the grid keeps its old rows.
    y.Baslik = [this](const TClientDataSet &veri, bool hata) {
        if (!hata)
            DuyurulariGoster(*cxGridduyuruBandedDuyuru, veri);
        cxGridduyuruBandedDuyuru->EndUpdate();
    };
    cxGridduyuruBandedDuyuru->BeginUpdate();
    SekmeYukle(y);
}

void TDuyurularSayfasi::cxGridduyuruBandedDuyuruDblClick()
{
    // With no focused row, DuyuruArama returns empty text, which DuyuruEylemi maps to Hicbiri.
    const QString arama = DuyuruArama(*cxGridduyuruBandedDuyuru, cxGridduyuruBandedDuyuru->FocusedRow());
    switch (DuyuruEylemi(arama)) {
    case TDuyuruEylemi::Hicbiri:
        return;
    case TDuyuruEylemi::Kampanyali:
        // Refused when the user's role hides the page: then nothing happens.
        Ana().SekmeyeGec(QStringLiteral("skampanyali"));
        return;
    case TDuyuruEylemi::Yeniler:
        Ana().SekmeyeGec(QStringLiteral("syeniler"));
        return;
    case TDuyuruEylemi::Arama:
        Ana().Ara(arama);
        return;
    }
}
