// The tab-load mechanism against the real server: quick repeated loads, a failing call.
#include "beklesinu.h"
#include "clientdataset.h"
#include "datasource.h"
#include "dialogs.h"
#include "duyurularsayfasi.h"
#include "gifresim.h"
#include "kampanyalisayfasi.h"
#include "modaldialog.h"
#include "pencerefixture.h"
#include "proxim.h"
#include "sekmeyukleme.h"
#include "sepetsayfasi.h"
#include "stoklistesisayfasi.h"
#include "testmain.h"
#include "unit1.h"
#include "utils.h"
#include "yenistoklarsayfasi.h"

#include <QThreadPool>

// Each test opens a form against a server started inside the test, starts loads of its cart page,
// and checks the grid, the view, the animation and the caption callback while the loads run and
// after they end.
class TestSekmeYukleme : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // A beep hook that ignores its argument, installed once for every test in the class.
        platform::SetBeepHook([](unsigned) {});
    }
    // After each test, waits up to 20 s for the async pool to go idle, so background calls from
    // one test cannot finish during the next and write into its form or its counters.
    void cleanup() { QTRY_VERIFY_WITH_TIMEOUT(AsyncHavuzu()->waitForDone(0), 20000); }
    void twoQuickLoadsBothEndCleanly();
    void failingCallShowsTheMessageOncePerLoad();
    void windowAndTabLoadHoldTheGridTogether_data();
    void windowAndTabLoadHoldTheGridTogether();

private:
    // A load of the cart page's grid with a table method that takes no arguments.
    TSekmeYukleme cartPageLoad(TForm1 &f, int *captionCalls, bool *lastHata);
};

// Grid, view, source, dataset and animation all come from the form's cart page. Cagri ignores the
// TSonucBilgisi it is given. Baslik counts its calls and keeps the last error flag. Both pointers
// must outlive every load started with the result.
TSekmeYukleme TestSekmeYukleme::cartPageLoad(TForm1 &f, int *captionCalls, bool *lastHata)
{
    TSekmeYukleme y;
    y.Grid = f.ssepet->cxGrid2;
    y.View = f.ssepet->cxGridDBTableView1;
    y.Source = f.ssepet->DataSource_SEPET;
    y.DataSet = f.ssepet->sepet;
    y.Animasyon = f.gifsepet;
    y.Cagri = [](TServerMethods1Client &proxy, std::unique_ptr<TSonucBilgisi>) { return proxy.TeslimVer(); };
    y.Baslik = [captionCalls, lastHata](const TClientDataSet &, bool hata) {
        ++*captionCalls;
        *lastHata = hata;
    };
    return y;
}

void TestSekmeYukleme::twoQuickLoadsBothEndCleanly()
{
    anapencere::Sunucu server;
    // delay=300 keeps each call running long enough for the in-flight checks below to see it.
    QVERIFY2(server.baslat({QStringLiteral("delay=300")}), qPrintable(server.hata()));
    QVERIFY(server.kullaniciSec(0));
    auto form = anapencere::ac(0);
    QVERIFY(form);
    TForm1 &f = *form;
    f.show();
    int captions = 0;
    // Starts true, so a later false can only come from Baslik reporting success.
    bool hata = true;
    const TSekmeYukleme y = cartPageLoad(f, &captions, &hata);

    // Two loads of the same page, one right after the other. The test expects each to report
    // through Baslik and to leave the page fully restored.
    SekmeYukle(y, f.ssepet, f.Oturum());
    SekmeYukle(y, f.ssepet, f.Oturum());
    // While the loads run: animation on, grid off, view detached and frozen.
    QVERIFY(f.gifsepet->isVisible());
    QVERIFY(f.gifsepet->IsRunning());
    QVERIFY(!f.ssepet->cxGrid2->isEnabled());
    QVERIFY(!f.ssepet->cxGridDBTableView1->DataSource());
    QVERIFY(f.ssepet->cxGridDBTableView1->UpdateLocked());

    // Two captions mean both loads have ended. Only then must the grid, the source, the update
    // lock and the dataset controls be back, with rows loaded.
    QTRY_COMPARE_WITH_TIMEOUT(captions, 2, 10000);
    QVERIFY(!hata);
    QVERIFY(f.ssepet->cxGrid2->isEnabled());
    QVERIFY(!f.gifsepet->isVisible());
    QVERIFY(!f.gifsepet->IsRunning());
    QCOMPARE(f.ssepet->cxGridDBTableView1->DataSource(), f.ssepet->DataSource_SEPET);
    QVERIFY(!f.ssepet->cxGridDBTableView1->UpdateLocked());
    QVERIFY(!f.ssepet->sepet->ControlsDisabled());
    QVERIFY(KayitVarmi(*f.ssepet->sepet));
    QVERIFY(f.ssepet->cxGridDBTableView1->RowCount() > 0);
    // A short wait lets any late dialog open; a successful load must show none.
    QTest::qWait(50);
    QVERIFY(!QApplication::activeModalWidget());
}

void TestSekmeYukleme::failingCallShowsTheMessageOncePerLoad()
{
    anapencere::Sunucu server;
    // The server fails every TeslimVer with a message. hata starts false, so it must be set by
    // Baslik.
    QVERIFY2(server.baslat({QStringLiteral("fail=TeslimVer:sunucu hatası")}), qPrintable(server.hata()));
    QVERIFY(server.kullaniciSec(0));
    auto form = anapencere::ac(0);
    QVERIFY(form);
    TForm1 &f = *form;
    f.show();
    int captions = 0;
    bool hata = false;
    const TSekmeYukleme y = cartPageLoad(f, &captions, &hata);

    // Two expected dialogs with the same texts, one for each of the two failing loads.
    testsupport::ModalDialogHelper dialogs;
    dialogs.expect(QStringLiteral("Tamam"), QStringLiteral("Hata"), BaglantiHataMesaji());
    dialogs.expect(QStringLiteral("Tamam"), QStringLiteral("Hata"), BaglantiHataMesaji());
    SekmeYukle(y, f.ssepet, f.Oturum());
    SekmeYukle(y, f.ssepet, f.Oturum());
    KORVEL_VERIFY_DIALOGS(dialogs);
    QTRY_COMPARE(captions, 2);
    QVERIFY(hata);
    QVERIFY(f.ssepet->cxGrid2->isEnabled());
    QVERIFY(!f.gifsepet->isVisible());
    QCOMPARE(f.ssepet->cxGridDBTableView1->DataSource(), f.ssepet->DataSource_SEPET);
    QVERIFY(!f.ssepet->cxGridDBTableView1->UpdateLocked());
    QVERIFY(!KayitVarmi(*f.ssepet->sepet)); // left as it was
    QTest::qWait(100);
    QVERIFY(!QApplication::activeModalWidget()); // no third message
}

void TestSekmeYukleme::windowAndTabLoadHoldTheGridTogether_data()
{
    QTest::addColumn<int>("pencereCagrisi"); // calls of the window load; each waits 300 ms
    // Number of TeslimVer calls in the tab load. With 300 ms per call, the side with fewer calls
    // ends first.
    QTest::addColumn<int>("sekmeCagrisi");
    QTest::newRow("window ends first") << 1 << 2;
    QTest::newRow("tab ends first") << 2 << 1;
}

void TestSekmeYukleme::windowAndTabLoadHoldTheGridTogether()
{
    // A document window loading from a row while the tab reloads: the grid comes back only
    // when the later of the two has ended, whichever that is.
    QFETCH(int, pencereCagrisi);
    QFETCH(int, sekmeCagrisi);
    anapencere::Sunucu server;
    QVERIFY2(server.baslat({QStringLiteral("delay=300")}), qPrintable(server.hata()));
    QVERIFY(server.kullaniciSec(0));
    auto form = anapencere::ac(0);
    QVERIFY(form);
    TForm1 &f = *form;
    f.show();
    QWidget *grid = f.ssepet->cxGrid2;
    int captions = 0;
    bool hata = true;
    TSekmeYukleme sekme = cartPageLoad(f, &captions, &hata);
    // The tab load repeats TeslimVer sekmeCagrisi times and returns the last result, so its length
    // follows the row's number.
    sekme.Cagri = [sekmeCagrisi](TServerMethods1Client &proxy, std::unique_ptr<TSonucBilgisi>) {
        for (int i = 1; i < sekmeCagrisi; ++i)
            proxy.TeslimVer();
        return proxy.TeslimVer();
    };
    int gosterildi = 0;
    bool gridAcikti = false;
    TPencereYukleme pencere;
    pencere.Grid = grid;
    pencere.Animasyon = f.gifsepet;
    pencere.Cagri = [pencereCagrisi](TServerMethods1Client &proxy, const TSonucBilgisi &) {
        for (int i = 0; i < pencereCagrisi; ++i)
            proxy.TeslimVer();
    };
    // Records whether the grid was already enabled at the moment the window load shows its result.
    pencere.Goster = [&](bool baglandi) {
        QVERIFY(baglandi);
        gridAcikti = grid->isEnabled();
        ++gosterildi;
    };

    // Both loads share the grid and the animation, so the grid is disabled right away.
    PencereYukle(pencere, f.ssepet, f.Oturum());
    SekmeYukle(sekme, f.ssepet, f.Oturum());
    QVERIFY(!grid->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(captions == 1 || gosterildi == 1, 10000);
    // The first to end leaves the grid and the animation to the other.
    QVERIFY(captions + gosterildi == 1);
    QVERIFY(!grid->isEnabled());
    QVERIFY(f.gifsepet->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(captions == 1 && gosterildi == 1, 10000);
    QVERIFY(grid->isEnabled());
    QVERIFY(!f.gifsepet->isVisible());
    // Example: in "tab ends first" the window makes 2 calls (about 600 ms) and the tab makes 1
    // (about 300 ms). The window ends last and sees the grid enabled. In the other row it sees the
    // grid still disabled.
    QCOMPARE(gridAcikti, pencereCagrisi > sekmeCagrisi);
    QVERIFY(!hata);
}

KORVEL_TEST_MAIN(TestSekmeYukleme)
#include "tst_sekmeyukleme.moc"
