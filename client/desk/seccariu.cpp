/*
 * A modal dialog for choosing a customer account. The search box and the count buttons of the top
 * strip fill the grid through listeYukle, which hands a server call to PencereYukle on a cloned
 * connection; the table it brings back is loaded into CARILER by listeGeldi. Moving the focus in
 * the grid refills the card on the right from the focused row of the same dataset. "Seç" or a
 * double click writes CARINO, the code and the name into the session record and accepts the
 * dialog. The opener must set `bag` and `bilgim` before the counts are asked or any list loads, as
 * CariSecimiAc does, and FYukleniyor allows only one list load at a time.
 */
#include "seccariu.h"

#include "baglantiu.h"
#include "beklesinu.h"
#include "clientdataset.h"
#include "datasource.h"
#include "displayformat.h"
#include "exception.h"
#include "gridview.h"
#include "izgaragorunumu.h"
#include "proxim.h"
#include "sekmesayfasi.h"
#include "sekmeyukleme.h"
#include "sqlconnection.h"
#include "sunucucagrisi.h"
#include "table.h"
#include "utils.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// The columns shown at start; every other column of the list is hidden but offered.
const char *const GorunenKolonlar[] = {"CARIKOD", "CARIADI",    "SATICISI",         "TLBAKIYE",
                                       "DURUM",   "SEPET",      "ALINDI",           "ONAYLANDI",
                                       "GORULDU", "HAZIRLANDI", "PARCALIHAZIRLANDI"};

// A linear, case-sensitive comparison of the field name against the fixed list of start-up
// columns.
bool gorunenMi(const QString &alan)
{
    for (const char *g : GorunenKolonlar)
        if (alan == QLatin1String(g))
            return true;
    return false;
}

// Builds one of the count buttons of the top strip; its caption is set later to a number, and the
// tooltip tells the user which list the button brings.
QPushButton *sayiDugmesi(QWidget *sahip, const char *ad, const QString &ipucu)
{
    auto *b = new QPushButton(sahip);
    b->setObjectName(QString::fromLatin1(ad));
    b->setToolTip(ipucu);
    b->setAutoDefault(false);
    b->setMinimumSize(110, 64);
    b->setIconSize(QSize(32, 32));
    // The counts in large red bold type.
    b->setStyleSheet(QStringLiteral("QPushButton { color: rgb(220, 0, 0); font-weight: bold; font-size: 26px; }"));
    return b;
}

} // namespace

bool CariSecimiAc(QWidget *sahip, platform::TSQLConnection &bag, TSonucBilgisi &bilgi)
{
    // The dialog is on the stack and is destroyed when this returns. Both counts are fetched
    // synchronously before exec, so the dialog appears only after those calls end.
    Tseccari masa(sahip);
    masa.bag = &bag;
    masa.bilgim = &bilgi;
    masa.SepetSayisiYaz();
    masa.TusSonuclari();
    // Only SeciliCariAl ends the dialog with Accepted; Button2 asks the program to exit instead.
    return masa.exec() == QDialog::Accepted;
}

Tseccari::Tseccari(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Tseccari"));
    setWindowTitle(QStringLiteral("Cari Seçimi"));

    // CARILER holds the current list, and DataSource1 links it to the grid view; the list loading
    // detaches that link and attaches it again.
    CARILER = new TClientDataSet(this);
    CARILER->setObjectName(QStringLiteral("CARILER"));
    DataSource1 = new TDataSource(CARILER, this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));

    auto *ana = new QVBoxLayout(this);
    // The placement rule wins over the content's size on a small screen.
    ana->setSizeConstraint(QLayout::SetNoConstraint);
    // These must run first: they create Panel1, cxGrid1, GroupBox1 and the menu actions, which the
    // splitter, the layout and the connects below use.
    buildTop();
    buildGrid();
    buildCard();

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->addWidget(cxGrid1);
    Splitter1->addWidget(GroupBox1);
    // Extra width goes to the grid, while the card keeps its own width.
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);

    auto *alt = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("Seç"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Vazgeç"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    for (QPushButton *b : {Button1, Button2}) {
        // Enter in the search box lists; it never presses a button of the dialog.
        b->setAutoDefault(false);
        b->setMinimumSize(120, 36);
    }
    alt->addStretch(1);
    alt->addWidget(Button1);
    alt->addWidget(Button2);

    ana->addWidget(Panel1);
    ana->addWidget(Splitter1, 1);
    ana->addLayout(alt);

    connect(sBitBtn2, &QPushButton::clicked, this, &Tseccari::sBitBtn2Click);
    connect(sepettus, &QPushButton::clicked, this, &Tseccari::sepettusClick);
    connect(alinditus, &QPushButton::clicked, this, &Tseccari::alinditusClick);
    connect(onaylanditus, &QPushButton::clicked, this, &Tseccari::onaylanditusClick);
    connect(goruldutus, &QPushButton::clicked, this, &Tseccari::goruldutusClick);
    connect(parcalihazirlandi, &QPushButton::clicked, this, &Tseccari::parcalihazirlandiClick);
    connect(hazirlanditus, &QPushButton::clicked, this, &Tseccari::hazirlanditusClick);
    connect(sevktus, &QPushButton::clicked, this, &Tseccari::sevktusClick);
    connect(Button1, &QPushButton::clicked, this, &Tseccari::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tseccari::Button2Click);
    connect(cxGrid1DBTableView1, &TGridView::FocusedRecordChanged, this,
            &Tseccari::cxGrid1DBTableView1FocusedRecordChanged);
    connect(cxGrid1DBTableView1, &TGridView::DblClick, this, &Tseccari::cxGrid1DBTableView1DblClick);
    connect(C1, &QAction::triggered, this, &Tseccari::C1Click);
    connect(B1, &QAction::triggered, this, &Tseccari::B1Click);
    connect(CariAlSatTablosuSatcl1, &QAction::triggered, this, &Tseccari::CariAlSatTablosuSatcl1Click);
    connect(CariTopluAlacakVadeleri1, &QAction::triggered, this, &Tseccari::CariTopluAlacakVadeleri1Click);
    // The filter turns Return and Enter in the search box into a search (see eventFilter).
    NEdit1->installEventFilter(this);
    // The card stays hidden until a row is focused.
    GroupBox1->setVisible(false);
}

Tseccari::~Tseccari() = default;

void Tseccari::buildTop()
{
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *satir = new QHBoxLayout(Panel1);
    satir->setContentsMargins(4, 4, 4, 4);
    NEdit1 = new QLineEdit(Panel1);
    NEdit1->setObjectName(QStringLiteral("NEdit1"));
    NEdit1->setMinimumWidth(260);
    QFont f = NEdit1->font();
    f.setPixelSize(20);
    f.setBold(true);
    NEdit1->setFont(f);
    BuyukHarfGirisi(NEdit1);
    satir->addWidget(NEdit1);

    sBitBtn2 = sayiDugmesi(Panel1, "sBitBtn2", QStringLiteral("Tüm Carileri Listeler"));
    sBitBtn2->setIcon(QIcon(QStringLiteral(":/korvel/ara.png")));
    sepettus = sayiDugmesi(Panel1, "sepettus", QStringLiteral("Sipariş sepetinde \nstok olan carileri listeler."));
    sepettus->setIcon(QIcon(QStringLiteral(":/korvel/sekme_sepet.png")));
    alinditus = sayiDugmesi(Panel1, "alinditus", QStringLiteral("Yeni Alınan \nSiparişleri Listeler"));
    onaylanditus = sayiDugmesi(Panel1, "onaylanditus", QStringLiteral("Onaylanan Siparişler"));
    goruldutus = sayiDugmesi(Panel1, "goruldutus", QStringLiteral("Görülen Siparişler"));
    parcalihazirlandi = sayiDugmesi(Panel1, "parcalihazirlandi", QStringLiteral("Eksik Hazırlanan siparişler"));
    hazirlanditus = sayiDugmesi(Panel1, "hazirlanditus", QStringLiteral("Hazırlanan Siparişler"));
    sevktus = sayiDugmesi(Panel1, "sevktus", QStringLiteral("Sevk Edilen Siparişler"));
    for (QPushButton *b : {alinditus, onaylanditus, goruldutus, parcalihazirlandi, hazirlanditus, sevktus})
        b->setIcon(QIcon(QStringLiteral(":/korvel/sekme_onceki.png")));
    for (QPushButton *b :
         {sBitBtn2, sepettus, alinditus, onaylanditus, goruldutus, parcalihazirlandi, hazirlanditus, sevktus})
        satir->addWidget(b);
    satir->addStretch(1);
}

void Tseccari::buildGrid()
{
    // IzgaraOlustur sets cxGrid1DBTableView1 through its last argument, and the next line
    // dereferences it.
    cxGrid1 = IzgaraOlustur(this, QStringLiteral("cxGrid1"), QStringLiteral("cxGrid1DBTableView1"), nullptr,
                            cxGrid1DBTableView1);
    TGridView &v = *cxGrid1DBTableView1;
    // The settings are made inside BeginUpdate and EndUpdate, so the view is refreshed once
    // instead of after each setter.
    v.BeginUpdate();
    v.SetReadOnly(true);
    v.SetIncrementalSearch(true);
    v.SetPullFocusing(true);
    v.SetQuickCustomization(true);
    v.SetFocusRect(false);
    v.SetFooterVisible(true);
    v.SetStyles(VS2010Gorunumu());
    v.SetDataSource(DataSource1);
    v.EndUpdate();

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // The member pointer is taken by reference, so each created action lands in its own field and
    // carries an object name.
    const auto giris = [this](QAction *&a, const char *ad, const QString &metin) {
        a = PopupMenu1->addAction(metin);
        a->setObjectName(QString::fromLatin1(ad));
    };
    giris(C1, "C1", QStringLiteral("Cari Özeti Göster"));
    giris(B1, "B1", QStringLiteral("Bakiyelerini Göster"));
    giris(CariAlSatTablosuSatcl1, "CariAlSatTablosuSatcl1", QStringLiteral("Cari Alış Satış Tablosu (Satıcılı)"));
    giris(CariTopluAlacakVadeleri1, "CariTopluAlacakVadeleri1", QStringLiteral("Cari Toplu Alacak Vadeleri"));
    v.SetPopupMenu(PopupMenu1);
}

void Tseccari::buildCard()
{
    GroupBox1 = new QGroupBox(QStringLiteral("Cari Bilgileri"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setMinimumWidth(320);
    auto *g = new QGridLayout(GroupBox1);
    int satir = 0, etiketNo = 0;
    // A caption label and the value labels beside and under it.
    const auto alan = [&](const QString &baslik, std::initializer_list<std::pair<QLabel **, const char *>> degerler) {
        auto *b = new QLabel(baslik, GroupBox1);
        b->setObjectName(QStringLiteral("Label%1").arg(++etiketNo));
        g->addWidget(b, satir, 0, Qt::AlignTop);
        for (auto [deger, ad] : degerler) {
            *deger = new QLabel(GroupBox1);
            (*deger)->setObjectName(QString::fromLatin1(ad));
            (*deger)->setTextInteractionFlags(Qt::TextSelectableByMouse);
            g->addWidget(*deger, satir++, 1);
        }
    };
    alan(QStringLiteral("CariKod:"), {{&carikod, "carikod"}});
    alan(QStringLiteral("Cari Adı:"), {{&cariadi, "cariadi"}});
    alan(QStringLiteral("Yetkili:"), {{&yetkili, "yetkili"}});
    alan(QStringLiteral("Özel Kod:"), {{&ozelkod, "ozelkod"}});
    alan(QStringLiteral("Ana Grup:"), {{&anagrup, "anagrup"}});
    alan(QStringLiteral("Alt Grup:"), {{&altgrup, "altgrup"}});
    alan(QStringLiteral("Adres:"), {{&adres1, "adres1"}, {&adres2, "adres2"}, {&ilce, "ilce"}});
    alan(QStringLiteral("Vergi D.:"), {{&vergi, "vergi"}});
    alan(QStringLiteral("Telefon:"), {{&telefon1, "telefon1"}, {&telefon2, "telefon2"}});
    alan(QStringLiteral("Fax:"), {{&fax1, "fax1"}, {&fax2, "fax2"}});
    alan(QStringLiteral("Gsm:"), {{&gsm, "gsm"}});
    alan(QStringLiteral("E-mail:"), {{&email, "email"}});
    alan(QStringLiteral("İndirim %:"), {{&indirim, "indirim"}});
    alan(QStringLiteral("Vade (Gün):"), {{&vade, "vade"}});
    alan(QStringLiteral("Bakiye:"), {{&bakiye, "bakiye"}});
    // The empty row after the last field takes the spare height, which keeps the fields at the
    // top.
    g->setRowStretch(satir, 1);
    g->setColumnStretch(1, 1);
}

// ------------------------------------------------------------------ placement and keys

void Tseccari::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs on every show, so the dialog is placed again each time it appears.
    FormShow();
}

void Tseccari::FormShow()
{
    // When the dialog has no screen yet, the primary screen is used; without either screen, the
    // placement is skipped.
    QScreen *ekran = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!ekran)
        return;
    const QRect alan = ekran->availableGeometry();
    // The dialog keeps a 50-pixel margin on each side: an available area of 1920×1040 at (0,0)
    // gives (50,50) with a size of 1820×940.
    setGeometry(alan.left() + 50, alan.top() + 50, alan.width() - 100, alan.height() - 100);
}

bool Tseccari::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == NEdit1 && event->type() == QEvent::KeyPress) {
        const int tus = static_cast<QKeyEvent *>(event)->key();
        if (tus == Qt::Key_Return || tus == Qt::Key_Enter) {
            NEdit1KeyDown();
            // Returning true consumes the key, so the dialog's own Enter handling never sees it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Tseccari::NEdit1KeyDown()
{
    CariListele(true);
}

void Tseccari::aramaKutusunaDon()
{
    NEdit1->selectAll();
    NEdit1->setFocus();
}

// ------------------------------------------------------------------ counts

void Tseccari::bagUzerinden(const std::function<void(TServerMethods1Client &)> &cagri)
{
    // Only std::exception failures are caught here; they are shown by HataGoster, and the captions
    // are left untouched.
    try {
        SunucuCagrisi(*bag, TBaglantiMesaji::Duz, cagri);
    } catch (const std::exception &e) {
        HataGoster(e);
    }
}

void Tseccari::SepetSayisiYaz()
{
    // A copy is made because SepetSayisi takes ownership of the record it gets; the session record
    // itself is not handed over.
    auto kopya = std::make_unique<TSonucBilgisi>();
    kopya->Kopyala(*bilgim);
    bagUzerinden([&](TServerMethods1Client &proxy) {
        const qint32 sayi = proxy.SepetSayisi(std::move(kopya));
        // A count below 1 leaves the caption blank instead of showing "0", unlike the state counts
        // below.
        sepettus->setText(sayi < 1 ? QString() : QString::number(sayi));
    });
}

void Tseccari::TusSonuclari()
{
    auto kopya = std::make_unique<TSonucBilgisi>();
    kopya->Kopyala(*bilgim);
    bagUzerinden([&](TServerMethods1Client &proxy) {
        TTusSonuclari sayilar;
        // A null answer leaves `sayilar` as constructed, so the captions show its default values.
        if (const std::unique_ptr<TTusSonuclari> cevap = proxy.TusSonuclariVer(std::move(kopya)))
            sayilar.Kopyala(*cevap);
        alinditus->setText(QString::number(sayilar.Alindi()));
        onaylanditus->setText(QString::number(sayilar.Onaylandi()));
        goruldutus->setText(QString::number(sayilar.Goruldu()));
        parcalihazirlandi->setText(QString::number(sayilar.ParcaliHazirlandi()));
        hazirlanditus->setText(QString::number(sayilar.Hazirlandi()));
        sevktus->setText(QString::number(sayilar.SevkEdildi()));
    });
}

// ------------------------------------------------------------------ lists

void Tseccari::sBitBtn2Click()
{
    // With the box cleared, CariListele searches with empty text.
    NEdit1->clear();
    CariListele(true);
}

void Tseccari::sepettusClick()
{
    // Only the basket list sends the focus back to the search box; the state lists 2 to 7 use the
    // default `false`.
    DurumListele(1, true);
}

void Tseccari::alinditusClick()
{
    DurumListele(2);
}
void Tseccari::onaylanditusClick()
{
    DurumListele(3);
}
void Tseccari::goruldutusClick()
{
    DurumListele(4);
}
void Tseccari::parcalihazirlandiClick()
{
    DurumListele(5);
}
void Tseccari::hazirlanditusClick()
{
    DurumListele(6);
}
void Tseccari::sevktusClick()
{
    DurumListele(7);
}

void Tseccari::CariListele(bool kutuyaDon)
{
    // Each dotless 'ı' becomes 'i' before trimming: " ışık " gives "işik".
    const QString metin = NEdit1->text().replace(u'ı', u'i').trimmed();
    listeYukle([metin](TServerMethods1Client &proxy,
                       std::unique_ptr<TSonucBilgisi> bilgi) { return proxy.CariAra(std::move(bilgi), metin); },
               kutuyaDon);
}

void Tseccari::DurumListele(int kod, bool kutuyaDon)
{
    listeYukle([kod](TServerMethods1Client &proxy,
                     std::unique_ptr<TSonucBilgisi> bilgi) { return proxy.CariSepetVer(std::move(bilgi), kod); },
               kutuyaDon);
}

void Tseccari::listeYukle(TListeCagrisi cagri, bool kutuyaDon)
{
    // A request made while a list is loading is dropped, not queued.
    if (FYukleniyor || !bag || !bilgim)
        return;
    // One list at a time: the box and the buttons wait with the grid.
    FYukleniyor = true;
    listeDugmeleri(false);
    // The grid is detached so that it does not follow CARILER while the new list is on its way.
    cxGrid1DBTableView1->SetDataSource(nullptr);

    // Shared, so the table written by Cagri and the one read by Goster are the same object after
    // both lambdas are copied into `y`.
    auto sonuc = std::make_shared<wire::Table>();
    TPencereYukleme y;
    y.Grid = cxGrid1;
    y.Acilis = TBaglantiMesaji::Duz;
    // The record PencereYukle passes in is copied, because the list call takes ownership of its
    // record.
    y.Cagri = [cagri = std::move(cagri), sonuc](TServerMethods1Client &proxy, const TSonucBilgisi &bilgi) {
        auto kopya = std::make_unique<TSonucBilgisi>();
        kopya->Kopyala(bilgi);
        *sonuc = cagri(proxy, std::move(kopya));
    };
    y.Bitti = [this, kutuyaDon] {
        FYukleniyor = false;
        listeDugmeleri(true);
        // The previous list comes back when the call failed.
        cxGrid1DBTableView1->SetDataSource(DataSource1);
        // The box was disabled with the rest; it takes the focus once usable again.
        if (kutuyaDon)
            aramaKutusunaDon();
    };
    y.Goster = [this, sonuc](bool) { listeGeldi(std::move(*sonuc)); };
    // A clone, so the load runs on its own connection rather than on the desk's `bag`.
    y.Baglanti = bag->Clone();
    auto kopya = std::make_unique<TSonucBilgisi>();
    kopya->Kopyala(*bilgim);
    PencereYukle(y, this, std::move(kopya));
}

void Tseccari::listeDugmeleri(bool etkin)
{
    for (QWidget *w : std::initializer_list<QWidget *>{NEdit1, sBitBtn2, sepettus, alinditus, onaylanditus, goruldutus,
                                                       parcalihazirlandi, hazirlanditus, sevktus})
        w->setEnabled(etkin);
}

void Tseccari::listeGeldi(wire::Table &&liste)
{
    TGridView &v = *cxGrid1DBTableView1;
    // The view is detached again while CARILER is reloaded and formatted, and attached once the
    // columns are set up.
    v.SetDataSource(nullptr);
    CARILER->DisableControls();
    try {
        CARILER->LoadFromTable(std::move(liste));
        OndalikBicimle(*CARILER);
    } catch (const std::exception &e) {
        // A load failure is shown, but the view is still reattached and the card refreshed with
        // whatever CARILER then holds.
        HataGoster(e);
    }
    CARILER->EnableControls();
    v.BeginUpdate();
    kolonlariKur();
    v.SetDataSource(DataSource1);
    v.EndUpdate();
    v.ApplyBestFit();
    if (v.RowCount() > 0)
        v.SetFocusedRow(0);
    // Called directly so the card follows the new list; on an empty list, or with no focused
    // record, the card hides.
    cxGrid1DBTableView1FocusedRecordChanged();
}

void Tseccari::kolonlariKur()
{
    // The first list brings the columns, in the reader's order; later lists keep what the
    // user made of them.
    TGridView &v = *cxGrid1DBTableView1;
    // A column is created only for a field that has none yet, and none is removed, so the columns
    // of earlier lists stay.
    for (int i = 0; i < CARILER->FieldCount(); ++i) {
        const QString alan = CARILER->Fields(i)->FieldName();
        if (v.ColumnByFieldName(alan))
            continue;
        TGridColumn *c = v.CreateColumn(alan);
        c->SetVisible(gorunenMi(alan));
        c->SetVisibleForCustomization(true);
        if (alan == QLatin1String("CARIKOD"))
            c->SetFooterSummary(TSummaryKind::Count);
    }
}

// ------------------------------------------------------------------ card and choice

QVariant Tseccari::odaktaki(const char *alan) const
{
    const int kayit = cxGrid1DBTableView1->FocusedRecordIndex();
    // An out-of-range row gives an invalid QVariant, while a missing field gives an empty string.
    // Callers rely on isValid() to tell that no row is focused.
    if (kayit < 0 || kayit >= CARILER->RecordCount())
        return {};
    const TField *f = CARILER->FindField(QString::fromLatin1(alan));
    return f ? QVariant(f->AsStringAt(kayit)) : QVariant(QString());
}

int Tseccari::odaktakiCarino() const
{
    const int kayit = cxGrid1DBTableView1->FocusedRecordIndex();
    const TField *f = CARILER->FindField(QStringLiteral("CARINO"));
    if (kayit < 0 || kayit >= CARILER->RecordCount() || !f || f->IsNullAt(kayit))
        return 0;
    // The number is read as a float and truncated: 1234.0 gives 1234.
    return int(f->AsFloatAt(kayit));
}

void Tseccari::cxGrid1DBTableView1FocusedRecordChanged()
{
    const int kayit = cxGrid1DBTableView1->FocusedRecordIndex();
    if (kayit < 0 || kayit >= CARILER->RecordCount()) {
        GroupBox1->setVisible(false);
        return;
    }
    const auto metin = [this](const char *alan) { return odaktaki(alan).toString(); };
    const std::pair<QLabel *, const char *> tek[] = {
        {carikod, "CARIKOD"}, {cariadi, "CARIADI"}, {yetkili, "YETKILI"}, {ozelkod, "OZELKOD"},
        {anagrup, "ANAGRUP"}, {altgrup, "ALTGRUP"}, {adres1, "ADRES1"},   {adres2, "ADRES2"},
        {telefon1, "TEL1"},   {telefon2, "TEL2"},   {fax1, "FAX1"},       {fax2, "FAX2"},
        {gsm, "GSM"},         {email, "EMAIL"},     {vade, "VADE"},       {indirim, "INDIRIM"},
    };
    for (auto [etiket, alan] : tek)
        etiket->setText(metin(alan));
    // Two fields are joined with '/', for example ILCE "Kadıköy" and IL "İstanbul" give
    // "Kadıköy/İstanbul"; when both are empty, the label shows just "/".
    ilce->setText(metin("ILCE") + u'/' + metin("IL"));
    vergi->setText(metin("VERGIDAIRESI") + u'/' + metin("VERGINO"));
    const TField *tl = CARILER->FindField(QStringLiteral("TLBAKIYE"));
    // The balance is formatted only when TLBAKIYE is present and not null; DURUM follows after a
    // space in any case.
    const QString tutar = tl && !tl->IsNullAt(kayit) ? platform::FormatMoney(tl->AsFloatAt(kayit)) : QString();
    bakiye->setText(tutar + u' ' + metin("DURUM"));
    GroupBox1->setVisible(true);
}

void Tseccari::cxGrid1DBTableView1DblClick()
{
    SeciliCariAl();
}

void Tseccari::Button1Click()
{
    SeciliCariAl();
}

void Tseccari::SeciliCariAl()
{
    // Two separate guards: a focused row must exist, and then its CARINO must be above zero, which
    // rejects both a null and a 0 value.
    if (!odaktaki("CARINO").isValid() || !bilgim)
        return;
    const int carino = odaktakiCarino();
    if (carino <= 0)
        return;
    bilgim->SetCARINO(carino);
    bilgim->Setcarikod(odaktaki("CARIKOD").toString());
    bilgim->SetCariAdi(odaktaki("CARIADI").toString());
    done(QDialog::Accepted);
}

void Tseccari::Button2Click()
{
    // Leaves the whole program, whichever window opened the desk.
    platform::RequestExit(0);
}
