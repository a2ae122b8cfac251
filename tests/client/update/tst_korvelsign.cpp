// korvel-sign: the key pair it makes, a signature round trip and its refusals; and the
// build refusing a malformed built-in key.
#include "testmain.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace {

// kod starts at -1, so the empty result that calistir returns on a timeout reads as -1 with no
// output.
struct Sonuc {
    int kod = -1;
    QString cikti;
};

// Runs the program with stdout and stderr merged into one stream and waits up to sureMs (30 s by
// default); a run that does not finish in time gives {}.
Sonuc calistir(const QString &program, const QStringList &args, int sureMs = 30000)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(sureMs))
        return {};
    // A crashed process also gives -1, so it can never match the codes 0, 1 or 2 that the tests
    // expect.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

Sonuc imzaci(const QStringList &args)
{
    return calistir(QStringLiteral(KORVEL_SIGN_BIN), args);
}

// Returns only the permission bits, or -1 when stat fails; a regular file with mode 0100600 gives
// 0600.
int kipi(const QString &yol)
{
    struct stat st {};
    return ::stat(QFile::encodeName(yol).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// True only when the file opened and every byte was written; WriteOnly truncates, so a second call
// replaces the earlier content.
bool yaz(const QString &yol, const QByteArray &veri)
{
    QFile f(yol);
    return f.open(QIODevice::WriteOnly) && f.write(veri) == veri.size();
}

} // namespace

// m_dir is one temporary folder shared by every test slot in this object, and it lives as long as
// the object.
class TstKorvelSign : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    void anahtarImzaDogrulama()
    {
        const QString klasor = m_dir.filePath(QStringLiteral("anahtar"));
        const Sonuc uret = imzaci({QStringLiteral("--generate-key"), klasor});
        QCOMPARE(uret.kod, 0);
        QFile acik(klasor + QStringLiteral("/public.hex"));
        QVERIFY(acik.open(QIODevice::ReadOnly));
        const QString hex = QString::fromLatin1(acik.readAll()).trimmed();
        // 64 lowercase hex digits encode 32 bytes.
        QVERIFY2(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(hex).hasMatch(), qPrintable(hex));
        QCOMPARE(uret.cikti.trimmed(), hex);
        const QString gizli = klasor + QStringLiteral("/secret.key");
        // The secret key must be exactly 64 bytes, and its file must be readable and writable by
        // the owner only (0600).
        QCOMPARE(QFileInfo(gizli).size(), 64);
        QCOMPARE(kipi(gizli), 0600);

        const QString dosya = m_dir.filePath(QStringLiteral("KorvelSetup.exe"));
        QVERIFY(yaz(dosya, QByteArray(100000, 'k')));
        QCOMPARE(imzaci({QStringLiteral("--sign"), dosya, QStringLiteral("--key"), gizli}).kod, 0);
        // The signature goes next to the file under the added suffix ".sig" and is 64 bytes long.
        QCOMPARE(QFileInfo(dosya + QStringLiteral(".sig")).size(), 64);
        QCOMPARE(imzaci({QStringLiteral("--verify"), dosya, QStringLiteral("--public-key"), hex}).kod, 0);

        // Another key, a changed file, a cut signature and a malformed key are refused.
        const QString baska = m_dir.filePath(QStringLiteral("baska"));
        QCOMPARE(imzaci({QStringLiteral("--generate-key"), baska}).kod, 0);
        QFile baskaAcik(baska + QStringLiteral("/public.hex"));
        QVERIFY(baskaAcik.open(QIODevice::ReadOnly));
        const QString baskaHex = QString::fromLatin1(baskaAcik.readAll()).trimmed();
        QVERIFY(baskaHex != hex);
        QCOMPARE(imzaci({QStringLiteral("--verify"), dosya, QStringLiteral("--public-key"), baskaHex}).kod, 1);
        // A public key cut to 63 digits is refused in the same way as a wrong key.
        QCOMPARE(imzaci({QStringLiteral("--verify"), dosya, QStringLiteral("--public-key"), hex.left(63)}).kod, 1);
        // The length stays at 100000 bytes and only the last byte changes, so the old signature no
        // longer matches.
        QVERIFY(yaz(dosya, QByteArray(99999, 'k') + 'x'));
        QCOMPARE(imzaci({QStringLiteral("--verify"), dosya, QStringLiteral("--public-key"), hex}).kod, 1);
        QCOMPARE(imzaci({QStringLiteral("--sign"), dosya, QStringLiteral("--key"), dosya}).kod, 1);
        // A missing --key gives exit code 2, which is kept apart from the refusal code 1.
        QCOMPARE(imzaci({QStringLiteral("--sign"), dosya}).kod, 2);
    }

    // Two bad keys: one digit short, and full length but ending in non-hex letters.
    void bozukAnahtarlaYapilandirmaReddedilir_data()
    {
        QTest::addColumn<QString>("anahtar");
        QTest::newRow("63 digits") << QString(63, u'a');
        QTest::newRow("not hex") << QString(62, u'a') + u"zz";
    }
    void bozukAnahtarlaYapilandirmaReddedilir()
    {
        QFETCH(QString, anahtar);
        QTemporaryDir yapi;
        // Configures a fresh build folder with only the key option, with up to 150 s for CMake to
        // run.
        const Sonuc s = calistir(QStringLiteral(KORVEL_CMAKE),
                                 {QStringLiteral("-S"), QStringLiteral(KORVEL_SOURCE_DIR), QStringLiteral("-B"),
                                  yapi.path(), QStringLiteral("-DKORVEL_UPDATE_PUBLIC_KEY=") + anahtar},
                                 150000);
        // kod > 0 rules out both a successful configure (0) and a timeout or crash (-1).
        QVERIFY2(s.kod > 0, qPrintable(s.cikti));
        QVERIFY2(s.cikti.contains(QStringLiteral("KORVEL_UPDATE_PUBLIC_KEY must be 64 hex digits")),
                 qPrintable(s.cikti));
    }
};

KORVEL_TEST_MAIN(TstKorvelSign)

#include "tst_korvelsign.moc"
