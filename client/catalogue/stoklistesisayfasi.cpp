/*
 * The stock list page builds its dataset, grid, columns and popup menu in the constructor, then
 * runs catalogue searches typed into the main window's search box. A search disables the box,
 * clears the grid filter and hands a load description to SekmeYukle. Its callback,
 * StokListesiGeldi, writes the caption and enables the box again. The box's enabled state is
 * therefore the shared "no search running" flag that the clear button, the search button and the
 * resize handler all check. Menu items reach the main window through IAnaPencere, the stock
 * movements load through PencereYukle while the grid is held, and multi-line pastes go to the
 * quick order.
 */
#include "stoklistesisayfasi.h"

#include "baglantiu.h"
#include "clientdataset.h"
#include "datasource.h"
#include "gifresim.h"
#include "gridview.h"
#include "oturum.h"
#include "proxim.h"
#include "stoklistesi.h"
#include "table.h"
#include "utils.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

namespace {

// The page name is passed to the base page and to SekmeyeGec, which finds a tab by its objectName.
const char *const SayfaAdi = "sstoklistesi";

// A paste of several lines into the search box is a list of codes, not a search: it goes
// to the quick order instead of into the box.
class TListeYapistirma : public QObject {
public:
    // The filter is parented to the box and installed on it, so it lives exactly as long as the
    // box does.
    TListeYapistirma(QLineEdit *kutu, IAnaPencere &ana) : QObject(kutu), m_ana(ana) { kutu->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Only the paste shortcut is intercepted, and every other event goes on to the box. A
        // paste from the context menu is not a key press, so it is never caught here.
        if (event->type() != QEvent::KeyPress || !static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste))
            return false;
        const QString metin = QGuiApplication::clipboard()->text();
        // The trimmed copy is used only for the test. A single code with a trailing line break,
        // such as "ABC\n", pastes normally, while the untrimmed text is what the quick order
        // receives.
        const QString icerik = metin.trimmed();
        if (!icerik.contains(QLatin1Char('\n')) && !icerik.contains(QLatin1Char('\r')))
            return false;
        m_ana.HizliSiparisAc(metin);
        // Returning true consumes the key press, so the box never receives the pasted text.
        return true;
    }

private:
    IAnaPencere &m_ana;
};

} // namespace

TStokListesiSayfasi::TStokListesiSayfasi(IAnaPencere &ana, QLineEdit *araedit_, TGifResim *gifstokara_,
                                         const TGridStyles &stiller, QWidget *parent)
    : TSekmeSayfasi(ana, QString::fromLatin1(SayfaAdi), parent), araedit(araedit_), gifstokara(gifstokara_)
{
    // The dataset, the data source and the menu are children of the page, so the page owns them.
    stok = new TClientDataSet(this);
    stok->setObjectName(QStringLiteral("stok"));
    DataSource1 = new TDataSource(stok, this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    popstok = new QMenu(this);
    popstok->setObjectName(QStringLiteral("popstok"));

    cxGrid1 =
        IzgaraEkle(QStringLiteral("cxGrid1"), QStringLiteral("cxGrid1DBTableView1"), DataSource1, cxGrid1DBTableView1);
    stoklistesi::KolonlariKur(*cxGrid1DBTableView1, stiller);
    cxGrid1DBTableView1->SetPopupMenu(popstok);
    // The columns must exist with their designed visibility before this call, because Kaydet
    // records each column's current state so that MusteriTipineGoreAyarla can restore it later.
    m_rolKolonlari.Kaydet(*cxGrid1DBTableView1,
                          {"DURUM", "KALAN", "ALINANSIPARIS", "VERILENSIPARIS", "KAMPFIYAT", "K"});
    const stoklistesi::TStokMenusu menu = stoklistesi::MenuyuKur(*popstok);
    S2 = menu.S2;
    B1 = menu.B1;
    S3 = menu.S3;
    StokHareketleri1 = menu.StokHareketleri1;
    connect(S2, &QAction::triggered, this, &TStokListesiSayfasi::S2Click);
    connect(S3, &QAction::triggered, this, &TStokListesiSayfasi::S3Click);
    connect(B1, &QAction::triggered, this, &TStokListesiSayfasi::B1Click);
    connect(StokHareketleri1, &QAction::triggered, this, &TStokListesiSayfasi::StokHareketleri1Click);
    connect(cxGrid1DBTableView1, &TGridView::DblClick, this, &TStokListesiSayfasi::cxGrid1DBTableView1DblClick);
    connect(cxGrid1DBTableView1, &TGridView::Resized, this, &TStokListesiSayfasi::cxGrid1Resize);

    // Typed keys reach araeditKeyPress, where they are translated and where Enter starts a search.
    new stoklistesi::TTusYakalayici(araedit, [this](QChar &key) { araeditKeyPress(key); });
    new TListeYapistirma(araedit, ana);
}

void TStokListesiSayfasi::MusteriTipineGoreAyarla(int musteriTipi)
{
    // Customer types 1 and 2 see the quantity and order columns, and only type 4 loses the
    // campaign columns. For example, type 3 shows KAMPFIYAT and K but hides KALAN.
    const bool staff = musteriTipi == 1 || musteriTipi == 2;
    for (const char *alan : {"KALAN", "ALINANSIPARIS", "VERILENSIPARIS"})
        m_rolKolonlari.Goster(*cxGrid1DBTableView1, alan, staff);
    for (const char *alan : {"KAMPFIYAT", "K"})
        m_rolKolonlari.Goster(*cxGrid1DBTableView1, alan, musteriTipi != 4);
}

void TStokListesiSayfasi::araeditKeyPress(QChar &Key)
{
    // The Turkish-to-Latin mapping applies to every typed key. Enter is then cleared so that the
    // box never receives it, and the key starts the search instead.
    Key = stoklistesi::TurkceHarfCevir(Key);
    if (Key != u'\r')
        return;
    Key = QChar();
    StokAra();
}

// The button behaves like pressing Enter in the box and follows the same path. It is ignored while
// a search is running.
void TStokListesiSayfasi::SpeedButton2Click()
{
    if (!araedit->isEnabled())
        return;
    QChar enter(u'\r');
    araeditKeyPress(enter);
}

void TStokListesiSayfasi::StokAra()
{
    // One search at a time: the disabled box is the running search.
    if (!araedit->isEnabled())
        return;
    // The result of SekmeyeGec is not checked. When the user's role hides the tab, the search
    // still runs and no tab changes.
    Ana().SekmeyeGec(QString::fromLatin1(SayfaAdi));
    araedit->setEnabled(false);
    // The previous header filter is cleared so it cannot hide rows of the new result.
    cxGrid1DBTableView1->ClearFilter();
    // The text as it stands when the search starts; the box stays disabled until the end.
    const QString kod = araedit->text();
    TSekmeYukleme y;
    y.View = cxGrid1DBTableView1;
    y.Source = DataSource1;
    y.DataSet = stok;
    y.Animasyon = gifstokara;
    // The text is captured by value, so typing later cannot change the request already sent.
    y.Cagri = [kod](TServerMethods1Client &proxy, std::unique_ptr<TSonucBilgisi> bilgi) {
        return proxy.StokAraGetirQuelpa(kod, std::move(bilgi));
    };
    // This callback is the only place where the box is enabled again, which ends the running
    // search.
    y.Baslik = [this](const TClientDataSet &veri, bool hata) { StokListesiGeldi(veri, hata); };
    SekmeYukle(y);
}

void TStokListesiSayfasi::StokListesiGeldi(const TClientDataSet &veri, bool hata)
{
    // Runs while the view is still detached, before the failure message.
    if (hata) {
        // A dataset that was never opened has nothing to empty. Emptying it on failure stops old
        // rows from staying under the plain caption.
        if (stok->Active())
            stok->EmptyDataSet();
        BaslikYaz(QStringLiteral("Stok Listesi"));
    } else {
        // The caption includes the number of records received.
        BaslikYaz(SayiliBaslik(veri.RecordCount(), QStringLiteral("Stok Listesi")));
    }
    araedit->setEnabled(true);
    aramaKutusunaDon();
}

void TStokListesiSayfasi::aramaKutusunaDon()
{
    // Selecting the whole text lets the next typed query replace the previous one.
    araedit->selectAll();
    araedit->setFocus();
}

// This clears the list, the filter and the box, and does nothing while a search is running.
void TStokListesiSayfasi::SpeedButton1Click()
{
    if (!araedit->isEnabled())
        return;
    if (stok->Active()) {
        stok->EmptyDataSet();
        BaslikYaz(QStringLiteral("Stok Listesi"));
    }
    Ana().SekmeyeGec(QString::fromLatin1(SayfaAdi));
    cxGrid1DBTableView1->ClearFilter();
    araedit->clear();
    aramaKutusunaDon();
}

void TStokListesiSayfasi::cxGrid1Resize()
{
    // Never during a search: the view is detached and held in an update.
    if (araedit->isEnabled())
        StokKolonlariYay();
}

void TStokListesiSayfasi::StokKolonlariYay()
{
    // The window width decides the layout, and the grid width sets the column widths.
    stoklistesi::KolonlariYay(*cxGrid1DBTableView1, window()->width(), cxGrid1->width());
}

void TStokListesiSayfasi::cxGrid1DBTableView1DblClick()
{
    // "Sepete Ekle" uses the same path, opening the item's cart line if there is one, otherwise a
    // new line.
    Ana().StokAyrintisiAc(*cxGrid1DBTableView1, *stok, TAyrintiListesi::Stok);
}

void TStokListesiSayfasi::S2Click()
{
    cxGrid1DBTableView1DblClick();
}

void TStokListesiSayfasi::S3Click()
{
    const int kayit = cxGrid1DBTableView1->FocusedRecordIndex();
    const TField *stokno = stok->Active() ? stok->FindField(QStringLiteral("STOK_STOKNO")) : nullptr;
    // The call returns without action when there is no focused row (index -1), the index is past
    // the records, or the dataset is closed or has no STOK_STOKNO field.
    if (kayit < 0 || kayit >= stok->RecordCount() || !stokno)
        return;
    Ana().SiparisHareketleriGoster(int(stokno->AsLargeIntAt(kayit)));
}

void TStokListesiSayfasi::B1Click()
{
    Ana().BakiyeSiparisleriGoster();
}

void TStokListesiSayfasi::StokHareketleri1Click()
{
    StokHareketleriGoster();
}

void TStokListesiSayfasi::StokHareketleriGoster()
{
    // One window at a time: the grid is held while the movements load, and a second
    // request meanwhile does nothing.
    if (!cxGrid1->isEnabled())
        return;
    const int kayit = cxGrid1DBTableView1->FocusedRecordIndex();
    const TField *alan = kayit >= 0 ? stok->FindField(QStringLiteral("STOK_STOKNO")) : nullptr;
    if (!alan)
        return;
    const auto stokno = qint32(alan->AsLargeIntAt(kayit));
    // The table is shared because Cagri fills it and Goster later reads it; shared ownership keeps
    // it alive between the two callbacks.
    auto paket = std::make_shared<wire::Table>();
    TPencereYukleme y;
    // The account as it stands when the call starts: the desk may have switched it.
    y.Cagri = [paket, stokno](TServerMethods1Client &proxy, const TSonucBilgisi &bilgi) {
        *paket = proxy.StokHareketVer(bilgi.CARINO(), stokno);
    };
    // The movements window opens only when the connection succeeded, and the table is moved into
    // it.
    y.Goster = [this, paket](bool baglandi) {
        if (baglandi)
            Ana().StokHareketleriAc(std::move(*paket));
    };
    y.Grid = cxGrid1;
    y.Acilis = TBaglantiMesaji::Yok;
    y.GenelHata = true;
    PencereYukle(y, this, Oturum());
}
