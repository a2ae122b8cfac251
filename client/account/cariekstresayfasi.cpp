/*
 * Builds the account statement page as a read-only, unsorted grid over a client dataset, filled
 * through the page's tab load, with the running balance computed on the received table before the
 * UI thread gets it. A double-click and the "Hareket İncele" entry both go to H1Click. H1Click
 * reads TURADI and IDNO of the focused record and opens the invoice or collection window. Those
 * windows are fetched through a window load that uses the page's grid and animation. Each fetch
 * fills a shared holder that the modal window then takes its tables from.
 */
#include "cariekstresayfasi.h"

#include "ayrinti_faturau.h"
#include "ayrinti_tahsilatu.h"
#include "cariekstre.h"
#include "clientdataset.h"
#include "datasource.h"
#include "gridview.h"
#include "kolontanimi.h"
#include "oturum.h"
#include "proxim.h"

#include <QMenu>
#include <QPushButton>

namespace {

using kolon::THucre;

void EkstreGorunumuKur(TGridView &v)
{
    v.BeginUpdate();
    kolon::KolonlariEkle(v, {
                                {"CARINO", nullptr, false, false, 0, THucre::Yazi},
                                {"TARIH", "Tarih", true, true, 1, THucre::Yazi},
                                {"TURADI", "Tür Adı", true, true, 1, THucre::Yazi},
                                {"EVRAK", "Evrak No", true, true, 1, THucre::Yazi},
                                {"BORC", "Borç", true, true, 1, THucre::Yazi},
                                {"ALACAK", "Alacak", true, true, 1, THucre::Yazi},
                                {"KUR", "Kur", true, true, 1, THucre::Yazi},
                                {"BAKIYE", "Bakiye", true, true, 1, THucre::Yazi},
                                {"D", "", true, true, 0, THucre::OrtaliYazi},
                                {"IDNO", nullptr, false, false, 0, THucre::Yazi},
                                {"ACIKLAMA", "Açıklama", true, true, 2, THucre::Yazi},
                            });
    // Every column starts left-aligned, so the calls below only override BORC, ALACAK, BAKIYE and
    // D.
    for (int i = 0; i < v.ColumnCount(); ++i)
        v.Columns(i)->SetAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (const char *para : {"BORC", "ALACAK", "BAKIYE"})
        v.ColumnByFieldName(QString::fromLatin1(para))->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    TGridColumn *d = v.ColumnByFieldName(QStringLiteral("D"));
    d->SetAlignment(Qt::AlignCenter);
    d->SetWidth(51);
    // Only BORC and ALACAK get footer sums; BAKIYE needs none, as its last row already holds the
    // net of all rows.
    v.ColumnByFieldName(QStringLiteral("BORC"))->SetFooterSummary(TSummaryKind::Sum);
    v.ColumnByFieldName(QStringLiteral("ALACAK"))->SetFooterSummary(TSummaryKind::Sum);

    // The running balance depends on the server's order: no sorting.
    v.SetReadOnly(true);
    v.SetSorting(false);
    v.SetIncrementalSearch(true);
    v.SetPullFocusing(true);
    v.SetQuickCustomization(true);
    v.SetHeaderFilter(true);
    v.SetHeaderHeight(40);
    v.SetDataRowHeight(40);
    v.SetAlternateRowColors(true);
    v.SetFooterVisible(true);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(15);
    v.setFont(font);
    v.EndUpdate();
}

} // namespace

TCariEkstreSayfasi::TCariEkstreSayfasi(IAnaPencere &ana, TGifResim *gifekstre, QWidget *parent)
    : TSekmeSayfasi(ana, QStringLiteral("sccariekstre"), parent), FAnimasyon(gifekstre)
{
    // The dataset, the source and the menu are parented to the page, so Qt deletes them with it.
    // cxGridDBTableView4 is still null here and is filled by IzgaraEkle through its last argument
    // before EkstreGorunumuKur dereferences it.
    EKSTRE = new TClientDataSet(this);
    EKSTRE->setObjectName(QStringLiteral("EKSTRE"));
    DataSource_EKSTRE = new TDataSource(EKSTRE, this);
    DataSource_EKSTRE->setObjectName(QStringLiteral("DataSource_EKSTRE"));
    cxGrid5 = IzgaraEkle(QStringLiteral("cxGrid5"), QStringLiteral("cxGridDBTableView4"), DataSource_EKSTRE,
                         cxGridDBTableView4);
    EkstreGorunumuKur(*cxGridDBTableView4);

    popekstre = new QMenu(this);
    popekstre->setObjectName(QStringLiteral("popekstre"));
    H1 = popekstre->addAction(QStringLiteral("Hareket İncele"));
    H1->setObjectName(QStringLiteral("H1"));
    cxGridDBTableView4->SetPopupMenu(popekstre);

    connect(H1, &QAction::triggered, this, &TCariEkstreSayfasi::H1Click);
    connect(cxGridDBTableView4, &TGridView::DblClick, this, &TCariEkstreSayfasi::cxGridDBTableView4DblClick);
}

// Each call loads the whole statement again, and the balance restarts from the first received row.
void TCariEkstreSayfasi::sccariekstreShow()
{
    TSekmeYukleme y;
    y.Grid = cxGrid5;
    y.View = cxGridDBTableView4;
    y.Source = DataSource_EKSTRE;
    y.DataSet = EKSTRE;
    y.Animasyon = FAnimasyon;
    // EkstreAl: the statement of the account the session copy acts for.
    y.Cagri = [](TServerMethods1Client &proxy, std::unique_ptr<TSonucBilgisi> bilgi) {
        return proxy.CariEkstreVer(bilgi->CARINO());
    };
    // The running balance over the received rows, before the UI thread gets them.
    y.Isle = [](wire::Table &sonuc) { EkstreBakiyeHesapla(sonuc); };
    // Dates, document numbers and amounts are read whole: each column takes its content's width.
    // Runs once the view is attached again, so the rows are there to be measured.
    y.Baslik = [this](const TClientDataSet &, bool hata) {
        // The queued call lets the current event finish before fitting; after a failed load the
        // columns keep their widths.
        if (!hata)
            QMetaObject::invokeMethod(
                cxGridDBTableView4, [v = cxGridDBTableView4] { v->ApplyBestFit(); }, Qt::QueuedConnection);
    };
    SekmeYukle(y);
}

// Returns quietly on every unusable state: a disabled grid, a closed dataset, no focused record or
// one out of range, or a missing TURADI or IDNO field.
void TCariEkstreSayfasi::H1Click()
{
    // Not while a load holds the grid: one window at a time.
    if (!cxGrid5->isEnabled() || !EKSTRE->Active())
        return;
    const int kayit = cxGridDBTableView4->FocusedRecordIndex();
    if (kayit < 0 || kayit >= EKSTRE->RecordCount())
        return;
    const TField *turadi = EKSTRE->FindField(QStringLiteral("TURADI"));
    const TField *idno = EKSTRE->FindField(QStringLiteral("IDNO"));
    if (!turadi || !idno)
        return;
    // IDNO is read as a large integer and narrowed to int for the detail calls.
    const int id = int(idno->AsLargeIntAt(kayit));
    // Example: a type name containing "Fatura" opens the invoice, "Tahsilat" or "Tediye" opens the
    // collection, and any other name opens nothing.
    switch (EvrakTuru(turadi->AsStringAt(kayit))) {
    case 2:
        FaturaGoster(id);
        break;
    case 1:
        TahsilatGoster(id);
        break;
    default:
        break;
    }
}

void TCariEkstreSayfasi::cxGridDBTableView4DblClick()
{
    H1Click();
}

namespace {

// Filled by the fetch lambda and read by the Goster lambda; both capture it by shared_ptr, so it
// lives as long as either of them.
struct TFaturaVerisi {
    wire::Table fatura;
    wire::Table alt;
};

struct TTahsilatVerisi {
    wire::Table tah;
    int sirano = 0;
};

} // namespace

void TCariEkstreSayfasi::FaturaGoster(int idno)
{
    auto veri = std::make_shared<TFaturaVerisi>();
    TPencereYukleme y;
    y.Grid = cxGrid5;
    y.Animasyon = FAnimasyon;
    // FaturaAl and FaturaAltAl.
    y.Cagri = [veri, idno](TServerMethods1Client &proxy, const TSonucBilgisi &bilgi) {
        veri->fatura = proxy.FaturaGetir(bilgi.CARINO(), idno);
        veri->alt = proxy.FaturaAltGetir(idno);
    };
    // Without a connection no invoice window opens, unlike the collection window below.
    y.Goster = [this, veri](bool baglandi) {
        if (!baglandi)
            return;
        // The window is modal over the top-level window. The tables are moved out of the holder,
        // which is left without them.
        Tayrinti_fatura pencere(window());
        pencere.fatura->LoadFromTable(std::move(veri->fatura));
        pencere.alt->LoadFromTable(std::move(veri->alt));
        pencere.EnIyile();
        pencere.exec();
    };
    PencereYukle(y, this, Oturum());
}

void TCariEkstreSayfasi::TahsilatGoster(int idno)
{
    auto veri = std::make_shared<TTahsilatVerisi>();
    TPencereYukleme y;
    y.Grid = cxGrid5;
    y.Animasyon = FAnimasyon;
    // TahsilatAl: the rows, then the POS number on the same proxy.
    y.Cagri = [veri, idno](TServerMethods1Client &proxy, const TSonucBilgisi &) {
        veri->tah = proxy.Tahsilat(idno);
        veri->sirano = proxy.SanalposSiranoVer(idno);
    };
    y.Goster = [this, veri](bool baglandi) {
        // No connection: the window still opens, empty and without "PDF Al".
        Tayrinti_tahsilat pencere(window());
        if (baglandi)
            pencere.TAH->LoadFromTable(std::move(veri->tah));
        pencere.EnIyile();
        // belgeyaz shows only for a POS number above 0, so a zero or negative answer from the
        // server hides it as well.
        pencere.sirano = baglandi ? veri->sirano : 0;
        pencere.belgeyaz->setVisible(pencere.sirano > 0);
        // The window borrows the session's connection by pointer for as long as exec runs.
        pencere.con = &Oturum().Baglanti();
        pencere.exec();
    };
    PencereYukle(y, this, Oturum());
}
