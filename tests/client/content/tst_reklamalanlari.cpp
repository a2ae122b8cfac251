// The main window's advertising places against the real server: the sized download, the
// places after start-up with the demo data, and banners and texts the server sends wrong.
#include "beklesinu.h"
#include "dialogs.h"
#include "gifresim.h"
#include "modalizleyici.h"
#include "pencerefixture.h"
#include "realtimemarquee.h"
#include "reklamalanlari.h"
#include "testmain.h"
#include "unit1.h"

#include <QBuffer>
#include <QFrame>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {

bool idle()
{
    // Asks the pool with a zero timeout, so cleanup polls it through QTRY_VERIFY instead of
    // blocking.
    return AsyncHavuzu()->waitForDone(0);
}

// A main window after its start-up sequence; a ModalIzleyici made before answers its
// modal windows.
std::unique_ptr<TForm1> basla()
{
    // The start-up advertisement is left in place. If the window opens but its start-up sequence
    // does not finish within 30 s, the caller gets nullptr and its QVERIFY(form) fails.
    auto form = anapencere::ac(0, anapencere::AcilisReklami::Birak);
    if (form && !QTest::qWaitFor([&] { return form->AcilisSirasiBitti(); }, 30000))
        return nullptr;
    return form;
}

QByteArray pattern(int n)
{
    // Position i holds i*7+3 cut to a char, for example 3, 10, 17. Because of this, pattern(n) is
    // always the first n bytes of any longer pattern, and a misplaced byte shows up.
    QByteArray bytes(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        bytes[i] = char(i * 7 + 3);
    return bytes;
}

} // namespace

class TestReklamAlanlari : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // The beep hook is replaced with one that does nothing, so anything that beeps during a
        // test stays silent.
        platform::SetBeepHook([](unsigned) {});
    }
    // After each test, waits up to 20 s for the async pool to finish, so work started by one
    // window cannot run into the next test.
    void cleanup() { QTRY_VERIFY_WITH_TIMEOUT(idle(), 20000); }
    void sizedDownload_data();
    void sizedDownload();
    void startUpWithTheDemoData();
    void placesKeepTheirStateOnBadContent_data();
    void placesKeepTheirStateOnBadContent();
};

void TestReklamAlanlari::sizedDownload_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<QByteArray>("bytes");
    // A size of 0 succeeds with no bytes, even though the stream holds 30.
    QTest::newRow("size 0 is an empty download") << pattern(30) << qint64(0) << true << QByteArray();
    // 1024 and 2048 are whole multiples of 1024, and 1500 ends part-way through its second
    // 1024-byte step.
    for (int n : {1024, 2048, 1500})
        QTest::addRow("complete %d", n) << pattern(n) << qint64(n) << true << pattern(n);
    QTest::newRow("shorter than its size") << pattern(1500) << qint64(2048) << false << QByteArray();
    QTest::newRow("a block short of its size") << pattern(1024) << qint64(2048) << false << QByteArray();
    // Bytes beyond the given size count as failure too, even when they make up whole extra blocks,
    // as with 3072 against 1024.
    QTest::newRow("longer than its size") << pattern(2048) << qint64(1500) << false << QByteArray();
    QTest::newRow("longer by whole blocks") << pattern(3072) << qint64(1024) << false << QByteArray();
}

void TestReklamAlanlari::sizedDownload()
{
    QFETCH(QByteArray, stream);
    QFETCH(qint64, size);
    QFETCH(bool, complete);
    QFETCH(QByteArray, bytes);
    QBuffer buffer(&stream);
    buffer.open(QIODevice::ReadOnly);
    buffer.seek(stream.size()); // read from the start whatever the position
    const std::optional<QByteArray> result = BoyutluIndir(&buffer, size);
    // A value is present exactly when the download is expected to be complete; any mismatch gives
    // an empty optional.
    QCOMPARE(result.has_value(), complete);
    if (complete) {
        QCOMPARE(result->size(), bytes.size());
        QVERIFY(*result == bytes);
    }
}

void TestReklamAlanlari::startUpWithTheDemoData()
{
    anapencere::Sunucu server;
    QVERIFY2(server.baslat(), qPrintable(server.hata()));
    QVERIFY(server.kullaniciSec(0));
    // Made before basla so that it answers the start-up's modal windows. Its empty message list
    // shows that the demo data raised no message.
    ModalIzleyici izleyici;
    auto form = basla();
    QVERIFY(form);
    TForm1 &f = *form;
    f.show();
    QVERIFY(izleyici.mesajlar.isEmpty());

    QCOMPARE(f.RxGIFAnimator2->height(), 60);
    QVERIFY(f.RxGIFAnimator2->IsRunning());
    QVERIFY(f.RealTimeMarquee1->isVisible());
    QVERIFY(f.RealTimeMarquee1->Active());
    QCOMPARE(f.RealTimeMarquee1->height(), 40);
    // Panel5 is 80 px while the 40 px bottom marquee is shown, and 40 px in the rows below where
    // it is hidden.
    QCOMPARE(f.Panel5->height(), 80);
    QVERIFY(f.Image3->isHidden());

    // The text exactly as stored, its link pointing at the web port the server serves on.
    QString stored;
    {
        // A separate connection named "reklam" reads the stored text directly. The inner block
        // ends the database and query objects before removeDatabase, which Qt requires so that the
        // connection is no longer in use.
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reklam"));
        d.setDatabaseName(server.veritabani());
        QVERIFY(d.open());
        QSqlQuery q(QStringLiteral("SELECT deger FROM ayarlar WHERE anahtar = 'kayanyazi'"), d);
        QVERIFY(q.next());
        stored = q.value(0).toString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("reklam"));
    QVERIFY(stored.contains(QStringLiteral("{web}")));
    const QString web = QStringLiteral("http://127.0.0.1:%1/").arg(server.webPort());
    QVERIFY(f.kayanyazi->Active());
    QCOMPARE(f.kayanyazi->Items()->Count(), 1);
    QCOMPARE(f.kayanyazi->Items()->Items(0)->Style(), msHTML);
    // replace runs on a copy, so stored itself keeps the placeholder.
    QCOMPARE(f.kayanyazi->Items()->Items(0)->Text(), QString(stored).replace(QStringLiteral("{web}"), web));

    TMarqueeItem *banner = f.RealTimeMarquee1->Items()->Items(0);
    QCOMPARE(f.RealTimeMarquee1->Items()->Count(), 1);
    QCOMPARE(banner->Style(), msOwnerDraw);
    QCOMPARE(banner->ItemWidth(), 800);
    QCOMPARE(banner->ItemHeight(), 40);
    // The banner is owner-drawn at 800×40, and its centre pixel must equal that of the hidden
    // Image3, so both show the same picture.
    QCOMPARE(banner->Bitmap().pixel(400, 20), f.Image3->Picture().pixel(400, 20));
}

void TestReklamAlanlari::placesKeepTheirStateOnBadContent_data()
{
    QTest::addColumn<QStringList>("faults");
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("panel");   // Panel5's height
    QTest::addColumn<bool>("bottom"); // RealTimeMarquee1 shown
    QTest::addColumn<int>("textItems");
    QTest::addColumn<bool>("textActive");
    // %1 is the hex text of an SQLite blob literal and %2 the place name; empty hex text gives
    // X'', a zero-length blob.
    const QString bannerBytes = QStringLiteral("UPDATE bannerlar SET veri = X'%1' WHERE yer = '%2'");
    // Expected values follow the column order: top height, Panel5 height, bottom shown, text
    // items, text active.
    QTest::newRow("top banner of size 0")
        << QStringList() << QStringList{bannerBytes.arg(QString(), QStringLiteral("ust"))} << 0 << 80 << true << 1
        << true;
    QTest::newRow("bottom banner of size 0")
        << QStringList() << QStringList{bannerBytes.arg(QString(), QStringLiteral("alt"))} << 60 << 40 << false << 1
        << true;
    // Neither the 10-byte nor the 11-byte blob gives a bottom banner, so the strip is hidden and
    // Panel5 drops to 40.
    QTest::newRow("bottom banner of 10 bytes")
        << QStringList() << QStringList{bannerBytes.arg(QStringLiteral("424D0000000000000000"), QStringLiteral("alt"))}
        << 60 << 40 << false << 1 << true;
    QTest::newRow("bottom banner of 11 bytes, not a bitmap")
        << QStringList()
        << QStringList{bannerBytes.arg(QStringLiteral("424D000000000000000000"), QStringLiteral("alt"))} << 60 << 40
        << false << 1 << true;
    // Copies the 'genel' picture into both places; neither shows it.
    QTest::newRow("pictures of the wrong kind")
        << QStringList()
        << QStringList{QStringLiteral("UPDATE bannerlar SET veri = (SELECT veri FROM bannerlar WHERE yer = 'genel') "
                                      "WHERE yer IN ('ust', 'alt')")}
        << 0 << 40 << false << 1 << true;
    // The faults are given to the server at start-up and cut the two banner streams short; both
    // places end empty.
    QTest::newRow("truncated streams") << QStringList{QStringLiteral("truncate=BannerResimVer2"),
                                                      QStringLiteral("truncate=BannerResimVer3")}
                                       << QStringList() << 0 << 40 << false << 1 << true;
    // When the text method also fails, the text marquee has no items and is not active.
    QTest::newRow("failing methods") << QStringList{QStringLiteral("fail=BannerResimVer2:yok"),
                                                    QStringLiteral("fail=BannerResimVer3:yok"),
                                                    QStringLiteral("fail=KayanYaziGetir:yok")}
                                     << QStringList() << 0 << 40 << false << 0 << false;
    // Text of blanks alone gives no items, yet the marquee stays active, unlike when the call
    // fails.
    QTest::newRow("text of blanks only") << QStringList()
                                         << QStringList{QStringLiteral(
                                                "UPDATE ayarlar SET deger = '   ' WHERE anahtar = 'kayanyazi'")}
                                         << 60 << 80 << true << 0 << true;
}

void TestReklamAlanlari::placesKeepTheirStateOnBadContent()
{
    QFETCH(QStringList, faults);
    QFETCH(QStringList, statements);
    QFETCH(int, top);
    QFETCH(int, panel);
    QFETCH(bool, bottom);
    QFETCH(int, textItems);
    QFETCH(bool, textActive);
    anapencere::Sunucu server;
    QVERIFY2(server.baslat(faults), qPrintable(server.hata()));
    QVERIFY(server.kullaniciSec(0));
    QVERIFY2(server.sqlCalistir(statements), qPrintable(server.hata()));
    ModalIzleyici izleyici;
    auto form = basla();
    QVERIFY(form);
    TForm1 &f = *form;

    // No row may show a message, whatever content the server sends.
    QCOMPARE(izleyici.mesajlar, QStringList());
    QCOMPARE(f.RxGIFAnimator2->height(), top);
    // The top animator holds a GIF exactly when it has a height above zero.
    QCOMPARE(f.RxGIFAnimator2->HasGif(), top > 0);
    QCOMPARE(f.Panel5->height(), panel);
    // Shown state, Active and a 40 or 0 px height must all agree for the bottom marquee.
    QCOMPARE(!f.RealTimeMarquee1->isHidden(), bottom);
    QCOMPARE(f.RealTimeMarquee1->Active(), bottom);
    QCOMPARE(f.RealTimeMarquee1->height(), bottom ? 40 : 0);
    QCOMPARE(f.kayanyazi->Items()->Count(), textItems);
    QCOMPARE(f.kayanyazi->Active(), textActive);
}

KORVEL_TEST_MAIN(TestReklamAlanlari)
#include "tst_reklamalanlari.moc"
