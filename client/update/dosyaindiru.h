#pragma once
// The self-update window: shown by the login when the server expects another client
// version. It downloads the installer and its detached signature, checks the signature
// against the public key built into the client, writes the verified file into the data
// folder, starts it with "--silent" and ends the program. Every failure is shown in the
// error dialog and ends the program too; nothing unverified is ever written or started.
#include <QDialog>
#include <QLocale>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class QFrame;
class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QProgressBar;

// Host of the installer download ("http://host[:port]", no trailing slash); the built-in
// one unless a test moves it.
QString KurulumSunucusu();
void SetKurulumSunucusu(const QString &host);
// Public Ed25519 key of the installer signature as 64 hex digits; empty when none is built in.
QString GuncellemeAnahtari();
void SetGuncellemeAnahtari(const QString &hex);
// Largest installer accepted, in bytes.
qint64 IndirmeSiniri();
void SetIndirmeSiniri(qint64 bytes);

// The user's local data folder of the program: $XDG_DATA_HOME/korveloto, or
// ~/.local/share/korveloto when the variable is unset.
QString YerelVeriKlasoru();

// "Bilgi: %42,50  İndirilen: 1,23/2,90 Mb" for the bytes read of total, in the locale's
// number format; empty while the total is unknown (not above 0).
QString IlerlemeYazisi(qint64 okunan, qint64 toplam, const QLocale &yerel = QLocale());

class Tdosyaindir : public QDialog {
    Q_OBJECT
public:
    // The window for the server's version, its notice and address prepared.
    static Tdosyaindir *Yeni(QWidget *owner, int sunucuSurumu);
    ~Tdosyaindir() override;

    QLabel *sLabel1 = nullptr;
    QFrame *Panel1 = nullptr;
    QLabel *bilgi = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    // True once the download has been started; it runs once per window.
    bool basladi = false;
    // The installer's address; its signature lies at the same address + ".sig".
    QUrl Adres;

    // The two final steps, replaceable so tests can watch them: starting the verified
    // file (false: it did not start) and ending the program.
    std::function<bool(const QString &program, const QStringList &arguments)> Baslat;
    std::function<void(int exitCode)> Bitir;

    // Full path of the downloaded installer.
    static QString YerelDosya();

    void FormActivate();
    // Progress of the installer's answer; a length not above 0 is unknown.
    void NetHTTPClient1ReceiveData(qint64 icerikUzunlugu, qint64 okunan);
    // Shows the error, removes the file and ends the program.
    void NetHTTPClient1RequestError(const QString &hata);

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    explicit Tdosyaindir(QWidget *owner);
    QNetworkReply *istek(const QUrl &adres);
    void kurulumGeldi();
    void imzaGeldi();
    void dogrulaVeYaz();

    QNetworkAccessManager *m_ag = nullptr;
    QPointer<QNetworkReply> m_cevap;
    QByteArray m_govde;
    QByteArray m_imza;
    QByteArray m_anahtar;
    bool m_sinirAsildi = false;
    bool m_bitti = false;
};
