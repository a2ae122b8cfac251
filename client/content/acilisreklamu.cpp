/*
 * Builds the opening-advertisement dialog, loads each advertisement off the UI thread and runs the
 * action the dialog closes with. Ac clones the connection and copies the session, then REsimGoster
 * starts a background load. The load's result travels in a TReklamYuklemesi to a callback on the
 * dialog, which updates the title, picture, action text and position label. Later loads go through
 * git, which refuses while FYukleniyor is set. AcilisReklamGoster creates the dialog, runs it
 * modally and then switches page or searches according to the action text it closed with.
 */
#include "acilisreklamu.h"

#include "anapencere.h"
#include "baglantiu.h"
#include "beklesinu.h"
#include "gifresim.h"
#include "iceriksekmeleri.h"
#include "mobilstokunit.h"
#include "oturum.h"
#include "proxim.h"
#include "resimkutusu.h"
#include "sqlconnection.h"
#include "sunucucagrisi.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace {

// A flat, icon-only button showing the resource picture ":/korvel/<resim>.png" at 28×28. NoFocus
// keeps it from taking keyboard focus away from the dialog.
QToolButton *resimDugmesi(const char *name, const char *resim, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(QIcon(QStringLiteral(":/korvel/%1.png").arg(QLatin1String(resim))));
    b->setIconSize(QSize(28, 28));
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// What one load brings back to the UI thread.
struct TReklamYuklemesi {
    // adetOkundu and okundu are set separately because the count can arrive while the
    // advertisement or its picture fails; the callback then updates only the count.
    bool adetOkundu = false;
    qint32 adet = 0;
    bool okundu = false; // the advertisement and its picture
    QString baslik;
    QString arama;
    QImage resim;
};

} // namespace

Tacilisreklam::Tacilisreklam(QWidget *AOwner) : QDialog(AOwner)
{
    setObjectName(QStringLiteral("acilisreklam"));
    setWindowTitle(QString());
    setFixedSize(606, 480);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(3, 3, 600, 30);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setTextFormat(Qt::PlainText);
    QFont baslik = Label1->font();
    baslik.setPixelSize(18);
    baslik.setBold(true);
    Label1->setFont(baslik);

    cxImage1 = new TResimKutusu(this);
    cxImage1->setObjectName(QStringLiteral("cxImage1"));
    cxImage1->setGeometry(3, 36, 600, 400);
    connect(cxImage1, &TResimKutusu::Click, this, &Tacilisreklam::cxImage1Click);

    Button1 = resimDugmesi("Button1", "onceki", this);
    Button1->setGeometry(3, 442, 36, 34);
    connect(Button1, &QToolButton::clicked, this, &Tacilisreklam::Button1Click);
    Button2 = resimDugmesi("Button2", "sonraki", this);
    Button2->setGeometry(43, 442, 36, 34);
    connect(Button2, &QToolButton::clicked, this, &Tacilisreklam::Button2Click);

    gifstokara = new TGifResim(this);
    gifstokara->setObjectName(QStringLiteral("gifstokara"));
    gifstokara->setGeometry(85, 445, 28, 27);
    gifstokara->LoadFromFile(QStringLiteral(":/korvel/bekle.gif"));
    gifstokara->setVisible(false);

    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(203, 442, 200, 34);
    Label2->setAlignment(Qt::AlignCenter);

    Button1xxx = new QPushButton(QStringLiteral("Kapat"), this);
    Button1xxx->setObjectName(QStringLiteral("Button1xxx"));
    Button1xxx->setIcon(QIcon(QStringLiteral(":/korvel/kapat.png")));
    Button1xxx->setGeometry(493, 442, 110, 34);
    Button1xxx->setAutoDefault(false);
    connect(Button1xxx, &QPushButton::clicked, this, &Tacilisreklam::Button1xxxClick);

    // The filter is placed on the dialog and on each child that exists at this point, so a key
    // press reaches FormKeyDown whichever of them holds focus.
    installEventFilter(this);
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
}

Tacilisreklam::~Tacilisreklam() = default;

void Tacilisreklam::Ac(QWidget *AOwner, const platform::TSQLConnection &_c, const TSonucBilgisi &_b)
{
    if (AOwner && AOwner != parentWidget())
        setParent(AOwner, windowFlags());
    con = _c.Clone();
    Bilgim = std::make_shared<TSonucBilgisi>();
    Bilgim->Kopyala(_b);
    sirasi = 1;
    REsimGoster(sirasi);
}

void Tacilisreklam::REsimGoster(int i)
{
    // Set before the load starts and cleared only in the completion callback; git refuses to
    // navigate while it is set.
    FYukleniyor = true;
    Button1->setEnabled(false);
    Button2->setEnabled(false);
    gifstokara->GosterAnim();
    auto sonuc = std::make_shared<TReklamYuklemesi>();
    // Held by the load itself: the window may be closed and freed before it ends.
    std::shared_ptr<platform::TSQLConnection> baglanti = con;
    std::shared_ptr<TSonucBilgisi> bilgi = Bilgim;
    Async([sonuc, baglanti, bilgi, i] {
        try {
            SunucuCagrisi(*baglanti, TBaglantiMesaji::Son, [&](TServerMethods1Client &proxy) {
                sonuc->adet = proxy.AcilisReklamAdet();
                sonuc->adetOkundu = true;
                // The server counts from 0 while sirasi counts from 1, so position 3 asks for
                // index 2. A null reply or a picture that does not decode as JPEG leaves okundu
                // false.
                const std::unique_ptr<TAcilisEkran> reklam = proxy.AcilisREklamVer(i - 1);
                if (!reklam)
                    return;
                // Decoded here, so the UI thread only shows the picture.
                QImage resim = QImage::fromData(HexCoz(reklam->Resim()), "JPEG");
                if (resim.isNull())
                    return;
                sonuc->baslik = reklam->Baslik();
                sonuc->arama = reklam->Arama();
                sonuc->resim = std::move(resim);
                sonuc->okundu = true;
            });
        } catch (const std::exception &e) {
            // Any failure, including a ConvertError from HexCoz, is only logged. The callback then
            // sees okundu false and keeps the previous advertisement on screen.
            qWarning("opening advertisement %d not loaded: %s", i, e.what());
        }
    })->Await(this, [this, sonuc, i] {
        // Runs with the dialog as context. A count that was read still updates adet even when the
        // advertisement itself failed.
        if (sonuc->adetOkundu)
            adet = sonuc->adet;
        // Example: while 2 of 5 is shown, the right arrow sets sirasi to 3. If that load fails,
        // FGosterilen is still 2, so sirasi returns to 2 and the label reads "2 / 5" again. Before
        // the first success FGosterilen is 0, so sirasi keeps the requested value.
        if (sonuc->okundu) {
            Label1->setText(sonuc->baslik);
            cxImage1->SetPicture(sonuc->resim);
            arama = sonuc->arama;
            FGosterilen = i;
        }
        // Number, picture and action always belong to the same advertisement.
        if (FGosterilen > 0)
            sirasi = FGosterilen;
        konumYaz();
        Button1->setEnabled(true);
        Button2->setEnabled(true);
        gifstokara->GizleDurdur();
        FYukleniyor = false;
    });
}

void Tacilisreklam::konumYaz()
{
    Label2->setText(QStringLiteral("%1 / %2").arg(sirasi).arg(adet));
}

void Tacilisreklam::git(int yeniSira)
{
    // One load on `con` at a time; the arrow keys reach here while the buttons are off.
    if (FYukleniyor)
        return;
    // The label shows the requested position at once; the completion callback rewrites it with the
    // confirmed one.
    sirasi = yeniSira;
    REsimGoster(sirasi);
    konumYaz();
}

void Tacilisreklam::Button1Click()
{
    // Stops at 1, so no position below the first is ever requested.
    if (sirasi > 1)
        git(sirasi - 1);
}

void Tacilisreklam::Button2Click()
{
    // Bounded by the count, not just "not at the end": a failed first load (count 0) or a
    // count that shrank must not run past the last advertisement.
    if (sirasi < adet)
        git(sirasi + 1);
}

void Tacilisreklam::Button1xxxClick()
{
    reject();
}

void Tacilisreklam::cxImage1Click()
{
    // A picture with no action text closes the dialog like the Close button. With an action text
    // it accepts, and AcilisReklamGoster then acts on arama.
    if (arama.trimmed().isEmpty())
        reject();
    else
        accept();
}

void Tacilisreklam::FormKeyDown(int key)
{
    // Left and right browse; any other key, Escape and Enter included, closes with Cancel.
    switch (key) {
    case Qt::Key_Left:
        Button1Click();
        break;
    case Qt::Key_Right:
        Button2Click();
        break;
    default:
        reject();
        break;
    }
}

bool Tacilisreklam::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        FormKeyDown(static_cast<QKeyEvent *>(event)->key());
        // Key presses on the watched widgets are consumed here, so none of the children handles
        // keys itself.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void AcilisReklamGoster(IAnaPencere &ana, QWidget *sahip, int adet)
{
    // Only a count of exactly 0 skips the window.
    if (adet == 0)
        return;
    // QPointer turns null if the dialog is destroyed during exec, for instance together with its
    // parent; the function then returns without touching it.
    QPointer<Tacilisreklam> pencere = new Tacilisreklam(sahip);
    pencere->Ac(sahip, ana.Oturum().Baglanti(), ana.Oturum().Bilgi());
    const int sonuc = pencere->exec();
    if (!pencere)
        return;
    // Copied before any delete, because the search still needs the text after the window is freed.
    const QString arama = pencere->arama;
    if (sonuc == QDialog::Accepted) {
        switch (DuyuruEylemi(arama)) {
        case TDuyuruEylemi::Kampanyali:
            // Refused when the role hides the page: then nothing happens.
            ana.SekmeyeGec(QStringLiteral("skampanyali"));
            break;
        case TDuyuruEylemi::Yeniler:
            ana.SekmeyeGec(QStringLiteral("syeniler"));
            break;
        case TDuyuruEylemi::Arama:
            // Freed before the search, so the modal window is gone when Ara runs. The early return
            // avoids the second delete below.
            delete pencere;
            ana.Ara(arama);
            return;
        case TDuyuruEylemi::Hicbiri:
            break;
        }
    }
    delete pencere;
}
