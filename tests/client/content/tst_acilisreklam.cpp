// The opening advertisement against the real server: the window on its own with a
// connection and a session record (browsing, closing, failed and overlapping loads), and
// its actions and absence through the main window.
#include "acilisreklamu.h"
#include "beklesinu.h"
#include "clientdataset.h"
#include "dialogs.h"
#include "gifresim.h"
#include "kampanyalisayfasi.h"
#include "modalizleyici.h"
#include "oturum.h"
#include "pencerefixture.h"
#include "resimkutusu.h"
#include "stoklistesisayfasi.h"
#include "testmain.h"
#include "unit1.h"
#include "utils.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

// Titles in the server data's order of `sira` 1 to 5. gosteriyor compares Label1 with the entry at
// sira - 1.
const QStringList Basliklar{
    QStringLiteral("Fren grubunda kış kampanyası"), QStringLiteral("Yeni filtre serisi stoklarımızda"),
    QStringLiteral("Triger setlerinde %10 indirim"), QStringLiteral("Bayram tatilinde sevkiyat takvimi"),
    QStringLiteral("Amortisörde ikinci ürüne indirim")};

// A zero timeout makes waitForDone a non-blocking check that no pool task is still running.
bool idle()
{
    return AsyncHavuzu()->waitForDone(0);
}

// Spins the event loop for up to 15 seconds until no load is running. It returns false on timeout.
bool yuklendi(Tacilisreklam &w)
{
    return QTest::qWaitFor([&] { return !w.Yukleniyor(); }, 15000);
}

// The label that shows the picture; it covers the whole view.
QWidget *resim(Tacilisreklam &w)
{
    // Takes the first scroll area inside the image box and returns the widget it scrolls. Clicks
    // aimed at the picture go there.
    return w.cxImage1->findChild<QScrollArea *>()->widget();
}

// The window on its own, over the session's connection and record, first load ended.
std::unique_ptr<Tacilisreklam> pencere(TOturum &oturum)
{
    // The window gets no parent and uses the session's connection and record. A null result means
    // the first load did not end within 15 seconds, and every caller checks for it.
    auto w = std::make_unique<Tacilisreklam>();
    w->Ac(nullptr, oturum.Baglanti(), oturum.Bilgi());
    w->show();
    if (!yuklendi(*w))
        return nullptr;
    return w;
}

// Presses the key and waits for the load it may have started.
bool tus(Tacilisreklam &w, Qt::Key key)
{
    // Also returns true at once when the key started no load, because Yukleniyor is already false.
    QTest::keyClick(&w, key);
    return yuklendi(w);
}

// Checks the "sira / adet" counter and `sirasi`, the title for that position, and that a picture
// is set. Enabled buttons and a hidden loading animation together show that no load is running.
void gosteriyor(Tacilisreklam &w, int sira, int adet)
{
    QCOMPARE(w.Label2->text(), QStringLiteral("%1 / %2").arg(sira).arg(adet));
    QCOMPARE(w.sirasi, sira);
    QCOMPARE(w.Label1->text(), Basliklar.at(sira - 1));
    QVERIFY(!w.cxImage1->Picture().isNull());
    QVERIFY(w.Button1->isEnabled() && w.Button2->isEnabled());
    QVERIFY(w.gifstokara->isHidden());
}

} // namespace

class TestAcilisReklam : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    // Waiting until the pool is idle keeps a load left over from one case from finishing during
    // the next.
    void cleanup() { QTRY_VERIFY_WITH_TIMEOUT(idle(), 20000); }
    void browsesTheAdvertisements();
    void keysAndClicksClose_data();
    void keysAndClicksClose();
    void failedLoadKeepsTheShownAdvertisement_data();
    void failedLoadKeepsTheShownAdvertisement();
    void actionsThroughTheMainWindow_data();
    void actionsThroughTheMainWindow();
    // Cases with servers of their own, which take over the client's settings.
    void loadsInFlight();
    void noWindowWithoutAdvertisements_data();
    void noWindowWithoutAdvertisements();

private:
    std::unique_ptr<TOturum> oturum();
    // Started once for the whole class. init restores its announcement table before every case.
    anapencere::Sunucu m_server;
};

// Sounds are silenced, the server is started with user kind 0, and the announcement rows are
// copied once into a backup table.
void TestAcilisReklam::initTestCase()
{
    platform::SetBeepHook([](unsigned) {});
    QVERIFY2(m_server.baslat(), qPrintable(m_server.hata()));
    QVERIFY(m_server.kullaniciSec(0));
    QVERIFY2(m_server.sqlCalistir({QStringLiteral("CREATE TABLE duyuru_yedek AS SELECT * FROM duyurular")}),
             qPrintable(m_server.hata()));
}

// Runs before every case and data row. It replaces the announcements with the backup, undoing the
// UPDATE statements that cases apply.
void TestAcilisReklam::init()
{
    QVERIFY2(m_server.sqlCalistir({QStringLiteral("DELETE FROM duyurular"),
                                   QStringLiteral("INSERT INTO duyurular SELECT * FROM duyuru_yedek")}),
             qPrintable(m_server.hata()));
}

std::unique_ptr<TOturum> TestAcilisReklam::oturum()
{
    // Another case's server may have moved the port setting.
    SetSunucuPortu(QString::number(m_server.port()));
    // The session is built only after the port has been set, so it connects to this class's
    // server.
    auto o = std::make_unique<TOturum>();
    anapencere::kimlikVer(*o, 0);
    return o;
}

void TestAcilisReklam::browsesTheAdvertisements()
{
    auto o = oturum();
    auto w = pencere(*o);
    QVERIFY(w);
    QVERIFY(w->windowTitle().isEmpty());
    // The window must open with a fixed size of 606 by 480 and no title.
    QCOMPARE(w->size(), QSize(606, 480));
    gosteriyor(*w, 1, 5);
    QCOMPARE(w->arama, QStringLiteral("FREN"));

    QTest::keyClick(w.get(), Qt::Key_Left);
    // At the first advertisement, Left starts no load and the view stays at 1 / 5. Right at 5 / 5
    // behaves the same way further down.
    QVERIFY(!w->Yukleniyor());
    gosteriyor(*w, 1, 5);
    for (int sira = 2; sira <= 5; ++sira) {
        QVERIFY(tus(*w, Qt::Key_Right));
        gosteriyor(*w, sira, 5);
    }
    QCOMPARE(w->arama, QStringLiteral("AMORTISOR"));
    QTest::keyClick(w.get(), Qt::Key_Right);
    QVERIFY(!w->Yukleniyor());
    gosteriyor(*w, 5, 5);
    QVERIFY(w->isVisible());

    // The picture buttons do the same; a key pressed on a child reaches the window too.
    w->Button1->click();
    QVERIFY(yuklendi(*w));
    gosteriyor(*w, 4, 5);
    // The fourth advertisement carries no action text. The "click without an action" row relies on
    // this.
    QCOMPARE(w->arama, QString());
    QTest::keyClick(w->Label2, Qt::Key_Left);
    QVERIFY(yuklendi(*w));
    gosteriyor(*w, 3, 5);
    QCOMPARE(w->arama, QStringLiteral("#KAMPANYA#"));
    QVERIFY(w->isVisible());
}

// Key 0 stands for a click on the picture. Every key closes the window as rejected. A click
// accepts only on an advertisement with an action: the first carries "FREN", while the fourth has
// none and is rejected.
void TestAcilisReklam::keysAndClicksClose_data()
{
    QTest::addColumn<int>("sira");
    QTest::addColumn<int>("key"); // 0: a click on the picture
    QTest::addColumn<int>("result");
    QTest::newRow("Enter") << 1 << int(Qt::Key_Return) << int(QDialog::Rejected);
    QTest::newRow("Escape") << 1 << int(Qt::Key_Escape) << int(QDialog::Rejected);
    QTest::newRow("a letter") << 1 << int(Qt::Key_A) << int(QDialog::Rejected);
    QTest::newRow("click with an action") << 1 << 0 << int(QDialog::Accepted);
    QTest::newRow("click without an action") << 4 << 0 << int(QDialog::Rejected);
}

void TestAcilisReklam::keysAndClicksClose()
{
    QFETCH(int, sira);
    QFETCH(int, key);
    QFETCH(int, result);
    auto o = oturum();
    auto w = pencere(*o);
    QVERIFY(w);
    while (w->sirasi < sira)
        QVERIFY(tus(*w, Qt::Key_Right));
    // A result of -1 makes sure the compared value was set by the close, not left over from
    // opening.
    w->setResult(-1);
    if (key)
        QTest::keyClick(w.get(), Qt::Key(key));
    else
        QTest::mouseClick(resim(*w), Qt::LeftButton);
    QVERIFY(w->isHidden());
    QCOMPARE(w->result(), result);
}

// Each row changes the server after the second advertisement is shown. The first puts bytes into
// the third picture that the test expects to fail loading. The second deactivates everything after
// the second advertisement, so the count becomes 2.
void TestAcilisReklam::failedLoadKeepsTheShownAdvertisement_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<int>("adet");        // count shown after the failed load
    QTest::addColumn<bool>("rightAgain"); // a further Right starts a load
    QTest::newRow("third picture not a JPEG")
        << QStringLiteral("UPDATE duyurular SET resim = X'FFD8FFE000104A464946' WHERE sira = 3") << 5 << true;
    QTest::newRow("count cut to 2") << QStringLiteral("UPDATE duyurular SET aktif = 0 WHERE sira > 2") << 2 << false;
}

void TestAcilisReklam::failedLoadKeepsTheShownAdvertisement()
{
    QFETCH(QString, statement);
    QFETCH(int, adet);
    QFETCH(bool, rightAgain);
    auto o = oturum();
    auto w = pencere(*o);
    QVERIFY(w);
    QVERIFY(tus(*w, Qt::Key_Right));
    gosteriyor(*w, 2, 5);
    // The picture's cache key shows whether the shown image object is still the same after the
    // failed load.
    const qint64 picture = w->cxImage1->Picture().cacheKey();
    QVERIFY(m_server.sqlCalistir({statement}));

    QVERIFY(tus(*w, Qt::Key_Right));
    // The position stays at 2, only the count follows the server (5 or 2), and the second
    // advertisement's action text is kept.
    gosteriyor(*w, 2, adet);
    QCOMPARE(w->arama, QStringLiteral("#YENİ#"));
    QCOMPARE(w->cxImage1->Picture().cacheKey(), picture);
    QTest::keyClick(w.get(), Qt::Key_Right);
    // With five advertisements a further Right retries the third one. With two, the window is at
    // the last one and starts nothing.
    QCOMPARE(w->Yukleniyor(), rightAgain);
    QVERIFY(yuklendi(*w));
    gosteriyor(*w, 2, adet);
    QVERIFY(w->isVisible());
}

// A server started with a delay keeps each load running long enough to act during it.
void TestAcilisReklam::loadsInFlight()
{
    anapencere::Sunucu slow;
    QVERIFY2(slow.baslat({QStringLiteral("delay=400")}), qPrintable(slow.hata()));
    // Any message box is answered and its text kept. At the end no message may have appeared, not
    // even after the window was freed mid-load.
    ModalIzleyici izleyici; // a message would be answered and kept
    TOturum o;
    anapencere::kimlikVer(o, 0);
    auto w = pencere(o);
    QVERIFY(w);
    gosteriyor(*w, 1, 5);

    // A second Right while the load runs is ignored.
    QTest::keyClick(w.get(), Qt::Key_Right);
    QVERIFY(w->Yukleniyor());
    QVERIFY(!w->Button2->isEnabled());
    QVERIFY(w->gifstokara->isVisible());
    // The second Right during the load must not move the position past 2.
    QTest::keyClick(w.get(), Qt::Key_Right);
    QCOMPARE(w->sirasi, 2);
    QVERIFY(yuklendi(*w));
    gosteriyor(*w, 2, 5);

    // Escape during a load closes the window; freeing it before the load ends is safe.
    QTest::keyClick(w.get(), Qt::Key_Right);
    QVERIFY(w->Yukleniyor());
    QTest::keyClick(w.get(), Qt::Key_Escape);
    QVERIFY(w->isHidden());
    QCOMPARE(w->result(), int(QDialog::Rejected));
    // The window is destroyed while its load still runs. The wait and the event pass then let the
    // late answer arrive with no window left.
    w.reset();
    QTRY_VERIFY_WITH_TIMEOUT(idle(), 20000);
    QCoreApplication::processEvents();
    QCOMPARE(izleyici.mesajlar, QStringList());
}

// tip is the user kind, arama is written into the first advertisement's action, page is the
// expected current page, and searchText is the expected search box text.
void TestAcilisReklam::actionsThroughTheMainWindow_data()
{
    QTest::addColumn<int>("tip");
    QTest::addColumn<QString>("arama");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("searchText"); // null: the search box untouched
    QTest::newRow("search text") << 0 << "FREN"
                                 << "sstoklistesi" << QStringLiteral("FREN");
    QTest::newRow("new items") << 0 << QStringLiteral("#YENİ#") << "syeniler" << QString();
    QTest::newRow("campaign") << 0 << "#KAMPANYA#"
                              << "skampanyali" << QString();
    QTest::newRow("campaign hidden from kind 4") << 4 << "#KAMPANYA#"
                                                 << "sstoklistesi" << QString();
    QTest::newRow("lower-case keyword is searched") << 0 << "#yeni#"
                                                    << "sstoklistesi" << QStringLiteral("#yeni#");
}

void TestAcilisReklam::actionsThroughTheMainWindow()
{
    QFETCH(int, tip);
    QFETCH(QString, arama);
    QFETCH(QString, page);
    QFETCH(QString, searchText);
    QVERIFY(m_server.sqlCalistir({QStringLiteral("UPDATE duyurular SET arama = '%1' WHERE sira = 1").arg(arama)}));
    QVERIFY(m_server.kullaniciSec(tip));
    SetSunucuPortu(QString::number(m_server.port()));
    // The watcher's callback clicks the picture of the advertisement that pops up at start-up. On
    // the first advertisement this runs its action.
    ModalIzleyici izleyici([](Tacilisreklam &w) { QTest::mouseClick(resim(w), Qt::LeftButton); });
    auto form = anapencere::ac(tip, anapencere::AcilisReklami::Birak);
    QVERIFY(form);
    TForm1 &f = *form;
    // The start-up sequence may take up to 30 seconds. Afterwards exactly one advertisement window
    // must have been handled, and none may remain as a child.
    QVERIFY(QTest::qWaitFor([&] { return f.AcilisSirasiBitti(); }, 30000));
    QCOMPARE(izleyici.reklamlar, 1);
    QVERIFY(!f.findChild<Tacilisreklam *>());

    QCOMPARE(f.sPageControl1->currentWidget()->objectName(), page);
    QCOMPARE(f.araedit->text(), searchText.isNull() ? QString() : searchText);
    // The campaign tab is visible for every kind except 4. For kind 4 the campaign action ends on
    // the stock list instead.
    QCOMPARE(f.sPageControl1->isTabVisible(f.sPageControl1->indexOf(f.skampanyali)), tip != 4);
    // Only a plain search text runs a stock search, so only that row waits for the stock list to
    // fill.
    if (searchText == QLatin1String("FREN")) // the search ran
        QTRY_VERIFY_WITH_TIMEOUT(f.sstoklistesi->stok->RecordCount() > 0, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(idle(), 20000);
    // Later cases expect user kind 0 again.
    QVERIFY(m_server.kullaniciSec(0));
}

// Two ways to have no advertisements: all rows inactive, or a server started so the count call
// fails. Both must end with a count of 0, no window and no message.
void TestAcilisReklam::noWindowWithoutAdvertisements_data()
{
    QTest::addColumn<QStringList>("faults");
    QTest::addColumn<QString>("statement");
    QTest::newRow("every advertisement inactive") << QStringList() << QStringLiteral("UPDATE duyurular SET aktif = 0");
    QTest::newRow("failing count") << QStringList{QStringLiteral("fail=AcilisReklamAdet:yok")} << QString();
}

void TestAcilisReklam::noWindowWithoutAdvertisements()
{
    QFETCH(QStringList, faults);
    QFETCH(QString, statement);
    anapencere::Sunucu server;
    // A fresh server is started with the row's fault options. The statement, if any, is run on its
    // database.
    QVERIFY2(server.baslat(faults), qPrintable(server.hata()));
    QVERIFY(server.kullaniciSec(0));
    if (!statement.isEmpty())
        QVERIFY(server.sqlCalistir({statement}));
    ModalIzleyici izleyici;
    auto form = anapencere::ac(0, anapencere::AcilisReklami::Birak);
    QVERIFY(form);
    QVERIFY(QTest::qWaitFor([&] { return form->AcilisSirasiBitti(); }, 30000));
    QCOMPARE(form->_acilisadet, 0);
    QCOMPARE(izleyici.reklamlar, 0);
    QCOMPARE(izleyici.mesajlar, QStringList());
}

KORVEL_TEST_MAIN(TestAcilisReklam)
#include "tst_acilisreklam.moc"
