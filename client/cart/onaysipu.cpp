/*
 * Shows the order confirmation and collects delivery kind, cargo kind and cargo company. Ac
 * creates the dialog, sets the summary and warning, and loads both radio groups from the server.
 * Clicking a cargo kind loads its companies into the kargo dataset and the combo box, and choosing
 * a company shows its UYARI text. The kargo dataset links these handlers: the combo lists its ADI
 * values behind one blank entry, and both kargocomboChange and Button1Click find the record again
 * by the shown name. "Evet" writes td, kt and KN only when all three are chosen and then accepts;
 * "Hayır" rejects.
 */
#include "onaysipu.h"

#include "radiogroup.h"

#include "baglantiu.h"
#include "clientdataset.h"
#include "exception.h"
#include "proxim.h"
#include "sqlconnection.h"
#include "sunucucagrisi.h"
#include "table.h"
#include "utils.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

namespace {

void uyar(const char *metin)
{
    MesajGoster(QString::fromUtf8(metin), platform::MessageKind::Warning, platform::MessageButton::Ok,
                platform::MessageButton::Ok);
}

// Fills a radio group from a reader read by position: id, then text.
void doldur(TRadioGroup &grup, const wire::Table &okuyucu)
{
    grup.Clear();
    if (okuyucu.columnCount() < 2)
        return;
    for (int r = 0; r < okuyucu.rowCount(); ++r)
        grup.AddItem(okuyucu.value(r, 1).toString(), okuyucu.value(r, 0).toInt());
}

} // namespace

// ------------------------------------------------------------------ dialog

TONAYSIP::TONAYSIP(QWidget *AOwner)
    : QDialog(AOwner, Qt::Tool)
{
    setObjectName(QStringLiteral("ONAYSIP"));
    setWindowTitle(QStringLiteral("Sipariş Onay"));
    setFixedSize(894, 526);
    setModal(true);

    kargo = new TClientDataSet(this);
    kargo->setObjectName(QStringLiteral("kargo"));

    teslimbox = new TRadioGroup(QStringLiteral("Teslim Durumu"), this);
    teslimbox->setObjectName(QStringLiteral("teslimbox"));
    boxkargo = new TRadioGroup(QStringLiteral("Kargo Türleri"), this);
    boxkargo->setObjectName(QStringLiteral("boxkargo"));

    kargokutusu = new QGroupBox(QStringLiteral("Kargo"), this);
    kargokutusu->setObjectName(QStringLiteral("kargokutusu"));
    auto *kargoduzen = new QVBoxLayout(kargokutusu);
    kargocombo = new QComboBox(kargokutusu);
    kargocombo->setObjectName(QStringLiteral("kargocombo"));
    kargocombo->setEditable(false);
    uyarikargo = new QLabel(kargokutusu);
    uyarikargo->setObjectName(QStringLiteral("uyarikargo"));
    // Plain text, so a warning from the server is never read as markup.
    uyarikargo->setTextFormat(Qt::PlainText);
    uyarikargo->setWordWrap(true);
    kargoduzen->addWidget(kargocombo);
    kargoduzen->addWidget(uyarikargo, 1);

    mesajkutusu = new QGroupBox(QStringLiteral("Mesaj"), this);
    mesajkutusu->setObjectName(QStringLiteral("mesajkutusu"));
    auto *mesajduzen = new QVBoxLayout(mesajkutusu);
    aciklamagir = new QPlainTextEdit(mesajkutusu);
    aciklamagir->setObjectName(QStringLiteral("aciklamagir"));
    aciklamagir->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 225);"));
    mesajduzen->addWidget(aciklamagir);

    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setTextFormat(Qt::PlainText);
    // The captions are padded with blanks, so they line up only in a fixed-pitch font.
    QFont sabit(QStringLiteral("Courier New"));
    sabit.setStyleHint(QFont::Monospace);
    sabit.setPixelSize(14);
    sabit.setBold(true);
    Label2->setFont(sabit);
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setTextFormat(Qt::PlainText);
    Label3->setWordWrap(true);
    // Outside the look of the style: always red.
    Label3->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    Label1 = new QLabel(QStringLiteral("Yukarıda bilgileri verilen siparişi onaylıyor musunuz ?"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);

    Button1 = new QPushButton(QStringLiteral("Evet"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Hayır"), this);
    Button2->setObjectName(QStringLiteral("Button2"));

    auto *izgara = new QGridLayout(this);
    izgara->addWidget(teslimbox, 0, 0);
    izgara->addWidget(boxkargo, 0, 1);
    izgara->addWidget(kargokutusu, 0, 2);
    izgara->addWidget(mesajkutusu, 1, 0, 1, 2);
    izgara->addWidget(Label2, 1, 2);
    izgara->addWidget(Label3, 2, 0, 1, 3);
    izgara->addWidget(Label1, 3, 0, 1, 3);
    auto *dugmeler = new QHBoxLayout;
    dugmeler->addStretch(1);
    dugmeler->addWidget(Button1);
    dugmeler->addWidget(Button2);
    dugmeler->addStretch(1);
    izgara->addLayout(dugmeler, 4, 0, 1, 3);
    izgara->setRowStretch(0, 1);
    izgara->setRowStretch(1, 1);

    // activated fires only on a user's choice, so KargolarYukle calls kargocomboChange itself
    // after selecting an item from code. "Hayır" rejects with no checks.
    connect(boxkargo, &TRadioGroup::Click, this, &TONAYSIP::boxkargoClick);
    connect(kargocombo, &QComboBox::activated, this, &TONAYSIP::kargocomboChange);
    connect(Button1, &QPushButton::clicked, this, &TONAYSIP::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

TONAYSIP::~TONAYSIP() = default;

TONAYSIP *TONAYSIP::Ac(QWidget *AOwner, platform::TSQLConnection *_c, const QString &mesaj,
                       const TSonucBilgisi *_sbilgi, const QString &_toplam)
{
    // If a later step throws, the half-built dialog is deleted. The caller gets the pointer only
    // after every step succeeded.
    std::unique_ptr<TONAYSIP> d(new TONAYSIP(AOwner));
    d->sbilgi = _sbilgi;
    d->bagc = _c;
    d->toplam = _toplam;
    d->Label3->setText(mesaj);
    // _sbilgi is dereferenced here, so it must not be null.
    d->Label2->setText(OzetMetni(_sbilgi->ADI(), _sbilgi->CariAdi(), _toplam));
    d->TeslimKargoYukle();
    return d.release();
}

QString TONAYSIP::OzetMetni(const QString &kullanici, const QString &cari, const QString &tutar)
{
    // Captions are padded to one width ("Cari     : ") so the colons line up in the fixed-pitch
    // font set in the constructor.
    return QStringLiteral("Kullanıcı: ") + kullanici + QStringLiteral("\r\n") + QStringLiteral("Cari     : ") + cari
        + QStringLiteral("\r\n") + QStringLiteral("Tutar    : ") + tutar;
}

void TONAYSIP::TeslimKargoYukle()
{
    // One server call fills both groups. No cargo kind is preselected, so the company list stays
    // empty until a kind is clicked.
    KlondaSunucuCagrisi(*bagc, TBaglantiMesaji::Son, [this](TServerMethods1Client &proxy) {
        doldur(*teslimbox, proxy.TeslimVer());
        // The second kind is the usual one; with a single kind that one.
        teslimbox->SetItemIndex(1);
        doldur(*boxkargo, proxy.KargoVer());
    });
}

void TONAYSIP::boxkargoClick()
{
    // Clears the previous company's warning before the new list is loaded.
    uyarikargo->clear();
    const int i = boxkargo->ItemIndex();
    if (i < 0)
        return;
    HataYakala([&] { KargolarYukle(boxkargo->ItemId(i)); });
}

void TONAYSIP::KargolarYukle(int gn)
{
    // The answer is copied into kargo inside the call. An answer with no columns throws there, so
    // kargo is not replaced. If the call reports failure, the combo keeps its old items.
    const bool acildi = SunucuCagrisi(*bagc, TBaglantiMesaji::Son, [this, gn](TServerMethods1Client &proxy) {
        const wire::Table okuyucu = proxy.KargolarVer(gn);
        // A null answer: no list at all, not an empty one.
        if (okuyucu.columnCount() == 0)
            throw platform::Exception(QStringLiteral("Sunucu kargo firmalarını göndermedi."));
        kargo->CopyFromReader(okuyucu);
    });
    if (!acildi)
        return;
    kargocombo->clear();
    // Index 0 is a blank entry meaning no choice, which Button1Click refuses. The combo rows after
    // it follow kargo's record order.
    kargocombo->addItem(QStringLiteral(" "));
    if (const TField *adi = kargo->FindField(QStringLiteral("ADI"))) {
        for (int r = 0; r < kargo->RecordCount(); ++r)
            kargocombo->addItem(adi->AsStringAt(r));
    }
    // Exactly one company: it is selected at once and its warning is shown.
    if (kargocombo->count() == 2) {
        kargocombo->setCurrentIndex(1);
        kargocomboChange();
    }
}

void TONAYSIP::kargocomboChange()
{
    QString uyari;
    try {
        // The company is found by the shown name. The blank entry, an inactive dataset or any
        // std::exception leaves the warning empty.
        if (kargo->Active() && kargo->Locate(QStringLiteral("ADI"), kargocombo->currentText()))
            uyari = kargo->FieldByName(QStringLiteral("UYARI"))->AsString();
    } catch (const std::exception &) {
        uyari.clear();
    }
    uyarikargo->setText(uyari);
}

void TONAYSIP::Button1Click()
{
    // A second press while the dialog is closing does nothing.
    if (result() == QDialog::Accepted)
        return;
    // The choices are checked in order: delivery kind, cargo kind, then company. Each failure
    // warns and returns with td, kt and KN unchanged.
    if (teslimbox->ItemIndex() < 0) {
        uyar("Lütfen Teslim Durumu Seçiniz !");
        return;
    }
    if (boxkargo->ItemIndex() < 0) {
        uyar("Lütfen Kargo Türünü Seçiniz !");
        return;
    }
    // A company list without its columns is no company.
    const TField *firmaNo = kargo->Active() ? kargo->FindField(QStringLiteral("SIRANO")) : nullptr;
    // Index 0 is the blank entry. The chosen name must still be found in kargo, and SIRANO and ADI
    // must both exist.
    if (kargocombo->currentIndex() > 0 && firmaNo && kargo->FindField(QStringLiteral("ADI"))
        && kargo->Locate(QStringLiteral("ADI"), kargocombo->currentText())) {
        KN = firmaNo->AsInteger();
        td = teslimbox->ItemId(teslimbox->ItemIndex());
        kt = boxkargo->ItemId(boxkargo->ItemIndex());
        // The button is disabled before accept so nothing more can be started from it while the
        // dialog closes.
        Button1->setEnabled(false);
        accept();
        return;
    }
    // Reached for the blank entry, a missing column or an unknown name. Focus moves to the combo
    // so the user can pick a company.
    uyar("Lütfen Kargo  Seçiniz !");
    kargocombo->setFocus();
}
