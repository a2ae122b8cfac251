// The main window's fixed parts: header, search bar, status legend, bottom strip and the
// list styles. The pages are built by their own classes.
#include "durumaciklamasi.h"
#include "gifresim.h"
#include "reklamalanlari.h"
#include "unit1.h"
#include "utils.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {

// Loaded by each of the seven busy indicators that buildSearchBar makes; every indicator starts
// hidden.
const char *const BusyGif = ":/korvel/bekle.gif";

// Sized in pixels, like the font the constructor sets on the window, so the search text is scaled
// the same way as the rest of the window.
QFont tahoma(int pixelSize, bool bold)
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// Scales the resource picture into a size by size square and keeps its aspect ratio. For example,
// a 52x26 picture with size 26 becomes 26x13 and sits centred in the fixed 26x26 label.
QLabel *picture(const QString &resource, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(QPixmap(resource).scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    label->setFixedSize(size, size);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The button is flat and takes no focus, so clicking search or clear leaves keyboard focus in
// araedit.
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

// Sets the five styles that listeStilleri combines. This must run before buildPages, whose page
// builders capture the combined set by value; the constructor calls it first.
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

// Even rows and the content take cxStyle1, the same as the background, and odd rows take cxStyle2,
// which gives alternating rows. The set is returned by value, so later changes to the members do
// not reach pages that already have it.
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

void TForm1::buildHeader(QWidget *parent)
{
    Panel1 = new QFrame(parent);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // The logo below is scaled to at most 90 px high, so 90 plus the 3 px top and bottom margins
    // fits in the fixed 100.
    Panel1->setFixedHeight(100);
    auto *row = new QHBoxLayout(Panel1);
    row->setContentsMargins(3, 3, 3, 3);

    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(
        QPixmap(QStringLiteral(":/korvel/logo.png")).scaled(330, 90, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    Image1->setAlignment(Qt::AlignCenter);
    row->addWidget(Image1);

    GridPanel1 = new QWidget(Panel1);
    GridPanel1->setObjectName(QStringLiteral("GridPanel1"));
    auto *grid = new QGridLayout(GridPanel1);
    grid->setContentsMargins(8, 0, 8, 0);
    // The stretch factors add up to 10000, so the caption column gets about 18% of the width and
    // the value column about 82%.
    grid->setColumnStretch(0, 1827);
    grid->setColumnStretch(1, 8173);
    const char *captions[] = {"Kullanıcı: ", "Firma: ", "Temsilci: "};
    QLabel **values[] = {&kullanicilbl, &cariadilbl, &saticilbl};
    const char *names[] = {"kullanicilbl", "cariadilbl", "saticilbl"};
    // Builds three caption/value rows. Each value label is stored into kullanicilbl, cariadilbl or
    // saticilbl through the pointer array, and AnaBilgiAl fills them later from the session
    // record.
    for (int i = 0; i < 3; ++i) {
        auto *caption = new QLabel(QString::fromUtf8(captions[i]), GridPanel1);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(caption, i, 0);
        auto *value = new QLabel(GridPanel1);
        value->setObjectName(QString::fromLatin1(names[i]));
        // Plain text, so names from the session record are always shown literally and never read
        // as rich text.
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

    // The menu is parented to the window. The item lambda gives each action its object name and
    // connects its triggered signal to the given TForm1 slot.
    Genelmenu = new QMenu(this);
    Genelmenu->setObjectName(QStringLiteral("Genelmenu"));
    auto item = [this](const char *name, const QString &caption, void (TForm1::*slot)()) {
        QAction *a = Genelmenu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    HizliSiparis1 = item("HizliSiparis1", QStringLiteral("Hızlı Sipariş"), &TForm1::HizliSiparis1Click);
    Genelmenu->addSeparator();
    M1 = item("M1", QStringLiteral("Mail Gönder"), &TForm1::M1Click);
    Genelmenu->addSeparator();
    N4 = item("N4", QStringLiteral("Şifre Değiştirme İsteği"), &TForm1::N4Click);
    Genelmenu->addSeparator();
    // The caption is left empty here; FormCreate writes the web site host into it.
    WebSitesi1 = item("WebSitesi1", QString(), &TForm1::WebSitesi1Click);
    Genelmenu->addSeparator();
    G1 = item("G1", QStringLiteral("Çıkış"), &TForm1::G1Click);
    Genelmenu->addSeparator();
    R1 = item("R1", QStringLiteral("Raporlar"), &TForm1::R1Click);
    // Stays hidden until MusteriTipineGoreAyarla shows it for customer kinds 1 and 2, together
    // with musteritus.
    R1->setVisible(false);

    Button3 = new QToolButton(Panel1);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setIcon(QIcon(QStringLiteral(":/korvel/menu.png")));
    Button3->setIconSize(QSize(32, 32));
    Button3->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // MenuButtonPopup splits the button into an icon part and an arrow. The clicked connection
    // below makes the icon part open the menu as well.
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
    // Plain upper-casing: together with the key mapping the search text stays in plain
    // Latin letters.
    BuyukHarfGirisi(araedit);
    row->addWidget(araedit);

    SpeedButton2 =
        imageButton(QStringLiteral("SpeedButton2"), QStringLiteral(":/korvel/ara.png"), QStringLiteral("Ara"), Panel2);
    row->addWidget(SpeedButton2);
    SpeedButton1 = imageButton(QStringLiteral("SpeedButton1"), QStringLiteral(":/korvel/temizle.png"),
                               QStringLiteral("Temizle"), Panel2);
    row->addWidget(SpeedButton1);

    musteritus = new QPushButton(QStringLiteral("Başka Cari Seç"), Panel2);
    musteritus->setObjectName(QStringLiteral("musteritus"));
    // Hidden until MusteriTipineGoreAyarla shows it for kinds 1 and 2; the constructor connects
    // its clicked signal to CariSec.
    musteritus->setVisible(false);
    row->addWidget(musteritus);

    TGifResim **animations[] = {&gifstokara,   &gifyeniler, &gifkampanyali, &gifduyuru,
                                &gifoncekiler, &gifsepet,   &gifekstre};
    const char *names[] = {"gifstokara",   "gifyeniler", "gifkampanyali", "gifduyuru",
                           "gifoncekiler", "gifsepet",   "gifekstre"};
    // Makes seven hidden indicators and stores them into the gif members through pointers.
    // buildPages hands each one to its page's builder, for example gifstokara to the stock list
    // and gifsepet to the cart; the Bakiyeler and Sanal Pos pages get none.
    for (int i = 0; i < 7; ++i) {
        auto *gif = new TGifResim(Panel2);
        gif->setObjectName(QString::fromLatin1(names[i]));
        gif->setFixedSize(28, 27);
        gif->LoadFromFile(QString::fromLatin1(BusyGif));
        gif->setVisible(false);
        row->addWidget(gif);
        *animations[i] = gif;
    }
    // The stretch keeps the search controls and indicators packed to the left.
    row->addStretch(1);
}

void TForm1::buildLegend(QWidget *parent)
{
    // The constructor adds this legend below the tab widget.
    Panel3 = DurumAciklamasiKur(parent, true);
    Panel3->setObjectName(QStringLiteral("Panel3"));
}

void TForm1::buildAdvertising(QWidget *parent)
{
    // The top banner strip and the bottom panel are filled by the start-up sequence.
    reklamAlanlari = new TReklamAlanlari(parent);
    // These members are aliases of widgets made inside reklamAlanlari. The constructor adds
    // RxGIFAnimator2 above the tabs and Panel5 at the bottom, so this has to run before those
    // addWidget calls.
    RxGIFAnimator2 = reklamAlanlari->RxGIFAnimator2;
    Panel5 = reklamAlanlari->Panel5;
    Image3 = reklamAlanlari->Image3;
    RealTimeMarquee1 = reklamAlanlari->RealTimeMarquee1;
    kayanyazi = reklamAlanlari->kayanyazi;
}

// ------------------------------------------------------------------ start-up
