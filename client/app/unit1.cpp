#include "unit1.h"

#include "acilisreklamu.h"
#include "baglantiu.h"
#include "bakiyelersayfasi.h"
#include "bakiyesiparisleru.h"
#include "beklesinu.h"
#include "buildconfig.h"
#include "cariekstresayfasi.h"
#include "clientdataset.h"
#include "datasource.h"
#include "dialogs.h"
#include "duyurularsayfasi.h"
#include "excelkaydet.h"
#include "gifresim.h"
#include "hareket_stoku.h"
#include "hizlisiparis.h"
#include "iceriksekmeleri.h"
#include "kampanyalisayfasi.h"
#include "kullanicikayitu.h"
#include "mailformu.h"
#include "oncekisiparislersayfasi.h"
#include "oturum.h"
#include "proxim.h"
#include "raporformu.h"
#include "reklamalanlari.h"
#include "sanalpossayfasi.h"
#include "seccariu.h"
#include "sekmesayfalari.h"
#include "sepetsayfasi.h"
#include "shell.h"
#include "sqlconnection.h"
#include "stoklistesisayfasi.h"
#include "sunucucagrisi.h"
#include "utils.h"
#include "yenistoklarsayfasi.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The tab counts of the record's account (background, on the clone); none when they cannot
// be read, which leaves the captions as they were.
QList<TBalonBasliklari> balonlariAl(platform::TSQLConnection &klon, const TSonucBilgisi &bilgi)
{
    QList<TBalonBasliklari> balonlar;
    try {
        SunucuCagrisi(klon, TBaglantiMesaji::Son, [&](TServerMethods1Client &proxy) {
            auto kopya = std::make_unique<TSonucBilgisi>();
            kopya->Kopyala(bilgi);
            balonlar = BalonSatirlari(proxy.BalonGetir(std::move(kopya)));
        });
    } catch (const std::exception &e) {
        qWarning("tab counts failed: %s", e.what());
    }
    return balonlar;
}

} // namespace

// The pictures and the look are compiled into this library; make sure they are linked in.
static void assetsBagla()
{
    Q_INIT_RESOURCE(assets);
}

TForm1::TForm1(std::unique_ptr<TOturum> oturum, QWidget *parent) : QMainWindow(parent), FOturum(std::move(oturum))
{
    assetsBagla();
    setObjectName(QStringLiteral("Form1"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(13);
    font.setBold(true);
    setFont(font);
    sbilgi = &FOturum->Bilgi();
    bagc = &FOturum->Baglanti();

    buildStyles();

    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    setCentralWidget(central);
    buildHeader(central);
    buildSearchBar(central);
    buildAdvertising(central);
    buildPages(central);
    buildLegend(central);
    column->addWidget(Panel1);
    column->addWidget(Panel2);
    column->addWidget(RxGIFAnimator2);
    column->addWidget(sPageControl1, 1);
    column->addWidget(Panel3);
    column->addWidget(Panel5);

    // Laid out for 1634 x 725; restored it sits centred on the screen.
    QSize size(1634, 725);
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        size = size.boundedTo(area.size());
        setGeometry(QRect(area.center() - QPoint(size.width() / 2, size.height() / 2), size));
    }
    setWindowState(Qt::WindowMaximized);
    araedit->setFocus();
    connect(musteritus, &QPushButton::clicked, this, &TForm1::CariSec);
    platform::SetApplicationMainForm(this);

    FormCreate();
}

TForm1::~TForm1() = default;

// ------------------------------------------------------------------ layout

void TForm1::buildPages(QWidget *parent)
{
    sPageControl1 = new QTabWidget(parent);
    sPageControl1->setObjectName(QStringLiteral("sPageControl1"));
    sPageControl1->setIconSize(QSize(24, 24));
    sPageControl1->setDocumentMode(false);

    // The stock list shows first and is built with the window; the others take their
    // tabs' places when first needed, or one per event-loop turn from now on.
    m_sekmeler = new TSekmeSayfalari(*sPageControl1, [this](TSekmeSayfasi &sayfa) {
        if (m_musteriTipi >= 0)
            sayfa.MusteriTipineGoreAyarla(m_musteriTipi);
    });
    const TGridStyles stiller = listeStilleri();
    const struct {
        const char *ad;
        const char *caption;
        const char *icon;
        TSekmeSayfalari::TKurucu kur;
    } sekmeler[] = {
        {"sstoklistesi", "Stok Listesi", "sekme_stok",
         [=, this](QWidget *alan) {
             return sstoklistesi = new TStokListesiSayfasi(*this, araedit, gifstokara, stiller, alan);
         }},
        {"ssepet", "Sepet", "sekme_sepet",
         [this](QWidget *alan) { return ssepet = new TSepetSayfasi(*this, gifsepet, alan); }},
        {"sonceki", "Önceki Siparişler", "sekme_onceki",
         [this](QWidget *alan) { return sonceki = new TOncekiSiparislerSayfasi(*this, gifoncekiler, alan); }},
        {"sccariekstre", "Cari Ekstre", "sekme_ekstre",
         [this](QWidget *alan) { return sccariekstre = new TCariEkstreSayfasi(*this, gifekstre, alan); }},
        {"syeniler", "Yeni Stoklar", "sekme_yeni",
         [=, this](QWidget *alan) { return syeniler = new TYeniStoklarSayfasi(*this, gifyeniler, stiller, alan); }},
        {"skampanyali", "Kampanyalı Stoklar", "sekme_kampanya",
         [=, this](QWidget *alan) {
             return skampanyali = new TKampanyaliSayfasi(*this, gifkampanyali, stiller, alan);
         }},
        {"sTabSheetduyuru", "Duyurular", "sekme_duyuru",
         [this](QWidget *alan) { return sTabSheetduyuru = new TDuyurularSayfasi(*this, gifduyuru, alan); }},
        {"sTabbakiyeler", "Bakiyeler", "sekme_bakiye",
         [this](QWidget *alan) { return sTabbakiyeler = new TBakiyelerSayfasi(*this, alan); }},
        {"ss", "Sanal Pos", "sekme_sanalpos", [this](QWidget *alan) { return ss = new TSanalPosSayfasi(*this, alan); }},
    };
    for (const auto &s : sekmeler)
        m_sekmeler->Ekle(QLatin1String(s.ad), QIcon(QStringLiteral(":/korvel/%1.png").arg(QLatin1String(s.icon))),
                         QString::fromUtf8(s.caption), s.kur);
    m_sekmeler->Kur(QStringLiteral("sstoklistesi"));
    m_sekmeler->SiraylaKur();

    connect(SpeedButton2, &QToolButton::clicked, sstoklistesi, &TStokListesiSayfasi::SpeedButton2Click);
    connect(SpeedButton1, &QToolButton::clicked, sstoklistesi, &TStokListesiSayfasi::SpeedButton1Click);

    sPageControl1->setCurrentWidget(sstoklistesi);
    m_previousPage = sstoklistesi;
    connect(sPageControl1, &QTabWidget::currentChanged, this, &TForm1::sPageControl1Change);
}

void TForm1::FormCreate()
{
    _acilisadet = 0;
    setWindowTitle(QStringLiteral("Korvel Oto Yedek Parça B2B Programı"));
    platform::SetApplicationTitle(QStringLiteral("Korvel Oto Yedek Parça B2B"));
    platform::SetMessageDialogFontSize(15);
    WebSitesi1->setText(QString::fromUtf8(buildconfig::WebSiteHost));
    MusteriTipineGoreAyarla(sbilgi->MusteriTipi());
    AcilisSirasi();
}

void TForm1::MusteriTipineGoreAyarla(int musteriTipi)
{
    // Every switched item is set from the kind, starting from the window's initial state,
    // so the result does not depend on an earlier call.
    const bool staff = musteriTipi == 1 || musteriTipi == 2;
    musteritus->setVisible(staff);
    R1->setVisible(staff);
    sPageControl1->setTabVisible(m_sekmeler->Sira(QStringLiteral("skampanyali")), musteriTipi != 4);
    // Pages built later follow the kind as they are built.
    m_musteriTipi = musteriTipi;
    for (TSekmeSayfasi *sayfa : m_sekmeler->Sayfalar())
        sayfa->MusteriTipineGoreAyarla(musteriTipi);
}

void TForm1::AcilisSirasi()
{
    // The header first; then in the background, one after the other and each over its own
    // clone: the scrolling text and the two banners, each shown as soon as it has ended,
    // then the counts.
    AnaBilgiAl();
    AdimlariCalistir(reklamAlanlari->AcilisAdimlari(*FOturum), [this] { AcilisSayilariAl(); });
}

void TForm1::AcilisSayilariAl()
{
    // The advertisement count and the tab counts, one after the other, each over its own
    // clone. The counts reach the captions together once both have answered; the
    // announcement count of the balloon row is the one that stays. The sequence ends here.
    struct TSonuclar {
        qint32 reklamAdet = 0;
        bool reklamOkundu = false;
        QList<TBalonBasliklari> balonlar;
    };
    auto sonuc = std::make_shared<TSonuclar>();
    std::shared_ptr<platform::TSQLConnection> klon1 = FOturum->BaglantiKlonu();
    std::shared_ptr<platform::TSQLConnection> klon2 = FOturum->BaglantiKlonu();
    std::shared_ptr<TSonucBilgisi> bilgi = FOturum->BilgiKopyasi();
    Async([sonuc, klon1, klon2, bilgi]() mutable {
        try {
            SunucuCagrisi(*klon1, TBaglantiMesaji::Son, [&](TServerMethods1Client &proxy) {
                sonuc->reklamAdet = proxy.AcilisReklamAdet();
                sonuc->reklamOkundu = true;
            });
        } catch (const std::exception &e) {
            qWarning("advertisement count failed: %s", e.what());
        }
        sonuc->balonlar = balonlariAl(*klon2, *bilgi);
    })->Await(this, [this, sonuc] {
        // Whatever follows the sequence may reach any page: the last ones not built yet
        // (normally none by now) are built here.
        m_sekmeler->HepsiniKur();
        _acilisadet = sonuc->reklamAdet;
        if (sonuc->reklamOkundu)
            BaslikYaz("sTabSheetduyuru", SayiliBaslik(sonuc->reklamAdet, QStringLiteral("Duyurular")));
        BalonlariYaz(sonuc->balonlar);
        m_acilisSirasiBitti = true;
        AcilisReklamGoster();
    });
}

void TForm1::BalonYaz()
{
    auto balonlar = std::make_shared<QList<TBalonBasliklari>>();
    std::shared_ptr<platform::TSQLConnection> klon = FOturum->BaglantiKlonu();
    std::shared_ptr<TSonucBilgisi> bilgi = FOturum->BilgiKopyasi();
    Async([balonlar, klon, bilgi] { *balonlar = balonlariAl(*klon, *bilgi); })->Await(this, [this, balonlar] {
        BalonlariYaz(*balonlar);
    });
}

void TForm1::BalonlariYaz(const QList<TBalonBasliklari> &balonlar)
{
    for (const TBalonBasliklari &b : balonlar) {
        BaslikYaz("ssepet", b.Sepet);
        BaslikYaz("syeniler", b.YeniStoklar);
        BaslikYaz("skampanyali", b.Kampanyali);
        BaslikYaz("sTabSheetduyuru", b.Duyurular);
        BaslikYaz("sTabbakiyeler", b.Bakiyeler);
    }
}

void TForm1::AdimlariCalistir(QList<TAcilisAdimi> adimlar, std::function<void()> son)
{
    if (adimlar.isEmpty()) {
        son();
        return;
    }
    const TAcilisAdimi adim = adimlar.takeFirst();
    auto arayuzYarisi = std::make_shared<std::function<void()>>();
    Async([adim, arayuzYarisi] {
        *arayuzYarisi = adim();
    })->Await(this, [this, arayuzYarisi, adimlar = std::move(adimlar), son = std::move(son)]() mutable {
        if (*arayuzYarisi)
            (*arayuzYarisi)();
        AdimlariCalistir(std::move(adimlar), std::move(son));
    });
}

void TForm1::AnaBilgiAl()
{
    kullanicilbl->setText(sbilgi->ADI());
    cariadilbl->setText(sbilgi->CariAdi());
    saticilbl->setText(sbilgi->SaticiAdi() + QStringLiteral(" Telefonu: ") + sbilgi->SaticiTelefon() +
                       QStringLiteral(" email: ") + sbilgi->SaticiMail());
}

void TForm1::AcilisReklamGoster()
{
    // Once per run, and only after the start-up sequence has counted the advertisements.
    if (!m_acilisSirasiBitti || m_acilisReklamiGosterildi)
        return;
    m_acilisReklamiGosterildi = true;
    ::AcilisReklamGoster(*this, this, _acilisadet);
}

// ------------------------------------------------------------------ what the pages ask for

void TForm1::sPageControl1Change(int index)
{
    // A page shown for the first time takes its tab now.
    QWidget *page = m_sekmeler->Kur(sPageControl1->widget(index));
    if (auto *onceki = qobject_cast<TSekmeSayfasi *>(m_previousPage); onceki && onceki != page)
        onceki->Birakildi();
    m_previousPage = page;
    if (auto *sayfa = qobject_cast<TSekmeSayfasi *>(page))
        sayfa->Yukle();
}

bool TForm1::SekmeyeGec(const QString &sayfaAdi)
{
    for (int i = 0; i < sPageControl1->count(); ++i) {
        QWidget *sayfa = sPageControl1->widget(i);
        if (sayfa->objectName() != sayfaAdi)
            continue;
        if (!sPageControl1->isTabVisible(i))
            return false;
        if (sPageControl1->currentWidget() != sayfa)
            sPageControl1->setCurrentWidget(sayfa);
        return true;
    }
    return false;
}

void TForm1::SekmeBasligiYaz(QWidget *sayfa, const QString &baslik)
{
    sPageControl1->setTabText(sPageControl1->indexOf(sayfa), baslik);
}

void TForm1::BaslikYaz(const char *ad, const QString &baslik)
{
    sPageControl1->setTabText(m_sekmeler->Sira(QLatin1String(ad)), baslik);
}

template <class T> T &TForm1::Sayfa(T *&uye, const char *ad)
{
    if (!uye)
        m_sekmeler->Kur(QLatin1String(ad)); // sets the member
    return *uye;
}

void TForm1::SepetYenile()
{
    Sayfa(ssepet, "ssepet").SepetYenile();
}

void TForm1::StokAyrintisiAc(TGridView &gorunum, TClientDataSet &veri, TAyrintiListesi liste)
{
    Sayfa(ssepet, "ssepet").ListedenAyrintiAc(gorunum, veri, liste);
}

void TForm1::Ara(const QString &metin)
{
    // Through the search button, so the search runs exactly as the user starts it.
    araedit->setText(metin);
    SpeedButton2->click();
}

void TForm1::AramaKutusunaDon()
{
    if (!araedit->isEnabled())
        return;
    araedit->selectAll();
    araedit->setFocus();
}

QString TForm1::ExcelDosyasiSor()
{
    // Made on first use: building a file dialog costs more than the rest of the window.
    if (!SaveDialog1)
        SaveDialog1 = ExcelDialoguKur(this);
    if (SaveDialog1->exec() != QDialog::Accepted || SaveDialog1->selectedFiles().isEmpty())
        return {};
    return SaveDialog1->selectedFiles().constFirst();
}

void TForm1::HizliSiparisAc(const QString &metin)
{
    THizliSiparis::Ac(*this, this, metin);
}

void TForm1::SiparisHareketleriGoster(int stokno)
{
    Sayfa(sonceki, "sonceki").SiparisHareketleriGoster(stokno);
}

void TForm1::BakiyeSiparisleriGoster()
{
    ::BakiyeSiparisleriGoster(*FOturum, this);
}

void TForm1::StokHareketleriAc(wire::Table &&hareketler)
{
    std::unique_ptr<Thareket_stok> pencere;
    try {
        pencere.reset(Thareket_stok::Ac(this, std::move(hareketler)));
    } catch (const std::exception &e) {
        qWarning("stock movements not usable: %s", e.what());
        MesajGoster(BaglantiHataMesaji(), platform::MessageKind::Error, platform::MessageButton::Ok,
                    platform::MessageButton::Ok);
        return;
    }
    pencere->exec();
}

// ------------------------------------------------------------------ menu and leaving

void TForm1::HizliSiparis1Click()
{
    HizliSiparisAc(QString());
}

void TForm1::M1Click()
{
    const std::unique_ptr<Tmailform> f(Tmailform::Ac(this, *bagc, *sbilgi));
    f->exec();
}

void TForm1::N4Click()
{
    const std::unique_ptr<Tkullanicikayit> f(Tkullanicikayit::Ac(this, *bagc, *sbilgi));
    f->exec();
}

void TForm1::WebSitesi1Click()
{
    platform::ShellOpen(QStringLiteral("http://") + QString::fromUtf8(buildconfig::WebSiteHost) + u'/');
    AramaKutusunaDon();
}

void TForm1::G1Click()
{
    close();
}

void TForm1::R1Click()
{
    Traporform pencere(this, bagc->Clone(), *sbilgi);
    pencere.exec();
}

void TForm1::CariSec()
{
    CariSecimiAc(this, *bagc, *sbilgi);
    if (platform::ExitRequested())
        return; // "Vazgeç" ends the program
    // Whatever the desk's end, everything the account shows follows the record now.
    AnaBilgiAl();
    try {
        SepetYenile();
    } catch (const std::exception &e) {
        qWarning("cart reload failed: %s", e.what());
        MesajGoster(BaglantiHataMesaji(), platform::MessageKind::Error, platform::MessageButton::Ok,
                    platform::MessageButton::Ok);
    }
    if (sstoklistesi->stok->Active())
        sstoklistesi->stok->EmptyDataSet();
    SekmeBasligiYaz(sstoklistesi, QStringLiteral("0=Stok Listesi"));
    if (sPageControl1->currentWidget() != sstoklistesi)
        sPageControl1->setCurrentWidget(sstoklistesi);
    araedit->selectAll();
    araedit->setFocus();
    // The start-up counts were the previous account's.
    BalonYaz();
}

bool TForm1::FormCloseQuery()
{
    const int cevap =
        MesajGoster(QStringLiteral("Programdan Çıkmak İstiyor musunuz ?"), platform::MessageKind::Question,
                    platform::MessageButton::Yes | platform::MessageButton::No, platform::MessageButton::Yes);
    return cevap == platform::ModalResult::Yes;
}

void TForm1::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
    platform::RequestExit(0);
}
