/*
 * Implements the cart page: a read-only grid over the `sepet` dataset, its popup menu, a bottom
 * panel with the selection buttons and the overdue warning, and a totals box with "Gönder" and the
 * Excel export. The DataSetChanged signal connects every replacement of the cart to the caption
 * and totals refresh. Line actions find the focused line, position `sepet` on it, call the server,
 * and then reload or recompute the totals. The stock detail dialog is reached both from this page
 * and from other lists through ListedenAyrintiAc. It changes the item's existing cart line, or
 * adds a new one when the item is not in the cart.
 */
#include "sepetsayfasi.h"

#include "ayrintiacici.h"
#include "baglantiu.h"
#include "clientdataset.h"
#include "datasource.h"
#include "dialogs.h"
#include "gifresim.h"
#include "excelkaydet.h"
#include "gridview.h"
#include "onaysipu.h"
#include "oturum.h"
#include "proxim.h"
#include "sepetislemleri.h"
#include "sepetsekmesi.h"
#include "stokayarintiu.h"
#include "utils.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

namespace {

// The SIRANO of the view's focused cart line, with `sepet` moved to it; 0 when none.
int odaktakiSatir(TGridView *view, TClientDataSet *sepet)
{
    // A row with no record index gives 0, just like having no focused row.
    const int row = view->FocusedRow();
    if (row < 0 || view->RecordIndex(row) < 0)
        return 0;
    const QVariant no = view->Value(row, QStringLiteral("SIRANO"));
    // Locate moves `sepet`'s current record onto this line. The later FieldByName reads in the
    // callers (SEC, BARKOD, STOKADI, STOKNO) depend on that.
    if (!no.isValid() || !sepet->Locate(QStringLiteral("SIRANO"), no.toInt()))
        return 0;
    return no.toInt();
}

void bilgiVer(const char *metin)
{
    // An information box with only an OK button.
    MesajGoster(QString::fromUtf8(metin), platform::MessageKind::Information, platform::MessageButton::Ok,
                platform::MessageButton::Ok);
}

bool evetMi(const char *soru, platform::MessageButton varsayilan)
{
    // True only when the user presses Yes. `varsayilan` picks the button that starts focused; the
    // deletions pass No.
    return MesajGoster(QString::fromUtf8(soru), platform::MessageKind::Question,
                       platform::MessageButton::Yes | platform::MessageButton::No,
                       varsayilan) == platform::ModalResult::Yes;
}

} // namespace

// The build order matters. `panelsec` gets its QHBoxLayout before SepetKontrolleriniKur runs,
// because that function inserts Button4 and Button5 at positions 0 and 1 of that layout, to the
// left of the warning label.
TSepetSayfasi::TSepetSayfasi(IAnaPencere &ana, TGifResim *gifsepet_, QWidget *parent)
    : TSekmeSayfasi(ana, QStringLiteral("ssepet"), parent), gifsepet(gifsepet_)
{
    sepet = new TClientDataSet(this);
    sepet->setObjectName(QStringLiteral("sepet"));
    DataSource_SEPET = new TDataSource(sepet, this);
    DataSource_SEPET->setObjectName(QStringLiteral("DataSource_SEPET"));
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));

    cxGrid2 = IzgaraEkle(QStringLiteral("cxGrid2"), QStringLiteral("cxGridDBTableView1"), DataSource_SEPET,
                         cxGridDBTableView1);
    SepetKolonlariniKur(*cxGridDBTableView1);
    cxGridDBTableView1->SetPopupMenu(PopupMenu1);
    // Registers DURUM and KALAN so that MusteriTipineGoreAyarla can show or hide them later.
    m_rolKolonlari.Kaydet(*cxGridDBTableView1, {"DURUM", "KALAN"});
    const TSepetMenusu menu = SepetMenusuKur(*PopupMenu1);
    Deitir1 = menu.Deitir1;
    SatrSil1 = menu.SatrSil1;
    HepsiniSil1 = menu.HepsiniSil1;

    // The bottom panel; the warning fills the space right of its buttons.
    panelsec = new QFrame(this);
    panelsec->setObjectName(QStringLiteral("panelsec"));
    auto *row = new QHBoxLayout(panelsec);
    row->setContentsMargins(4, 2, 4, 2);
    lbluyarbakiye = new QLabel(panelsec);
    lbluyarbakiye->setObjectName(QStringLiteral("lbluyarbakiye"));
    lbluyarbakiye->setTextFormat(Qt::PlainText);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(16);
    font.setBold(true);
    lbluyarbakiye->setFont(font);
    lbluyarbakiye->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Red whatever the style says.
    lbluyarbakiye->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    row->addWidget(lbluyarbakiye, 1);
    btnHizliSiparis = new QPushButton(QStringLiteral("Hızlı Sipariş"), panelsec);
    btnHizliSiparis->setObjectName(QStringLiteral("btnHizliSiparis"));
    row->addWidget(btnHizliSiparis);
    // `panelsec` is added to the page layout before `k.Alt`, so the selection row sits above the
    // totals and buttons.
    layout()->addWidget(panelsec);

    const TSepetKontrolleri k = SepetKontrolleriniKur(*panelsec, *this);
    Button4 = k.Button4;
    Button5 = k.Button5;
    aratoplaml = k.aratoplaml;
    indiriml = k.indiriml;
    nettutarl = k.nettutarl;
    vergil = k.vergil;
    geneltoplaml = k.geneltoplaml;
    Button1 = k.Button1;
    Button2 = k.Button2;
    layout()->addWidget(k.Alt);

    connect(cxGridDBTableView1, &TGridView::DblClick, this, &TSepetSayfasi::cxGridDBTableView1DblClick);
    connect(cxGridDBTableView1, &TGridView::Resized, this, &TSepetSayfasi::cxGrid2Resize);
    connect(Deitir1, &QAction::triggered, this, &TSepetSayfasi::Deitir1Click);
    connect(SatrSil1, &QAction::triggered, this, &TSepetSayfasi::SatrSil1Click);
    connect(HepsiniSil1, &QAction::triggered, this, &TSepetSayfasi::HepsiniSil1Click);
    connect(Button4, &QPushButton::clicked, this, &TSepetSayfasi::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TSepetSayfasi::Button5Click);
    connect(Button1, &QPushButton::clicked, this, &TSepetSayfasi::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TSepetSayfasi::Button2Click);
    connect(btnHizliSiparis, &QPushButton::clicked, this, &TSepetSayfasi::btnHizliSiparisClick);
    // Every replacement of the cart (the page's load, a reload after a change or an order)
    // brings its caption and totals up to date.
    connect(sepet, &TClientDataSet::DataSetChanged, this, &TSepetSayfasi::SepetGosterildi);
}

void TSepetSayfasi::MusteriTipineGoreAyarla(int musteriTipi)
{
    // KALAN appears only for customer types 1 and 2, and DURUM for every type except 3. For
    // example, type 3 sees neither column and type 1 sees both.
    m_rolKolonlari.Goster(*cxGridDBTableView1, "KALAN", musteriTipi == 1 || musteriTipi == 2);
    m_rolKolonlari.Goster(*cxGridDBTableView1, "DURUM", musteriTipi != 3);
}

// ------------------------------------------------------------------ loads and totals

void TSepetSayfasi::ssepetShow()
{
    // The label is cleared before the new check starts, so the previous answer does not stay
    // visible while the new one is pending.
    lbluyarbakiye->clear();
    CariBakiyeUyariBak();
    TSekmeYukleme y;
    y.Grid = cxGrid2;
    y.View = cxGridDBTableView1;
    y.Source = DataSource_SEPET;
    y.DataSet = sepet;
    y.Animasyon = gifsepet;
    // The account number is captured by value when the page is shown, so the load asks for that
    // account even if the session changes later.
    const qint32 carino = Oturum().Bilgi().CARINO();
    y.Cagri = [carino](TServerMethods1Client &p, std::unique_ptr<TSonucBilgisi>) { return p.SepetVer2(carino); };
    // The callback ignores its arguments and just refreshes the caption and totals from `sepet`.
    y.Baslik = [this](const TClientDataSet &, bool) { SepetGosterildi(); };
    SekmeYukle(y);
}

void TSepetSayfasi::SepetYenile()
{
    // There is no error handling here; callers run this inside HataYakala, or let the exception
    // pass upward.
    SepetYukle(*sepet, Oturum().Baglanti(), Oturum().Bilgi().CARINO());
}

void TSepetSayfasi::CariBakiyeUyariBak()
{
    ::CariBakiyeUyariBak(lbluyarbakiye, Oturum().Baglanti(), Oturum().Bilgi().CARINO());
}

void TSepetSayfasi::SepetGosterildi()
{
    // The caption counts every line, while the totals cover only the selected lines.
    BaslikYaz(SayiliBaslik(sepet->RecordCount(), QStringLiteral("Sepet")));
    SepetToplamHesapla();
}

void TSepetSayfasi::SepetToplamHesapla()
{
    // Only the five label pointers are filled in. ToplamlariYaz reads nothing else, so the buttons
    // left unset are never used.
    TSepetKontrolleri k;
    k.aratoplaml = aratoplaml;
    k.indiriml = indiriml;
    k.nettutarl = nettutarl;
    k.vergil = vergil;
    k.geneltoplaml = geneltoplaml;
    ToplamlariYaz(k, ::SepetToplamHesapla(*sepet));
}

void TSepetSayfasi::cxGrid2Resize()
{
    const QScreen *s = screen();
    // Uses the screen's width when the page has a screen, otherwise the page's own width.
    kolon::KolonlariYay(*cxGridDBTableView1, s ? s->geometry().width() : width(), cxGrid2->width());
}

// ------------------------------------------------------------------ stock detail and add-to-cart

void TSepetSayfasi::ListedenAyrintiAc(TGridView &view, TClientDataSet &veri, TAyrintiListesi liste)
{
    const int row = view.FocusedRow();
    if (row < 0 || view.RecordIndex(row) < 0)
        return;
    const QVariant deger = view.Value(row, QStringLiteral("STOK_STOKNO"));
    if (!deger.isValid())
        return;
    const int stokno = deger.toInt();
    // Positions `veri` on the row, because ListeSatiriniDoldur and SepeteEkle read their fields
    // from the current record.
    veri.Locate(QStringLiteral("STOK_STOKNO"), stokno);
    HataYakala([&] {
        // An inactive cart is loaded first; otherwise the duplicate check below would find nothing
        // and the item could be added a second time.
        if (!sepet->Active())
            SepetYenile();
        // An item already in the cart is changed there, never added twice.
        if (sepet->Active() && sepet->Locate(QStringLiteral("STOKNO"), stokno))
            SatirDegistirAc(sepet->FieldByName(QStringLiteral("SIRANO"))->AsInteger());
        else
            AyrintiAc(veri, liste, stokno);
    });
}

void TSepetSayfasi::AyrintiAc(TClientDataSet &veri, TAyrintiListesi liste, int stokno)
{
    TOturum &o = Oturum();
    // The unique_ptr owns the dialog and deletes it on every return path.
    std::unique_ptr<Tstokayarinti> d(Tstokayarinti::Ac(window(), stokno));
    ListeSatiriniDoldur(*d, veri, liste, o.Bilgi().MusteriTipi(), KoliAdetiAl(stokno));
    // The cart is reloaded only when the server's result is exactly 1; an empty result or any
    // other value skips the reload.
    if (d->exec() != platform::ModalResult::Ok)
        return;
    // The dialog closes only on a quantity that reads as a number.
    if (::SepeteEkle(o.Baglanti(), o.Bilgi(), veri, d->Miktar().value_or(0), d->birimfiyat->Value(), d->Oranlar()) == 1)
        SepetYenile();
}

void TSepetSayfasi::SatirDegistirAc(int sirano)
{
    TOturum &o = Oturum();
    // STOKNO comes from `sepet`'s current record, so callers must position it first.
    // ListedenAyrintiAc does this with Locate, and Deitir1Click does it through odaktakiSatir.
    const int stokno = sepet->FieldByName(QStringLiteral("STOKNO"))->AsInteger();
    std::unique_ptr<Tstokayarinti> d(Tstokayarinti::Ac(window(), stokno));
    // After the dialog, Locate puts the cursor back on `sirano` before the update reads BARKOD,
    // STOKADI and KDV. If the line can no longer be found, no update is sent.
    SepetSatiriniDoldur(*d, *sepet, o.Bilgi().MusteriTipi(), KoliAdetiAl(stokno));
    // The rates of the dialog: the line's own unless staff changed them there.
    if (d->exec() == platform::ModalResult::Ok && sepet->Locate(QStringLiteral("SIRANO"), sirano))
        ::SepetSatirGuncelle(o.Baglanti(), o.Bilgi(), *sepet, sirano, d->Miktar().value_or(0), d->birimfiyat->Value(),
                             d->Oranlar());
    // The reload runs whether the dialog was confirmed or cancelled.
    SepetYenile();
}

int TSepetSayfasi::KoliAdetiAl(int stokno)
{
    return ::KoliAdetiAl(Oturum().Baglanti(), stokno);
}

// ------------------------------------------------------------------ line actions

void TSepetSayfasi::cxGridDBTableView1DblClick()
{
    Deitir1Click();
}

void TSepetSayfasi::Deitir1Click()
{
    const int sirano = odaktakiSatir(cxGridDBTableView1, sepet);
    if (sirano == 0)
        return;
    const TGridColumn *c = cxGridDBTableView1->FocusedColumn();
    // Only a click in the "Seç" column toggles the flag; any other column opens the line for
    // changing.
    if (!c || c->Caption() != QStringLiteral("Seç")) {
        HataYakala([&] { SatirDegistirAc(sirano); });
        return;
    }
    // The check box: the flag changes here and on the server, the totals follow at once.
    HataYakala([&] {
        TField *sec = sepet->FieldByName(QStringLiteral("SEC"));
        // A value of 0 becomes 1, and any other value becomes 0: both 1 and 2 give 0.
        const int yeni = sec->AsInteger() == 0 ? 1 : 0;
        sepet->Edit();
        sec->SetAsInteger(yeni);
        sepet->Post();
        // The server call's bool result is not read, so the locally posted flag stays whatever the
        // server answers.
        SecimleriGuncelle(Oturum().Baglanti(), {sirano}, yeni);
    });
    // Runs outside HataYakala, so the totals are recomputed even when the toggle threw.
    SepetToplamHesapla();
}

void TSepetSayfasi::SecimleriAyarla(int secim)
{
    HataYakala([&] {
        if (!KayitVarmi(*sepet))
            return;
        TField *sec = sepet->FieldByName(QStringLiteral("SEC"));
        const TField *no = sepet->FieldByName(QStringLiteral("SIRANO"));
        QList<int> satirlar;
        // Each line is edited and posted in turn while its SIRANO is collected, and the whole list
        // then goes to the server in one call. The cursor ends at Eof.
        for (sepet->First(); !sepet->Eof(); sepet->Next()) {
            sepet->Edit();
            sec->SetAsInteger(secim);
            sepet->Post();
            satirlar.append(no->AsInteger());
        }
        SecimleriGuncelle(Oturum().Baglanti(), satirlar, secim);
    });
    SepetToplamHesapla();
    // Hands focus back to the main window's search box after a bulk selection.
    Ana().AramaKutusunaDon();
}

void TSepetSayfasi::Button4Click()
{
    SecimleriAyarla(1);
}

void TSepetSayfasi::Button5Click()
{
    SecimleriAyarla(0);
}

void TSepetSayfasi::SatrSil1Click()
{
    const int sirano = odaktakiSatir(cxGridDBTableView1, sepet);
    // A missing line or a "No" answer ends the action before anything is sent.
    if (sirano == 0 || !evetMi("Satırı silmek istiyor musunuz ", platform::MessageButton::No))
        return;
    HataYakala([&] {
        const QString aciklama = SilinenSatirAciklamasi(sepet->FieldByName(QStringLiteral("BARKOD"))->AsString(),
                                                        sepet->FieldByName(QStringLiteral("STOKADI"))->AsString());
        // A false result ends here with no reload and no message.
        if (!::SepetSatirSil(Oturum().Baglanti(), Oturum().Bilgi(), sirano, aciklama))
            return;
        SepetYenile();
        bilgiVer("Satır silindi !");
    });
}

void TSepetSayfasi::HepsiniSil1Click()
{
    // An empty cart ends the action without asking the question.
    if (!KayitVarmi(*sepet) || !evetMi("Tüm Sepeti Silmek İstiyor musunuz ", platform::MessageButton::No))
        return;
    HataYakala([&] {
        if (!::SepetHepsiniSil(Oturum().Baglanti(), Oturum().Bilgi()))
            return;
        bilgiVer("Sepet Silindi !");
        SepetYenile();
    });
}

void TSepetSayfasi::Button2Click()
{
    const QString dosya = Ana().ExcelDosyasiSor();
    // An empty file name means the save dialog was cancelled.
    if (dosya.isEmpty())
        return;
    ExcelYaz(this, *cxGridDBTableView1, dosya);
}

void TSepetSayfasi::btnHizliSiparisClick()
{
    // Opens the quick order with an empty string as its argument.
    Ana().HizliSiparisAc(QString());
}

// ------------------------------------------------------------------ sending the order

bool TSepetSayfasi::SiparisGonder(int kn, int kt, const QString &aciklama, int td)
{
    // Forwards to the free function with the session's connection and record.
    return ::SiparisGonder(Oturum().Baglanti(), Oturum().Bilgi(), kn, kt, aciklama, td);
}

void TSepetSayfasi::Button1Click()
{
    // The order is sent on the UI thread; while one "Gönder" is in hand (dialog, send,
    // answer, reload) the button is disabled and a press that slipped through is ignored.
    if (m_siparisGonderiliyor)
        return;
    // A cart without its selection column has nothing to send either.
    bool secili = false;
    try {
        // An exception here is swallowed and treated as "nothing selected", so a cart without a
        // SEC field gets the warning instead of an error.
        secili = SeciliVarmi(*sepet);
    } catch (const std::exception &) {
    }
    if (!secili) {
        MesajGoster(QStringLiteral("Gönderilecek Parça Yok "), platform::MessageKind::Warning,
                    platform::MessageButton::Ok, platform::MessageButton::Ok);
        return;
    }
    // The flag and the disabled button cover the whole dialog, send and reload, and both are reset
    // after HataYakala returns.
    m_siparisGonderiliyor = true;
    Button1->setEnabled(false);
    HataYakala([&] {
        TOturum &o = Oturum();
        std::unique_ptr<TONAYSIP> d(
            TONAYSIP::Ac(window(), &o.Baglanti(), lbluyarbakiye->text(), &o.Bilgi(), geneltoplaml->text()));
        if (d->exec() != QDialog::Accepted)
            return;
        // KN, kt, td and the note typed in the dialog are passed through unchanged. On success the
        // page reloads, which resets the caption and totals through DataSetChanged.
        if (SiparisGonder(d->KN, d->kt, d->aciklamagir->toPlainText(), d->td)) {
            bilgiVer("Siparişiniz Gönderildi !");
            SepetYenile();
        } else {
            MesajGoster(QStringLiteral("Sipariş Göndermede Hata"), platform::MessageKind::Error,
                        platform::MessageButton::Ok, platform::MessageButton::Ok);
        }
    });
    Button1->setEnabled(true);
    m_siparisGonderiliyor = false;
}
