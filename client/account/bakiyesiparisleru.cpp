/*
 * The window of an account's open order balances. BakiyeAlalim loads the rows through PencereYukle
 * on a cloned connection. SatirlariAl puts them into `bakiyesepet` and keeps the focused line
 * where it can. Each focus change fetches that line's order footer synchronously into `asagi`. The
 * context menu deletes a balance, changes its quantity or changes its price, and each change goes
 * through DegisiklikGonder, which calls the server and then reloads. The window runs either
 * embedded in a tab page or modally through BakiyeSiparisleriGoster and ModalAc, which delete it
 * when done. BakiyeGorunurlugu picks the optional columns from the opener and the customer type.
 */
#include "bakiyesiparisleru.h"

#include "baglantiu.h"
#include "bakiyedegistiru.h"
#include "clientdataset.h"
#include "currencyedit.h"
#include "datasource.h"
#include "durumaciklamasi.h"
#include "excelkaydet.h"
#include "exception.h"
#include "fiyatdegistiru.h"
#include "gifresim.h"
#include "gridview.h"
#include "kolontanimi.h"
#include "oturum.h"
#include "proxim.h"
#include "sekmesayfasi.h"
#include "sekmeyukleme.h"
#include "siparisdipalani.h"
#include "siparissatirlari.h"
#include "sqlconnection.h"
#include "sunucucagrisi.h"
#include "utils.h"

#include <QApplication>
#include <QFileDialog>
#include <QFrame>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Field used to find the focused line again after a reload.
const QString Sirano = QStringLiteral("SIRANO");

// A missing field or a null value reads as 0.0. tamsayi and metin below do the same with 0 and an
// empty string.
double alan(const TClientDataSet &veri, const char *ad, int kayit)
{
    const TField *f = veri.FindField(QString::fromLatin1(ad));
    return f && !f->IsNullAt(kayit) ? f->AsFloatAt(kayit) : 0.0;
}

qint32 tamsayi(const TClientDataSet &veri, const char *ad, int kayit)
{
    const TField *f = veri.FindField(QString::fromLatin1(ad));
    return f && !f->IsNullAt(kayit) ? qint32(f->AsLargeIntAt(kayit)) : 0;
}

QString metin(const TClientDataSet &veri, const char *ad, int kayit)
{
    const TField *f = veri.FindField(QString::fromLatin1(ad));
    return f && !f->IsNullAt(kayit) ? f->AsStringAt(kayit) : QString();
}

// The values of a line that a change sends back to find it.
struct TSatir {
    qint32 stokno = 0;
    qint32 sirano = 0;
    qint32 stokharNo = 0;
    double miktar = 0;
    double kalan = 0;
    QString barkod;
};

// Field order matches TSatir: STOK_STOKNO, SIRANO, STOKHAR_NO, MIKTAR, KALAN, BARKOD. Any field
// that is not there arrives as 0 or as empty text.
TSatir satirOku(const TClientDataSet &veri, int kayit)
{
    return {tamsayi(veri, "STOK_STOKNO", kayit), tamsayi(veri, "SIRANO", kayit), tamsayi(veri, "STOKHAR_NO", kayit),
            alan(veri, "MIKTAR", kayit),         alan(veri, "KALAN", kayit),     metin(veri, "BARKOD", kayit)};
}

// The platform's general float-to-text form: no fixed decimals and no thousands
// separators, the locale's decimal separator (2.5 -> "2,5", 1250 -> "1250").
QString genelSayi(double v)
{
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    // Uses 'g' with 15 significant digits, so 0.1 prints as "0,1" and not with trailing zeros.
    return l.toString(v, 'g', 15);
}

} // namespace

// Types 1 and 2 count as sales staff, and only type 2 gets the first-price column. Fields a case
// does not set keep the struct's defaults. For example, a type 3 customer opening from the tab
// gets DurumGizli true and Eldeki and Siparisler false. The Masa case shows on-hand and order
// quantities whatever the type.
TBakiyeGorunurlugu BakiyeGorunurlugu(TBakiyeAcan acan, int musteriTipi)
{
    const bool satisci = musteriTipi == 1 || musteriTipi == 2;
    TBakiyeGorunurlugu g;
    g.IlkFiyat = musteriTipi == 2;
    switch (acan) {
    case TBakiyeAcan::Sekme:
        g.Eldeki = satisci;
        g.Siparisler = satisci;
        g.DurumGizli = musteriTipi == 3;
        break;
    case TBakiyeAcan::SiparisBakiyeleriniz:
        g.Eldeki = satisci;
        g.DurumGizli = musteriTipi == 3;
        break;
    case TBakiyeAcan::Masa:
        g.Eldeki = true;
        g.Siparisler = true;
        break;
    }
    return g;
}

// The connection and the session info are kept as pointers. Every load, footer fetch and change
// reads them again, so they must outlive the window.
Tbakiyesiparisler::Tbakiyesiparisler(platform::TSQLConnection &bagim_, TSonucBilgisi &bilgi_,
                                     const TBakiyeGorunurlugu &gorunurluk, QWidget *parent)
    : QDialog(parent), bagim(&bagim_), bilgi(&bilgi_)
{
    setObjectName(QStringLiteral("Tbakiyesiparisler"));
    setWindowTitle(QStringLiteral("Bakiye Siparişler"));

    bakiyesepet = new TClientDataSet(this);
    bakiyesepet->setObjectName(QStringLiteral("bakiyesepet"));
    bakiyeDataSource1 = new TDataSource(bakiyesepet, this);
    bakiyeDataSource1->setObjectName(QStringLiteral("bakiyeDataSource1"));

    auto *ana = new QVBoxLayout(this);
    cxGrid2 = IzgaraOlustur(this, QStringLiteral("cxGrid2"), QStringLiteral("cxGridDBTableView1"), nullptr,
                            cxGridDBTableView1);
    SiparisSatirGorunumuKur(*cxGridDBTableView1, TSiparisGorunumu::Bakiye);
    cxGridDBTableView1->SetDataSource(bakiyeDataSource1);
    // On a short window the order footer's note boxes give way before the lines do.
    cxGrid2->setMinimumHeight(fontMetrics().height() * 10);
    ana->addWidget(cxGrid2, 1);

    // The busy animation sits over the grid's top right corner while a load runs.
    Animasyon = new TGifResim(cxGrid2);
    Animasyon->setObjectName(QStringLiteral("gifbakiyeler"));
    Animasyon->setFixedSize(28, 27);
    Animasyon->LoadFromFile(QStringLiteral(":/korvel/bekle.gif"));
    Animasyon->setVisible(false);

    DurumAciklamasi = DurumAciklamasiKur(this, false);
    DurumAciklamasi->setObjectName(QStringLiteral("Panel1"));
    ana->addWidget(DurumAciklamasi);

    Dip = new TSiparisDipAlani(this);
    Button2 = new QPushButton(QStringLiteral("Excel Kaydet"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button1 = new QPushButton(QStringLiteral("Kapat"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Dip->Dugmeler->addWidget(Button2);
    Dip->Dugmeler->addWidget(Button1);
    Dip->Dugmeler->addStretch(1);
    ana->addWidget(Dip);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    B1 = PopupMenu1->addAction(QStringLiteral("Bakiyeyi Sil"));
    B1->setObjectName(QStringLiteral("B1"));
    PopupMenu1->addSeparator();
    B2 = PopupMenu1->addAction(QStringLiteral("Bakiye Değiştir"));
    B2->setObjectName(QStringLiteral("B2"));
    PopupMenu1->addSeparator();
    F1 = PopupMenu1->addAction(QStringLiteral("Fiyat Değiştir"));
    F1->setObjectName(QStringLiteral("F1"));
    cxGridDBTableView1->SetPopupMenu(PopupMenu1);

    // By default loads show on the window's own grid and animation. YuklemeGostergesi can redirect
    // them to an opener's widgets before a load.
    FYuklemeIzgarasi = cxGrid2;
    FYuklemeAnimasyonu = Animasyon;
    // Must come after the menu is built, because it sets F1's visibility.
    GorunurlukAyarla(gorunurluk);

    connect(B1, &QAction::triggered, this, &Tbakiyesiparisler::B1Click);
    connect(B2, &QAction::triggered, this, &Tbakiyesiparisler::B2Click);
    connect(F1, &QAction::triggered, this, &Tbakiyesiparisler::F1Click);
    connect(Button1, &QPushButton::clicked, this, &Tbakiyesiparisler::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tbakiyesiparisler::Button2Click);
    connect(cxGridDBTableView1, &TGridView::FocusedRecordChanged, this,
            &Tbakiyesiparisler::cxGridDBTableView1FocusedRecordChanged);
    connect(cxGridDBTableView1, &TGridView::Resized, this, &Tbakiyesiparisler::cxGrid2Resize);
    // Creates `asagi` before any load, since SepetHesapla and the focus handler dereference it.
    FormCreate();
}

Tbakiyesiparisler::~Tbakiyesiparisler()
{
    FormDestroy();
}

void Tbakiyesiparisler::FormCreate()
{
    asagi = std::make_unique<TSiparisDipAyrinti>();
}

void Tbakiyesiparisler::FormDestroy()
{
    asagi.reset();
}

void Tbakiyesiparisler::GorunurlukAyarla(const TBakiyeGorunurlugu &g)
{
    TGridView &v = *cxGridDBTableView1;
    v.BeginUpdate();
    // A true flag shows its column; a false flag leaves the column as SiparisSatirGorunumuKur set
    // it. DURUM is the one column this method hides.
    const auto goster = [&v](const char *ad, bool goster) {
        if (TGridColumn *c = v.ColumnByFieldName(QString::fromLatin1(ad)); c && goster)
            c->Show();
    };
    goster("ILKFIYAT", g.IlkFiyat);
    goster("ELDEKI", g.Eldeki);
    goster("ALINANSIPARIS", g.Siparisler);
    goster("VERILENSIPARIS", g.Siparisler);
    if (g.DurumGizli)
        v.ColumnByFieldName(QStringLiteral("DURUM"))->Hide();
    v.EndUpdate();
    // Price change is offered only alongside the first-price column. F1Click checks the same
    // visibility again.
    F1->setVisible(g.IlkFiyat);
}

void Tbakiyesiparisler::YuklemeGostergesi(QWidget *izgara, TGifResim *animasyon)
{
    FYuklemeIzgarasi = izgara;
    FYuklemeAnimasyonu = animasyon;
}

void Tbakiyesiparisler::BakiyeAlalim(std::function<void(bool yuklendi)> sonra)
{
    struct TVeri {
        wire::Table satirlar;
        bool geldi = false;
    };
    // The answer is held in a shared_ptr so Cagri, Bitti and Goster all see the same table and
    // flag whenever each of them runs.
    auto veri = std::make_shared<TVeri>();
    const qint32 carino = bilgi->CARINO();
    auto kopya = std::make_unique<TSonucBilgisi>();
    kopya->Kopyala(*bilgi);

    TPencereYukleme y;
    y.Grid = FYuklemeIzgarasi;
    y.Animasyon = FYuklemeAnimasyonu;
    y.Acilis = TBaglantiMesaji::Duz;
    // The load runs on its own clone, so `bagim` stays free for footer fetches and changes.
    y.Baglanti = bagim->Clone();
    // Cagri only stores the table. `geldi` becomes true only when BakiyelerVer2 returned.
    y.Cagri = [veri, carino](TServerMethods1Client &proxy, const TSonucBilgisi &) {
        veri->satirlar = proxy.BakiyelerVer2(carino);
        veri->geldi = true;
    };
    // Bitti runs first and whatever the outcome, before the opener's grid comes back.
    y.Bitti = [this, veri, sonra] {
        if (veri->geldi) {
            // `geldi` is reused as SatirlariAl's result, so Goster reports success only when the
            // rows were actually taken in.
            veri->geldi = SatirlariAl(std::move(veri->satirlar));
            // On success Bitti returns without calling `sonra`; Goster calls it with true instead.
            if (veri->geldi)
                return;
            MesajGoster(BaglantiHataMesaji(), platform::MessageKind::Error, platform::MessageButton::Ok,
                        platform::MessageButton::Ok);
        }
        // A window without its rows is not shown (a shown one closes); a reload keeps them.
        if (FIlkYukleme && isVisible())
            reject();
        if (sonra)
            sonra(false);
    };
    // Because Bitti runs first, `sonra` is called at most once between them: false from Bitti on
    // failure, or true from here on success.
    y.Goster = [veri, sonra](bool) {
        if (sonra && veri->geldi)
            sonra(true);
    };
    PencereYukle(y, this, std::move(kopya));
}

bool Tbakiyesiparisler::SatirlariAl(wire::Table &&satirlar)
{
    // The line in focus keeps it across a reload when it is still listed, otherwise the
    // row at its position gets it, so a change does not throw the user to the top.
    const int eskiSatir = cxGridDBTableView1->FocusedRow();
    const int eskiKayit = cxGridDBTableView1->FocusedRecordIndex();
    const qint32 eskiSirano = eskiKayit >= 0 ? tamsayi(*bakiyesepet, "SIRANO", eskiKayit) : 0;

    // Detaching the view and disabling controls keeps the grid from following each step of the
    // reload.
    cxGridDBTableView1->SetDataSource(nullptr);
    bakiyesepet->DisableControls();
    bool alindi = true;
    try {
        bakiyesepet->LoadFromTable(std::move(satirlar));
        OndalikBicimle(*bakiyesepet);
    } catch (const std::exception &e) {
        // The rows the window had stay.
        qWarning("balances: answer not usable: %s", e.what());
        alindi = false;
    }
    // Runs on both paths, so a failed load does not leave controls disabled.
    bakiyesepet->EnableControls();
    if (!alindi) {
        cxGridDBTableView1->SetDataSource(bakiyeDataSource1);
        return false;
    }
    int kayit = -1;
    // Looks for the old SIRANO in the new rows. If SIRANO 57 was focused and is now record 5,
    // SetRecNo(6) puts the cursor there, because record numbers are 1-based.
    if (const TField *f = bakiyesepet->FindField(Sirano); f && eskiKayit >= 0) {
        for (int i = 0; i < bakiyesepet->RecordCount() && kayit < 0; ++i) {
            if (!f->IsNullAt(i) && qint32(f->AsLargeIntAt(i)) == eskiSirano)
                kayit = i;
        }
    }
    // The view takes the focus from the dataset's cursor when it is attached again.
    if (kayit >= 0)
        bakiyesepet->SetRecNo(kayit + 1);
    // The focused line's footer is asked for once the rows are shown, in an event of its
    // own, so the round trip does not lengthen this one.
    FSatirlarGeliyor = true;
    cxGridDBTableView1->SetDataSource(bakiyeDataSource1);
    // From now on a failed reload keeps the window; see Bitti.
    FIlkYukleme = false;
    SepetHesapla();
    if (kayit < 0 && eskiSatir >= 0)
        cxGridDBTableView1->SetFocusedRow(qMin(eskiSatir, cxGridDBTableView1->RowCount() - 1));
    FSatirlarGeliyor = false;
    QMetaObject::invokeMethod(
        this,
        [this] {
            const int satir = cxGridDBTableView1->FocusedRow();
            if (satir >= 0) {
                // Passes -1 as the previous row, which the handler ignores, and fetches the footer
                // of whichever line holds the focus once the rows are shown.
                cxGridDBTableView1FocusedRecordChanged(-1, satir);
            } else {
                // No line left: no order's footer either.
                asagi->Kopyala(TSiparisDipAyrinti());
                Dip->DipGoster(*asagi, false);
            }
        },
        Qt::QueuedConnection);
    return true;
}

void Tbakiyesiparisler::SepetHesapla()
{
    Dip->ToplamlariGoster(SiparisToplamHesapla(*bakiyesepet));
    // Shows whatever `asagi` holds now. After a reload that is the previous line's footer until
    // the queued fetch replaces it.
    Dip->DipGoster(*asagi, false);
}

void Tbakiyesiparisler::Goster()
{
    SiparisPenceresiBoyutla(*this);
}

// The opener's widgets show the first load, then the window switches to its own. The modal exec
// runs only when rows arrived. deleteLater runs on both paths, so the window always frees itself.
void Tbakiyesiparisler::ModalAc(QWidget *acanIzgara, TGifResim *acanAnimasyon, std::function<void()> yuklemeBitti)
{
    YuklemeGostergesi(acanIzgara, acanAnimasyon);
    BakiyeAlalim([this, yuklemeBitti](bool yuklendi) {
        if (yuklemeBitti)
            yuklemeBitti();
        // From here on the window shows its own loads.
        YuklemeGostergesi(cxGrid2, Animasyon);
        if (yuklendi) {
            Goster();
            exec();
        }
        deleteLater();
    });
}

void BakiyeSiparisleriGoster(TOturum &oturum, QWidget *sahip, QWidget *izgara, TGifResim *animasyon)
{
    // Shared across calls. Without an opener grid, it blocks a second cursor-driven open while one
    // is loading.
    static bool imlecleYukleniyor = false;
    // Returns while the opener's grid is disabled, or, when there is no grid, while an earlier
    // cursor-driven load is unfinished.
    if (izgara ? !izgara->isEnabled() : imlecleYukleniyor)
        return;
    auto *w = new Tbakiyesiparisler(oturum.Baglanti(), oturum.Bilgi(),
                                    BakiyeGorunurlugu(TBakiyeAcan::SiparisBakiyeleriniz, oturum.Bilgi().MusteriTipi()),
                                    sahip);
    std::function<void()> bitti;
    // The wait cursor is used only when the caller gives neither a grid nor an animation, and it
    // is restored when the load ends, whatever its outcome.
    if (!izgara && !animasyon) {
        imlecleYukleniyor = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        bitti = [] {
            QApplication::restoreOverrideCursor();
            imlecleYukleniyor = false;
        };
    }
    w->ModalAc(izgara, animasyon, bitti);
}

// A synchronous call on the shared connection. On an error the message is shown and `asagi` keeps
// the previous footer. A null answer clears the footer.
void Tbakiyesiparisler::SiparisDipAl(int idno)
{
    std::unique_ptr<TSiparisDipAyrinti> dip;
    try {
        // The account is given as 0: the server reads it as the order's own.
        SunucuCagrisi(*bagim, TBaglantiMesaji::Duz,
                      [&](TServerMethods1Client &proxy) { dip = proxy.SiparisAytintisiDip(0, idno); });
    } catch (const std::exception &e) {
        HataGoster(e);
        return;
    }
    // Another order's footer beside this line would mislead: none clears it.
    asagi->Kopyala(dip ? *dip : TSiparisDipAyrinti());
}

void Tbakiyesiparisler::cxGridDBTableView1FocusedRecordChanged(int, int satir)
{
    // Skips the calls made while SatirlariAl attaches the view, and skips the no-focus case.
    if (satir < 0 || FSatirlarGeliyor)
        return;
    // The view row is mapped to a dataset record, because sorting and filtering make the two
    // differ.
    const int kayit = cxGridDBTableView1->RecordIndex(satir);
    if (kayit < 0 || kayit >= bakiyesepet->RecordCount())
        return;
    SiparisDipAl(tamsayi(*bakiyesepet, "IDNO", kayit));
    Dip->DipGoster(*asagi, false);
}

int Tbakiyesiparisler::OdakKaydi() const
{
    // A disabled grid means no line is offered for a change. An inactive dataset or a focus
    // outside the records also gives -1.
    if (!cxGrid2->isEnabled() || !bakiyesepet->Active())
        return -1;
    const int kayit = cxGridDBTableView1->FocusedRecordIndex();
    return kayit >= 0 && kayit < bakiyesepet->RecordCount() ? kayit : -1;
}

int Tbakiyesiparisler::DegisiklikGonder(
    const std::function<qint32(TServerMethods1Client &, std::unique_ptr<TSonucBilgisi>)> &cagri)
{
    qint32 cevap = 0;
    bool gonderildi = false;
    try {
        // Each call gets a fresh copy of the session info, because the server method takes
        // ownership of it.
        SunucuCagrisi(*bagim, TBaglantiMesaji::Duz, [&](TServerMethods1Client &proxy) {
            auto k = std::make_unique<TSonucBilgisi>();
            k->Kopyala(*bilgi);
            // Set just before the server method runs. A failure raised after this point still
            // reloads, since the server may have applied the change.
            gonderildi = true;
            cevap = cagri(proxy, std::move(k));
        });
    } catch (const platform::RemoteError &e) {
        // The server refused the change: its own text.
        MesajGoster(e.Message(), platform::MessageKind::Error, platform::MessageButton::Ok,
                    platform::MessageButton::Ok);
    } catch (const std::exception &e) {
        HataGoster(e);
        // -1 means nothing was sent, so there is nothing to reload.
        if (!gonderildi)
            return -1;
    }
    // Starts the asynchronous reload. The value returned next is the server's answer, not a sign
    // that the new rows are already there.
    BakiyeAlalim();
    return cevap;
}

void Tbakiyesiparisler::B1Click()
{
    const int kayit = OdakKaydi();
    if (kayit < 0)
        return;
    // The line's values are read now, before any dialog, so a later focus or reload cannot change
    // what is sent.
    const TSatir s = satirOku(*bakiyesepet, kayit);
    // The default button is No, so pressing Enter does not delete the balance.
    if (MesajGoster(QStringLiteral("Sipariş Bakiyesini Silmek İstiyor musunuz ?"), platform::MessageKind::Question,
                    platform::MessageButton::Yes | platform::MessageButton::No,
                    platform::MessageButton::No) != platform::ModalResult::Yes)
        return;
    DegisiklikGonder([&s](TServerMethods1Client &proxy, std::unique_ptr<TSonucBilgisi> k) {
        // Sends the line's own ordered and open quantities. The answer is not checked here.
        return proxy.BakiyeDuzenle(std::move(k), s.stokno, s.sirano, s.stokharNo, s.miktar, s.kalan, s.barkod);
    });
}

void Tbakiyesiparisler::B2Click()
{
    const int kayit = OdakKaydi();
    if (kayit < 0)
        return;
    const TSatir s = satirOku(*bakiyesepet, kayit);
    if (MesajGoster(QStringLiteral("Sipariş Bakiyesini Değiştirmek İstiyor musunuz ?"), platform::MessageKind::Question,
                    platform::MessageButton::Yes | platform::MessageButton::No,
                    platform::MessageButton::Yes) != platform::ModalResult::Yes)
        return;
    auto d = std::make_unique<Tbakiyedegistir>(this);
    d->MusteriTipineGoreAyarla(bilgi->MusteriTipi());
    d->barkod->setText(s.barkod);
    d->adi->setText(metin(*bakiyesepet, "ACIKLAMA", kayit));
    d->finishkod->setText(metin(*bakiyesepet, "FINISHKOD", kayit));
    d->marka->setText(metin(*bakiyesepet, "MARKA", kayit));
    d->model->setText(metin(*bakiyesepet, "MODEL", kayit));
    d->alinansiparis->setText(genelSayi(s.miktar));
    d->teslimedilen->setText(genelSayi(alan(*bakiyesepet, "TESLIMEDILEN", kayit)));
    d->eskibakiye->setText(genelSayi(s.kalan));
    d->elimizde->setText(metin(*bakiyesepet, "ELDEKI", kayit));
    if (d->exec() != QDialog::Accepted)
        return;
    // The spin box limits this to 1 through 1000. The same value is sent as both quantity
    // arguments, and the dialog is freed before the server call.
    const double n = d->adet->value();
    d.reset();
    const int cevap = DegisiklikGonder([&s, n](TServerMethods1Client &proxy, std::unique_ptr<TSonucBilgisi> k) {
        return proxy.BakiyeDegistir(std::move(k), s.stokno, s.sirano, s.stokharNo, n, n, s.barkod);
    });
    // Only an answer of 1 confirms the change. Any other value leaves the user with just the
    // reload.
    if (cevap == 1)
        MesajGoster(QStringLiteral("Bakiye Değiştirildi !"), platform::MessageKind::Information,
                    platform::MessageButton::Ok, platform::MessageButton::Ok);
}

void Tbakiyesiparisler::F1Click()
{
    const int kayit = OdakKaydi();
    // Checks the menu item's visibility again, so price changes stay limited to what
    // GorunurlukAyarla allowed.
    if (kayit < 0 || !F1->isVisible())
        return;
    const TSatir s = satirOku(*bakiyesepet, kayit);
    auto d = std::make_unique<Tfiyatdegistir>(this);
    // The dialog opens with the line's current unit price and first discount rate.
    d->_fiyat->SetValue(alan(*bakiyesepet, "BIRIMFIYAT", kayit));
    d->_iskonto->SetValue(alan(*bakiyesepet, "INDIRIMORANI1", kayit));
    if (d->exec() != QDialog::Accepted)
        return;
    const double fiyat = d->_fiyat->Value();
    const double ind = d->_iskonto->Value();
    d.reset();
    // The item is sent as 0 and the ordered quantity twice; the server finds the line by
    // its number.
    const int cevap = DegisiklikGonder([&](TServerMethods1Client &proxy, std::unique_ptr<TSonucBilgisi> k) {
        return proxy.BakiyeFiyatDegistir(std::move(k), 0, s.sirano, s.stokharNo, s.miktar, s.miktar, s.barkod, fiyat,
                                         ind);
    });
    if (cevap == 1)
        MesajGoster(QStringLiteral("Fiyat Değiştirildi !"), platform::MessageKind::Information,
                    platform::MessageButton::Ok, platform::MessageButton::Ok);
}

void Tbakiyesiparisler::Button1Click()
{
    close();
}

void Tbakiyesiparisler::Button2Click()
{
    // Made on first use: building a file dialog costs more than the rest of the window.
    if (!SaveDialog1)
        SaveDialog1 = ExcelDialoguKur(this);
    ExcelKaydet(this, *SaveDialog1, *cxGridDBTableView1);
}

void Tbakiyesiparisler::cxGrid2Resize()
{
    const QScreen *s = screen();
    // Column spreading uses the screen width, or the window width when there is no screen,
    // together with the grid width.
    kolon::KolonlariYay(*cxGridDBTableView1, s ? s->geometry().width() : width(), cxGrid2->width());
    // Keeps the animation 24 pixels from the grid's right edge and 4 from its top. With a grid
    // 1000 pixels wide and a 28 pixel gif, x is 948.
    Animasyon->move(cxGrid2->width() - Animasyon->width() - 24, 4);
}
