/*
 * A read-only invoice detail dialog. It has a header group box of caption and value labels, a grid
 * built from FaturaKolonlari and bound to `fatura` through DataSource1, a row of total labels, and
 * close and Excel buttons. `alt` is never shown in the grid; it is only read for the totals. The
 * constructor only builds widgets. EnIyile reads whatever `fatura` and `alt` hold when it runs, so
 * it belongs after both datasets are loaded. Within EnIyile the steps run in order: best fit,
 * totals, header, size and place, and the decimal format last.
 */
#include "ayrinti_faturau.h"

#include "clientdataset.h"
#include "datasource.h"
#include "displayformat.h"
#include "excelkaydet.h"
#include "gridview.h"
#include "kolontanimi.h"
#include "sekmesayfasi.h"
#include "toplametiketleri.h"
#include "utils.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

using kolon::TKolonTanimi;

// Column table handed whole to kolon::KolonlariEkle. Each entry is a field name, a caption,
// whether the column starts visible, and whether the column chooser offers it. OEMNO and
// STOKHAR_MIKTAR must stay in the table, because the constructor looks their columns up to set
// footer summaries and dereferences the result directly.
const TKolonTanimi FaturaKolonlari[] = {
    // Shown at start.
    {"OEMNO", "Oem No", true, true, 1},
    {"STOKADI", "Açıklama", true, true, 1},
    {"FINISHKOD", "Finish Kod", true, true, 1},
    {"MARKA", "Marka", true, true, 1},
    {"MODEL", "Model", true, true, 1},
    {"ANAGRUP", "Ana Grup", true, true, 1},
    {"BIRIM", "Birim", true, true, 1},
    {"STOKHAR_MIKTAR", "Miktar", true, true, 1},
    {"STOKHAR_TLBIRIMFIYATI", "Birim Fiyat", true, true, 1},
    {"STOKHAR_TLTUTAR", "Tutar", true, true, 1},
    {"STOKHAR_INDIRIM1", "%İnd1", true, true, 1},
    {"STOKHAR_INDIRIM2", "%İnd2", true, true, 1},
    {"KDV", "Kdv", true, true, 1},
    {"STOKHAR_TOPLAMINDIRIM", "İndirim Tutarı", true, true, 1},
    {"STOKHAR_TOPLAMMASRAF", "Masraf Toplamı", true, true, 1},
    {"STOKHAR_NETTLBIRIMFIYATI", "Net Birim Fiyat", true, true, 1},
    {"STOKHAR_NETTLTUTAR", "Net Tutar", true, true, 1},
    // Hidden, offered in the chooser.
    {"OZELKOD", "Özel Kod", false, true, 1},
    {"BARKOD", "Barkod", false, true, 1},
    {"STOKHAR_HAREKETTARIHI", "Tarih", false, true, 1},
    {"STOKHAR_HAREKETTIPI2", "Türü", false, true, 1},
    {"EVRAKNO", "Evrak No", false, true, 1},
    {"STOKHAR_TLVERGI", "Vergi", false, true, 1},
    {"IRSALIYEEVRAKNO", "İrsaliye No", false, true, 1},
    {"STOKHAR_IRSTARIHI", "İrsaliye Tarihi", false, true, 1},
    {"SATIRACIKLMASI", "Açıklama", false, true, 1},
    {"STOKHAR_SAAT", "Saat", false, true, 1},
    {"STOKHAR_VADE", "Vade(Gün)", false, true, 1},
    {"SIPARISEVRAKNO", "Sipariş EvrakNo", false, true, 1},
    {"SIPARISTARIHI", "Sipariş Tarihi", false, true, 1},
    {"IRSALIYETIP2", "İrsaliye Tipi", false, true, 1},
    // Internal.
    {"STOKHAR_INDIRIM3", "%İnd3", false, false, 1},
    {"STOKHAR_INDIRIM4", "%İnd4", false, false, 1},
    {"STOKHAR_INDIRIM5", "%İnd5", false, false, 1},
    {"STOKHAR_INDIRIM6", "%İnd6", false, false, 1},
    {"STOKHAR_INDIRIM7", "%İnd7", false, false, 1},
    {"STOKHAR_INDIRIM8", "%İnd8", false, false, 1},
    {"STOKHAR_DOVIZBIRIMFIYATI", nullptr, false, false, 1},
    {"STOKHAR_DOVIZVERGI", nullptr, false, false, 1},
    {"STOKHAR_DOVIZTUTAR", nullptr, false, false, 1},
    {"STOKHAR_PARTI", nullptr, false, false, 1},
    {"STOKHAR_BEDEN", nullptr, false, false, 1},
    {"STOKHAR_RENK", nullptr, false, false, 1},
    {"STOKHAR_MASRAF1", nullptr, false, false, 1},
    {"STOKHAR_MASRAF2", nullptr, false, false, 1},
    {"STOKHAR_DOVIZTOPLAMINDIRIM", nullptr, false, false, 1},
    {"STOKHAR_DOVIZTOPLAMMASRAF", nullptr, false, false, 1},
    {"STOKHAR_NETDOVIZBIRIMFIYATI", nullptr, false, false, 1},
    {"STOKHAR_NETDOVIZTUTAR", nullptr, false, false, 1},
    {"STOKHAR_KURTL", nullptr, false, false, 1},
    {"SIPARISTIPI", nullptr, false, false, 1},
    {"IRSALIYETIPINO", nullptr, false, false, 1},
    {"STOKCARIKOD", nullptr, false, false, 1},
    {"SUBE_NO", nullptr, false, false, 1},
    {"STOKHAR_CARINO", nullptr, false, false, 1},
    {"KUR_KURSIMGE", nullptr, false, false, 1},
    {"SATICIADI", "Satıcısı", false, false, 1},
    {"URETICIKODU", nullptr, false, false, 1},
    {"DPKOD", nullptr, false, false, 1},
    {"ENADI", nullptr, false, false, 1},
    {"PKOD", nullptr, false, false, 1},
    {"BELGENO", nullptr, false, false, 1},
    {"IDNO", nullptr, false, false, 1},
};

} // namespace

Tayrinti_fatura::Tayrinti_fatura(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tayrinti_fatura"));
    setWindowTitle(QStringLiteral("Evrak Ayrıntısı"));
    // With delete-on-close off, close() only hides the dialog, so the object and its datasets stay
    // alive for whoever holds the pointer.
    setAttribute(Qt::WA_DeleteOnClose, false);

    // Both datasets are parented to the dialog and die with it. Only `fatura` gets a data source,
    // so only its rows reach the grid.
    fatura = new TClientDataSet(this);
    fatura->setObjectName(QStringLiteral("fatura"));
    alt = new TClientDataSet(this);
    alt->setObjectName(QStringLiteral("alt"));
    DataSource1 = new TDataSource(fatura, this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));

    auto *ana = new QVBoxLayout(this);

    GroupBox1 = new QGroupBox(QStringLiteral("Evrak Bilgileri"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *ust = new QHBoxLayout(GroupBox1);
    // Adds a caption label and then a value label with a 16 pixel gap after it. The value label
    // gets the given object name and is written into the member through the reference, so EnIyile
    // can fill it later.
    const auto baslikli = [&](const QString &baslik, QLabel *&deger, const char *ad) {
        ust->addWidget(DuzEtiket(GroupBox1, nullptr, baslik));
        deger = DuzEtiket(GroupBox1, ad);
        ust->addWidget(deger);
        ust->addSpacing(16);
    };
    baslikli(QStringLiteral("Evrak Cinsi:"), _evrakcinsi, "_evrakcinsi");
    baslikli(QStringLiteral("Temsilci:"), _saticiadi, "_saticiadi");
    baslikli(QStringLiteral("Tarih:"), _tarih, "_tarih");
    baslikli(QStringLiteral("Evrak No:"), _evrakno, "_evrakno");
    baslikli(QStringLiteral("Vade (Gün):"), _vadegun, "_vadegun");
    ust->addStretch(1);
    ana->addWidget(GroupBox1);

    // The view pointer cxGridDBTableView1 is filled through the last argument, so everything below
    // that uses `v` depends on this call coming first.
    cxGrid2 = IzgaraOlustur(this, QStringLiteral("cxGrid2"), QStringLiteral("cxGridDBTableView1"), nullptr,
                            cxGridDBTableView1);
    ana->addWidget(cxGrid2, 1);

    TGridView &v = *cxGridDBTableView1;
    // Column creation and every view setting sit between BeginUpdate and EndUpdate, so the view
    // does not relayout after each one.
    v.BeginUpdate();
    kolon::KolonlariEkle(v, FaturaKolonlari, std::size(FaturaKolonlari));
    v.SetReadOnly(true);
    v.SetColumnAutoWidth(true);
    v.SetIncrementalSearch(true);
    v.SetPullFocusing(true);
    v.SetQuickCustomization(true);
    v.SetHeaderFilter(true);
    v.SetHeaderHeight(40);
    v.SetDataRowHeight(40);
    v.SetFooterVisible(true);
    // Both lookups find columns created by KolonlariEkle just above. The footer shows the number
    // of lines under OEMNO and the summed quantity under STOKHAR_MIKTAR.
    v.ColumnByFieldName(QStringLiteral("OEMNO"))->SetFooterSummary(TSummaryKind::Count);
    v.ColumnByFieldName(QStringLiteral("STOKHAR_MIKTAR"))->SetFooterSummary(TSummaryKind::Sum);
    v.SetDataSource(DataSource1);
    v.EndUpdate();

    auto *alt_ = new QHBoxLayout;
    // ToplamEtiketleriKur creates the five total labels into these members and returns their form
    // layout. EnIyile later writes the server's totals into them.
    QFormLayout *toplamlar = ToplamEtiketleriKur(this, aratoplaml, indiriml, nettutarl, vergil, geneltoplaml);

    auto *dugmeler = new QVBoxLayout;
    Button1 = new QPushButton(QStringLiteral("Kapat"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Excel Kaydet"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    dugmeler->addWidget(Button2);
    dugmeler->addWidget(Button1);
    dugmeler->addStretch(1);
    alt_->addLayout(dugmeler);
    alt_->addStretch(1);
    alt_->addLayout(toplamlar);
    ana->addLayout(alt_);

    // Built once here because Button2Click dereferences SaveDialog1 without a check.
    SaveDialog1 = ExcelDialoguKur(this);
    connect(Button1, &QPushButton::clicked, this, &Tayrinti_fatura::KapatClick);
    connect(Button2, &QPushButton::clicked, this, &Tayrinti_fatura::Button2Click);
}

void Tayrinti_fatura::EnIyile()
{
    // Fits the column widths to the rows loaded at this moment. Rows loaded later are not refitted
    // until EnIyile runs again.
    cxGridDBTableView1->ApplyBestFit();

    // The totals are the server's; a missing totals row or column shows 0,00.
    const auto toplam = [&](const char *alan) {
        // Reads the named field at record 0 of `alt`. An inactive or empty `alt`, or a field that
        // is not there, gives 0.0, which FormatMoney turns into the zero amount.
        const TField *f = alt->Active() && !alt->IsEmpty() ? alt->FindField(QString::fromLatin1(alan)) : nullptr;
        if (f)
            alt->First();
        return platform::FormatMoney(f ? f->AsFloatAt(0) : 0.0);
    };
    // Label to field mapping: aratoplaml gets TOPLAM, indiriml gets TOPLAMINDIRIM, nettutarl gets
    // MATRAH, geneltoplaml gets KDVDAHIL, and vergil gets KDVTUTAR.
    aratoplaml->setText(toplam("TOPLAM"));
    indiriml->setText(toplam("TOPLAMINDIRIM"));
    nettutarl->setText(toplam("MATRAH"));
    geneltoplaml->setText(toplam("KDVDAHIL"));
    vergil->setText(toplam("KDVTUTAR"));

    // The header before the money format, so it shows the fields' plain display text.
    const auto baslik = [&](const char *alan) -> QString {
        // Every header label comes from the first line of `fatura`. An inactive or empty dataset,
        // or a missing field, leaves the label empty rather than stale.
        if (!fatura->Active() || fatura->IsEmpty())
            return {};
        const TField *f = fatura->FindField(QString::fromLatin1(alan));
        return f ? f->DisplayTextAt(0) : QString();
    };
    _tarih->setText(baslik("STOKHAR_HAREKETTARIHI"));
    _evrakcinsi->setText(baslik("STOKHAR_HAREKETTIPI2"));
    _saticiadi->setText(baslik("SATICIADI"));
    _evrakno->setText(baslik("EVRAKNO"));
    _vadegun->setText(baslik("STOKHAR_VADE"));

    // The dialog uses the parent's screen, or the primary screen when there is no parent. With no
    // parent and a 1920x1080 screen, the size becomes 1840x930, x is 40, and y is 540 - 465 = 75.
    // The qMax floors keep each side at 200 or more on a very small screen.
    if (const QScreen *ekran = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen()) {
        const QRect alan = ekran->geometry();
        resize(qMax(200, alan.width() - 80), qMax(200, alan.height() - 150));
        const QWidget *sahip = parentWidget() ? parentWidget()->window() : nullptr;
        // With a parent, the dialog is centred vertically on the owner window's frame rather than
        // on the screen.
        const QPoint merkez = sahip ? sahip->frameGeometry().center() : alan.center();
        move(QPoint(40, merkez.y() - height() / 2));
    }

    // Runs last so that the header texts above were read before the money format changed how the
    // fields display.
    if (fatura->Active())
        OndalikBicimle(*fatura);
}

void Tayrinti_fatura::KapatClick()
{
    close();
}

void Tayrinti_fatura::Button2Click()
{
    // Exports the grid view through the save dialog made in the constructor.
    ExcelKaydet(this, *SaveDialog1, *cxGridDBTableView1);
}
