// The self-update window against the real substitute server: the notice, the progress
// text, a verified download that is started, every way a download fails (nothing started,
// nothing left behind), and the whole road from the login in a child process.
#include "beklesinu.h"
#include "buildconfig.h"
#include "childprocess.h"
#include "disip.h"
#include "dosyaindiru.h"
#include "girisformu.h"
#include "modaldialog.h"
#include "oturum.h"
#include "sqlconnection.h"
#include "testmain.h"
#include "utils.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <sodium.h>
#include <sys/stat.h>

namespace {

const char SenaryoDegiskeni[] = "KORVEL_GUNCELLEME_SENARYO";
// 3 MiB is 3,145,728 bytes. That size is why the progress rows read "3,00 Mb" for the full
// installer.
constexpr qint64 KurulumBoyu = 3 * 1024 * 1024;

struct AnahtarCifti {
    QByteArray acik, gizli;
    // The public key as lowercase hex, the form `SetGuncellemeAnahtari` receives. A libsodium
    // signing public key is 32 bytes, so the text is 64 characters.
    QString hex() const { return QString::fromLatin1(acik.toHex()); }
};

// Needs `sodium_init` to have succeeded, which `initTestCase` checks first.
AnahtarCifti yeniAnahtar()
{
    AnahtarCifti a;
    a.acik.resize(crypto_sign_PUBLICKEYBYTES);
    a.gizli.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(a.acik.data()),
                        reinterpret_cast<unsigned char *>(a.gizli.data()));
    return a;
}

QByteArray imzala(const QByteArray &veri, const AnahtarCifti &a)
{
    // A libsodium detached signature is `crypto_sign_BYTES` (64) long. `Imza::Kisa` drops one byte
    // to get the 63-byte case.
    QByteArray imza(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char *>(imza.data()), nullptr,
                         reinterpret_cast<const unsigned char *>(veri.constData()), size_t(veri.size()),
                         reinterpret_cast<const unsigned char *>(a.gizli.constData()));
    return imza;
}

// A shell script of exactly 3 MiB that writes its arguments, one a line, into the file
// named by KORVEL_ISARET.
QByteArray kurulumBetigi()
{
    QByteArray b = "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$KORVEL_ISARET\"\nexit 0\n";
    const QByteArray satir = '#' + QByteArray(78, 'x') + '\n';
    // Header lines come first, then 80-byte comment lines while they fit. The last line of '#'
    // fills the remainder: with fewer than 80 bytes left, say 23, it is 22 '#' plus a newline, so
    // the total is exactly `KurulumBoyu`.
    while (b.size() + satir.size() <= KurulumBoyu)
        b += satir;
    b += QByteArray(KurulumBoyu - b.size() - 1, '#') + '\n';
    return b;
}

bool yaz(const QString &yol, const QByteArray &veri)
{
    QFile f(yol);
    // True only when the file opened and every byte was written.
    return f.open(QIODevice::WriteOnly) && f.write(veri) == veri.size();
}

QByteArray oku(const QString &yol)
{
    QFile f(yol);
    // Empty when the file cannot be opened, so a missing file never compares equal to the
    // published bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int kipi(const QString &yol)
{
    struct stat st {};
    // Permission bits, including setuid, setgid and sticky, or -1 when `stat` fails. The verified
    // case expects 0700.
    return ::stat(QFile::encodeName(yol).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// `Yok` publishes no .sig file, `Kisa` a signature one byte short, and `BaskaAnahtar` one made
// with a throwaway key pair.
enum class Imza { Dogru, Yok, Kisa, BaskaAnahtar };

// One published installer: the file, its signature as the case wants it, and a server
// serving them (with the case's faults).
struct Yayin {
    QTemporaryDir klasor;
    testsupport::ChildProcess sunucu;
    QByteArray yayinlanan;

    bool baslat(const AnahtarCifti &anahtar, bool kurulumVar, Imza imza, bool sonradanDegisti, const QStringList &ekler)
    {
        const QString kurulum = klasor.filePath(QStringLiteral("KorvelSetup.sh"));
        yayinlanan = kurulumBetigi();
        // The signature always covers the unaltered script. A later change to the served file, or
        // a different signing key, is what must make verification fail.
        QByteArray sig = imza == Imza::BaskaAnahtar ? imzala(yayinlanan, yeniAnahtar()) : imzala(yayinlanan, anahtar);
        if (imza == Imza::Kisa)
            sig.chop(1);
        QByteArray dosya = yayinlanan;
        // Changing one byte in the middle of the served copy keeps its size but breaks the
        // signature. `yayinlanan` keeps the original bytes.
        if (sonradanDegisti)
            dosya[dosya.size() / 2] = 'Y';
        if (!yaz(kurulum, dosya) || (imza != Imza::Yok && !yaz(kurulum + QStringLiteral(".sig"), sig)))
            return false;
        QStringList args{QStringLiteral("--db"),       klasor.filePath(QStringLiteral("b2b.sqlite")),
                         QStringLiteral("--port"),     QStringLiteral("0"),
                         QStringLiteral("--web-port"), QStringLiteral("0")};
        // Without `--installer` the server has nothing to serve. The "no installer published" row
        // relies on that to get a 404.
        if (kurulumVar)
            args << QStringLiteral("--installer") << kurulum;
        for (const QString &e : ekler)
            args << QStringLiteral("--fault") << e;
        return sunucu.start(QStringLiteral(KORVEL_SERVER_BIN), args);
    }
    QString adres() const { return QStringLiteral("http://127.0.0.1:%1").arg(sunucu.webPort()); }
};

// The window with its two final steps observed instead of taken.
struct Pencere {
    std::unique_ptr<Tdosyaindir> f;
    // Each entry is the program followed by its arguments, one per start.
    QList<QStringList> baslatilan;
    QList<int> bitis;
    // What the recorded start reports. False lets `hatalar` test an installer that fails to start.
    bool baslatmaOlur = true;
    // The first 9 bytes of the file as it stood when the start was requested. For the script that
    // is exactly "#!/bin/sh".
    QString dosyaBaslarken;

    explicit Pencere(int surum = 3)
    {
        f.reset(Tdosyaindir::Yeni(nullptr, surum));
        f->Baslat = [this](const QString &program, const QStringList &args) {
            baslatilan << (QStringList{program} + args);
            dosyaBaslarken = QString::fromLatin1(oku(program).left(9));
            return baslatmaOlur;
        };
        f->Bitir = [this](int kod) { bitis << kod; };
    }
    ~Pencere()
    {
        f.reset();
        AsyncHavuzu()->waitForDone(20000);
    }
    bool goster()
    {
        f->show();
        f->activateWindow();
        // Activation is what begins the download. The result tells whether the window really
        // became active.
        return QTest::qWaitForWindowActive(f.get());
    }
};

int guncellemeSenaryosu();

} // namespace

class TstDosyaIndir : public QObject {
    Q_OBJECT
    QTemporaryDir m_veri;
    AnahtarCifti m_anahtar;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(sodium_init() >= 0);
        QVERIFY(m_veri.isValid());
        // The local data folder follows XDG_DATA_HOME; `yerelKlasor` checks that it lands under
        // this directory.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_veri.path()));
        m_anahtar = yeniAnahtar();
    }

    void init()
    {
        // Restores the key and the size limit, which `hatalar` changes per row.
        SetGuncellemeAnahtari(m_anahtar.hex());
        SetIndirmeSiniri(buildconfig::UpdateMaxBytes);
        QDir().mkpath(YerelVeriKlasoru());
        // An old file is written before each case, so every case can show it was removed.
        QVERIFY(yaz(Tdosyaindir::YerelDosya(), "eski kurulum"));
    }

    void yerelKlasor()
    {
        QCOMPARE(YerelVeriKlasoru(), m_veri.filePath(QStringLiteral("korveloto")));
        QCOMPARE(Tdosyaindir::YerelDosya(), m_veri.filePath(QStringLiteral("korveloto/KorvelSetup.exe")));
    }

    void ilerlemeYazisi_data()
    {
        QTest::addColumn<qint64>("okunan");
        QTest::addColumn<qint64>("toplam");
        QTest::addColumn<QString>("beklenen");
        QTest::newRow("nothing yet") << qint64(0) << KurulumBoyu
                                     << QStringLiteral("Bilgi: %0,00  İndirilen: 0,00/3,00 Mb");
        QTest::newRow("half") << KurulumBoyu / 2 << KurulumBoyu
                              << QStringLiteral("Bilgi: %50,00  İndirilen: 1,50/3,00 Mb");
        QTest::newRow("all") << KurulumBoyu << KurulumBoyu << QStringLiteral("Bilgi: %100,00  İndirilen: 3,00/3,00 Mb");
        // 1289748 / 3040870 is 42.41 %. 1289748 bytes is 1,23 Mb and 3040870 bytes is 2,90 Mb,
        // with 1 Mb = 1048576 bytes and a decimal comma.
        QTest::newRow("rounded to two decimals")
            << qint64(1289748) << qint64(3040870) << QStringLiteral("Bilgi: %42,41  İndirilen: 1,23/2,90 Mb");
        QTest::newRow("large, no group separator") << qint64(1500) * 1024 * 1024 << qint64(3000) * 1024 * 1024
                                                   << QStringLiteral("Bilgi: %50,00  İndirilen: 1500,00/3000,00 Mb");
        // An unknown (-1) or zero total gives an empty text rather than a division.
        QTest::newRow("unknown total") << qint64(5000) << qint64(-1) << QString();
        QTest::newRow("zero total") << qint64(0) << qint64(0) << QString();
    }
    void ilerlemeYazisi()
    {
        QFETCH(qint64, okunan);
        QFETCH(qint64, toplam);
        QFETCH(QString, beklenen);
        QCOMPARE(IlerlemeYazisi(okunan, toplam), beklenen);
    }

    void yeni_data()
    {
        QTest::addColumn<int>("surum");
        QTest::newRow("newer server version") << 3;
        QTest::newRow("older server version") << 1;
    }
    void yeni()
    {
        QFETCH(int, surum);
        SetKurulumSunucusu(QStringLiteral("http://indir.example:8081"));
        Pencere p(surum);
        Tdosyaindir &f = *p.f;
        QCOMPARE(f.windowTitle(), QStringLiteral("Dosya İndir"));
        QCOMPARE(f.size(), QSize(543, 309));
        QCOMPARE(f.sLabel1->text(), QStringLiteral("Korvel Oto Yedek Parça B2B Programının\r\nYeni versiyonu "
                                                   "indirilecektir\r\nLütfen Bekleyiniz...!\r\nVersion: %1-%2")
                                        .arg(surum)
                                        .arg(buildconfig::ClientVersion));
        QCOMPARE(f.Adres, QUrl(QStringLiteral("http://indir.example:8081/exe/KorvelSetup.exe")));
        QVERIFY(!f.basladi);
        for (const char *ad : {"sLabel1", "Panel1", "bilgi", "ProgressBar1"})
            QVERIFY2(f.findChild<QWidget *>(QLatin1String(ad)), ad);
        QCOMPARE(f.Panel1->height(), 58);
        QVERIFY(f.sLabel1->wordWrap());
        QCOMPARE(f.sLabel1->alignment(), Qt::AlignCenter);
        QCOMPARE(f.sLabel1->font().pixelSize(), 27);
        QCOMPARE(f.sLabel1->palette().color(QPalette::WindowText), QColor(67, 76, 88));
        QVERIFY(f.bilgi->font().bold());
        QCOMPARE(f.bilgi->font().pixelSize(), 13);
    }

    // A verified download replaces the old file, is owner-only, started once with
    // --silent, and the program ends; a second activation does not fetch again, and the
    // close box does not stop anything.
    void dogrulanmisKurulumBaslatilir()
    {
        Yayin y;
        QVERIFY2(y.baslat(m_anahtar, true, Imza::Dogru, false, {}), qPrintable(y.sunucu.errorString()));
        SetKurulumSunucusu(y.adres());
        Pencere p;
        QVERIFY(p.goster());
        // Set as soon as the window was activated, before any byte has arrived.
        QVERIFY(p.f->basladi);
        QVERIFY(!QFile::exists(Tdosyaindir::YerelDosya())); // the old one went before the download
        // A second activation and a close request during the download must neither start another
        // fetch nor hide the window.
        p.f->FormActivate();
        p.f->close();
        QVERIFY(p.f->isVisible());
        // Waits for `Bitir`, which comes only after the start, up to 30 s.
        QTRY_COMPARE_WITH_TIMEOUT(p.bitis.size(), 1, 30000);
        QCOMPARE(p.bitis, QList<int>{0});
        QCOMPARE(p.baslatilan, (QList<QStringList>{{Tdosyaindir::YerelDosya(), QStringLiteral("--silent")}}));
        QCOMPARE(p.dosyaBaslarken, QStringLiteral("#!/bin/sh"));
        QCOMPARE(p.f->bilgi->text(), QStringLiteral("Bilgi: %100,00  İndirilen: 3,00/3,00 Mb"));
        QCOMPARE(p.f->ProgressBar1->maximum(), int(KurulumBoyu));
        QCOMPARE(p.f->ProgressBar1->value(), int(KurulumBoyu));
        QVERIFY(oku(Tdosyaindir::YerelDosya()) == y.yayinlanan);
        QCOMPARE(kipi(Tdosyaindir::YerelDosya()), 0700);
        // Deactivated and activated again: still the one download.
        p.f->hide();
        QVERIFY(p.goster());
        QTest::qWait(300);
        QCOMPARE(p.baslatilan.size(), 1);
        QCOMPARE(p.bitis.size(), 1);
        // Only the installer remains, so no partial or temporary file is left in the folder.
        QCOMPARE(QDir(YerelVeriKlasoru()).entryList(QDir::Files), QStringList{QStringLiteral("KorvelSetup.exe")});
    }

    void hatalar_data()
    {
        QTest::addColumn<bool>("kurulumVar");
        QTest::addColumn<int>("imza");
        QTest::addColumn<bool>("sonradanDegisti");
        QTest::addColumn<QStringList>("hatalar");
        QTest::addColumn<QString>("anahtar");
        // Durum 3 also makes the recorded start return false.
        QTest::addColumn<int>("durum"); // 0: as published, 1: closed port, 2: 1 MiB ceiling, 3: start fails
        QTest::addColumn<QString>("metin");
        const QString k = m_anahtar.hex();
        const int dogru = int(Imza::Dogru);
        QTest::newRow("no installer published")
            << false << dogru << false << QStringList() << k << 0 << QStringLiteral("Sunucu 404 yanıtı verdi.");
        QTest::newRow("server error") << true << dogru << false
                                      << QStringList{QStringLiteral("webstatus=/exe/KorvelSetup.exe:500")} << k << 0
                                      << QStringLiteral("Sunucu 500 yanıtı verdi.");
        QTest::newRow("download cut short")
            << true << dogru << false << QStringList{QStringLiteral("webtruncate=/exe/KorvelSetup.exe")} << k << 0
            << QStringLiteral("İndirme yarıda kesildi.");
        QTest::newRow("signature missing")
            << true << int(Imza::Yok) << false << QStringList() << k << 0
            << QStringLiteral("İmza dosyası alınamadı: sunucu 404 yanıtı verdi; dosya çalıştırılmadı.");
        QTest::newRow("signature of 63 bytes")
            << true << int(Imza::Kisa) << false << QStringList() << k << 0
            << QStringLiteral("İmza dosyası geçersiz: 64 bayt yerine 63 bayt; dosya çalıştırılmadı.");
        QTest::newRow("signature cut short")
            << true << dogru << false << QStringList{QStringLiteral("webtruncate=/exe/KorvelSetup.exe.sig")} << k << 0
            << QStringLiteral("İmza dosyası alınamadı: İndirme yarıda kesildi.");
        QTest::newRow("installer changed after signing")
            << true << dogru << true << QStringList() << k << 0
            << QStringLiteral("İndirilen dosyanın imzası doğrulanamadı; dosya çalıştırılmadı.");
        QTest::newRow("signed with another key")
            << true << int(Imza::BaskaAnahtar) << false << QStringList() << k << 0
            << QStringLiteral("İndirilen dosyanın imzası doğrulanamadı; dosya çalıştırılmadı.");
        QTest::newRow("no public key built in") << true << dogru << false << QStringList() << QString() << 0
                                                << QStringLiteral("Güncelleme doğrulama anahtarı tanımlı değil.");
        // 62 hex characters plus "zz" keep the 64-character length but are not hex.
        QTest::newRow("malformed public key") << true << dogru << false << QStringList() << k.left(62) + u"zz" << 0
                                              << QStringLiteral("Güncelleme doğrulama anahtarı geçersiz.");
        QTest::newRow("nobody listening") << true << dogru << false << QStringList() << k << 1
                                          << QStringLiteral("Sunucuya bağlanılamadı (127.0.0.1).");
        // The ceiling is 1 MiB (1,048,576 bytes), written with dot grouping in the message.
        QTest::newRow("installer above the ceiling")
            << true << dogru << false << QStringList() << k << 2
            << QStringLiteral("İndirilen dosya izin verilen boyutu (1.048.576 bayt) aşıyor.");
        QTest::newRow("installer does not start")
            << true << dogru << false << QStringList() << k << 3
            << QStringLiteral("Kurulum programı başlatılamadı: %1").arg(Tdosyaindir::YerelDosya());
    }
    void hatalar()
    {
        QFETCH(bool, kurulumVar);
        QFETCH(int, imza);
        QFETCH(bool, sonradanDegisti);
        QFETCH(QStringList, hatalar);
        QFETCH(QString, anahtar);
        QFETCH(int, durum);
        QFETCH(QString, metin);
        Yayin y;
        QVERIFY2(y.baslat(m_anahtar, kurulumVar, Imza(imza), sonradanDegisti, hatalar),
                 qPrintable(y.sunucu.errorString()));
        SetGuncellemeAnahtari(anahtar);
        SetKurulumSunucusu(y.adres());
        if (durum == 1) {
            // Destroyed at the end of this block, so the port it held is closed before the window
            // connects.
            QTcpServer kapali;
            QVERIFY(kapali.listen(QHostAddress::LocalHost, 0));
            SetKurulumSunucusu(QStringLiteral("http://127.0.0.1:%1").arg(kapali.serverPort()));
        } else if (durum == 2) {
            SetIndirmeSiniri(1024 * 1024);
        }
        Pencere p;
        // Only durum 3 lets the download succeed and then fails the start.
        p.baslatmaOlur = durum != 3;
        testsupport::ModalDialogHelper diyalog(30000);
        diyalog.expect(QStringLiteral("Tamam"), QStringLiteral("Hata"), u"Hata Oluştu !\nHata: " + metin);
        // An error found at once comes up from the activation itself.
        p.goster();
        KORVEL_VERIFY_DIALOGS(diyalog);
        // Every failure still ends the program with code 0.
        QCOMPARE(p.bitis, QList<int>{0});
        // The start is attempted only when everything before it passed, which is durum 3 alone.
        QCOMPARE(p.baslatilan.size(), durum == 3 ? 1 : 0);
        // Hidden and system files count too. The old file was removed and nothing downloaded stays
        // behind, not even after a failed start.
        QVERIFY(QDir(YerelVeriKlasoru()).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty());
    }

    // The login hands over to the update, which starts the installer for real and ends the
    // program; an altered installer ends it with the error and starts nothing.
    void butunYol_data()
    {
        QTest::addColumn<bool>("sonradanDegisti");
        QTest::newRow("verified installer") << false;
        QTest::newRow("installer changed after signing") << true;
    }
    void butunYol()
    {
        QFETCH(bool, sonradanDegisti);
        Yayin y;
        QVERIFY2(y.baslat(m_anahtar, true, Imza::Dogru, sonradanDegisti, {}), qPrintable(y.sunucu.errorString()));
        // Stopped while the fixture user is added to its database, then started again on the same
        // files.
        y.sunucu.stop();
        {
            QSqlDatabase sql = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
            sql.setDatabaseName(y.klasor.filePath(QStringLiteral("b2b.sqlite")));
            QVERIFY(sql.open());
            QSqlQuery q(sql);
            QVERIFY2(q.exec(QStringLiteral("INSERT INTO kullanicilar (sirano, adi, sifre, musteritipi, aktif, surum) "
                                           "VALUES (950, 'GUNCEL', 'G1', 0, 1, NULL)")),
                     qPrintable(q.lastError().text()));
            sql.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
        // The same files and database behind a server that expects version 3.
        QVERIFY2(y.sunucu.start(QStringLiteral(KORVEL_SERVER_BIN),
                                {QStringLiteral("--db"), y.klasor.filePath(QStringLiteral("b2b.sqlite")),
                                 QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--web-port"),
                                 QStringLiteral("0"), QStringLiteral("--client-version"), QStringLiteral("3"),
                                 QStringLiteral("--installer"), y.klasor.filePath(QStringLiteral("KorvelSetup.sh")),
                                 QStringLiteral("--register-computer"), QStringLiteral("PC-GUNCEL"),
                                 QStringLiteral("--as"), QStringLiteral("GUNCEL")}),
                 qPrintable(y.sunucu.errorString()));

        // The installer script writes its arguments here, so the file's existence proves the
        // installer really ran.
        const QString isaret = y.klasor.filePath(QStringLiteral("isaret"));
        QProcessEnvironment env;
        env.insert(QStringLiteral("KORVEL_PORT"), QString::number(y.sunucu.port()));
        env.insert(QStringLiteral("KORVEL_WEBPORT"), QString::number(y.sunucu.webPort()));
        env.insert(QStringLiteral("KORVEL_ANAHTAR"), m_anahtar.hex());
        env.insert(QStringLiteral("KORVEL_ISARET"), isaret);
        env.insert(QStringLiteral("XDG_DATA_HOME"), y.klasor.filePath(QStringLiteral("veri")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), y.klasor.filePath(QStringLiteral("ayar")));
        QString cikis;
        // Any non-empty value selects the child, which ignores it. The child gets up to 90 s.
        const QString sorun = testsupport::runSelfAsChild(SenaryoDegiskeni, "1", env, 90000, &cikis);
        QVERIFY2(sorun.isEmpty(), qPrintable(sorun));
        QVERIFY2(cikis.contains(QStringLiteral("giriş bitti|")), qPrintable(cikis));
        if (sonradanDegisti) {
            QVERIFY2(cikis.contains(QStringLiteral("hata|Hata Oluştu !\nHata: İndirilen dosyanın imzası "
                                                   "doğrulanamadı; dosya çalıştırılmadı.")),
                     qPrintable(cikis));
            // Half a second gives a detached start time to show itself before its absence is
            // trusted.
            QTest::qWait(500);
            QVERIFY(!QFile::exists(isaret));
            QVERIFY(!QFile::exists(y.klasor.filePath(QStringLiteral("veri/korveloto/KorvelSetup.exe"))));
        } else {
            QVERIFY2(!cikis.contains(QStringLiteral("hata|")), qPrintable(cikis));
            // The installer runs detached and may finish after the child.
            QTRY_VERIFY_WITH_TIMEOUT(oku(isaret) == "--silent\n", 15000);
        }
    }
};

namespace {

// In the child process: the program's start up to the login, as main runs it, on a
// computer the server knows, the update taking over. Prints what it saw and returns what
// main would: the requested exit code, or 3 when the login did not end that way.
int guncellemeSenaryosu()
{
    const int port = qEnvironmentVariableIntValue("KORVEL_PORT");
    const int webPort = qEnvironmentVariableIntValue("KORVEL_WEBPORT");
    SetDisIpAdresi(QStringLiteral("http://127.0.0.1:%1/ip").arg(webPort));
    SetKurulumSunucusu(QStringLiteral("http://127.0.0.1:%1").arg(webPort));
    // The parent's public key, so the child verifies against the same pair that signed the
    // published file.
    SetGuncellemeAnahtari(qEnvironmentVariable("KORVEL_ANAHTAR"));
    QStringList sorunlar;

    bool girisGoruldu = false;
    QTimer bakici;
    QObject::connect(&bakici, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        // Wrong credentials on a computer the server knows. The parent expects the update to end
        // the run even though these credentials would be refused.
        if (auto *form = qobject_cast<Tgirisform *>(modal); form && !girisGoruldu) {
            girisGoruldu = true;
            form->idsi = QStringLiteral("PC-GUNCEL");
            form->adi->setText(QStringLiteral("YANLIS"));
            form->sifre->setText(QStringLiteral("YANLIS"));
            form->Button1->click();
        } else if (auto *kutu = qobject_cast<QMessageBox *>(modal)) {
            std::printf("hata|%s\n", kutu->text().toUtf8().constData());
            std::fflush(stdout);
            kutu->accept();
        }
    });
    bakici.start(50);
    QTimer sure;
    sure.setSingleShot(true);
    QObject::connect(&sure, &QTimer::timeout, [&sorunlar] {
        sorunlar << QStringLiteral("giriş 60 saniyede bitmedi");
        // Exit code 3 ends the wait and marks the run as failed.
        platform::RequestExit(3);
    });
    sure.start(60000);

    TOturum oturum;
    oturum.Baglanti().SetPort(QString::number(port));
    const bool girdi = GirisYap(oturum);
    bakici.stop();
    sure.stop();
    // Admitted, the main window would have been built; the update must end the run first.
    if (girdi)
        sorunlar << QStringLiteral("giriş kabul edildi");
    if (!platform::ExitRequested())
        sorunlar << QStringLiteral("program sonu istenmedi");
    platform::FinishBackgroundWork(10000);
    // Printed on every run, even with problems. The parent requires this line to be present.
    std::printf("giriş bitti|%s\n", sorunlar.join(QStringLiteral("; ")).toUtf8().constData());
    std::fflush(stdout);
    // The parent's `runSelfAsChild` treats any code other than 0 as a failure.
    return sorunlar.isEmpty() ? platform::RequestedExitCode() : 3;
}

} // namespace

// The child ignores the scenario value; there is only one road to test.
KORVEL_TEST_MAIN_WITH_CHILD(TstDosyaIndir, SenaryoDegiskeni, [](const QByteArray &) { return guncellemeSenaryosu(); })

#include "tst_dosyaindir.moc"
