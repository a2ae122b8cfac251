/*
 * Starts the server binary in a temporary folder with demo data, adds five fixture users of kinds
 * 0 to 4 straight into its SQLite database and points the client's global settings at it.
 * kullaniciSec then binds this computer's identity to one of those users; it has to come before a
 * login, which is answered through the real login form. The login helpers queue answers on a
 * ModalDialogHelper before GirisYap runs the form modally, and ac() hands the accepted session to
 * a new main window, optionally waiting out its start-up while a timer closes the advertisement.
 */
#include "pencerefixture.h"

#include "disip.h"
#include "girisformu.h"
#include "gridview.h"
#include "modaldialog.h"
#include "oturum.h"
#include "seccariu.h"
#include "sqlconnection.h"
#include "unit1.h"
#include "utils.h"
#include "utilsmachine.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

namespace anapencere {

namespace {

// Far above the demo's own user numbers, which grow with the number of accounts.
int kullaniciNo(int tip)
{
    // Kind 3, for example, is user 900953.
    return 900950 + tip;
}

QString sifre(int tip)
{
    return QStringLiteral("SIFRE%1").arg(tip);
}

// Runs statements on the server's database; the server reads it afresh on every call.
bool sql(const QString &db, const QStringList &statements, QString &error)
{
    // Statements stop at the first failure, whose text goes to error; the inner block ends the
    // database and query handles before removeDatabase drops the fixed-name connection, which Qt
    // wants no live handle of.
    bool ok = true;
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("anapencere"));
        d.setDatabaseName(db);
        ok = d.open();
        QSqlQuery q(d);
        for (const QString &s : statements) {
            if (ok && !q.exec(s)) {
                error = q.lastError().text();
                ok = false;
            }
        }
        d.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("anapencere"));
    return ok;
}

// The login form filled in with `ad` and `parola`, then "Giriş" pressed.
testsupport::DialogAnswer girisCevabi(const QString &ad, const QString &parola,
                                      const std::function<void()> &doldurulunca = {})
{
    testsupport::DialogAnswer login;
    login.button = QStringLiteral("Giriş");
    login.title = QStringLiteral("Giriş");
    // Captured by value, so the answer stays valid after the caller's strings go; the fields are
    // found by their object names adi and sifre.
    login.inspect = [ad, parola, doldurulunca](QWidget *form) {
        form->findChild<QLineEdit *>(QStringLiteral("adi"))->setText(ad);
        form->findChild<QLineEdit *>(QStringLiteral("sifre"))->setText(parola);
        if (doldurulunca)
            doldurulunca();
    };
    return login;
}

} // namespace

QString kullaniciAdi(int tip)
{
    return QStringLiteral("KULLANICI%1").arg(tip);
}

QString kullaniciSifresi(int tip)
{
    return sifre(tip);
}

void kimlikVer(TOturum &oturum, int tip)
{
    oturum.Baglanti().SetAuthentication(kullaniciAdi(tip), sifre(tip));
}

bool Sunucu::baslat(const QStringList &faults, const QStringList &secenekler, int hazirMs)
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    // Process-wide and not put back: from here on the client keeps its settings in this folder.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("config"))));
    m_db = m_dir.filePath(QStringLiteral("b2b.sqlite"));
    // Port 0 on both; the ports in use are read from the process once it reports ready.
    QStringList args{QStringLiteral("--db"),       m_db,
                     QStringLiteral("--port"),     QStringLiteral("0"),
                     QStringLiteral("--web-port"), QStringLiteral("0"),
                     QStringLiteral("--demo"),     QStringLiteral("--demo-stock"),
                     QStringLiteral("60"),         QStringLiteral("--demo-accounts"),
                     QStringLiteral("3")};
    for (const QString &f : faults)
        args << QStringLiteral("--fault") << f;
    args += secenekler;
    if (!m_process.start(QStringLiteral(KORVEL_SERVER_BIN), args, QStringLiteral("ready"), hazirMs)) {
        m_error = m_process.errorString();
        return false;
    }
    QStringList users;
    // Runs after ready, when the demo data exists, since every user is tied to the lowest account
    // and seller number. The arg calls fill %1 to %4 in turn: kind 2 gives (900952, 'KULLANICI2',
    // 'SIFRE2', 2, ...).
    for (int tip = 0; tip <= 4; ++tip)
        users << QStringLiteral("INSERT INTO kullanicilar (sirano, adi, sifre, musteritipi, aktif, carino, saticino) "
                                "VALUES (%1, '%2', '%3', %4, 1, (SELECT MIN(carino) FROM cariler), "
                                "(SELECT MIN(saticino) FROM saticilar))")
                     .arg(kullaniciNo(tip))
                     .arg(kullaniciAdi(tip), sifre(tip))
                     .arg(tip);
    if (!sql(m_db, users, m_error))
        return false;
    // The server port and external-address settings change only once the users are in.
    SetSunucuPortu(QString::number(m_process.port()));
    SetDisIpAdresi(QStringLiteral("http://127.0.0.1:%1/ip").arg(m_process.webPort()));
    return true;
}

bool Sunucu::sqlCalistir(const QStringList &statements)
{
    return sql(m_db, statements, m_error);
}

bool Sunucu::kullaniciSec(int tip)
{
    // INSERT OR REPLACE replaces a row that clashes on a unique key instead of failing, so the
    // same computer can be registered again for another kind.
    return sql(m_db,
               {QStringLiteral("INSERT OR REPLACE INTO bilgisayarlar (bilgisayarid, sirano) VALUES ('%1', %2)")
                    .arg(BilgisayarIdAl())
                    .arg(kullaniciNo(tip))},
               m_error);
}

testsupport::DialogAnswer cariSecimi(int carino)
{
    testsupport::DialogAnswer secim;
    secim.button = QStringLiteral("Seç");
    secim.title = QStringLiteral("Cari Seçimi");
    secim.inspect = [carino](QWidget *w) {
        // Any other dialog given this answer is left as it is.
        auto *masa = qobject_cast<Tseccari *>(w);
        if (!masa)
            return;
        // sBitBtn2 fills the desk's list; its loading is awaited for up to 20 s, and a timeout
        // only warns.
        masa->sBitBtn2->click();
        if (!QTest::qWaitFor([masa] { return !masa->Yukleniyor(); }, 20000))
            qWarning("the desk's list did not come");
        TGridView &v = *masa->cxGrid1DBTableView1;
        for (int satir = 0; satir < v.RowCount(); ++satir) {
            // carino 0 takes the first row; when no row matches, the focus stays where it was and
            // Seç is still pressed.
            if (carino == 0 || v.Value(satir, QStringLiteral("CARINO")).toInt() == carino) {
                v.SetFocusedRow(satir);
                return;
            }
        }
        qWarning("account %d not on the desk", carino);
    };
    return secim;
}

std::unique_ptr<TOturum> girisYap(const QString &ad, const QString &sifre, const std::function<void()> &doldurulunca)
{
    testsupport::ModalDialogHelper dialogs(60000);
    dialogs.expect(girisCevabi(ad, sifre, doldurulunca));
    auto oturum = std::make_unique<TOturum>();
    const bool girdi = GirisYap(*oturum);
    // Both the answered form and the accepted login are required; the warning names the helper's
    // failure when the login went through but an answer did not.
    if (!dialogs.waitDone() || !girdi) {
        qWarning("login: %s", qPrintable(girdi ? dialogs.failure() : QStringLiteral("not accepted")));
        return nullptr;
    }
    return oturum;
}

std::unique_ptr<TForm1> ac(int tip, AcilisReklami reklam, int carino)
{
    testsupport::ModalDialogHelper dialogs(20000);
    testsupport::DialogAnswer login = girisCevabi(kullaniciAdi(tip), sifre(tip));
    // Kinds 1 and 2 get the customer desk after the login, so its answer is queued second.
    if (tip == 1 || tip == 2) {
        // The login stays up under the desk it hands staff over to.
        login.staysOpen = true;
        dialogs.expect(login);
        dialogs.expect(cariSecimi(carino));
    } else {
        dialogs.expect(login);
    }
    // As the program does: the login on a session context, then the window takes it over.
    auto oturum = std::make_unique<TOturum>();
    const bool girdi = GirisYap(*oturum, CariSecimiAc);
    if (!dialogs.waitDone()) {
        qWarning("login not answered: %s", qPrintable(dialogs.failure()));
        return nullptr;
    }
    if (!girdi) {
        qWarning("login not accepted");
        return nullptr;
    }
    auto form = std::make_unique<TForm1>(std::move(oturum));
    // A start-up that does not end only warns and the window is returned anyway; Birak returns it
    // without waiting.
    if (reklam == AcilisReklami::Kapat && !acilisiBekle(*form))
        qWarning("start-up sequence did not end");
    return form;
}

bool acilisiBekle(TForm1 &form)
{
    // The advertisement comes up modally at the end of the sequence, inside its
    // continuation; a timer closes it from within the window's own loop.
    QTimer kapatici;
    // A timer fires in every event loop of the thread, the modal advertisement's own included, so
    // it is checked every 20 ms during the wait; it stops when it goes out of scope.
    kapatici.setInterval(20);
    QObject::connect(&kapatici, &QTimer::timeout, [] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->objectName() == QLatin1String("acilisreklam"))
            if (auto *kapat = modal->findChild<QPushButton *>(QStringLiteral("Button1xxx")))
                kapat->click();
    });
    kapatici.start();
    return QTest::qWaitFor([&] { return form.AcilisSirasiBitti(); }, 30000);
}

} // namespace anapencere
