#pragma once
// Main-window fixture: the substitute server over a fresh database with one user of every
// kind, this computer registered to the user a test logs in as, and a main window opened
// through its real login.
#include "childprocess.h"
#include "modaldialog.h"

#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class TForm1;
class TOturum;

namespace anapencere {

class Sunucu {
public:
    // Starts the server and points the client's settings (server port, external-address
    // service, settings folder) at it. False with hata() when it cannot. `secenekler`
    // go to the server's command line as they are; large demo data needs a longer `hazirMs`
    // before the server is ready.
    bool baslat(const QStringList &faults = {}, const QStringList &secenekler = {}, int hazirMs = 15000);
    // Registers this computer for the user of kind `tip` (0 to 4).
    bool kullaniciSec(int tip);
    int port() const { return m_process.port(); }
    int webPort() const { return m_process.webPort(); }
    // The server's database, for tests that change its content; the server reads it
    // afresh on every call.
    QString veritabani() const { return m_db; }
    // Runs the statements on that database. False with hata() when one fails.
    bool sqlCalistir(const QStringList &statements);
    QString hata() const { return m_error; }

private:
    QTemporaryDir m_dir;
    testsupport::ChildProcess m_process;
    QString m_db;
    QString m_error;
};

// What ac() does with the opening advertisement.
enum class AcilisReklami {
    Kapat, // wait for the start-up sequence and close the advertisement with "Kapat"
    Birak, // return at once; the test handles the sequence and the advertisement itself
};

// Opens the main window; its login is answered with the name and password of the user of
// kind `tip`, who must be registered for this computer. Staff (kinds 1 and 2) then choose
// the account `carino` on the customer desk, or the first one listed for 0. Null when the
// login was not answered.
std::unique_ptr<TForm1> ac(int tip, AcilisReklami reklam = AcilisReklami::Kapat, int carino = 0);

// Logs in through the real login form as `ad` with `sifre`, as the program does: on a session
// context the caller then hands to its window. `doldurulunca` runs once the form is filled,
// just before "Giriş" is pressed. Null, with the reason logged, when the login was not
// answered or not accepted.
std::unique_ptr<TOturum> girisYap(const QString &ad, const QString &sifre,
                                  const std::function<void()> &doldurulunca = {});

// The answer to the customer desk: every account listed, the row of `carino` (the first
// row for 0) focused, "Seç" pressed.
testsupport::DialogAnswer cariSecimi(int carino = 0);
// Waits for the window's start-up sequence and closes the opening advertisement with
// "Kapat" when it comes up. False when the sequence did not end.
bool acilisiBekle(TForm1 &form);

// Name and password of the fixture's user of a kind.
QString kullaniciAdi(int tip);
QString kullaniciSifresi(int tip);
// Gives the session's connection the name and password of the user of kind `tip`, as an
// accepted login does, for tests that call the server without opening the main window.
void kimlikVer(TOturum &oturum, int tip);

} // namespace anapencere
