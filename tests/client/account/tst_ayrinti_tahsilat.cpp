// The collection window on its own: "PDF Al" against a canned server into a temporary
// documents folder, and "Excel Kaydet".
#include "ayrinti_tahsilatu.h"
#include "belgeklasoru.h"
#include "cartcanned.h"
#include "clientdataset.h"
#include "codec.h"
#include "dialogs.h"
#include "modaldialog.h"
#include "sqlconnection.h"
#include "table.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// Builds the success answer. The result is an array of the announced size and the encoded bytes,
// and the size is passed as a double because JSON numbers are doubles.
carttest::Answer dekont(qint64 boy, const QByteArray &veri)
{
    const QJsonObject govde{{QStringLiteral("result"), QJsonArray{double(boy), wire::streamToJson(veri)}}};
    return carttest::cevapla(200, QJsonDocument(govde).toJson());
}

// Makes `n` bytes with a fixed pattern, byte i being i*7+3 truncated to char, so a saved file can
// be compared byte for byte.
QByteArray bayt(int n)
{
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = char(i * 7 + 3);
    return b;
}

// The old receipt has known content, so the test can tell whether a failed fetch overwrote it.
const QByteArray EskiDekont = QByteArrayLiteral("%PDF eski dekont");

} // namespace

class TestAyrintiTahsilat : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    // `acilan` collects the URLs opened by the documents folder. Each data row starts with it
    // empty.
    void init() { m_belge.acilan.clear(); }
    void pdfAl_data();
    void pdfAl();
    void excelKaydet_data();
    void excelKaydet();

private:
    testsupport::BelgeKlasoru m_belge;
};

void TestAyrintiTahsilat::initTestCase()
{
    platform::SetBeepHook([](unsigned) {});
    // The temporary documents folder must be ready before any row runs.
    QVERIFY(m_belge.hazir());
}

void TestAyrintiTahsilat::pdfAl_data()
{
    QTest::addColumn<int>("durum");    // HTTP status of the answer
    QTest::addColumn<qint64>("boy");   // announced
    QTest::addColumn<int>("gelen");    // delivered
    QTest::addColumn<bool>("eskiVar"); // an earlier receipt of that name exists
    QTest::addColumn<bool>("kaydedilir");
    // An announced size of 0 saves nothing. An announced size of 5000 with only 4096 bytes
    // delivered is refused, and an old file stays.
    QTest::newRow("0/0") << 200 << qint64(0) << 0 << false << false;
    QTest::newRow("1023/1023") << 200 << qint64(1023) << 1023 << false << true;
    QTest::newRow("2048/2048 over an old one") << 200 << qint64(2048) << 2048 << true << true;
    QTest::newRow("5000/4096") << 200 << qint64(5000) << 4096 << true << false;
    QTest::newRow("server error") << 500 << qint64(0) << 0 << true << false;
}

void TestAyrintiTahsilat::pdfAl()
{
    QFETCH(int, durum);
    QFETCH(qint64, boy);
    QFETCH(int, gelen);
    QFETCH(bool, eskiVar);
    QFETCH(bool, kaydedilir);

    // The file name ends in the slip's sirano, 17 as set below.
    const QString dosya = m_belge.yol(QStringLiteral("sanalposodeme17.pdf"));
    // Any file left by an earlier row is removed, so only `eskiVar` decides whether one exists.
    QFile::remove(dosya);
    if (eskiVar) {
        QFile f(dosya);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(EskiDekont);
    }
    carttest::Sunucu canned;
    const QByteArray veri = bayt(gelen);
    canned.cevap(QStringLiteral("SAnalPosPdfVer"), durum == 200 ? dekont(boy, veri) : carttest::hata("yok"));
    // `con` owns the connection, and the window gets only the raw pointer, so `con` must outlive
    // `w`.
    auto con = canned.baglanti();

    Tayrinti_tahsilat w;
    w.sirano = 17;
    w.con = con.get();
    QCOMPARE(QDir::fromNativeSeparators(w.DekontDosyasi()), dosya);

    testsupport::ModalDialogHelper dialogs(20000);
    if (!kaydedilir)
        dialogs.expect(QStringLiteral("Tamam"), QStringLiteral("Hata"), QStringLiteral("Ödeme dekontu alınamadı !"));
    w.belgeyazClick();
    KORVEL_VERIFY_DIALOGS(dialogs);
    // The first parameter of the first SAnalPosPdfVer call must be the sirano.
    QCOMPARE(canned.parametreler(QStringLiteral("SAnalPosPdfVer")).value(0).at(0).toInt(), 17);
    // The window closes the connection again after the fetch.
    QVERIFY(!con->Connected());

    QFile f(dosya);
    if (kaydedilir) {
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), veri);
        QCOMPARE(m_belge.acilan, QList<QUrl>{QUrl::fromLocalFile(dosya)});
    } else {
        QCOMPARE(m_belge.acilan.size(), 0);
        if (eskiVar) {
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), EskiDekont);
        } else {
            QVERIFY(!f.exists());
        }
    }
    // No temporary file left beside it.
    QCOMPARE(QDir(m_belge.belgeler()).entryList(QDir::Files).size(), (kaydedilir || eskiVar) ? 1 : 0);
}

void TestAyrintiTahsilat::excelKaydet_data()
{
    QTest::addColumn<bool>("onay");
    QTest::newRow("saved") << true;
    QTest::newRow("cancelled") << false;
}

void TestAyrintiTahsilat::excelKaydet()
{
    QFETCH(bool, onay);
    using T = wire::ColumnType;
    wire::Table t;
    for (const auto &k : QList<wire::ColumnInfo>{{QStringLiteral("Tarih"), T::Date},
                                                 {QStringLiteral("Tutar"), T::Double},
                                                 {QStringLiteral("Ref"), T::String, 10},
                                                 {QStringLiteral("Kur"), T::String, 5}})
        t.addColumn(k);
    const int r = t.appendRow();
    t.setDate(r, 0, QDate(2026, 3, 5));
    t.setReal(r, 1, 1234.5);
    t.setText(r, 2, QStringLiteral("R1"));
    t.setText(r, 3, QStringLiteral("TL"));
    Tayrinti_tahsilat w;
    w.TAH->LoadFromTable(t);
    // `EnIyile` runs after loading, so the column setup it makes sees all four fields.
    w.EnIyile();

    QTemporaryDir dir;
    testsupport::ModalDialogHelper dialogs(20000);
    testsupport::DialogAnswer cevap;
    // An empty button name is used for the cancelled row.
    cevap.button = onay ? QStringLiteral("Save") : QString();
    // The inspector checks the filter, points the dialog at the temporary folder and types the
    // name directly into the dialog's file name field.
    cevap.inspect = [&](QWidget *wd) {
        auto *d = qobject_cast<QFileDialog *>(wd);
        QVERIFY(d);
        QCOMPARE(d->nameFilters().value(0), QStringLiteral("Excel (*.xls*)"));
        d->setDirectory(dir.path());
        auto *ad = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(ad);
        ad->setText(QStringLiteral("tahsilat.xls"));
    };
    dialogs.expect(cevap);
    w.Button2->click();
    KORVEL_VERIFY_DIALOGS(dialogs);
    const QString dosya = dir.filePath(QStringLiteral("tahsilat.xlsx"));
    if (!onay) {
        QVERIFY(QDir(dir.path()).isEmpty());
        return;
    }
    QProcess unzip;
    // Only the first sheet's XML is read, so header and cell texts are searched there.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), dosya, QStringLiteral("xl/worksheets/sheet1.xml")});
    QVERIFY(unzip.waitForFinished(10000));
    const QByteArray metinler = unzip.readAllStandardOutput();
    // Visible columns only: "Ref" is hidden but offered, "Kur" internal.
    QVERIFY2(metinler.contains("Tarih") && metinler.contains("Tutar"), metinler.constData());
    // The angle brackets make each search match a whole cell text, so a hidden field's name or
    // value inside longer text does not count.
    QVERIFY(!metinler.contains(">Ref<") && !metinler.contains(">Kur<") && !metinler.contains(">R1<"));
}

KORVEL_TEST_MAIN(TestAyrintiTahsilat)
#include "tst_ayrinti_tahsilat.moc"
