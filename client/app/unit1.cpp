#include "unit1.h"

#include "baglantiu.h"
#include "beklesinu.h"
#include "buildconfig.h"
#include "clientdataset.h"
#include "datasource.h"
#include "dialogs.h"
#include "duyurularsayfasi.h"
#include "gifresim.h"
#include "iceriksekmeleri.h"
#include "kampanyalisayfasi.h"
#include "oturum.h"
#include "proxim.h"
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

// The pictures and the look are compiled into this library; make sure they are linked in.
static void assetsBagla()
{
    Q_INIT_RESOURCE(assets);
}

namespace {

const char *const BusyGif = ":/korvel/bekle.gif";

QFont tahoma(int pixelSize, bool bold)
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

QLabel *picture(const QString &resource, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(QPixmap(resource).scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    label->setFixedSize(size, size);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QToolButton *imageButton(const QString &name, const QString &resource, const QString &hint, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(QIcon(resource));
    b->setIconSize(QSize(22, 22));
    b->setAutoRaise(true);
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

TForm1::TForm1(std::unique_ptr<TOturum> oturum, QWidget *parent)
    : QMainWindow(parent)
    , FOturum(std::move(oturum))
{
    assetsBagla();
    setObjectName(QStringLiteral("Form1"));
    setFont(tahoma(13, true));
    sbilgi = &FOturum->Bilgi();
    bagc = &FOturum->Baglanti();

    buildStyles();
    buildDataModules();

    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    setCentralWidget(central);
    buildHeader(central);
    buildSearchBar(central);
    RxGIFAnimator2 = new TGifResim(central);
    RxGIFAnimator2->setObjectName(QStringLiteral("RxGIFAnimator2"));
    RxGIFAnimator2->setFixedHeight(0);
    buildPages(central);
    buildLegend(central);
    buildBottom(central);
    column->addWidget(Panel1);
    column->addWidget(Panel2);
    column->addWidget(RxGIFAnimator2);
    column->addWidget(sPageControl1, 1);
    column->addWidget(Panel3);
    column->addWidget(Panel5);

    // Designed at 1634 x 725; restored it sits centred on the screen.
    QSize size(1634, 725);
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        size = size.boundedTo(area.size());
        setGeometry(QRect(area.center() - QPoint(size.width() / 2, size.height() / 2), size));
    }
    setWindowState(Qt::WindowMaximized);
    araedit->setFocus();
    platform::SetApplicationMainForm(this);

    FormCreate();
}

TForm1::~TForm1() = default;

// ------------------------------------------------------------------ layout

void TForm1::buildStyles()
{
    cxStyle1.Color = QColor(239, 239, 239);
    cxStyle2.Color = Qt::white;
    cxStyle3.Color = QColor(61, 65, 74);
    cxStyle3.TextColor = Qt::white;
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(13);
    arial.setBold(true);
    cxStyle3.Font = arial;
    cxStyle4.Color = QColor(210, 240, 249);
    cxStyle4.TextColor = Qt::black;
    cxStyle5.Color = QColor(66, 66, 66);
}

TGridStyles TForm1::listeStilleri() const
{
    TGridStyles s;
    s.Background = cxStyle1;
    s.Content = cxStyle1;
    s.ContentEven = cxStyle1;
    s.ContentOdd = cxStyle2;
    s.Header = cxStyle3;
    s.Selection = cxStyle4;
    s.Indicator = cxStyle5;
    return s;
}

void TForm1::buildDataModules()
{
    ONCEKILER = new TClientDataSet(this);
    ONCEKILER->setObjectName(QStringLiteral("ONCEKILER"));
    DataSource_ONCEKI = new TDataSource(ONCEKILER, this);
    DataSource_ONCEKI->setObjectName(QStringLiteral("DataSource_ONCEKI"));
    EKSTRE = new TClientDataSet(this);
    EKSTRE->setObjectName(QStringLiteral("EKSTRE"));
    DataSource_EKSTRE = new TDataSource(EKSTRE, this);
    DataSource_EKSTRE->setObjectName(QStringLiteral("DataSource_EKSTRE"));
    poponceki = new QMenu(this);
    poponceki->setObjectName(QStringLiteral("poponceki"));
    popekstre = new QMenu(this);
    popekstre->setObjectName(QStringLiteral("popekstre"));

    SaveDialog1 = new QFileDialog(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setNameFilter(QStringLiteral("Excel (*.xls*)"));
}

void TForm1::buildHeader(QWidget *parent)
{
    Panel1 = new QFrame(parent);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(100);
    auto *row = new QHBoxLayout(Panel1);
    row->setContentsMargins(3, 3, 3, 3);

    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(QPixmap(QStringLiteral(":/korvel/logo.png"))
                          .scaled(330, 90, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    Image1->setAlignment(Qt::AlignCenter);
    row->addWidget(Image1);

    GridPanel1 = new QWidget(Panel1);
    GridPanel1->setObjectName(QStringLiteral("GridPanel1"));
    auto *grid = new QGridLayout(GridPanel1);
    grid->setContentsMargins(8, 0, 8, 0);
    grid->setColumnStretch(0, 1827);
    grid->setColumnStretch(1, 8173);
    const char *captions[] = {"Kullanıcı: ", "Firma: ", "Temsilci: "};
    QLabel **values[] = {&kullanicilbl, &cariadilbl, &saticilbl};
    const char *names[] = {"kullanicilbl", "cariadilbl", "saticilbl"};
    for (int i = 0; i < 3; ++i) {
        auto *caption = new QLabel(QString::fromUtf8(captions[i]), GridPanel1);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(caption, i, 0);
        auto *value = new QLabel(GridPanel1);
        value->setObjectName(QString::fromLatin1(names[i]));
        value->setTextFormat(Qt::PlainText);
        // A long seller line must not widen the window past the screen.
        value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        grid->addWidget(value, i, 1);
        grid->setRowStretch(i, 1);
        *values[i] = value;
    }
    row->addWidget(GridPanel1, 1);

    GifResim1 = new TGifResim(Panel1);
    GifResim1->setObjectName(QStringLiteral("GifResim1"));
    GifResim1->setFixedSize(150, 90);
    GifResim1->LoadFromFile(QStringLiteral(":/korvel/ustresim.gif"));
    GifResim1->GosterAnim();
    row->addWidget(GifResim1);

    Genelmenu = new QMenu(this);
    Genelmenu->setObjectName(QStringLiteral("Genelmenu"));
    auto item = [this](const char *name, const QString &caption, void (TForm1::*slot)()) {
        QAction *a = Genelmenu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    M1 = item("M1", QStringLiteral("Mail Gönder"), &TForm1::M1Click);
    Genelmenu->addSeparator();
    N4 = item("N4", QStringLiteral("Şifre Değiştirme İsteği"), &TForm1::N4Click);
    Genelmenu->addSeparator();
    WebSitesi1 = item("WebSitesi1", QString(), &TForm1::WebSitesi1Click);
    Genelmenu->addSeparator();
    G1 = item("G1", QStringLiteral("Çıkış"), &TForm1::G1Click);
    Genelmenu->addSeparator();
    R1 = item("R1", QStringLiteral("Raporlar"), &TForm1::R1Click);
    R1->setVisible(false);

    Button3 = new QToolButton(Panel1);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setIcon(QIcon(QStringLiteral(":/korvel/menu.png")));
    Button3->setIconSize(QSize(32, 32));
    Button3->setToolButtonStyle(Qt::ToolButtonIconOnly);
    Button3->setPopupMode(QToolButton::MenuButtonPopup);
    Button3->setMenu(Genelmenu);
    Button3->setFocusPolicy(Qt::NoFocus);
    connect(Button3, &QToolButton::clicked, Button3, &QToolButton::showMenu);
    row->addWidget(Button3, 0, Qt::AlignVCenter);
}

void TForm1::buildSearchBar(QWidget *parent)
{
    Panel2 = new QFrame(parent);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(35);
    Panel2->setFrameShape(QFrame::StyledPanel);
    Panel2->setFrameShadow(QFrame::Sunken);
    auto *row = new QHBoxLayout(Panel2);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(4);

    Image2 = picture(QStringLiteral(":/korvel/ara.png"), 26, Panel2);
    Image2->setObjectName(QStringLiteral("Image2"));
    row->addWidget(Image2);

    araedit = new QLineEdit(Panel2);
    araedit->setObjectName(QStringLiteral("araedit"));
    araedit->setFixedWidth(340);
    araedit->setFont(tahoma(20, true));
    // Input is shown in upper case. Plain (not Turkish) upper-casing: a typed "i" becomes
    // "I", so together with the key mapping the search text stays in plain Latin letters.
    connect(araedit, &QLineEdit::textEdited, araedit, [e = araedit](const QString &text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int cursor = e->cursorPosition();
            e->setText(upper);
            e->setCursorPosition(qMin(cursor, int(upper.size())));
        }
    });
    row->addWidget(araedit);

    SpeedButton2 = imageButton(QStringLiteral("SpeedButton2"), QStringLiteral(":/korvel/ara.png"),
                               QStringLiteral("Ara"), Panel2);
    row->addWidget(SpeedButton2);
    SpeedButton1 = imageButton(QStringLiteral("SpeedButton1"), QStringLiteral(":/korvel/temizle.png"),
                               QStringLiteral("Temizle"), Panel2);
    row->addWidget(SpeedButton1);

    musteritus = new QPushButton(QStringLiteral("Başka Cari Seç"), Panel2);
    musteritus->setObjectName(QStringLiteral("musteritus"));
    musteritus->setVisible(false);
    row->addWidget(musteritus);

    TGifResim **animations[] = {&gifstokara, &gifyeniler, &gifkampanyali, &gifduyuru,
                                &gifoncekiler, &gifsepet, &gifekstre};
    const char *names[] = {"gifstokara", "gifyeniler", "gifkampanyali", "gifduyuru",
                           "gifoncekiler", "gifsepet", "gifekstre"};
    for (int i = 0; i < 7; ++i) {
        auto *gif = new TGifResim(Panel2);
        gif->setObjectName(QString::fromLatin1(names[i]));
        gif->setFixedSize(28, 27);
        gif->LoadFromFile(QString::fromLatin1(BusyGif));
        gif->setVisible(false);
        row->addWidget(gif);
        *animations[i] = gif;
    }
    row->addStretch(1);
}

void TForm1::buildPages(QWidget *parent)
{
    sPageControl1 = new QTabWidget(parent);
    sPageControl1->setObjectName(QStringLiteral("sPageControl1"));
    sPageControl1->setIconSize(QSize(24, 24));
    sPageControl1->setDocumentMode(false);

    const TGridStyles stiller = listeStilleri();
    sstoklistesi = new TStokListesiSayfasi(*this, araedit, gifstokara, stiller);
    ssepet = new TSepetSayfasi(*this, gifsepet);
    syeniler = new TYeniStoklarSayfasi(*this, gifyeniler, stiller);
    skampanyali = new TKampanyaliSayfasi(*this, gifkampanyali, stiller);
    sTabSheetduyuru = new TDuyurularSayfasi(*this, gifduyuru);
    m_sayfalar = {sstoklistesi, ssepet, syeniler, skampanyali, sTabSheetduyuru};
    // Pages whose content comes with their own windows.
    auto bosSayfa = [](const char *ad) {
        auto *sayfa = new QWidget;
        sayfa->setObjectName(QString::fromLatin1(ad));
        return sayfa;
    };
    sonceki = bosSayfa("sonceki");
    sccariekstre = bosSayfa("sccariekstre");
    sTabbakiyeler = bosSayfa("sTabbakiyeler");
    ss = bosSayfa("ss");

    const struct {
        QWidget *sayfa;
        const char *caption;
        const char *icon;
    } sekmeler[] = {
        {sstoklistesi, "Stok Listesi", "sekme_stok"},
        {ssepet, "Sepet", "sekme_sepet"},
        {sonceki, "Önceki Siparişler", "sekme_onceki"},
        {sccariekstre, "Cari Ekstre", "sekme_ekstre"},
        {syeniler, "Yeni Stoklar", "sekme_yeni"},
        {skampanyali, "Kampanyalı Stoklar", "sekme_kampanya"},
        {sTabSheetduyuru, "Duyurular", "sekme_duyuru"},
        {sTabbakiyeler, "Bakiyeler", "sekme_bakiye"},
        {ss, "Sanal Pos", "sekme_sanalpos"},
    };
    for (const auto &s : sekmeler)
        sPageControl1->addTab(s.sayfa, QIcon(QStringLiteral(":/korvel/%1.png").arg(QLatin1String(s.icon))),
                              QString::fromUtf8(s.caption));

    connect(SpeedButton2, &QToolButton::clicked, sstoklistesi, &TStokListesiSayfasi::SpeedButton2Click);
    connect(SpeedButton1, &QToolButton::clicked, sstoklistesi, &TStokListesiSayfasi::SpeedButton1Click);

    sPageControl1->setCurrentWidget(sstoklistesi);
    m_previousPage = sstoklistesi;
    connect(sPageControl1, &QTabWidget::currentChanged, this, &TForm1::sPageControl1Change);
}

void TForm1::buildLegend(QWidget *parent)
{
    Panel3 = new QFrame(parent);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFixedHeight(27);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    font.setBold(true);
    Panel3->setFont(font);
    QPalette palette = Panel3->palette();
    palette.setColor(QPalette::WindowText, QColor(67, 76, 88));
    Panel3->setPalette(palette);
    auto *row = new QHBoxLayout(Panel3);
    row->setContentsMargins(6, 0, 6, 0);
    row->setSpacing(4);
    auto *title = new QLabel(QStringLiteral("Durum Açıklaması:"), Panel3);
    title->setObjectName(QStringLiteral("lbldurumaciklama"));
    row->addWidget(title);
    const struct {
        const char *icon;
        const char *caption;
    } entries[] = {
        {"durum1_var", "Stok mevcut"},         {"durum_kritik", "Kritik Seviye"},
        {"durum2_telefon", "Telefon Açınız"},  {"durum3_yolda", "Yolda"},
        {"durum5_tedarik", "Tedarik Sürecinde"}, {"durum4_ozel", "Özel Sipariş"},
        {"durum0_yok", "Yok"},
    };
    int n = 0;
    for (const auto &e : entries) {
        ++n;
        QLabel *icon = picture(QStringLiteral(":/korvel/%1.png").arg(QLatin1String(e.icon)), 16, Panel3);
        icon->setObjectName(QStringLiteral("durumresim%1").arg(n));
        row->addWidget(icon);
        auto *label = new QLabel(u' ' + QString::fromUtf8(e.caption) + QStringLiteral("   "), Panel3);
        label->setObjectName(QStringLiteral("durumyazi%1").arg(n));
        row->addWidget(label);
    }
    row->addStretch(1);
}

void TForm1::buildBottom(QWidget *parent)
{
    Panel5 = new QFrame(parent);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel5->setFixedHeight(40);
    auto *row = new QHBoxLayout(Panel5);
    row->setContentsMargins(0, 0, 0, 0);
    // Places of the scrolling-text controls; they take their content when it arrives.
    kayanyazi = new QWidget(Panel5);
    kayanyazi->setObjectName(QStringLiteral("kayanyazi"));
    row->addWidget(kayanyazi, 1);
    RealTimeMarquee1 = new QWidget(Panel5);
    RealTimeMarquee1->setObjectName(QStringLiteral("RealTimeMarquee1"));
    RealTimeMarquee1->setVisible(false);
    row->addWidget(RealTimeMarquee1, 1);
}

// ------------------------------------------------------------------ start-up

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
    // Every switched item is set from the kind, starting from the window's designed state,
    // so the result does not depend on an earlier call.
    const bool staff = musteriTipi == 1 || musteriTipi == 2;
    musteritus->setVisible(staff);
    R1->setVisible(staff);
    sPageControl1->setTabVisible(sPageControl1->indexOf(skampanyali), musteriTipi != 4);
    for (TSekmeSayfasi *sayfa : std::as_const(m_sayfalar))
        sayfa->MusteriTipineGoreAyarla(musteriTipi);
}

void TForm1::AcilisSirasi()
{
    // The header first; then, in the background one after the other, the advertisement
    // count and the tab counts, each over its own clone. The counts reach the captions
    // together once both have answered; the announcement count of the balloon row is the
    // one that stays.
    AnaBilgiAl();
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
        try {
            SunucuCagrisi(*klon2, TBaglantiMesaji::Son, [&](TServerMethods1Client &proxy) {
                auto kopya = std::make_unique<TSonucBilgisi>();
                kopya->Kopyala(*bilgi);
                if (const wire::Table *okuyucu = proxy.BalonGetir(std::move(kopya)))
                    sonuc->balonlar = BalonSatirlari(*okuyucu);
            });
        } catch (const std::exception &e) {
            // A count that cannot be read leaves the captions as they were.
            qWarning("tab counts failed: %s", e.what());
        }
    })->Await(this, [this, sonuc] {
        _acilisadet = sonuc->reklamAdet;
        if (sonuc->reklamOkundu)
            SekmeBasligiYaz(sTabSheetduyuru, SayiliBaslik(sonuc->reklamAdet, QStringLiteral("Duyurular")));
        for (const TBalonBasliklari &b : std::as_const(sonuc->balonlar)) {
            SekmeBasligiYaz(ssepet, b.Sepet);
            SekmeBasligiYaz(syeniler, b.YeniStoklar);
            SekmeBasligiYaz(skampanyali, b.Kampanyali);
            SekmeBasligiYaz(sTabSheetduyuru, b.Duyurular);
            SekmeBasligiYaz(sTabbakiyeler, b.Bakiyeler);
        }
        m_acilisSirasiBitti = true;
        AcilisReklamGoster();
    });
}

void TForm1::AnaBilgiAl()
{
    kullanicilbl->setText(sbilgi->ADI());
    cariadilbl->setText(sbilgi->CariAdi());
    saticilbl->setText(sbilgi->SaticiAdi() + QStringLiteral(" Telefonu: ") + sbilgi->SaticiTelefon()
                       + QStringLiteral(" email: ") + sbilgi->SaticiMail());
}

void TForm1::AcilisReklamGoster()
{
    // The opening advertisement arrives with the promotions.
}

// ------------------------------------------------------------------ what the pages ask for

void TForm1::sPageControl1Change(int index)
{
    QWidget *page = sPageControl1->widget(index);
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

void TForm1::SepetYenile()
{
    ssepet->SepetYenile();
}

void TForm1::StokAyrintisiAc(TGridView &gorunum, TClientDataSet &veri, TAyrintiListesi liste)
{
    ssepet->ListedenAyrintiAc(gorunum, veri, liste);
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
    if (SaveDialog1->exec() != QDialog::Accepted || SaveDialog1->selectedFiles().isEmpty())
        return {};
    return SaveDialog1->selectedFiles().constFirst();
}

// ------------------------------------------------------------------ menu and leaving

void TForm1::M1Click()
{
    // Opens the mail window with the session record and bagc once it exists.
}

void TForm1::N4Click()
{
    // Opens the password change request window once it exists.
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
    // Opens the reports window with its own clone of bagc once it exists.
}

bool TForm1::FormCloseQuery()
{
    const int cevap = MesajGoster(QStringLiteral("Programdan Çıkmak İstiyor musunuz ?"), platform::MessageKind::Question,
                                  platform::MessageButton::Yes | platform::MessageButton::No,
                                  platform::MessageButton::Yes);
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
