/*
 * A tab page lists the session account's previous orders and opens windows from them. The
 * constructor builds the dataset, data source and grid through the base page's IzgaraEkle, plus a
 * context menu whose actions, like a double click, lead to the handlers below. soncekiShow hands
 * SekmeYukle a description of the load: grid, view, dataset, animation, server call and after-load
 * step. The two window openers instead fill a TPencereYukleme for PencereYukle: Cagri talks to the
 * server and stores results in a shared object, and Goster later builds the modal window from it.
 */
#include "oncekisiparislersayfasi.h"

#include "ayrinti_siparisu.h"
#include "baglantiu.h"
#include "bakiyesiparisleru.h"
#include "clientdataset.h"
#include "datasource.h"
#include "gridview.h"
#include "kolontanimi.h"
#include "oturum.h"
#include "proxim.h"
#include "sqlconnection.h"
#include "tumsiparisleru.h"
#include "utils.h"

#include <QApplication>
#include <QMenu>

namespace {

using kolon::THucre;

// Order columns, with the two note columns drawn as note cells; the IDNO footer counts the listed
// orders. All settings, the font included, go in one update.
void OncekilerGorunumuKur(TGridView &v)
{
    v.BeginUpdate();
    kolon::KolonlariEkle(v, {
                                {"CARINO", nullptr, false, false, 1},
                                {"IDNO", "Sipariş No", true, true, 1},
                                {"TARIH", "Tarih", true, true, 1},
                                {"KUR", "Kur", false, false, 1},
                                {"KURTL", "Kur TL", false, false, 1},
                                {"VERENIDNO", nullptr, false, false, 1},
                                {"KARGO", "Kargo Türü", true, true, 1},
                                {"TESLIM", "Teslim", true, true, 1},
                                {"VEREN", "Veren", true, true, 1},
                                {"CARIKOD", "Cari Kod", false, true, 1},
                                {"CARIADI", "Cari Adı", false, true, 1},
                                {"VERGI", "Vergi Tutarı", true, true, 1},
                                {"NETTUTAR", "Net Tutar", true, true, 1},
                                {"TUTAR", "Tutar", true, true, 1},
                                {"DURUM", "Durum", true, true, 1},
                                {"KARGOADI", "Kargo Adı", true, true, 1},
                                {"VERENINNOTU", "Verenin Notu", true, true, 1, THucre::Not},
                                {"ALANNOTU", "Alanın Notu", true, true, 1, THucre::Not},
                            });
    kolon::ListeAyarla(v);
    v.SetAlternateRowColors(true);
    v.SetGridLineColor(Qt::white);
    v.SetFooterVisible(true);
    v.ColumnByFieldName(QStringLiteral("IDNO"))->SetFooterSummary(TSummaryKind::Count);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(13);
    v.setFont(font);
    v.EndUpdate();
}

// What SiparisAc's server call leaves for its window: the order lines and, when the server returns
// one, the footer. It is held by shared pointer so both callbacks see the same object and it
// outlives whichever runs last.
struct TSiparisVerisi {
    wire::Table satirlar;
    std::unique_ptr<TSiparisDipAyrinti> dip;
};

} // namespace

TOncekiSiparislerSayfasi::TOncekiSiparislerSayfasi(IAnaPencere &ana, TGifResim *gifoncekiler, QWidget *parent)
    : TSekmeSayfasi(ana, QStringLiteral("sonceki"), parent), FAnimasyon(gifoncekiler)
{
    ONCEKILER = new TClientDataSet(this);
    ONCEKILER->setObjectName(QStringLiteral("ONCEKILER"));
    DataSource_ONCEKI = new TDataSource(ONCEKILER, this);
    DataSource_ONCEKI->setObjectName(QStringLiteral("DataSource_ONCEKI"));
    cxGrid3 = IzgaraEkle(QStringLiteral("cxGrid3"), QStringLiteral("cxGridDBTableView2"), DataSource_ONCEKI,
                         cxGridDBTableView2);
    OncekilerGorunumuKur(*cxGridDBTableView2);

    poponceki = new QMenu(this);
    poponceki->setObjectName(QStringLiteral("poponceki"));
    S1 = poponceki->addAction(QStringLiteral("Siparişi İncele"));
    S1->setObjectName(QStringLiteral("S1"));
    poponceki->addSeparator();
    SipariBakiyeleriniz1 = poponceki->addAction(QStringLiteral("Sipariş Bakiyeleriniz"));
    SipariBakiyeleriniz1->setObjectName(QStringLiteral("SipariBakiyeleriniz1"));
    poponceki->addSeparator();
    T1 = poponceki->addAction(QStringLiteral("Tüm Siparişler"));
    T1->setObjectName(QStringLiteral("T1"));
    cxGridDBTableView2->SetPopupMenu(poponceki);

    connect(S1, &QAction::triggered, this, &TOncekiSiparislerSayfasi::S1Click);
    connect(T1, &QAction::triggered, this, &TOncekiSiparislerSayfasi::T1Click);
    connect(SipariBakiyeleriniz1, &QAction::triggered, this, &TOncekiSiparislerSayfasi::SipariBakiyeleriniz1Click);
    connect(cxGridDBTableView2, &TGridView::DblClick, this, &TOncekiSiparislerSayfasi::cxGridDBTableView2DblClick);
}

void TOncekiSiparislerSayfasi::soncekiShow()
{
    TSekmeYukleme y;
    y.Grid = cxGrid3;
    y.View = cxGridDBTableView2;
    y.Source = DataSource_ONCEKI;
    y.DataSet = ONCEKILER;
    y.Animasyon = FAnimasyon;
    // OncekilerAl: the orders of the account the session copy acts for.
    y.Cagri = [](TServerMethods1Client &proxy, std::unique_ptr<TSonucBilgisi> bilgi) {
        return proxy.OncekiSiparisler(bilgi->CARINO());
    };
    // Every column to its content, then the two notes at a readable width. Runs once the
    // view is attached again, so the rows are there to be measured.
    y.Baslik = [this](const TClientDataSet &, bool) {
        // A queued call runs after the current event is handled. With the view as context object,
        // Qt drops the call if the view is gone by then.
        QMetaObject::invokeMethod(
            cxGridDBTableView2,
            [v = cxGridDBTableView2] {
                v->BeginUpdate();
                v->ApplyBestFit();
                for (const char *alan : {"VERENINNOTU", "ALANNOTU"})
                    v->ColumnByFieldName(QString::fromLatin1(alan))->SetWidth(200);
                v->EndUpdate();
            },
            Qt::QueuedConnection);
    };
    SekmeYukle(y);
}

void TOncekiSiparislerSayfasi::S1Click()
{
    // Not while a load holds the grid: one window at a time.
    if (!cxGrid3->isEnabled() || !ONCEKILER->Active())
        return;
    // The focused record must lie within the dataset's rows and the IDNO field must exist;
    // otherwise nothing opens. IDNO is read as a large integer and narrowed to int for SiparisAc.
    const int kayit = cxGridDBTableView2->FocusedRecordIndex();
    const TField *idno = ONCEKILER->FindField(QStringLiteral("IDNO"));
    if (kayit < 0 || kayit >= ONCEKILER->RecordCount() || !idno)
        return;
    SiparisAc(int(idno->AsLargeIntAt(kayit)));
}

void TOncekiSiparislerSayfasi::cxGridDBTableView2DblClick()
{
    S1Click();
}

void TOncekiSiparislerSayfasi::T1Click()
{
    // Passes 0 to the main window, the value this page's own SiparisHareketleriGoster reads as
    // every item.
    Ana().SiparisHareketleriGoster(0);
}

void TOncekiSiparislerSayfasi::SipariBakiyeleriniz1Click()
{
    BakiyeSiparisleriGoster(Oturum(), window(), cxGrid3, FAnimasyon);
}

void TOncekiSiparislerSayfasi::SiparisAc(int idno)
{
    auto veri = std::make_shared<TSiparisVerisi>();
    TPencereYukleme y;
    y.Grid = cxGrid3;
    y.Animasyon = FAnimasyon;
    // SiparisAyrintiAl and SiparisDipAl. The footer is asked for with account 0, which the
    // server reads as the order's own account.
    y.Cagri = [veri, idno](TServerMethods1Client &proxy, const TSonucBilgisi &bilgi) {
        veri->satirlar = proxy.SiparisAyrintisi2(bilgi.CARINO(), idno);
        veri->dip = proxy.SiparisAytintisiDip(0, idno);
    };
    // A failed connection opens nothing. The rows are moved out of the shared object, so they are
    // used once. The footer is copied only when the server returned one, and the totals are
    // computed after both are in.
    y.Goster = [this, veri](bool baglandi) {
        if (!baglandi)
            return;
        Tayrinti_siparis pencere(window());
        pencere.Ana = &Ana();
        pencere.sepet->LoadFromTable(std::move(veri->satirlar));
        OndalikBicimle(*pencere.sepet);
        if (veri->dip)
            pencere.asagi->Kopyala(*veri->dip);
        pencere.SepetHesapla();
        pencere.exec();
    };
    PencereYukle(y, this, Oturum());
}

void TOncekiSiparislerSayfasi::SiparisHareketleriGoster(int stokno)
{
    // Two guards for two callers. A load for every item is refused while another load has this
    // page's grid disabled; a load for one item is refused while FHareketYukleniyor is set.
    const bool tumu = stokno == 0;
    if (tumu ? !cxGrid3->isEnabled() : FHareketYukleniyor)
        return;
    auto satirlar = std::make_shared<wire::Table>();
    // The cloned connection serves the request and is then handed to the window, which keeps it
    // alive through the shared pointer.
    std::shared_ptr<platform::TSQLConnection> bagim = Oturum().BaglantiKlonu();
    TPencereYukleme y;
    // Getir: one plain open of the window's own connection; its failure shows the
    // connection's own text and no window opens.
    y.Acilis = TBaglantiMesaji::Duz;
    y.Baglanti = bagim;
    if (tumu) {
        y.Grid = cxGrid3;
        y.Animasyon = FAnimasyon;
    } else {
        FHareketYukleniyor = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Runs when the load ends and undoes the cursor and flag set just above. Without it, a
        // single-item load would leave the wait cursor up and block every later single-item
        // request.
        y.Bitti = [this] {
            QApplication::restoreOverrideCursor();
            FHareketYukleniyor = false;
        };
    }
    y.Cagri = [satirlar, stokno](TServerMethods1Client &proxy, const TSonucBilgisi &bilgi) {
        *satirlar = Ttumsiparisler::Getir(proxy, bilgi, stokno);
    };
    // The bool is ignored here. The window reads the session record through a pointer, is set up
    // for the customer type before its rows are loaded, and then shows modally.
    y.Goster = [this, satirlar, bagim, stokno](bool) {
        Ttumsiparisler pencere(window());
        pencere.bilgi = &Oturum().Bilgi();
        pencere.stokno = stokno;
        pencere.bagim = bagim;
        pencere.MusteriTipineGoreAyarla(pencere.bilgi->MusteriTipi());
        pencere.bakiyesepet->LoadFromTable(std::move(*satirlar));
        OndalikBicimle(*pencere.bakiyesepet);
        pencere.Goster();
        pencere.exec();
    };
    PencereYukle(y, this, Oturum());
}
