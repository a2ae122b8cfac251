// The login window against the real substitute server: remembered credentials, the Enter
// keys, the credential check, the LAN switch, GirisYap, and the ways the login ends the
// program (each run in a child process whose main returns the code the program would).
#include "baglantiu.h"
#include "beklesinu.h"
#include "buildconfig.h"
#include "childprocess.h"
#include "dialogs.h"
#include "disip.h"
#include "dosyaindiru.h"
#include "formistekyeniu.h"
#include "girisformu.h"
#include "inidosyasi.h"
#include "modaldialog.h"
#include "oturum.h"
#include "sahteipservisi.h"
#include "sqlconnection.h"
#include "testmain.h"
#include "utils.h"
#include "utilsmachine.h"

#include <QCheckBox>
#include <QLabel>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QWebEngineView>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

// The warning every refused login in `login` expects. The inactive user gets this same text, so
// the message alone cannot tell an inactive account from a wrong password.
const QString HataliGiris = QStringLiteral("Kullanıcı Adı ve Şifre Hatalı Lütfen Tekrar Deneyiniz !");
// The same name goes to `runSelfAsChild` and to the test main at the end, so the parent and the
// child agree on which variable selects the child scenario.
const char SenaryoDegiskeni[] = "KORVEL_GIRIS_SENARYO";
const int MasaninCarisi = 4242;

// A login window on a connection to the test's server, as the main window sets it up.
struct Giris {
    // Receives what the login learned: name, kind, account, external address and computer id.
    TSonucBilgisi bilgi;
    // Declared before `form`, so it is destroyed after it. The window keeps raw pointers to this
    // connection and to `bilgi`, so both must outlive it.
    platform::TSQLConnection bag;
    std::unique_ptr<Tgirisform> form;

    // The port comes from the test's own server. The window is pointed at this object's connection
    // and record, as the main window would do before showing it.
    Giris(int port, const QString &idsi)
    {
        bag.SetPort(QString::number(port));
        form = std::make_unique<Tgirisform>();
        form->bagim = &bag;
        form->Bilgim = &bilgi;
        form->idsi = idsi;
        // The desk's stand-in chooses account 4242.
        form->CariSecici = [](QWidget *, platform::TSQLConnection &, TSonucBilgisi &b) {
            b.SetCARINO(MasaninCarisi);
            return true;
        };
        // Shown so that focus, visibility and key events in the cases act on a real top-level
        // window.
        form->show();
    }
    ~Giris()
    {
        // The window goes first, then up to 20 s are given to the async pool. Work started by this
        // login then finishes before the next case begins.
        form.reset();
        AsyncHavuzu()->waitForDone(20000);
    }
    void yaz(const QString &ad, const QString &sifre)
    {
        // Typed key by key rather than set, so the boxes' own input handling runs. `login` relies
        // on that to see the typed text turned into upper case.
        QTest::keyClicks(form->adi, ad);
        QTest::keyClicks(form->sifre, sifre);
    }
};

QString ayarYolu()
{
    // The settings file the window reads on construction and writes after a login. `init` deletes
    // it, so each case starts with no remembered user.
    return Tgirisform::AyarDosyasi();
}

// Windows that come up once the program's end was requested: there must be none.
class SonrakiPencereler : public QObject {
public:
    QStringList gorulen;

protected:
    bool eventFilter(QObject *nesne, QEvent *olay) override
    {
        // Only Show events count, and only once `ExitRequested` is true. Windows opened earlier in
        // the login are not recorded.
        if (olay->type() == QEvent::Show && platform::ExitRequested()) {
            if (auto *w = qobject_cast<QWidget *>(nesne); w && w->isWindow())
                gorulen << QString::fromLatin1(w->metaObject()->className()) + u' ' + w->windowTitle();
        }
        // Always false: the filter only watches and never swallows the Show event.
        return false;
    }
};

int girisSenaryosu(const QByteArray &senaryo);

} // namespace

class TstGirisForm : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Started once for the whole class with port 0 for both listeners, so it takes free ports.
    // Every case reads them back through `port()` and `webPort()`.
    testsupport::ChildProcess m_server;
    // The server's `/ip` endpoint. `init` puts it back before each case because several cases
    // point the external-address lookup at a fake service.
    QString m_ipAdresi;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Points XDG_CONFIG_HOME into the temporary directory, so configuration that follows it
        // lands there for this process and its children.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("config"))));
        const QString db = m_dir.filePath(QStringLiteral("b2b.sqlite"));
        QVERIFY2(m_server.start(QStringLiteral(KORVEL_SERVER_BIN),
                                {QStringLiteral("--db"), db, QStringLiteral("--port"), QStringLiteral("0"),
                                 QStringLiteral("--web-port"), QStringLiteral("0")}),
                 qPrintable(m_server.errorString()));

        // Users and computers the cases need; the server reads them on every call.
        {
            // A named connection keeps the fixture away from any default connection. It is removed
            // only after the block ends and the `QSqlDatabase` handle is gone, because Qt warns
            // when a connection is removed while still in use.
            QSqlDatabase sql = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
            sql.setDatabaseName(db);
            QVERIFY(sql.open());
            QSqlQuery q(sql);
            // Each computer id maps to one user through `sirano`. PC-OK is an active kind-0 user,
            // PC-PASIF is inactive, PC-KUCUK has a lower-case name, PC-PERSONEL is kind 2, and
            // PC-ESKI carries `surum` 3 for the child's version scenario.
            const char *const komutlar[] = {
                "INSERT INTO kullanicilar (sirano, adi, sifre, musteritipi, aktif, surum) VALUES "
                "(901, 'ALI', 'SIFRE1', 0, 1, NULL), (902, 'VELI', 'S2', 0, 0, NULL), "
                "(903, 'ayse', 's3', 0, 1, NULL), (904, 'MURATT', 'M4', 2, 1, NULL), "
                "(905, 'ESKI', 'E5', 0, 1, 3)",
                "INSERT INTO bilgisayarlar (bilgisayarid, sirano) VALUES ('PC-OK', 901), ('PC-PASIF', 902), "
                "('PC-KUCUK', 903), ('PC-PERSONEL', 904), ('PC-ESKI', 905)",
            };
            for (const char *k : komutlar)
                QVERIFY2(q.exec(QString::fromLatin1(k)), qPrintable(q.lastError().text()));
            sql.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
        m_ipAdresi = QStringLiteral("http://127.0.0.1:%1/ip").arg(m_server.webPort());
    }

    void init()
    {
        SetDisIpAdresi(m_ipAdresi);
        // The office address comes from the build. `officeAddressSwitchesToLan` replaces it, so it
        // is restored for every case.
        SetOfisAdresi(QString::fromUtf8(buildconfig::OfficeAddress));
        QFile::remove(ayarYolu());
    }

    void cleanupTestCase()
    {
        if (m_server.isRunning())
            m_server.stop();
    }

    void remembered_data()
    {
        // The other three columns are what the window shows on construction: name, password and
        // the state of the remember box.
        QTest::addColumn<QByteArray>("dosya"); // empty: no file
        QTest::addColumn<QString>("ad");
        QTest::addColumn<QString>("sifre");
        QTest::addColumn<bool>("isaretli");
        QTest::newRow("first start without ayar.ini") << QByteArray() << QString() << QString() << true;
        QTest::newRow("remembered") << QByteArray("[kullanici]\nisim=ALI\nsifre=SIFRE1\nhatırla=1\n")
                                    << QStringLiteral("ALI") << QStringLiteral("SIFRE1") << true;
        QTest::newRow("not remembered although stored")
            << QByteArray("[kullanici]\nisim=ALI\nsifre=SIFRE1\nhatırla=0\n") << QString() << QString() << false;
        QTest::newRow("missing check key counts as checked")
            << QByteArray("[kullanici]\nisim=ALI\n") << QStringLiteral("ALI") << QString() << true;
        // The file has a line without `=` and a stray 0xff byte. The window treats it like a
        // missing file: empty boxes, with the box checked.
        QTest::newRow("malformed file counts as absent")
            << QByteArray("[kullanici]\nisim=ALI\nçöp satır\n\xff") << QString() << QString() << true;
    }

    void remembered()
    {
        QFETCH(QByteArray, dosya);
        QFETCH(QString, ad);
        QFETCH(QString, sifre);
        QFETCH(bool, isaretli);
        // An empty row means no file at all. `init` has already deleted any previous one.
        if (!dosya.isEmpty()) {
            QFile f(ayarYolu());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(dosya);
        }
        // Never shown: the constructor alone must load the remembered values.
        Tgirisform form;
        QCOMPARE(form.adi->text(), ad);
        QCOMPARE(form.sifre->text(), sifre);
        QCOMPARE(form.benihatirla->isChecked(), isaretli);
        QCOMPARE(form.sifre->echoMode(), QLineEdit::Password);
        QCOMPARE(form.windowTitle(), QStringLiteral("Giriş"));
        // Without a caller setting it, the window's computer id is this machine's.
        QCOMPARE(form.idsi, BilgisayarIdAl());
        QVERIFY(!form.RxGIFAnimator1->isVisibleTo(&form));
    }

    void login_data()
    {
        // `kabul` says whether the window closes Accepted. `kaydedildi` says whether a settings
        // file exists afterwards, with the typed values upper-cased.
        QTest::addColumn<QString>("idsi");
        QTest::addColumn<QString>("ad");
        QTest::addColumn<QString>("sifre");
        QTest::addColumn<bool>("kabul");
        QTest::addColumn<bool>("kaydedildi");
        QTest::newRow("kind 0 with matching credentials closes with OK")
            << QStringLiteral("PC-OK") << QStringLiteral("ali") << QStringLiteral("sifre1") << true << true;
        QTest::newRow("wrong password") << QStringLiteral("PC-OK") << QStringLiteral("ali") << QStringLiteral("sifre2")
                                        << false << false;
        QTest::newRow("inactive user is warned but remembered")
            << QStringLiteral("PC-PASIF") << QStringLiteral("veli") << QStringLiteral("s2") << false << true;
        // Typing "ayse" produces "AYSE", which never equals the stored lower-case name, so this
        // user can never log in.
        QTest::newRow("lower-case name on the server never matches")
            << QStringLiteral("PC-KUCUK") << QStringLiteral("ayse") << QStringLiteral("s3") << false << false;
        QTest::newRow("staff are admitted with the account chosen on the desk")
            << QStringLiteral("PC-PERSONEL") << QStringLiteral("muratt") << QStringLiteral("m4") << true << true;
    }

    void login()
    {
        QFETCH(QString, idsi);
        QFETCH(QString, ad);
        QFETCH(QString, sifre);
        QFETCH(bool, kabul);
        QFETCH(bool, kaydedildi);

        Giris g(m_server.port(), idsi);
        g.yaz(ad, sifre);
        // Example: typing "sifre1" leaves "SIFRE1" in the box, which matches the stored SIFRE1 for
        // user 901.
        QCOMPARE(g.form->adi->text(), ad.toUpper()); // the boxes turn input into upper case
        QCOMPARE(g.form->sifre->text(), sifre.toUpper());

        // The expectation is registered before the click, because the refusal warning is modal and
        // would block the case otherwise.
        testsupport::ModalDialogHelper dialogs(20000);
        if (!kabul)
            dialogs.expect(QStringLiteral("Tamam"), QStringLiteral("Uyarı"), HataliGiris);
        // The login runs asynchronously. Right after the click the button reads "Bağlanıyor...",
        // is disabled, and the animation shows, whatever the outcome will be.
        g.form->Button1->click();
        QCOMPARE(g.form->Button1->text(), QStringLiteral("Bağlanıyor..."));
        QVERIFY(!g.form->Button1->isEnabled());
        QVERIFY(g.form->RxGIFAnimator1->isVisible());

        if (kabul) {
            QTRY_COMPARE_WITH_TIMEOUT(g.form->result(), int(QDialog::Accepted), 20000);
            QVERIFY(!g.form->isVisible());
            // No further window: nothing else is shown.
            for (QWidget *w : QApplication::topLevelWidgets())
                QVERIFY2(!w->isVisible(), qPrintable(w->metaObject()->className()));
            QCOMPARE(g.bilgi.ADI(), ad.toUpper());
            QVERIFY(g.bilgi.Varmi());
            // Example: PC-PERSONEL maps to user 904 of kind 2, so `CARINO` must be 4242. For kind
            // 0 it must be anything else.
            const bool personel = g.bilgi.MusteriTipi() == 1 || g.bilgi.MusteriTipi() == 2;
            QCOMPARE(g.bilgi.CARINO() == MasaninCarisi, personel);
            // The server sees the client on loopback, and its `/ip` endpoint reports that address
            // back as the external one.
            QCOMPARE(g.bilgi.Disip(), QStringLiteral("127.0.0.1"));
            QCOMPARE(g.bilgi.BILGISAYARID(), BilgisayarIdAl());
            QCOMPARE(g.bilgi.BilgisayarKullanici(), KullaniciAdiAl());
            QCOMPARE(g.bag.HostName(), SunucuAdresi());
            QVERIFY(!LanAdresleri()); // outside the office: the virtual POS takes its internet address
        } else {
            KORVEL_VERIFY_DIALOGS(dialogs);
            // After a refusal the button comes back as "Giriş!". That differs from the initial
            // "Giriş", which `enterKeys` uses to prove that no login began.
            QVERIFY(g.form->Button1->isEnabled());
            QCOMPARE(g.form->Button1->text(), QStringLiteral("Giriş!"));
            QVERIFY(!g.form->RxGIFAnimator1->isVisible());
            QCOMPARE(g.form->result(), 0);
            // Focus returns to the name box with its whole text selected, ready to be retyped.
            QCOMPARE(g.form->focusWidget(), g.form->adi);
            QCOMPARE(g.form->adi->selectedText(), g.form->adi->text());
        }

        IniDosyasi ini;
        // `Yukle` fails on a missing file. Comparing it with `kaydedildi` therefore also proves
        // that no file was written for a plain refusal.
        QCOMPARE(ini.Yukle(ayarYolu()), kaydedildi);
        if (kaydedildi) {
            QCOMPARE(ini.OkuMetin(QStringLiteral("kullanici"), QStringLiteral("isim")), ad.toUpper());
            QCOMPARE(ini.OkuMetin(QStringLiteral("kullanici"), QStringLiteral("sifre")), sifre.toUpper());
        }
    }

    void remembersOnlyWhenChecked()
    {
        {
            Giris g(m_server.port(), QStringLiteral("PC-OK"));
            g.yaz(QStringLiteral("ALI"), QStringLiteral("SIFRE1"));
            g.form->benihatirla->setChecked(false);
            g.form->Button1->click();
            QTRY_COMPARE_WITH_TIMEOUT(g.form->result(), int(QDialog::Accepted), 20000);
        }
        QFile f(ayarYolu());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray icerik = f.readAll();
        // Name and password are stored even when unchecked; only the flag reads 0. The key is
        // matched as the UTF-8 bytes written to disk.
        QVERIFY2(icerik.contains("[kullanici]\n") && icerik.contains("\nisim=ALI\n") && icerik.contains("\nsifre=SIFRE1\n")
                     && icerik.contains("\nhat\xc4\xb1rla=0\n"),
                 icerik.constData());

        // A fresh window reads the 0 flag and leaves both boxes empty and the box unchecked.
        Tgirisform sonraki;
        QVERIFY(sonraki.adi->text().isEmpty());
        QVERIFY(sonraki.sifre->text().isEmpty());
        QVERIFY(!sonraki.benihatirla->isChecked());
    }

    void enterKeys_data()
    {
        // `kutu` and `odak` are object names found with `findChild`. An empty `uyari` means no
        // warning and no beep are expected.
        QTest::addColumn<QString>("kutu");
        QTest::addColumn<QString>("ad");
        QTest::addColumn<QString>("sifre");
        QTest::addColumn<QString>("uyari");
        QTest::addColumn<QString>("odak");
        // A name of spaces only counts as blank.
        QTest::newRow("blank name warns") << "adi" << "   " << "" << "Lütfen kullanıcı adını giriniz !" << "adi";
        QTest::newRow("blank password warns") << "sifre" << "ALI" << " " << "Lütfen kullanıcı şifresini giriniz !"
                                              << "sifre";
        QTest::newRow("a name moves on to the password") << "adi" << "ALI" << "" << "" << "sifre";
    }

    void enterKeys()
    {
        QFETCH(QString, kutu);
        QFETCH(QString, ad);
        QFETCH(QString, sifre);
        QFETCH(QString, uyari);
        QFETCH(QString, odak);
        Giris g(m_server.port(), QStringLiteral("PC-OK"));
        // Set directly, unlike `Giris::yaz`, so the spaces reach the box unchanged.
        g.form->adi->setText(ad);
        g.form->sifre->setText(sifre);
        QList<unsigned> sesler;
        // Records each beep type. It is cleared after the key so later cases do not append into
        // this local list.
        platform::SetBeepHook([&sesler](unsigned t) { sesler.append(t); });

        testsupport::ModalDialogHelper dialogs;
        if (!uyari.isEmpty())
            dialogs.expect(QStringLiteral("Tamam"), QStringLiteral("Uyarı"), uyari);
        auto *hedef = g.form->findChild<QLineEdit *>(kutu);
        QVERIFY(hedef);
        QTest::keyClick(hedef, Qt::Key_Return);
        KORVEL_VERIFY_DIALOGS(dialogs);
        platform::SetBeepHook({});

        QCOMPARE(g.form->focusWidget(), g.form->findChild<QLineEdit *>(odak));
        // Nothing was sent: the login never started.
        QCOMPARE(g.form->Button1->text(), QStringLiteral("Giriş"));
        QVERIFY(g.form->Button1->isEnabled());
        // An empty external address proves the lookup was never made.
        QVERIFY(g.bilgi.Disip().isEmpty());
        // Each warning comes with exactly one Hand beep, and moving on to the password makes no
        // sound.
        QCOMPARE(sesler, uyari.isEmpty() ? QList<unsigned>() : QList<unsigned>{platform::BeepType::Hand});
        QVERIFY(g.form->isVisible());
    }

    void enterInPasswordLogsIn()
    {
        Giris g(m_server.port(), QStringLiteral("PC-OK"));
        g.yaz(QStringLiteral("ALI"), QStringLiteral("SIFRE1"));
        // `Key_Enter` is the keypad key. It starts the login from the password box just as the
        // button does.
        QTest::keyClick(g.form->sifre, Qt::Key_Enter);
        QCOMPARE(g.form->Button1->text(), QStringLiteral("Bağlanıyor..."));
        QTRY_COMPARE_WITH_TIMEOUT(g.form->result(), int(QDialog::Accepted), 20000);
    }

    void blankExternalAddress()
    {
        // The fake service answers 200 with only whitespace. The login treats that as no address,
        // shows "Hata", and never fills `Disip`.
        SahteIpServisi servis({{200, " \r\n"}});
        SetDisIpAdresi(servis.adres());
        Giris g(m_server.port(), QStringLiteral("PC-OK"));
        g.yaz(QStringLiteral("ALI"), QStringLiteral("SIFRE1"));
        testsupport::ModalDialogHelper dialogs(15000);
        dialogs.expect(QStringLiteral("Tamam"), QStringLiteral("Hata"),
                       QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyiniz !"));
        g.form->Button1->click();
        KORVEL_VERIFY_DIALOGS(dialogs);
        QVERIFY(g.form->Button1->isEnabled());
        QCOMPARE(g.form->Button1->text(), QStringLiteral("Giriş!"));
        QCOMPARE(g.form->result(), 0);
        QVERIFY(g.bilgi.Disip().isEmpty());
    }

    void unreachableServer()
    {
        // Listening and then closing leaves a local port with nothing behind it, so every
        // connection attempt is refused.
        QTcpServer kapali;
        QVERIFY(kapali.listen(QHostAddress::LocalHost, 0));
        const int port = kapali.serverPort();
        kapali.close();
        Giris g(port, QStringLiteral("PC-OK"));
        g.yaz(QStringLiteral("ALI"), QStringLiteral("SIFRE1"));
        testsupport::ModalDialogHelper dialogs(15000);
        // The opener shows every attempt's own failure, then the login its one message.
        for (int i = 0; i < 11; ++i) {
            testsupport::DialogAnswer deneme;
            deneme.button = QStringLiteral("OK");
            deneme.text = QString::number(port);
            deneme.textContains = true;
            dialogs.expect(deneme);
        }
        dialogs.expect(QStringLiteral("Tamam"), QStringLiteral("Hata"), QStringLiteral("Bağlantı Kurulamadı !"));
        g.form->Button1->click();
        KORVEL_VERIFY_DIALOGS(dialogs);
        QVERIFY(g.form->Button1->isEnabled());
        QCOMPARE(g.form->Button1->text(), QStringLiteral("Giriş!"));
        QCOMPARE(g.form->focusWidget(), g.form->adi);
        // The external address is fetched before the server is tried, so it is already filled even
        // though the connection failed.
        QCOMPARE(g.bilgi.Disip(), QStringLiteral("127.0.0.1"));
        QVERIFY(!g.bilgi.Varmi());
        // A failed connection stores nothing, not even checked credentials.
        QVERIFY(!QFile::exists(ayarYolu()));
    }

    void officeAddressSwitchesToLan()
    {
        // The fake service reports the same address as the configured office address. That match
        // is what switches the login to the LAN values.
        SahteIpServisi servis({{200, "198.51.100.9\n"}});
        SetDisIpAdresi(servis.adres());
        SetOfisAdresi(QStringLiteral("198.51.100.9"));
        Giris g(m_server.port(), QStringLiteral("PC-OK"));
        // Internet values that would not reach the test server: only the switch lets the login through.
        SetSunucuAdresi(QStringLiteral("internet.invalid"));
        SetWebAdresi(QStringLiteral("http://internet.invalid/"));
        SetResimAdresi(QStringLiteral("http://internet.invalid/resimgoster.ashx?id="));
        g.yaz(QStringLiteral("ALI"), QStringLiteral("SIFRE1"));
        g.form->Button1->click();
        // Accepted only because the server, web and picture addresses were replaced by the LAN
        // values from the build.
        QTRY_COMPARE_WITH_TIMEOUT(g.form->result(), int(QDialog::Accepted), 20000);
        const QString lanWeb = QString::fromUtf8(buildconfig::LanWebBaseAddress);
        QCOMPARE(SunucuAdresi(), QString::fromUtf8(buildconfig::LanHost));
        QCOMPARE(WebAdresi(), lanWeb);
        // The picture address is the LAN web base followed by `resimgoster.ashx?id=`.
        QCOMPARE(ResimAdresi(), lanWeb + QStringLiteral("resimgoster.ashx?id="));
        QCOMPARE(g.bag.HostName(), QString::fromUtf8(buildconfig::LanHost));
        QVERIFY(LanAdresleri());
        QCOMPARE(g.bilgi.Disip(), QStringLiteral("198.51.100.9"));
    }

    void girisYapAdmits()
    {
        // `GirisYap` builds and runs the login window itself. The dialog helper reaches it as a
        // modal dialog titled "Giriş".
        TOturum oturum;
        oturum.Baglanti().SetPort(QString::number(m_server.port()));
        testsupport::ModalDialogHelper dialogs(20000);
        testsupport::DialogAnswer giris;
        giris.button = QStringLiteral("Giriş");
        giris.title = QStringLiteral("Giriş");
        // Runs while the window is up, before the "Giriş" button is pressed, so the values are set
        // rather than typed.
        giris.inspect = [](QWidget *w) {
            auto *form = qobject_cast<Tgirisform *>(w);
            QVERIFY(form);
            form->idsi = QStringLiteral("PC-OK");
            form->adi->setText(QStringLiteral("ALI"));
            form->sifre->setText(QStringLiteral("SIFRE1"));
        };
        dialogs.expect(giris);
        QVERIFY(GirisYap(oturum));
        KORVEL_VERIFY_DIALOGS(dialogs);
        // An admitted login must leave the program running.
        QVERIFY(!platform::ExitRequested());
        // The login filled the session's own record and pointed its connection at the server.
        QCOMPARE(oturum.Bilgi().ADI(), QStringLiteral("ALI"));
        QVERIFY(oturum.Bilgi().Varmi());
        QCOMPARE(oturum.Bilgi().Disip(), QStringLiteral("127.0.0.1"));
        QCOMPARE(oturum.Baglanti().HostName(), SunucuAdresi());
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY2(!w->isVisible(), qPrintable(w->metaObject()->className()));
    }

    void endsTheProcess_data()
    {
        QTest::addColumn<QByteArray>("senaryo");
        QTest::addColumn<QString>("cikti");
        // `cikti` is the text the child prints after "sonuç|". When it is empty, only the exit
        // code is checked.
        QTest::newRow("Vazgeç while idle") << QByteArray("vazgec") << QString();
        QTest::newRow("close box") << QByteArray("kapat") << QString();
        QTest::newRow("Vazgeç while the external address is awaited") << QByteArray("vazgec-beklerken") << QString();
        // No installer published: the update window reports the 404 and ends the program.
        QTest::newRow("another version goes to the update")
            << QByteArray("surum") << QStringLiteral("Hata|Hata Oluştu !\nHata: Sunucu 404 yanıtı verdi.");
        QTest::newRow("blank external address at the login call") << QByteArray("bos-disip") << QString();
        // The request form opens on the test server's web port. The address carries account 0, a
        // blank user sent as `%20`, and this machine's id.
        QTest::newRow("unknown computer opens the request form")
            << QByteArray("bilinmeyen")
            << QStringLiteral("Korvel Oto Yedek Parça B2B İstek Formu|%1formmailgonder.aspx?carino=0&kullanici=%20&id=%2")
                   .arg(QStringLiteral("http://127.0.0.1:%1/").arg(m_server.webPort()), BilgisayarIdAl());
    }

    void endsTheProcess()
    {
        QFETCH(QByteArray, senaryo);
        QFETCH(QString, cikti);
        QProcessEnvironment env;
        // The child starts a new process, so it learns the server's ports through the environment.
        env.insert(QStringLiteral("KORVEL_GIRIS_PORT"), QString::number(m_server.port()));
        env.insert(QStringLiteral("KORVEL_GIRIS_WEBPORT"), QString::number(m_server.webPort()));
        QString cikis;
        // Exit code 0: the program's end was requested with code 0, and main returned it.
        const QString sorun = testsupport::runSelfAsChild(SenaryoDegiskeni, senaryo, env, 60000, &cikis);
        QVERIFY2(sorun.isEmpty(), qPrintable(sorun));
        if (!cikti.isEmpty())
            QVERIFY2(cikis.contains(u"sonuç|" + cikti), qPrintable(cikis));
    }
};

namespace {

// In the child process: the program's start up to the login, as main runs it, driven to
// one of the login's ends. Returns what main would return: the requested exit code, or
// 3 when the login did not end that way (the reasons on standard output).
int girisSenaryosu(const QByteArray &senaryo)
{
    const int port = qEnvironmentVariableIntValue("KORVEL_GIRIS_PORT");
    const int webPort = qEnvironmentVariableIntValue("KORVEL_GIRIS_WEBPORT");
    QStringList sorunlar;
    // Every scenario starts with the real server's `/ip` endpoint. Only "bos-disip" replaces it.
    SetDisIpAdresi(QStringLiteral("http://127.0.0.1:%1/ip").arg(webPort));
    std::optional<SahteIpServisi> servis;
    if (senaryo == "bos-disip") {
        // The first answer lets the login start; the one taken at the login call is blank.
        servis.emplace(QList<SahteIpServisi::Cevap>{{200, "203.0.113.5\n"}, {200, " "}});
        SetDisIpAdresi(servis->adres());
    }

    // The user's part, once the login window is up. Wrong credentials except where the
    // login must be admitted: a login that went on past its end would show a warning.
    const auto girisAdimi = [&](Tgirisform &form) {
        // Only "surum" and "bos-disip" use known computers. The others build an id that is not in
        // the `bilgisayarlar` table.
        form.idsi = senaryo == "surum"       ? QStringLiteral("PC-ESKI")
                    : senaryo == "bos-disip" ? QStringLiteral("PC-OK")
                                             : QStringLiteral("PC-YOK-%1").arg(webPort);
        // The web and installer addresses point at the test server, so the request form's address
        // and the update's download use it.
        SetWebAdresi(QStringLiteral("http://127.0.0.1:%1/").arg(webPort));
        SetKurulumSunucusu(QStringLiteral("http://127.0.0.1:%1").arg(webPort));
        // Only "bos-disip" types valid credentials, because that is the only scenario that must
        // reach the login call.
        const bool dogru = senaryo == "bos-disip";
        form.adi->setText(dogru ? QStringLiteral("ALI") : QStringLiteral("X"));
        form.sifre->setText(dogru ? QStringLiteral("SIFRE1") : QStringLiteral("Y"));
        if (senaryo == "vazgec") {
            form.Button2->click();
            return;
        }
        if (senaryo == "kapat") {
            form.close();
            return;
        }
        if (senaryo == "vazgec-beklerken") {
            // A closed port: the external address is asked for again and again.
            QTcpServer kapali;
            kapali.listen(QHostAddress::LocalHost, 0);
            SetDisIpAdresi(QStringLiteral("http://127.0.0.1:%1/ip").arg(kapali.serverPort()));
            kapali.close();
            // After 300 ms the login must still be waiting for the address. Any other state is
            // recorded as a problem, and "Vazgeç" is pressed anyway.
            QTimer::singleShot(300, &form, [&form, &sorunlar] {
                if (form.Button1->text() != QStringLiteral("Bağlanıyor..."))
                    sorunlar << QStringLiteral("giriş dış adresi beklemiyordu");
                form.Button2->click();
            });
        }
        form.Button1->click();
    };

    // Makes `girisAdimi` run once, even though the timer keeps seeing the same modal window every
    // 50 ms.
    bool girisGoruldu = false;
    QTimer bakici;
    // `GirisYap` returns only when the login ends, so the user's part is driven from this timer by
    // inspecting whichever modal widget is active.
    QObject::connect(&bakici, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *form = qobject_cast<Tgirisform *>(modal); form && !girisGoruldu) {
            girisGoruldu = true;
            girisAdimi(*form);
        } else if (auto *istek = qobject_cast<Tformistekyeni *>(modal); istek && istek->isVisible()) {
            std::printf("sonuç|%s|%s\n", istek->windowTitle().toUtf8().constData(),
                        istek->sitem->url().toString(QUrl::FullyEncoded).toUtf8().constData());
            std::fflush(stdout);
            istek->Button1->click();
        } else if (auto *kutu = qobject_cast<QMessageBox *>(modal); kutu && senaryo == "surum") {
            std::printf("sonuç|%s|%s\n", kutu->windowTitle().toUtf8().constData(), kutu->text().toUtf8().constData());
            std::fflush(stdout);
            kutu->accept();
        }
    });
    bakici.start(50);
    QTimer sure;
    sure.setSingleShot(true);
    QObject::connect(&sure, &QTimer::timeout, [&sorunlar] {
        sorunlar << QStringLiteral("giriş 45 saniyede bitmedi");
        // Exit code 3 both ends the wait and marks the run as failed.
        platform::RequestExit(3);
    });
    sure.start(45000);
    SonrakiPencereler pencereler;
    qApp->installEventFilter(&pencereler);

    TOturum oturum;
    oturum.Baglanti().SetPort(QString::number(port));
    const bool girdi = GirisYap(oturum);
    bakici.stop();
    sure.stop();
    if (girdi)
        sorunlar << QStringLiteral("giriş kabul edildi");
    if (!platform::ExitRequested())
        sorunlar << QStringLiteral("program sonu istenmedi");
    // Background work gets up to 10 s. Anything still running in the async pool afterwards is a
    // problem.
    platform::FinishBackgroundWork(10000);
    if (AsyncHavuzu()->activeThreadCount() > 0)
        sorunlar << QStringLiteral("arka plan işi sürüyor");
    qApp->removeEventFilter(&pencereler);
    for (const QString &p : std::as_const(pencereler.gorulen))
        sorunlar << u"program sonu istendikten sonra açılan pencere: " + p;
    if (!sorunlar.isEmpty()) {
        std::printf("sorun|%s\n", sorunlar.join(QStringLiteral("; ")).toUtf8().constData());
        return 3;
    }
    // With no problems, this is the code the login asked the program to exit with; the parent
    // expects 0.
    return platform::RequestedExitCode();
}

} // namespace

KORVEL_TEST_MAIN_WITH_CHILD(TstGirisForm, SenaryoDegiskeni, girisSenaryosu)

#include "tst_girisform.moc"
