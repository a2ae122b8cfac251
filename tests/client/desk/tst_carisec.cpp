// The customer desk with the real main window and server, logged in as staff: the lists by
// order state and the counts as the server has them, the reports rendered and opened,
// "Başka Cari Seç" and what follows it, every account page following the account chosen,
// and the ways the desk ends the program (each in a child process, whose exit code is
// checked).
#include "baglantiu.h"
#include "bakiyelersayfasi.h"
#include "bakiyesiparisleru.h"
#include "beklesinu.h"
#include "belgeklasoru.h"
#include "cariekstresayfasi.h"
#include "childprocess.h"
#include "clientdataset.h"
#include "girisformu.h"
#include "gridview.h"
#include "hareket_stoku.h"
#include "iceriksekmeleri.h"
#include "modaldialog.h"
#include "oncekisiparislersayfasi.h"
#include "oturum.h"
#include "pencerefixture.h"
#include "seccariu.h"
#include "sekmesayfasi.h"
#include "sepetdb.h"
#include "sepetsayfasi.h"
#include "sqlconnection.h"
#include "stoklistesisayfasi.h"
#include "testmain.h"
#include "unit1.h"
#include "utils.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>
#include <cstdio>

namespace {

// Name of the environment variable that carries a scenario to the child run; the same name is
// handed to runSelfAsChild and to the test main, so a run started with it set goes to
// masaSenaryosu.
const char SenaryoDegiskeni[] = "KORVEL_MASA_SENARYO";

// Polls until the async pool has nothing running, for up to 20 s; waitForDone(0) only reports
// without blocking. Steps call it so the next check does not read a half-loaded dataset.
void bosta()
{
    QTRY_VERIFY_WITH_TIMEOUT(AsyncHavuzu()->waitForDone(0), 20000);
}

// First value of the query as an int. An empty result gives an invalid QVariant and so 0, which
// initTestCase relies on to notice a missing second account.
int sayi(const QString &sql)
{
    return carttest::sorgu(sql).value(0).toInt();
}

// Every returned value as an account number, sorted so the comparison with listelenen does not
// depend on row order.
QList<int> carinolar(const QString &sql)
{
    QList<int> r;
    for (const QVariant &v : carttest::sorgu(sql))
        r << v.toInt();
    std::sort(r.begin(), r.end());
    return r;
}

// CARINO of every row in the desk's grid, sorted the same way as carinolar.
QList<int> listelenen(const Tseccari &d)
{
    QList<int> r;
    const TGridView &v = *d.cxGrid1DBTableView1;
    for (int i = 0; i < v.RowCount(); ++i)
        r << v.Value(i, QStringLiteral("CARINO")).toInt();
    std::sort(r.begin(), r.end());
    return r;
}

// Every row of a dataset belongs to `carino` and there are `adet` of them. A page may start
// its load in a later event than its activation, so the count is waited for, not assumed.
void hepsiCarinin(const TClientDataSet &veri, int carino, int adet)
{
    QTRY_COMPARE_WITH_TIMEOUT(veri.RecordCount(), adet, 20000);
    // AsFloatAt yields a double, so the account number is widened before comparing.
    for (int i = 0; i < veri.RecordCount(); ++i)
        QCOMPARE(veri.FieldByName(QStringLiteral("CARINO"))->AsFloatAt(i), double(carino));
}

int masaSenaryosu(const QByteArray &senaryo);

} // namespace

// One server, one logged-in main window and one document folder are shared by every test. init
// brings the window back to account A before each test, and cleanup waits for background loads, so
// tests that switch to B do not affect the next one.
class TestCariSec : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    // A load still running from this test would otherwise land in the next one.
    void cleanup() { bosta(); }
    void cleanupTestCase();

    void durumListeleri_data();
    void durumListeleri();
    void raporlar_data();
    void raporlar();
    void bakiyeler_data();
    void bakiyeler();
    void baskaCariSec_data();
    void baskaCariSec();
    void sayfalarCariyiIzler();
    void programiBitirir_data();
    void programiBitirir();

private:
    void cariyeGec(int carino);
    // A fresh desk on the main window's connection and session record; the caller owns it, and it
    // goes away when the pointer does.
    std::unique_ptr<Tseccari> masa();

    anapencere::Sunucu m_server;
    std::unique_ptr<TForm1> m_form;
    // Holds the report files; acilan collects each URL the program asked to open.
    testsupport::BelgeKlasoru m_belge;
    // m_a is the account the staff login acts for, m_b the highest-numbered other account.
    int m_a = 0, m_b = 0;
    QString m_adiB;
};

void TestCariSec::initTestCase()
{
    // Silences beeps for the whole run.
    platform::SetBeepHook([](unsigned) {});
    QVERIFY(m_belge.hazir());
    // The server's error text becomes the failure message.
    QVERIFY2(m_server.baslat(), qPrintable(m_server.hata()));
    QVERIFY(m_server.kullaniciSec(1));
    m_form = anapencere::ac(1);
    QVERIFY(m_form);
    // The login handed staff to the desk: the first account listed is the one acted for.
    m_a = m_form->sbilgi->CARINO();
    QCOMPARE(m_a, sayi(QStringLiteral("SELECT carino FROM cariler WHERE aktif = 1 ORDER BY cariadi, carino LIMIT 1")));
    QCOMPARE(
        m_form->cariadilbl->text(),
        carttest::sorgu(QStringLiteral("SELECT cariadi FROM cariler WHERE carino = %1").arg(m_a)).value(0).toString());
    // MAX over no rows is NULL, which sayi turns into 0, so the check below fails when no second
    // account exists.
    m_b = sayi(QStringLiteral("SELECT MAX(carino) FROM cariler WHERE carino <> %1").arg(m_a));
    m_adiB =
        carttest::sorgu(QStringLiteral("SELECT cariadi FROM cariler WHERE carino = %1").arg(m_b)).value(0).toString();
    QVERIFY(m_b > 0);
    // Carts of different sizes, so the account a caption counts is plain.
    QVERIFY(carttest::sepetiKur(m_a, {{}, {}}));
    QVERIFY(carttest::sepetiKur(m_b, {{}, {}, {}, {}, {}}));
}

void TestCariSec::init()
{
    // Each test sees only the documents it opened itself.
    m_belge.acilan.clear();
    // baskaCariSec and sayfalarCariyiIzler can leave B chosen.
    if (m_form->sbilgi->CARINO() != m_a)
        cariyeGec(m_a);
}

void TestCariSec::cleanupTestCase()
{
    // The window goes first, then any work it left running is waited for.
    m_form.reset();
    bosta();
}

// Opens the desk from the main window's button and answers the account choice with carino; the
// session record must then hold that account.
void TestCariSec::cariyeGec(int carino)
{
    testsupport::ModalDialogHelper dialogs(30000);
    dialogs.expect(anapencere::cariSecimi(carino));
    m_form->musteritus->click();
    KORVEL_VERIFY_DIALOGS(dialogs);
    QCOMPARE(m_form->sbilgi->CARINO(), carino);
    bosta();
}

std::unique_ptr<Tseccari> TestCariSec::masa()
{
    auto d = std::make_unique<Tseccari>(m_form.get());
    // The desk works through the main window's connection and session record, so a choice made in
    // it changes the main window's account.
    d->bag = m_form->bagc;
    d->bilgim = m_form->sbilgi;
    d->show();
    return d;
}

void TestCariSec::durumListeleri_data()
{
    QTest::addColumn<QString>("dugme");
    QTest::addColumn<QString>("kosul"); // the accounts the server lists for it
    QTest::newRow("sepettus") << QStringLiteral("sepettus") << QStringLiteral("carino IN (SELECT carino FROM sepet)");
    // Each button paired with the order-state value its list filters siparisler by.
    const char *const durumlar[][2] = {{"alinditus", "2"},         {"onaylanditus", "3"},  {"goruldutus", "4"},
                                       {"parcalihazirlandi", "5"}, {"hazirlanditus", "6"}, {"sevktus", "7"}};
    for (const auto &[dugme, durum] : durumlar)
        QTest::newRow(dugme) << QString::fromLatin1(dugme)
                             << QStringLiteral("carino IN (SELECT carino FROM siparisler WHERE durum = %1)").arg(durum);
}

void TestCariSec::durumListeleri()
{
    QFETCH(QString, dugme);
    QFETCH(QString, kosul);
    const auto d = masa();
    // The counts are written onto the buttons before they are read.
    d->SepetSayisiYaz();
    d->TusSonuclari();
    // Only active accounts matching the row's condition are expected.
    const QList<int> beklenen = carinolar(QStringLiteral("SELECT carino FROM cariler WHERE aktif = 1 AND ") + kosul);
    // An empty expectation would let a broken list pass.
    QVERIFY(!beklenen.isEmpty());
    auto *b = d->findChild<QPushButton *>(dugme);
    // The count on the button is the number of accounts its list shows.
    QCOMPARE(b->text(), QString::number(beklenen.size()));
    b->click();
    // The list loads asynchronously; comparing before Yukleniyor clears would see partial rows.
    QTRY_VERIFY_WITH_TIMEOUT(!d->Yukleniyor(), 20000);
    QCOMPARE(listelenen(*d), beklenen);
}

void TestCariSec::raporlar_data()
{
    QTest::addColumn<QString>("giris");
    QTest::addColumn<int>("dosyaNo"); // -1: 7 + A, -2: 6 + B, else as it is
    QTest::newRow("Cari Alış Satış Tablosu with B focused") << QStringLiteral("CariAlSatTablosuSatcl1") << -1;
    QTest::newRow("Cari Özeti Göster of B") << QStringLiteral("C1") << -2;
    QTest::newRow("Cari Toplu Alacak Vadeleri") << QStringLiteral("CariTopluAlacakVadeleri1") << 6;
}

void TestCariSec::raporlar()
{
    QFETCH(QString, giris);
    QFETCH(int, dosyaNo);
    // With m_a = 4, dosyaNo -1 gives rapor11.pdf; with m_b = 9, -2 gives rapor15.pdf; 6 stays
    // rapor6.pdf.
    const int no = dosyaNo == -1 ? 7 + m_a : dosyaNo == -2 ? 6 + m_b : dosyaNo;
    const QString yol = m_belge.yol(QStringLiteral("rapor%1.pdf").arg(no));
    // An old file would let a report that was never written pass.
    QFile::remove(yol);
    const auto d = masa();
    d->sBitBtn2->click();
    QTRY_VERIFY_WITH_TIMEOUT(!d->Yukleniyor(), 20000);
    TGridView &v = *d->cxGrid1DBTableView1;
    // B's row is focused because two of the reports act on the focused account.
    for (int r = 0; r < v.RowCount(); ++r)
        if (v.Value(r, QStringLiteral("CARINO")).toInt() == m_b)
            v.SetFocusedRow(r);
    testsupport::ModalDialogHelper dialogs(20000);
    // The report first asks for a date; the helper presses "Seç" in the dialog titled "Tarih Seç".
    dialogs.expect(QStringLiteral("Seç"), QStringLiteral("Tarih Seç"));
    d->findChild<QAction *>(giris)->trigger();
    KORVEL_VERIFY_DIALOGS(dialogs);
    QTRY_VERIFY_WITH_TIMEOUT(!d->RaporHazirlaniyor(), 30000);
    // Exactly one document opened, and it is this file.
    QCOMPARE(m_belge.acilan, QList<QUrl>{QUrl::fromLocalFile(yol)});
    QFile f(yol);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.read(5) == "%PDF-");
    // Reporting on B must not switch the window away from A.
    QCOMPARE(m_form->sbilgi->CARINO(), m_a);
}

void TestCariSec::bakiyeler_data()
{
    QTest::addColumn<bool>("sifir"); // the focused row is an account numbered 0
    QTest::addColumn<int>("tip");
    QTest::newRow("B, kind 1") << false << 1;
    QTest::newRow("B, kind 2") << false << 2;
    QTest::newRow("account 0") << true << 1;
}

void TestCariSec::bakiyeler()
{
    QFETCH(bool, sifir);
    QFETCH(int, tip);
    TForm1 &f = *m_form;
    // Account 0 is added for this row only and removed again after the window is checked.
    if (sifir)
        QVERIFY(carttest::sql({QStringLiteral("INSERT INTO cariler (carino, carikod, cariadi, aktif) "
                                              "VALUES (0, '0', 'ZZZ SIFIR', 1)")}));
    const int carino = sifir ? 0 : m_b;
    // Customer type is set on the shared session record and put back to 1 below.
    f.sbilgi->SetMusteriTipi(tip);
    const auto d = masa();
    d->sBitBtn2->click();
    QTRY_VERIFY_WITH_TIMEOUT(!d->Yukleniyor(), 20000);
    TGridView &v = *d->cxGrid1DBTableView1;
    for (int r = 0; r < v.RowCount(); ++r)
        if (v.Value(r, QStringLiteral("CARINO")).toInt() == carino)
            v.SetFocusedRow(r);
    QCOMPARE(v.Value(v.FocusedRow(), QStringLiteral("CARINO")).toInt(), carino);
    if (sifir) {
        // Pressing choose on account 0 must leave the desk open.
        d->Button1->click(); // account 0 is never chosen
        QVERIFY(d->isVisible());
    }

    const int satir =
        sayi(QStringLiteral("SELECT COUNT(*) FROM siparis_satirlari WHERE carino = %1 AND kalan > 0").arg(carino));
    // Account 0 has no open lines, while B must have some, so each row checks a non-empty or empty
    // window as intended.
    QVERIFY(sifir == (satir == 0));
    bool goruldu = false;
    testsupport::DialogAnswer kapat;
    kapat.button = QStringLiteral("Kapat");
    // A failed check inside returns from this lambda only, leaving goruldu false, so the check
    // after the dialog fails instead.
    kapat.inspect = [&](QWidget *w) {
        auto *p = qobject_cast<Tbakiyesiparisler *>(w);
        QVERIFY(p);
        QVERIFY(p->isMaximized());
        // The window loads in the pool; its rows are read only once the pool is idle and the grid
        // enabled.
        QVERIFY(QTest::qWaitFor([p] { return AsyncHavuzu()->activeThreadCount() == 0 && p->cxGrid2->isEnabled(); }));
        hepsiCarinin(*p->bakiyesepet, carino, satir);
        const TGridView &b = *p->cxGridDBTableView1;
        for (const char *alan : {"ELDEKI", "ALINANSIPARIS", "VERILENSIPARIS", "DURUM"})
            QVERIFY2(b.ColumnByFieldName(QString::fromLatin1(alan))->Visible(), alan);
        // The first-price column and F1 appear only for customer type 2.
        QCOMPARE(b.ColumnByFieldName(QStringLiteral("ILKFIYAT"))->Visible(), tip == 2);
        QCOMPARE(p->F1->isVisible(), tip == 2);
        goruldu = true;
    };
    testsupport::ModalDialogHelper dialogs(20000);
    dialogs.expect(kapat);
    d->B1->trigger();
    KORVEL_VERIFY_DIALOGS(dialogs);
    // The type is restored and account 0 removed before goruldu is checked, so a failure there
    // does not leave them for later tests.
    f.sbilgi->SetMusteriTipi(1);
    if (sifir)
        QVERIFY(carttest::sql({QStringLiteral("DELETE FROM cariler WHERE carino = 0")}));
    QVERIFY(goruldu);
    // The window worked on a record of its own.
    QCOMPARE(f.sbilgi->CARINO(), m_a);
}

void TestCariSec::baskaCariSec_data()
{
    QTest::addColumn<bool>("secilir"); // B chosen; otherwise the desk is closed by its frame
    QTest::newRow("B chosen") << true;
    QTest::newRow("closed by its frame") << false;
}

void TestCariSec::baskaCariSec()
{
    QFETCH(bool, secilir);
    TForm1 &f = *m_form;
    // Another tab active and stock rows listed beforehand.
    f.Ara(QStringLiteral("A"));
    QTRY_VERIFY_WITH_TIMEOUT(f.araedit->isEnabled(), 20000);
    bosta();
    QVERIFY(f.sstoklistesi->stok->RecordCount() > 0);
    QVERIFY(f.SekmeyeGec(QStringLiteral("sonceki")));
    bosta();
    // Both captions are overwritten so the timed checks below prove they were rewritten for the
    // account.
    f.sPageControl1->setTabText(f.sPageControl1->indexOf(f.ssepet), QStringLiteral("eski"));
    f.sPageControl1->setTabText(f.sPageControl1->indexOf(f.sTabbakiyeler), QStringLiteral("eski"));

    testsupport::ModalDialogHelper dialogs(30000);
    if (secilir)
        dialogs.expect(anapencere::cariSecimi(m_b));
    else
        dialogs.expect(QString(), QStringLiteral("Cari Seçimi"));
    f.musteritus->click();
    KORVEL_VERIFY_DIALOGS(dialogs);

    // Without a choice the window keeps A.
    const int carino = secilir ? m_b : m_a;
    QCOMPARE(f.sbilgi->CARINO(), carino);
    const QString adi = carttest::sorgu(QStringLiteral("SELECT cariadi FROM cariler WHERE carino = %1").arg(carino))
                            .value(0)
                            .toString();
    QCOMPARE(f.cariadilbl->text(), adi);
    QCOMPARE(f.sbilgi->CariAdi(), adi);
    const int satir = sayi(QStringLiteral("SELECT COUNT(*) FROM sepet WHERE carino = %1").arg(carino));
    QCOMPARE(f.ssepet->sepet->RecordCount(), satir);
    // After the desk, the stock list is emptied and current, and the search box has focus with all
    // its text selected for a new search.
    QCOMPARE(f.sstoklistesi->stok->RecordCount(), 0);
    QCOMPARE(f.sPageControl1->tabText(f.sPageControl1->indexOf(f.sstoklistesi)), QStringLiteral("0=Stok Listesi"));
    QCOMPARE(f.sPageControl1->currentWidget(), f.sstoklistesi);
    QCOMPARE(f.focusWidget(), f.araedit);
    QCOMPARE(f.araedit->selectedText(), f.araedit->text());
    // The tab counts follow the account now chosen.
    QTRY_COMPARE_WITH_TIMEOUT(f.sPageControl1->tabText(f.sPageControl1->indexOf(f.ssepet)),
                              SayiliBaslik(satir, QStringLiteral("Sepet")), 20000);
    // COALESCE makes an account with no open lines count as 0 rather than NULL.
    const double kalan =
        carttest::sorgu(
            QStringLiteral("SELECT COALESCE(SUM(kalan), 0) FROM siparis_satirlari WHERE carino = %1 AND kalan > 0")
                .arg(carino))
            .value(0)
            .toDouble();
    QTRY_COMPARE_WITH_TIMEOUT(f.sPageControl1->tabText(f.sPageControl1->indexOf(f.sTabbakiyeler)),
                              BakiyeMetni(kalan) + QStringLiteral("=Bakiyeler"), 20000);
}

void TestCariSec::sayfalarCariyiIzler()
{
    TForm1 &f = *m_form;
    // One item with movements of both accounts, two of A and three of B.
    const int stokno = sayi(QStringLiteral("SELECT MIN(stokno) FROM stoklar"));
    const QString kod =
        carttest::sorgu(QStringLiteral("SELECT kod FROM stoklar WHERE stokno = %1").arg(stokno)).value(0).toString();
    // %1 is the item, %2 the account, and %3 fills both the day digit and evraksira, so the five
    // rows differ.
    const QString ekle = QStringLiteral("INSERT INTO stok_hareketleri (stokno, carino, tarih, turu, evrakseri, "
                                        "evraksira, miktar, birimfiyat, tutar, netbirimfiyat, nettutar, kdv, vergi) "
                                        "VALUES (%1, %2, '2031-01-0%3', 'Satış', 'T', %3, 1, 10, 10, 10, 10, 20, 2)");
    QString hata;
    // Earlier movements of the item are removed first, so exactly two belong to A and three to B.
    QVERIFY2(carttest::sql({QStringLiteral("DELETE FROM stok_hareketleri WHERE stokno = %1").arg(stokno),
                            ekle.arg(stokno).arg(m_a).arg(1), ekle.arg(stokno).arg(m_a).arg(2),
                            ekle.arg(stokno).arg(m_b).arg(3), ekle.arg(stokno).arg(m_b).arg(4),
                            ekle.arg(stokno).arg(m_b).arg(5)},
                           &hata),
             qPrintable(hata));

    // Visits the statement, previous-orders and balances pages and the item's movements, each
    // checked against the server's rows for carino; hareket is the movement count expected.
    const auto dortSayfa = [&](int carino, int hareket) {
        QVERIFY(f.SekmeyeGec(QStringLiteral("sccariekstre")));
        bosta();
        hepsiCarinin(*f.sccariekstre->EKSTRE, carino,
                     sayi(QStringLiteral("SELECT COUNT(*) FROM cari_hareketler WHERE carino = %1").arg(carino)));
        QVERIFY(f.SekmeyeGec(QStringLiteral("sonceki")));
        bosta();
        hepsiCarinin(*f.sonceki->ONCEKILER, carino,
                     sayi(QStringLiteral("SELECT COUNT(*) FROM siparisler WHERE carino = %1").arg(carino)));
        QVERIFY(f.SekmeyeGec(QStringLiteral("sTabbakiyeler")));
        bosta();
        // The balances page builds its inner window only after it is shown.
        QTRY_VERIFY_WITH_TIMEOUT(f.sTabbakiyeler->benimbakiyesiparisler, 20000);
        bosta();
        hepsiCarinin(
            *f.sTabbakiyeler->benimbakiyesiparisler->bakiyesepet, carino,
            sayi(QStringLiteral("SELECT COUNT(*) FROM siparis_satirlari WHERE carino = %1 AND kalan > 0").arg(carino)));
        QVERIFY(f.SekmeyeGec(QStringLiteral("sstoklistesi")));
        f.Ara(kod);
        QTRY_VERIFY_WITH_TIMEOUT(f.araedit->isEnabled(), 20000);
        bosta();
        TStokListesiSayfasi &s = *f.sstoklistesi;
        // The grid row is focused on the item's record because the movements window acts on the
        // focused row.
        QVERIFY(s.stok->Locate(QStringLiteral("STOK_STOKNO"), stokno));
        s.cxGrid1DBTableView1->SetFocusedRow(s.cxGrid1DBTableView1->RowOfRecord(s.stok->CurrentRecord()));
        // Stays -1 if the movements window never appears, failing the comparison.
        int gorulen = -1;
        testsupport::DialogAnswer kapat;
        kapat.button = QStringLiteral("Kapat");
        kapat.inspect = [&gorulen](QWidget *w) {
            if (auto *p = qobject_cast<Thareket_stok *>(w))
                gorulen = p->har->RecordCount();
        };
        testsupport::ModalDialogHelper dialogs(20000);
        dialogs.expect(kapat);
        s.StokHareketleri1Click();
        KORVEL_VERIFY_DIALOGS(dialogs);
        QCOMPARE(gorulen, hareket);
    };
    dortSayfa(m_a, 2);
    // Switching through the desk must make all four pages reload for B.
    cariyeGec(m_b);
    dortSayfa(m_b, 3);
}

void TestCariSec::programiBitirir_data()
{
    QTest::addColumn<QByteArray>("senaryo");
    // The prefix chooses the path: "giris" runs the login, otherwise the main window opens first;
    // the suffix "vazgec" presses Vazgeç, otherwise the desk is closed by its frame.
    QTest::newRow("Vazgeç at login") << QByteArray("giris-vazgec");
    QTest::newRow("desk closed by its frame at login") << QByteArray("giris-kapat");
    QTest::newRow("Vazgeç from the main window") << QByteArray("ana-vazgec");
}

void TestCariSec::programiBitirir()
{
    QFETCH(QByteArray, senaryo);
    QString cikis;
    // Runs this test program again as a child with the scenario set, for at most 90 s, capturing
    // its output; a non-empty result describes what went wrong.
    const QString sorun = testsupport::runSelfAsChild(SenaryoDegiskeni, senaryo, {}, 90000, &cikis);
    QVERIFY2(sorun.isEmpty(), qPrintable(sorun));
    // The child prints this line when the desk appears, showing the program ended from the desk
    // and not earlier.
    QVERIFY2(cikis.contains(QStringLiteral("masa görüldü")), qPrintable(cikis));
}

namespace {

// In the child: the program's start as main runs it, the desk ended one way. Returns what
// main would: the requested exit code, or 3 when the program did not end that way.
int masaSenaryosu(const QByteArray &senaryo)
{
    // The child starts its own server and login, as it shares nothing with the parent.
    anapencere::Sunucu sunucu;
    if (!sunucu.baslat() || !sunucu.kullaniciSec(1)) {
        std::printf("sorun|sunucu: %s\n", qPrintable(sunucu.hata()));
        return 3;
    }
    testsupport::DialogAnswer masa;
    masa.title = QStringLiteral("Cari Seçimi");
    // An empty button means the desk is closed by its frame.
    masa.button = senaryo.endsWith("vazgec") ? QStringLiteral("Vazgeç") : QString();
    masa.inspect = [](QWidget *) {
        // Flushed at once so the line reaches the parent even if the process ends right after.
        std::printf("masa görüldü\n");
        std::fflush(stdout);
    };
    if (senaryo.startsWith("giris")) {
        testsupport::ModalDialogHelper dialogs(30000);
        testsupport::DialogAnswer login;
        login.button = QStringLiteral("Giriş");
        login.title = QStringLiteral("Giriş");
        // The login form stays open while the desk runs over it.
        login.staysOpen = true; // under the desk
        login.inspect = [](QWidget *form) {
            form->findChild<QLineEdit *>(QStringLiteral("adi"))->setText(anapencere::kullaniciAdi(1));
            form->findChild<QLineEdit *>(QStringLiteral("sifre"))->setText(QStringLiteral("SIFRE1"));
        };
        dialogs.expect(login);
        dialogs.expect(masa);
        TOturum oturum;
        // A true result means the login went on to the main window instead of ending the program.
        if (GirisYap(oturum, CariSecimiAc)) {
            std::printf("sorun|giriş kabul edildi, ana pencere açılırdı\n");
            return 3;
        }
        if (!dialogs.waitDone()) {
            std::printf("sorun|%s\n", qPrintable(dialogs.failure()));
            return 3;
        }
    } else {
        auto form = anapencere::ac(1);
        if (!form)
            return 3;
        form->show();
        testsupport::ModalDialogHelper dialogs(30000);
        dialogs.expect(masa);
        // From the window's own loop, as a click reaches it in the program.
        QTimer::singleShot(0, form.get(), [&form] { form->musteritus->click(); });
        // exec returns once the program asks to end.
        const int sonuc = qApp->exec();
        if (!platform::ExitRequested()) {
            std::printf("sorun|program sonu istenmedi (%d)\n", sonuc);
            return 3;
        }
        // Background loads are given up to 10 s to finish before the exit code is returned.
        platform::FinishBackgroundWork(10000);
    }
    // The exit code the program requested, or 3 if it never requested one.
    return platform::ExitRequested() ? platform::RequestedExitCode() : 3;
}

} // namespace

// Runs the tests normally, or masaSenaryosu when started as a child with SenaryoDegiskeni set.
KORVEL_TEST_MAIN_WITH_CHILD(TestCariSec, SenaryoDegiskeni, masaSenaryosu)

#include "tst_carisec.moc"
