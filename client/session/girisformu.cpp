/*
 * Runs the login window. The constructor builds the widgets and ends in FormCreate, which points
 * the address settings at the internet servers, reads this computer's identifier and loads any
 * remembered login. Button1Click looks up the external address in the background and switches to
 * the LAN addresses when it equals the office address. Devamet then sends the login call on a
 * clone of the session connection, and back on the UI thread it fills the session record and ends
 * in an update, a request form, the account desk, acceptance or a retry. GirisYap runs the window
 * modally and turns every other outcome into a requested program end.
 */
#include "girisformu.h"

#include "baglantiu.h"
#include "beklesinu.h"
#include "buildconfig.h"
#include "dialogs.h"
#include "disip.h"
#include "dosyaindiru.h"
#include "exception.h"
#include "formistekyeniu.h"
#include "inidosyasi.h"
#include "oturum.h"
#include "proxim.h"
#include "sqlconnection.h"
#include "sunucucagrisi.h"
#include "utils.h"
#include "utilsmachine.h"

#include <QCheckBox>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

namespace {

// HatirlananlariYukle and HatirlananlariKaydet share this section and these keys, so renaming a
// key loses what was remembered under the old one.
const QString Bolum = QStringLiteral("kullanici");
const QString AnahtarIsim = QStringLiteral("isim");
const QString AnahtarSifre = QStringLiteral("sifre");
const QString AnahtarHatirla = QStringLiteral("hatırla");

// The same text is shown when the typed name or password differs from the record and when the user
// is not active, so the user cannot tell the two cases apart.
const QString HataliGiris = QStringLiteral("Kullanıcı Adı ve Şifre Hatalı Lütfen Tekrar Deneyiniz !");

// The fixed handler path and query are appended as they are, so the base must end with its own
// slash; the result always ends in "id=".
QString resimAdresiOf(const QString &webAdresi)
{
    return webAdresi + QStringLiteral("resimgoster.ashx?id=");
}

// The boxes show every input in upper case, also text set from the settings file.
void buyukHarfYap(QLineEdit *kutu)
{
    // Setting the upper-case text fires textChanged again; on that second round the text is
    // already upper case, so the equality check ends the loop after one rewrite.
    QObject::connect(kutu, &QLineEdit::textChanged, kutu, [kutu](const QString &metin) {
        const QString buyuk = metin.toUpper();
        if (buyuk == metin)
            return;
        const int imlec = kutu->cursorPosition();
        kutu->setText(buyuk);
        // setText moves the cursor to the end, so the earlier position is put back, clamped to the
        // length of the new text.
        kutu->setCursorPosition(qMin(imlec, int(buyuk.size())));
    });
}

bool enterMi(const QKeyEvent *event)
{
    // Both the main Return key and the keypad Enter count.
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// Without autoFillBackground the palette's Window colour is not painted, and the label would show
// the window's gradient instead of red.
QLabel *kirmiziEtiket(const QString &metin, QWidget *ust, const char *ad)
{
    auto *l = new QLabel(metin, ust);
    l->setObjectName(QLatin1String(ad));
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, QColor(226, 10, 23));
    p.setColor(QPalette::WindowText, Qt::white);
    l->setPalette(p);
    return l;
}

} // namespace

Tgirisform::Tgirisform(QWidget *parent)
    // A plain window, not a dialog: window managers keep dialogs off the task bar and tie
    // them to a leader window, while the login must be found on its own.
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("girisform"));
    setWindowTitle(QStringLiteral("Giriş"));
    QFont yazi(QStringLiteral("Tahoma"));
    yazi.setPixelSize(13);
    yazi.setBold(true);
    setFont(yazi);
    // The centring below uses frameGeometry, so it must come after the size is fixed.
    setFixedSize(368, 550);

    auto *kok = new QVBoxLayout(this);
    kok->setContentsMargins(24, 24, 24, 12);
    // The wholesaler's logo on the background, when the program carries it.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    // A missing resource gives a null pixmap; the label then stays empty but keeps its place
    // between the two stretches.
    const QPixmap logo(QStringLiteral(":/korvel/logo.png"));
    if (!logo.isNull()) {
        Image1->setPixmap(logo.scaledToWidth(280, Qt::SmoothTransformation));
        Image1->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 230); border-radius: 6px; padding: 6px;"));
    }
    kok->addStretch(2);
    kok->addWidget(Image1);
    kok->addStretch(2);

    auto *izgara = new QGridLayout;
    izgara->setHorizontalSpacing(6);
    izgara->setVerticalSpacing(8);
    Label1 = kirmiziEtiket(QStringLiteral(" Kullanıcı Adı:"), this, "Label1");
    Label2 = kirmiziEtiket(QStringLiteral(" Şifre:"), this, "Label2");
    adi = new QLineEdit(this);
    adi->setObjectName(QStringLiteral("adi"));
    sifre = new QLineEdit(this);
    sifre->setObjectName(QStringLiteral("sifre"));
    sifre->setEchoMode(QLineEdit::Password);
    // Devamet compares these texts exactly with the record's ADI and SIFRE, so only upper-case
    // values in the record can ever match.
    buyukHarfYap(adi);
    buyukHarfYap(sifre);
    izgara->addWidget(Label1, 0, 0);
    izgara->addWidget(adi, 0, 1);
    izgara->addWidget(Label2, 1, 0);
    izgara->addWidget(sifre, 1, 1);

    benihatirla = new QCheckBox(QStringLiteral("Beni hatırla"), this);
    benihatirla->setObjectName(QStringLiteral("benihatirla"));
    // Checked by default; HatirlananlariYukle may uncheck it from the settings file.
    benihatirla->setChecked(true);
    benihatirla->setStyleSheet(QStringLiteral("QCheckBox { color: white; }"));
    izgara->addWidget(benihatirla, 2, 1);
    kok->addLayout(izgara);

    auto *dugmeler = new QHBoxLayout;
    dugmeler->addStretch(1);
    Button1 = new QPushButton(QStringLiteral("Giriş"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Vazgeç"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    RxGIFAnimator1 = new QLabel(this);
    RxGIFAnimator1->setObjectName(QStringLiteral("RxGIFAnimator1"));
    RxGIFAnimator1->setFixedSize(28, 28);
    // The window owns the movie, and animasyon starts and stops it together with the label's
    // visibility.
    m_bekle = new QMovie(QStringLiteral(":/korvel/bekle.gif"), QByteArray(), this);
    m_bekle->setScaledSize(QSize(28, 28));
    RxGIFAnimator1->setMovie(m_bekle);
    RxGIFAnimator1->hide();
    dugmeler->addWidget(Button1);
    dugmeler->addWidget(Button2);
    dugmeler->addWidget(RxGIFAnimator1);
    kok->addLayout(dugmeler);
    kok->addStretch(4);

    adreslbl = new QLabel(QStringLiteral("Korvel Oto Yedek Parça San. ve Tic. A.Ş.\n"
                                         "Oto Sanayi Sitesi 12. Blok No: 7\n"
                                         "Osmangazi / BURSA\n"
                                         "Tel: (0224) 555 01 02"),
                          this);
    adreslbl->setObjectName(QStringLiteral("adreslbl"));
    adreslbl->setAlignment(Qt::AlignCenter);
    QFont adresYazi(QStringLiteral("Arial"));
    adresYazi.setPixelSize(15);
    adresYazi.setBold(true);
    adreslbl->setFont(adresYazi);
    adreslbl->setStyleSheet(QStringLiteral("color: black;"));
    auto *golge = new QGraphicsDropShadowEffect(adreslbl);
    golge->setColor(Qt::white);
    golge->setOffset(1, 1);
    golge->setBlurRadius(0);
    adreslbl->setGraphicsEffect(golge);
    kok->addWidget(adreslbl);

    // Enter is ours in both boxes; the buttons never act as the dialog's default.
    Button1->setAutoDefault(false);
    Button2->setAutoDefault(false);
    // Key presses in both boxes reach eventFilter first, which passes them to adiKeyDown and
    // sifreKeyDown.
    adi->installEventFilter(this);
    sifre->installEventFilter(this);
    connect(Button1, &QPushButton::clicked, this, &Tgirisform::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tgirisform::Button2Click);

    // The window is centred on the primary screen's free area; without a screen it keeps the
    // position the system gives it.
    if (QScreen *ekran = QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(ekran->availableGeometry().center());
        move(r.topLeft());
    }
    // Focusing the window focuses the name box.
    setFocusProxy(adi);
    adi->setFocus();

    // FormCreate runs last because loading the remembered login writes into the boxes and the
    // check box, which must exist by then.
    FormCreate();
}

Tgirisform::~Tgirisform() = default;

void Tgirisform::FormCreate()
{
    // Each new window starts from the internet addresses; only Button1Click switches to the LAN
    // ones.
    SetSunucuAdresi(QString::fromUtf8(buildconfig::ServerHost));
    SetWebAdresi(QString::fromUtf8(buildconfig::WebBaseAddress));
    SetResimAdresi(resimAdresiOf(QString::fromUtf8(buildconfig::WebBaseAddress)));
    SetLanAdresleri(false);
    // Devamet sends this identifier with the login call.
    idsi = BilgisayarIdAl();
    HatirlananlariYukle();
}

QString Tgirisform::AyarDosyasi()
{
    return VeriKlasoruAl() + QStringLiteral("/ayar.ini");
}

void Tgirisform::HatirlananlariYukle()
{
    IniDosyasi ini;
    // A missing or malformed file leaves the window as it was created.
    if (!ini.Yukle(AyarDosyasi()))
        return;
    // A missing flag counts as true. The name and password are filled only when the box ends up
    // checked.
    benihatirla->setChecked(ini.OkuMantiksal(Bolum, AnahtarHatirla, true));
    if (benihatirla->isChecked()) {
        adi->setText(ini.OkuMetin(Bolum, AnahtarIsim));
        sifre->setText(ini.OkuMetin(Bolum, AnahtarSifre));
    }
}

void Tgirisform::HatirlananlariKaydet()
{
    IniDosyasi ini;
    const QString yol = AyarDosyasi();
    ini.Yukle(yol); // other keys of the file survive; a malformed file is replaced
    // The name and password are written whatever the check box says; only the flag decides whether
    // HatirlananlariYukle shows them at the next start.
    ini.YazMetin(Bolum, AnahtarIsim, adi->text());
    ini.YazMetin(Bolum, AnahtarSifre, sifre->text());
    ini.YazMantiksal(Bolum, AnahtarHatirla, benihatirla->isChecked());
    ini.Kaydet(yol);
}

QString Tgirisform::DisIpAl()
{
    // Uses whatever service address is currently set, with the default time-outs of DisIpSureleri.
    return DisIpSorgula(DisIpAdresi());
}

// ------------------------------------------------------------------ keys

bool Tgirisform::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses in the two boxes are handled here; true stops the key, false lets the box
    // receive it.
    if (event->type() == QEvent::KeyPress) {
        auto *tus = static_cast<QKeyEvent *>(event);
        if (watched == adi)
            return adiKeyDown(tus);
        if (watched == sifre)
            return sifreKeyDown(tus);
    }
    return QDialog::eventFilter(watched, event);
}

void Tgirisform::keyPressEvent(QKeyEvent *event)
{
    // Escape does not close the login: its only ways out are the buttons and the close box.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Tgirisform::bosUyari(const QString &metin, QLineEdit *kutu)
{
    platform::MessageBeep(platform::BeepType::Hand);
    // The platform's standard warning dialog, not MesajGoster: no sound of its own.
    std::unique_ptr<QMessageBox> dlg(platform::CreateMessageDialog(metin, platform::MessageKind::Warning,
                                                                   platform::MessageButton::Ok));
    dlg->setWindowTitle(QStringLiteral("Uyarı"));
    if (QPushButton *ok = platform::DialogButton(*dlg, platform::MessageButton::Ok)) {
        ok->setText(QStringLiteral("Tamam"));
        dlg->setDefaultButton(ok);
    }
    platform::ExecMessageDialog(*dlg);
    // After the warning the empty box is selected and focused, so the user types straight into it.
    kutu->selectAll();
    kutu->setFocus();
}

bool Tgirisform::adiKeyDown(QKeyEvent *event)
{
    if (!enterMi(event))
        return false;
    // A name made only of blanks counts as empty.
    if (adi->text().trimmed().isEmpty()) {
        bosUyari(QStringLiteral("Lütfen kullanıcı adını giriniz !"), adi);
        return true;
    }
    // The password text is selected, so typing replaces a remembered password.
    sifre->selectAll();
    sifre->setFocus();
    return true;
}

bool Tgirisform::sifreKeyDown(QKeyEvent *event)
{
    if (!enterMi(event))
        return false;
    if (sifre->text().trimmed().isEmpty()) {
        bosUyari(QStringLiteral("Lütfen kullanıcı şifresini giriniz !"), sifre);
        return true;
    }
    // Enter on a filled password starts the same login as the Giriş button; Button1Click ignores
    // it while a login is already running.
    Button1Click();
    return true;
}

// ------------------------------------------------------------------ buttons

void Tgirisform::Button2Click()
{
    // Requests the end with code 0; when exec returns, GirisYap sees the request and returns
    // false.
    platform::RequestExit(0);
}

void Tgirisform::Button1Click()
{
    if (!Button1->isEnabled())
        return; // Enter in the password box while a login is under way
    // The button stays disabled for the whole login; girisiAc enables it again only on the failure
    // paths, while the success paths close the window or end the program.
    Button1->setText(QStringLiteral("Bağlanıyor..."));
    Button1->setEnabled(false);
    animasyon(true);

    struct Adres {
        QString disip;
        bool lan = false;
    };
    // Shared, so the background lambda and the UI continuation use the same fields after this
    // method has returned.
    auto adres = std::make_shared<Adres>();
    Async([adres] {
        adres->disip = DisIpAl();
        // The LAN is chosen only when the external address equals the office address exactly.
        adres->lan = adres->disip == OfisAdresi();
    })->Await(this, [this, adres] {
        // The switch happens on the UI thread, before Devamet reads SunucuAdresi.
        if (adres->lan) {
            SetSunucuAdresi(QString::fromUtf8(buildconfig::LanHost));
            SetWebAdresi(QString::fromUtf8(buildconfig::LanWebBaseAddress));
            SetResimAdresi(resimAdresiOf(QString::fromUtf8(buildconfig::LanWebBaseAddress)));
            SetLanAdresleri(true);
        }
        Button1->setText(QStringLiteral("Giriş!"));
        animasyon(false);
        // An empty address is passed on as well; Devamet reports it and enables the button again.
        Devamet(adres->disip);
    });
}

void Tgirisform::animasyon(bool calissin)
{
    RxGIFAnimator1->setVisible(calissin);
    if (calissin)
        m_bekle->start();
    else
        m_bekle->stop();
}

void Tgirisform::girisiAc()
{
    Button1->setEnabled(true);
}

void Tgirisform::adiSec()
{
    adi->selectAll();
    adi->setFocus();
}

void Tgirisform::Devamet(const QString &disip)
{
    // With a blank external address no server call is made.
    if (disip.trimmed().isEmpty()) {
        MesajGoster(QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyiniz !"), platform::MessageKind::Error,
                    platform::MessageButton::Ok, platform::MessageButton::Ok);
        girisiAc();
        return;
    }
    // bagim and Bilgim must already be set by the caller, as GirisYap does before exec.
    Bilgim->SetDisip(disip);
    bagim->SetHostName(SunucuAdresi());

    // The background works on a clone and a record of its own; the session record is
    // filled on the UI thread once the answer is there.
    std::shared_ptr<platform::TSQLConnection> klon(bagim->Clone().release());
    auto cevap = std::make_shared<TSonucBilgisi>();
    auto basarili = std::make_shared<bool>(false);
    // idsi is copied, so the background work never reads the window's members.
    const QString id = idsi;
    Async([klon, cevap, id, basarili] {
        *basarili = GirisCagrisi(*klon, *cevap, id);
    })->Await(this, [this, cevap, basarili] {
        animasyon(false);
        if (!*basarili) {
            MesajGoster(QStringLiteral("Bağlantı Kurulamadı !"), platform::MessageKind::Error,
                        platform::MessageButton::Ok, platform::MessageButton::Ok);
            girisiAc();
            adiSec();
            return;
        }
        // Only a successful answer reaches the session record; on failure the record keeps its old
        // content apart from the Disip set above.
        Bilgim->Kopyala(*cevap);
        const TSonucBilgisi &b = *Bilgim;
        // Any other version, older or newer, hands over to the update window, which ends the run.
        if (b.Version() != buildconfig::ClientVersion) {
            GuncellemeAc(b.Version());
            return;
        }
        // A computer the server does not know gets the request form, which also ends the run.
        if (!b.Varmi()) {
            IstekFormuAc();
            return;
        }
        // The comparison is exact, including case.
        if (adi->text() == b.ADI() && sifre->text() == b.SIFRE()) {
            // Saved before the AKTIF check: an inactive user's name is remembered too.
            HatirlananlariKaydet();
            if (b.AKTIF() == 1) {
                // From here on every request of the connection and its clones carries
                // the user's credentials; the server answers nothing else without them.
                bagim->SetAuthentication(b.ADI(), b.SIFRE());
                // Customer types 1 and 2 go through the account desk. When CariSec returns false
                // the end has already been requested, so the window is left as it is.
                if ((b.MusteriTipi() == 1 || b.MusteriTipi() == 2) && !CariSec())
                    return;
                // This is the only way to close with Accepted, and it comes after the credentials
                // were set.
                done(QDialog::Accepted);
                return;
            }
        }
        // Reached both on a name or password mismatch and for an inactive user.
        MesajGoster(HataliGiris, platform::MessageKind::Warning, platform::MessageButton::Ok,
                    platform::MessageButton::Ok);
        girisiAc();
        adiSec();
    });
}

bool Tgirisform::GirisCagrisi(platform::TSQLConnection &klon, TSonucBilgisi &bilgi, const QString &idsi)
{
    try {
        const bool acildi = SunucuCagrisi(klon, TBaglantiMesaji::Yok, [&](TServerMethods1Client &proxy) {
            const std::unique_ptr<TSonucBilgisi> cevap = proxy.BuyukGetir(idsi);
            // An empty answer is turned into an exception, so it takes the same false path as a
            // failed call.
            if (!cevap)
                throw platform::Exception(QStringLiteral("Sunucu oturum bilgisi döndürmedi."));
            bilgi.Kopyala(*cevap);
        });
        // A call that did not open and any platform::Exception both give false, and Devamet shows
        // one message for either.
        if (!acildi)
            return false;
    } catch (const platform::Exception &) {
        return false;
    }

    // These computer details overwrite what the server sent. This runs in the background, and
    // DisIpAl blocks again until the service answers.
    bilgi.SetBilgiSayarAdi(BilgisayarAdiAl());
    bilgi.SetBilgisayarKullanici(KullaniciAdiAl());
    bilgi.SetIcip(IcIpAl());
    bilgi.SetBILGISAYARID(BilgisayarIdAl());
    bilgi.SetDisip(DisIpAl());
    return true;
}

// ------------------------------------------------------------------ hand-overs

void Tgirisform::GuncellemeAc(int surum)
{
    // The update window always ends the program: its modal loop returns once the end is
    // requested, and the login returns with it.
    std::unique_ptr<Tdosyaindir> indir(Tdosyaindir::Yeni(this, surum));
    indir->exec();
    // Requests the end only if the update window has not done so already.
    if (!platform::ExitRequested())
        platform::RequestExit(0);
}

void Tgirisform::IstekFormuAc()
{
    // The identifier goes into the query as it is; percent-encoding leaves the letters,
    // digits and dashes of an identifier unchanged and keeps any odd character inside it.
    const QString adres = WebAdresi() + QStringLiteral("formmailgonder.aspx?carino=0&kullanici= &id=")
                          + QString::fromLatin1(QUrl::toPercentEncoding(BilgisayarIdAl()));
    {
        // The form is destroyed at the end of this block, before the end is requested.
        Tformistekyeni istek;
        istek.Ac(QStringLiteral("Korvel Oto Yedek Parça B2B İstek Formu"), adres);
        istek.exec();
    }
    // Every way out of the request form ends the program.
    platform::RequestExit(0);
}

bool Tgirisform::CariSec()
{
    // Staff act only for an account they chose; a desk left any other way ends the program.
    if (CariSecici && CariSecici(this, *bagim, *Bilgim))
        return true;
    // Also reached when no desk was handed in, so staff are never admitted without one.
    if (!platform::ExitRequested())
        platform::RequestExit(0);
    return false;
}

void Tgirisform::paintEvent(QPaintEvent *event)
{
    // The background picture: the wholesaler's colours from dark to red.
    QPainter p(this);
    // A vertical gradient over the full window height, from dark at the top to red at the bottom.
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0.0, QColor(40, 44, 52));
    g.setColorAt(0.6, QColor(61, 65, 74));
    g.setColorAt(1.0, QColor(226, 10, 23));
    p.fillRect(rect(), g);
    QDialog::paintEvent(event);
}

bool GirisYap(TOturum &oturum, const TCariSecici &cariSecici)
{
    // Stays Rejected unless exec returns something else.
    int sonuc = QDialog::Rejected;
    {
        // The window lives only inside this block, so it is destroyed before the checks below.
        Tgirisform giris;
        // Set before exec; FormCreate already ran in the constructor and does not use these
        // members.
        giris.bagim = &oturum.Baglanti();
        giris.Bilgim = &oturum.Bilgi();
        giris.CariSecici = cariSecici;
        sonuc = giris.exec();
    }
    // An end already requested by Vazgeç, the update window, the request form or the desk returns
    // at once without a second request.
    if (platform::ExitRequested())
        return false;
    // The close box ends the program like "Vazgeç"; so does a login without an external address.
    if (sonuc != QDialog::Accepted || oturum.Bilgi().Disip().trimmed().isEmpty()) {
        platform::RequestExit(0);
        return false;
    }
    return true;
}
