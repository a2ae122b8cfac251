#pragma once
// The login window: chooses the server, learns the external address, asks the server
// for the record of this computer and admits the user when the typed name and password
// equal the record's. Shown modally before the main window ever appears; it closes with
// QDialog::Accepted only when the session record is filled, and requests the program's
// end (exit code 0) on "Vazgeç", on another client version and for a computer the server
// does not know.
#include <QDialog>
#include <functional>

class QCheckBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMovie;
class QPushButton;
class TOturum;
class TSonucBilgisi;
namespace platform {
class TSQLConnection;
}

// Where sales staff choose the account to act for, shown modally over `sahip` on the
// session's connection and record: true when an account was chosen (written into the
// record). The desk lives above the login, so the program hands it in.
using TCariSecici = std::function<bool(QWidget *sahip, platform::TSQLConnection &bag, TSonucBilgisi &bilgi)>;

// The login of a run, called by main before the main window exists: the login window
// runs modally on the session's connection and record (it fills the record and may
// switch the address settings to the LAN). True when the user was admitted; otherwise
// the program's end has been requested (platform::RequestedExitCode) and main returns.
// Staff are admitted only once they have chosen an account on `cariSecici`.
bool GirisYap(TOturum &oturum, const TCariSecici &cariSecici = {});

class Tgirisform : public QDialog {
    Q_OBJECT
public:
    // Without a parent window: the login has its own task-bar entry while the main window
    // is not shown yet.
    explicit Tgirisform(QWidget *parent = nullptr);
    ~Tgirisform() override;

    // Set by the caller before showing: the session's connection and its record itself
    // (the login writes into it).
    platform::TSQLConnection *bagim = nullptr;
    TSonucBilgisi *Bilgim = nullptr;
    // The customer desk staff are handed over to; without it staff cannot be admitted.
    TCariSecici CariSecici;
    // The computer identifier sent to the server, computed at creation.
    QString idsi;

    QLabel *Image1 = nullptr;
    QLabel *adreslbl = nullptr;
    QCheckBox *benihatirla = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *adi = nullptr;
    QLineEdit *sifre = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    // The busy animation beside the buttons, hidden while idle.
    QLabel *RxGIFAnimator1 = nullptr;

    // The settings file of the remembered login in the data folder.
    static QString AyarDosyasi();

    // Steps of the login, each on the UI thread.
    void Devamet(const QString &disip);
    void HatirlananlariYukle();
    void HatirlananlariKaydet();
    // The external address; blocks until the service answers, so it runs in the background.
    static QString DisIpAl();

public Q_SLOTS:
    void Button1Click();
    void Button2Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void FormCreate();
    bool adiKeyDown(QKeyEvent *event);
    bool sifreKeyDown(QKeyEvent *event);
    void animasyon(bool calissin);
    void girisiAc();
    void adiSec();
    void bosUyari(const QString &metin, QLineEdit *kutu);
    // The login call on a clone of bagim (background); true when the record arrived.
    static bool GirisCagrisi(platform::TSQLConnection &klon, TSonucBilgisi &bilgi, const QString &idsi);
    // Where the login hands over; the first two end with the program's end requested, and
    // the caller returns at once. CariSec is true when staff chose an account; otherwise
    // the program's end has been requested.
    void GuncellemeAc(int surum);
    void IstekFormuAc();
    bool CariSec();

    QMovie *m_bekle = nullptr;
};
