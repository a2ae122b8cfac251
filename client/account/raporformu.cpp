/*
 * A maximized dialog runs two date-range reports, orders taken and items sold, each on its own
 * tab. Each tab has a dataset declared from a fixed field list and a grouped, summed grid. Göster
 * picks the report by the current tab and runs it on another thread through Async. One TRaporKaydi
 * carries the window's shared connection, a copy of the session record and the dataset's field
 * declarations. The Await continuation, back on the UI thread, loads the result or shows the
 * connection error. FYukleniyor and the disabled controls keep one report running at a time.
 */
#include "raporformu.h"

#include "baglantiu.h"
#include "beklesinu.h"
#include "clientdataset.h"
#include "datasource.h"
#include "dialogs.h"
#include "exception.h"
#include "gridview.h"
#include "izgaragorunumu.h"
#include "kolontanimi.h"
#include "proxim.h"
#include "sekmesayfasi.h"
#include "sqlconnection.h"
#include "sunucucagrisi.h"
#include "table.h"
#include "utils.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <functional>
#include <span>

namespace {

using kolon::TKolonTanimi;

// One declared dataset field: name, type and size; strings carry their length, other types 0.
struct TAlan {
    const char *Ad;
    TFieldType Tur;
    int Boy;
};

const TAlan SiparisAlanlari[] = {
    {"SATICIADI", TFieldType::String, 50}, {"IDNO", TFieldType::Float, 0},       {"CARINO", TFieldType::Integer, 0},
    {"TARIH", TFieldType::Date, 0},        {"KUR", TFieldType::String, 5},       {"KURTL", TFieldType::Float, 0},
    {"VERENIDNO", TFieldType::Integer, 0}, {"KARGO", TFieldType::String, 50},    {"TESLIM", TFieldType::String, 50},
    {"VEREN", TFieldType::String, 50},     {"CARIKOD", TFieldType::String, 25},  {"CARIADI", TFieldType::String, 100},
    {"DURUM", TFieldType::String, 100},    {"KARGOADI", TFieldType::String, 50}, {"VERGI", TFieldType::Float, 0},
    {"NETTUTAR", TFieldType::Float, 0},    {"TUTAR", TFieldType::Float, 0},
};

const TAlan StokAlanlari[] = {
    {"BARKOD", TFieldType::String, 50},    {"KOD", TFieldType::String, 50},  {"ADI", TFieldType::String, 100},
    {"DEPARTMAN", TFieldType::String, 50}, {"MIKTAR", TFieldType::Float, 0}, {"NETTUTAR", TFieldType::Float, 0},
    {"TLVERGI", TFieldType::Float, 0},     {"TUTAR", TFieldType::Float, 0},
};

// The salesperson column groups the rows and stays hidden.
const TKolonTanimi SiparisKolonlari[] = {
    {"SATICIADI", nullptr, false, true, 1}, {"TARIH", nullptr, true, true, 1},
    {"VERGI", nullptr, true, true, 1},      {"NETTUTAR", nullptr, true, true, 1},
    {"TUTAR", nullptr, true, true, 1},      {"KARGO", nullptr, true, true, 1},
    {"TESLIM", nullptr, true, true, 1},     {"VEREN", nullptr, true, true, 1},
    {"CARIKOD", nullptr, true, true, 1},    {"CARIADI", nullptr, true, true, 1},
    {"DURUM", nullptr, true, true, 1},      {"KARGOADI", nullptr, true, true, 1},
    {"IDNO", nullptr, false, true, 1},      {"CARINO", nullptr, false, true, 1},
    {"KUR", nullptr, false, true, 1},       {"KURTL", nullptr, false, true, 1},
    {"VERENIDNO", nullptr, false, true, 1},
};

const TKolonTanimi StokKolonlari[] = {
    {"BARKOD", nullptr, true, true, 1},    {"KOD", nullptr, true, true, 1},    {"ADI", nullptr, true, true, 1},
    {"DEPARTMAN", nullptr, true, true, 1}, {"MIKTAR", nullptr, true, true, 1}, {"NETTUTAR", nullptr, true, true, 1},
    {"TLVERGI", nullptr, true, true, 1},   {"TUTAR", nullptr, true, true, 1},
};

// The declared fields of a dataset, to declare them again off the UI thread.
struct TAlanTanimi {
    QString Ad;
    TFieldType Tur;
    int Boy;
};

// Read on the UI thread in raporuYukle, so the worker never touches the live dataset.
std::vector<TAlanTanimi> alanTanimlari(const TClientDataSet &veri)
{
    std::vector<TAlanTanimi> r;
    for (int i = 0; i < veri.FieldCount(); ++i)
        r.push_back({veri.Fields(i)->FieldName(), veri.Fields(i)->DataType(), veri.Fields(i)->Size()});
    return r;
}

// The reader's rows in the declared fields, as a table the dataset takes over as it is.
wire::Table tanimliAlanlara(const std::vector<TAlanTanimi> &alanlar, const wire::Table &okuyucu)
{
    // A throwaway dataset with the same declarations, so the returned table carries the report
    // dataset's declared fields.
    TClientDataSet gecici;
    for (const TAlanTanimi &a : alanlar)
        gecici.AddField(a.Ad, a.Tur, a.Boy);
    gecici.CreateDataSet();
    gecici.CopyIntoFields(okuyucu);
    return gecici.ToTable();
}

// The same summary in the page footer and in every group footer; every name passed here is one of
// the page's columns.
void ozet(TGridView &v, const char *alan, TSummaryKind tur)
{
    TGridColumn *c = v.ColumnByFieldName(QString::fromLatin1(alan));
    c->SetFooterSummary(tur);
    c->SetGroupSummary(tur);
}

// Object names of the page's four objects, plus its fields and columns as views over the static
// tables above.
struct TSayfaTanimi {
    const char *Veri, *Kaynak, *Grid, *Gorunum;
    std::span<const TAlan> Alanlar;
    std::span<const TKolonTanimi> Kolonlar;
};

// One report page: its dataset with the declared fields, data source, grid and view; the
// caller adds the view's grouping and summaries in `ayarla`.
void sayfaKur(QDialog *pencere, QWidget *tab, const TSayfaTanimi &t, TClientDataSet *&veri, TDataSource *&kaynak,
              QWidget *&grid, TGridView *&gorunum, const std::function<void(TGridView &)> &ayarla)
{
    veri = new TClientDataSet(pencere);
    veri->setObjectName(QString::fromLatin1(t.Veri));
    for (const TAlan &a : t.Alanlar)
        veri->AddField(QString::fromLatin1(a.Ad), a.Tur, a.Boy);
    veri->CreateDataSet();
    kaynak = new TDataSource(veri, pencere);
    kaynak->setObjectName(QString::fromLatin1(t.Kaynak));
    grid = IzgaraOlustur(tab, QString::fromLatin1(t.Grid), QString::fromLatin1(t.Gorunum), nullptr, gorunum);
    // The tab needs a layout already; the constructor's `sayfa` gives each tab one before sayfaKur
    // runs.
    tab->layout()->addWidget(grid);
    TGridView &v = *gorunum;
    v.BeginUpdate();
    kolon::KolonlariEkle(v, t.Kolonlar.data(), qsizetype(t.Kolonlar.size()));
    v.SetReadOnly(true);
    v.SetColumnAutoWidth(true);
    v.SetHeaderFilter(true);
    v.SetFooterVisible(true);
    v.SetGroupFootersVisible(true);
    // The caller's grouping and summaries go in before the data source is bound, inside the same
    // update.
    ayarla(v);
    v.SetDataSource(kaynak);
    v.EndUpdate();
}

// One report run, shared by the worker and the continuation, with the inputs first and the outcome
// last. Bilgi is consumed by the server call, so a record serves a single run.
struct TRaporKaydi {
    std::shared_ptr<platform::TSQLConnection> Baglanti;
    std::unique_ptr<TSonucBilgisi> Bilgi;
    std::vector<TAlanTanimi> Alanlar;
    bool Siparis = true;
    double Tarih1 = 0, Tarih2 = 0;
    bool Baglandi = false;
    bool Hata = false;
    wire::Table Sonuc;
};

void raporAl(TRaporKaydi &k)
{
    // A fresh open for every report, without the final message (the attempts are shown);
    // the call closes the connection again however it ends.
    k.Baglanti->Close();
    try {
        // Baglandi takes SunucuCagrisi's result. Every exception is caught and turned into Hata,
        // so nothing escapes the worker thread.
        k.Baglandi = SunucuCagrisi(*k.Baglanti, TBaglantiMesaji::Yok, [&](TServerMethods1Client &proxy) {
            // The session copy is moved into whichever call runs; the dates go as the day counts
            // made by GunSayisi.
            const wire::Table okuyucu = k.Siparis
                                            ? proxy.RaporAlinanSiparisler(std::move(k.Bilgi), k.Tarih1, k.Tarih2)
                                            : proxy.RaporEnCokSatilanStoklar(std::move(k.Bilgi), k.Tarih1, k.Tarih2);
            k.Sonuc = tanimliAlanlara(k.Alanlar, okuyucu);
        });
    } catch (const std::exception &e) {
        qWarning("report failed: %s", e.what());
        k.Hata = true;
    } catch (...) {
        k.Hata = true;
    }
}

} // namespace

Traporform::Traporform(QWidget *owner, std::unique_ptr<platform::TSQLConnection> bag_, const TSonucBilgisi &sbilgi_)
    : QDialog(owner), bag(std::move(bag_)), sbilgi(sbilgi_)
{
    setObjectName(QStringLiteral("Traporform"));
    setWindowTitle(QStringLiteral("Raporlar"));
    setWindowState(windowState() | Qt::WindowMaximized);

    auto *ana = new QVBoxLayout(this);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *ust = new QHBoxLayout(Panel1);
    ust->setContentsMargins(4, 4, 4, 4);
    Label1 = new QLabel(QStringLiteral("Tarihler"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    ust->addWidget(Label1);
    // Pairs each member to set with its object name; the loop writes the new picker through the
    // pointer to the member.
    for (auto [secici, ad] : {std::pair{&tarih1, "tarih1"}, std::pair{&tarih2, "tarih2"}}) {
        *secici = new QDateEdit(Panel1);
        (*secici)->setObjectName(QString::fromLatin1(ad));
        (*secici)->setCalendarPopup(true);
        (*secici)->setMinimumWidth(130);
        ust->addWidget(*secici);
    }
    Button1 = new QPushButton(QStringLiteral("Göster"), Panel1);
    Button1->setObjectName(QStringLiteral("Button1"));
    ust->addWidget(Button1);
    ust->addStretch(1);
    ana->addWidget(Panel1);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    ana->addWidget(PageControl1, 1);
    const auto sayfa = [&](QWidget *&tab, const char *ad, const QString &baslik) {
        tab = new QWidget(PageControl1);
        tab->setObjectName(QString::fromLatin1(ad));
        new QVBoxLayout(tab);
        PageControl1->addTab(tab, baslik);
    };
    sayfa(tabsiparis, "tabsiparis", QStringLiteral("Alınan Siparişler"));
    sayfa(tabstok, "tabstok", QStringLiteral("Satılan Stoklar"));

    // The orders page groups by salesperson, sums TUTAR and counts TARIH, both overall and per
    // group. The stock page hides the indicator and sums its four quantity and money columns.
    sayfaKur(this, tabsiparis,
             {"siparis", "DataSource1", "cxGrid1", "cxGrid1DBTableView1", SiparisAlanlari, SiparisKolonlari}, siparis,
             DataSource1, cxGrid1, cxGrid1DBTableView1, [](TGridView &v) {
                 v.ColumnByFieldName(QStringLiteral("SATICIADI"))->SetGroupIndex(0);
                 ozet(v, "TUTAR", TSummaryKind::Sum);
                 ozet(v, "TARIH", TSummaryKind::Count);
             });
    sayfaKur(this, tabstok, {"stok", "DataSource2", "cxGrid2", "cxGridDBTableView1", StokAlanlari, StokKolonlari}, stok,
             DataSource2, cxGrid2, cxGridDBTableView1, [](TGridView &v) {
                 v.SetIndicatorWidth(0);
                 for (const char *alan : {"MIKTAR", "NETTUTAR", "TLVERGI", "TUTAR"})
                     ozet(v, alan, TSummaryKind::Sum);
             });

    PageControl1->setCurrentWidget(tabsiparis);
    connect(Button1, &QPushButton::clicked, this, &Traporform::Button1Click);
    // Called last, once both views exist for the styles and both pickers exist for today's date.
    FormCreate();
}

Traporform::~Traporform() = default;

void Traporform::FormCreate()
{
    const QDate bugun = QDate::currentDate();
    tarih1->setDate(bugun);
    tarih2->setDate(bugun);
    cxGrid1DBTableView1->SetStyles(VS2010Gorunumu());
    cxGridDBTableView1->SetStyles(VS2010Gorunumu());
}

void Traporform::Button1Click()
{
    // The button is already disabled during a load; the flag also stops a call that reaches this
    // slot some other way.
    if (FYukleniyor)
        return;
    if (PageControl1->currentWidget() == tabsiparis)
        raporuYukle(true);
    else if (PageControl1->currentWidget() == tabstok)
        raporuYukle(false);
}

void Traporform::raporuYukle(bool siparisRaporu)
{
    // The record copies everything the worker needs now: the connection by shared pointer, a
    // private copy of the session record, and the field declarations of the chosen dataset.
    auto k = std::make_shared<TRaporKaydi>();
    k->Baglanti = bag;
    k->Bilgi = std::make_unique<TSonucBilgisi>();
    k->Bilgi->Kopyala(sbilgi);
    k->Siparis = siparisRaporu;
    k->Alanlar = alanTanimlari(siparisRaporu ? *siparis : *stok);
    // The dates are not checked against each other: the server gets what was picked.
    k->Tarih1 = GunSayisi(tarih1->date());
    k->Tarih2 = GunSayisi(tarih2->date());

    yukleniyor(true);

    // Three outcomes follow. Not connected and no error returns, keeping the old rows. Connected
    // and no error loads the result. An error, whether from the call or from loading the result,
    // ends in the connection error message.
    Async([k] { raporAl(*k); })->Await(this, [this, k] {
        yukleniyor(false);
        if (!k->Baglandi && !k->Hata)
            return; // the attempts were shown; the rows stay
        if (!k->Hata) {
            TClientDataSet &veri = k->Siparis ? *siparis : *stok;
            TGridView &v = k->Siparis ? *cxGrid1DBTableView1 : *cxGridDBTableView1;
            // The view is detached and controls disabled while the dataset is replaced. The data
            // source is bound again afterwards, even after a load that threw a std::exception.
            v.SetDataSource(nullptr);
            v.BeginUpdate();
            veri.DisableControls();
            try {
                veri.LoadFromTable(std::move(k->Sonuc));
                OndalikBicimle(veri);
                // Only the stock report moves to its first row.
                if (!k->Siparis)
                    veri.First();
            } catch (const std::exception &e) {
                // A result the dataset cannot take is logged and reported like a failed call.
                qWarning("report not usable: %s", e.what());
                k->Hata = true;
            }
            veri.EnableControls();
            v.SetDataSource(k->Siparis ? DataSource1 : DataSource2);
            // Inside the update, so the rows are rebuilt once more, collapsed, at its end.
            v.CollapseAll();
            v.EndUpdate();
        }
        if (k->Hata)
            MesajGoster(BaglantiHataMesaji(), platform::MessageKind::Error, platform::MessageButton::Ok,
                        platform::MessageButton::Ok);
    });
}

// Sets the flag and disables or re-enables Göster and both date pickers together.
void Traporform::yukleniyor(bool evet)
{
    FYukleniyor = evet;
    for (QWidget *w : std::initializer_list<QWidget *>{Button1, tarih1, tarih2})
        w->setEnabled(!evet);
}
