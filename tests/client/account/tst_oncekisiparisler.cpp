// The previous-orders page of the real main window against the substitute server: the
// orders with their columns, a failed load, an order opened with its lines, footer and
// totals, and the order movements of every item or of one from the stock list.
#include "ayrinti_siparisu.h"
#include "baglantiu.h"
#include "beklesinu.h"
#include "cartcanned.h"
#include "clientdataset.h"
#include "codec.h"
#include "dialogs.h"
#include "gridview.h"
#include "modaldialog.h"
#include "oncekisiparislersayfasi.h"
#include "pencerefixture.h"
#include "proxim.h"
#include "sepetdb.h"
#include "sepetsayfasi.h"
#include "siparisdb.h"
#include "siparisdipalani.h"
#include "sqlconnection.h"
#include "stoklistesisayfasi.h"
#include "table.h"
#include "testmain.h"
#include "tumsiparisleru.h"
#include "unit1.h"
#include "utils.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTcpServer>
#include <QThreadPool>

using namespace accounttest;

namespace {

// Makes the previous-orders tab current, switching to the stock list first if it already was, so a
// fresh load runs. It waits until both the grid and the async pool are idle, then checks the data
// source.
void oncekileriGoster(TForm1 &f)
{
    if (f.sPageControl1->currentWidget() == f.sonceki)
        f.sPageControl1->setCurrentWidget(f.sstoklistesi);
    f.sPageControl1->setCurrentWidget(f.sonceki);
    QVERIFY(!f.sonceki->cxGrid3->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(f.sonceki->cxGrid3->isEnabled() && AsyncHavuzu()->activeThreadCount() == 0, 20000);
    QCOMPARE(f.sonceki->cxGridDBTableView2->DataSource(), f.sonceki->DataSource_ONCEKI);
    QCoreApplication::sendPostedEvents(); // the queued column widths
}

QStringList sutun(const TGridView &v, const char *alan)
{
    QStringList r;
    const TGridColumn *c = v.ColumnByFieldName(QString::fromLatin1(alan));
    for (int i = 0; i < v.RowCount(); ++i)
        r << v.DisplayText(i, c);
    return r;
}

// Finds the order's row by its IDNO text and focuses it. A missing order fails the QVERIFY, which
// returns from this helper only, but the test is still marked failed.
void siparisiOdakla(TForm1 &f, int idno)
{
    const TGridView &v = *f.sonceki->cxGridDBTableView2;
    const int satir = int(sutun(v, "IDNO").indexOf(QString::number(idno)));
    QVERIFY(satir >= 0);
    f.sonceki->cxGridDBTableView2->SetFocusedRow(satir);
}

// Returns a port that was free a moment ago and now has no listener, for the no-connection cases.
int bosPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const int port = probe.serverPort();
    probe.close();
    return port;
}

// Runs `eylem` with the main window's connection pointed at `port`.
template <typename Fn> void portIle(TForm1 &f, int port, Fn &&eylem)
{
    const QString eski = f.bagc->Port();
    f.bagc->SetPort(QString::number(port));
    eylem();
    f.bagc->SetPort(eski);
}

// Checks for a modal window both before and after the async pool empties, so a window that opens
// when a background task ends is also caught.
void hicPencereYok()
{
    QTest::qWait(200);
    QVERIFY(!QApplication::activeModalWidget());
    QTRY_COMPARE_WITH_TIMEOUT(AsyncHavuzu()->activeThreadCount(), 0, 20000);
    QVERIFY(!QApplication::activeModalWidget());
}

} // namespace

// All slots share one main window on the substitute server. initTestCase creates three items and
// three orders; some tests replace the account's orders, and later tests rely on the IDs kept in
// m_siparisler.
class TestOncekiSiparisler : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup() { QTRY_VERIFY_WITH_TIMEOUT(AsyncHavuzu()->waitForDone(0), 20000); }
    void satirlarVeKolonlar();
    void basarisizYukleme();
    void siparisAcilir_data();
    void siparisAcilir();
    void dipHesapSifirIleIstenir();
    void odakYoksaAcilmaz();
    void baglantiYoksaPencereYok();
    void hareketler_data();
    void hareketler();
    void hareketBaglantiYok();
    void tekrarSiparis();
    void cleanupTestCase() { m_form.reset(); }

private:
    anapencere::Sunucu m_server;
    std::unique_ptr<TForm1> m_form;
    int m_carino = 0;
    QList<int> m_stoklar;
    // Order IDs in creation order, not in the newest-first order the grid shows.
    QList<int> m_siparisler;
};

void TestOncekiSiparisler::initTestCase()
{
    platform::SetBeepHook([](unsigned) {});
    QVERIFY2(m_server.baslat(), qPrintable(m_server.hata()));
    QVERIFY(m_server.kullaniciSec(0));
    m_form = anapencere::ac(0);
    QVERIFY(m_form);
    m_carino = m_form->sbilgi->CARINO();
    QVERIFY(m_carino > 0);
    QVERIFY(QTest::qWaitFor([&] { return m_form->AcilisSirasiBitti(); }, 20000));
    // Numbers of three items used in the order lines.
    m_stoklar = stoklar(3);
    QCOMPARE(m_stoklar.size(), 3);
    const int a = m_stoklar[0], b = m_stoklar[1], c = m_stoklar[2];
    // Three orders, each with its lines as item, quantity, amount and discount. The first has
    // notes and two lines; the second is newer and has one line and a seller note of spaces only;
    // the third is the oldest.
    m_siparisler = siparisleriKur(m_carino, {
                                                {"2026-11-01",
                                                 5,
                                                 "Acele",
                                                 "Kargoya verildi.",
                                                 "Eksik ürünler tedarikte.",
                                                 {{a, 2, 100.004, 10}, {b, 1, 50.006, 0}}},
                                                {"2026-11-05", 2, "", "", "   ", {{a, 3, 30, 0}}},
                                                {"2026-10-01", 7, "", "", "", {{c, 1, 10, 0}}},
                                            });
    QCOMPARE(m_siparisler.size(), 3);
}

// Sorted by date with the newest first: IDs [1], [0], [2]. The newest order's single line gives a
// TUTAR of 30,00, and the IDNO footer shows a count of 3.
void TestOncekiSiparisler::satirlarVeKolonlar()
{
    TForm1 &f = *m_form;
    oncekileriGoster(f);
    const TGridView &v = *f.sonceki->cxGridDBTableView2;
    // Newest first.
    QCOMPARE(sutun(v, "IDNO"), (QStringList{QString::number(m_siparisler[1]), QString::number(m_siparisler[0]),
                                            QString::number(m_siparisler[2])}));
    QCOMPARE(sutun(v, "DURUM"), (QStringList{"Alındı", "Parçalı Hazırlandı", "Sevk Edildi"}));
    QCOMPARE(sutun(v, "VERENINNOTU").value(1), QStringLiteral("Acele"));
    QCOMPARE(sutun(v, "ALANNOTU").value(1), QStringLiteral("Kargoya verildi."));
    QCOMPARE(sutun(v, "TUTAR").value(0), QStringLiteral("30,00"));
    QCOMPARE(v.FooterText(v.ColumnByFieldName(QStringLiteral("IDNO"))), QStringLiteral("3"));
    // Both note columns show as memo cells 200 wide.
    for (const char *alan : {"VERENINNOTU", "ALANNOTU"}) {
        const TGridColumn *c = v.ColumnByFieldName(QString::fromLatin1(alan));
        QCOMPARE(c->Kind(), TCellKind::Memo);
        QCOMPARE(c->Width(), 200);
    }
    const QStringList alanlar = f.sonceki->ONCEKILER->FieldNames();
    // Hidden: internal, or offered in the chooser.
    const QList<QPair<const char *, bool>> gizli{{"CARINO", false},    {"KUR", false},    {"KURTL", false},
                                                 {"VERENIDNO", false}, {"CARIKOD", true}, {"CARIADI", true}};
    for (const auto &[alan, sunulur] : gizli) {
        const TGridColumn *c = v.ColumnByFieldName(QString::fromLatin1(alan));
        // The field must exist in the dataset, so the hidden column is a real one.
        QVERIFY(alanlar.contains(QString::fromLatin1(alan)));
        QVERIFY(!c->Visible());
        QCOMPARE(c->VisibleForCustomization(), sunulur);
    }
    QCOMPARE(f.sPageControl1->tabText(f.sPageControl1->indexOf(f.sonceki)), QStringLiteral("Önceki Siparişler"));
}

// Loads once from the real server, then fails a second load through the canned server. One error
// box, the account as the call's first argument, and the three earlier rows still shown.
void TestOncekiSiparisler::basarisizYukleme()
{
    TForm1 &f = *m_form;
    oncekileriGoster(f);
    carttest::Sunucu canned;
    canned.cevap(QStringLiteral("OncekiSiparisler"), carttest::hata("x"));
    testsupport::ModalDialogHelper dialogs(20000);
    dialogs.expect(QStringLiteral("Tamam"), QStringLiteral("Hata"), BaglantiHataMesaji());
    portIle(f, canned.server.port(), [&] {
        oncekileriGoster(f);
        KORVEL_VERIFY_DIALOGS(dialogs);
    });
    QTest::qWait(100);
    QCOMPARE(dialogs.seen().size(), 1);
    QCOMPARE(canned.parametreler(QStringLiteral("OncekiSiparisler")).value(0).at(0).toInt(), m_carino);
    QCOMPARE(f.sonceki->cxGridDBTableView2->RowCount(), 3);
}

void TestOncekiSiparisler::siparisAcilir_data()
{
    QTest::addColumn<bool>("ciftTik");
    QTest::newRow("Siparişi İncele") << false;
    QTest::newRow("double-click") << true;
}

// Opens the first-created order by double-click or by S1. Its totals: amounts 100.004 + 50.006 =
// 150,01, discount 10 gives 140,01, and 140,01 + 28,00 tax = 168,01. The seller's note is appended
// to the buyer-side note after a separator line.
void TestOncekiSiparisler::siparisAcilir()
{
    QFETCH(bool, ciftTik);
    TForm1 &f = *m_form;
    oncekileriGoster(f);
    siparisiOdakla(f, m_siparisler[0]);

    testsupport::ModalDialogHelper dialogs(20000);
    testsupport::DialogAnswer kapat;
    kapat.title = QStringLiteral("Sipariş Ayrıntısı");
    bool gorundu = false;
    kapat.inspect = [&](QWidget *w) {
        auto *p = qobject_cast<Tayrinti_siparis *>(w);
        QVERIFY(p);
        QCOMPARE(p->sepet->RecordCount(), 2);
        QCOMPARE(p->cxGridDBTableView1->RowCount(), 2);
        const TSiparisDipAlani &d = *p->Dip;
        QCOMPARE(d._sipdurun->text(), QStringLiteral("Parçalı Hazırlandı"));
        QCOMPARE(d._veren->text(), QStringLiteral("Test Veren"));
        QCOMPARE(d._sizin->toPlainText(), QStringLiteral("Acele"));
        QCOMPARE(d._bizim->toPlainText(), QStringLiteral("Kargoya verildi.\n----------------------\nSatıcı Notu:\n"
                                                         "Eksik ürünler tedarikte."));
        QCOMPARE((QStringList{d.aratoplaml->text(), d.indiriml->text(), d.nettutarl->text(), d.vergil->text(),
                              d.geneltoplaml->text()}),
                 (QStringList{"150,01", "10,00", "140,01", "28,00", "168,01"}));
        // The first line's amount of 100.004 shows rounded to 100,00.
        QCOMPARE(p->cxGridDBTableView1->DisplayText(0, p->cxGridDBTableView1->ColumnByFieldName("TUTAR")),
                 QStringLiteral("100,00"));
        gorundu = true;
    };
    dialogs.expect(kapat);
    if (ciftTik)
        Q_EMIT f.sonceki->cxGridDBTableView2->DblClick();
    else
        f.sonceki->S1->trigger();
    // While the order loads the grid is held, so a second request opens nothing.
    QVERIFY(!f.sonceki->cxGrid3->isEnabled());
    // This second request arrives while the grid is held; the dialog count of 1 below shows it
    // opened nothing.
    f.sonceki->S1->trigger();
    KORVEL_VERIFY_DIALOGS(dialogs);
    QVERIFY(gorundu);
    QTest::qWait(100);
    QCOMPARE(dialogs.seen().size(), 1);
    QVERIFY(f.sonceki->cxGrid3->isEnabled());
}

void TestOncekiSiparisler::dipHesapSifirIleIstenir()
{
    // The footer is asked for with account 0; a server without a footer leaves the labels
    // and memos empty while the totals still show.
    TForm1 &f = *m_form;
    oncekileriGoster(f);
    siparisiOdakla(f, m_siparisler[2]);
    // The canned order has one line of 12.5, and its footer call returns null.
    wire::Table t;
    t.addColumn({QStringLiteral("TUTAR"), wire::ColumnType::Double});
    t.setReal(t.appendRow(), 0, 12.5);
    carttest::Sunucu canned;
    canned.cevap(QStringLiteral("SiparisAyrintisi2"), carttest::sonuc(wire::tableToJson(t)));
    canned.cevap(QStringLiteral("SiparisAytintisiDip"), carttest::sonuc(QJsonValue::Null));

    testsupport::ModalDialogHelper dialogs(20000);
    testsupport::DialogAnswer kapat;
    kapat.title = QStringLiteral("Sipariş Ayrıntısı");
    kapat.inspect = [&](QWidget *w) {
        auto *p = qobject_cast<Tayrinti_siparis *>(w);
        QVERIFY(p);
        QVERIFY(p->Dip->_sipdurun->text().isEmpty());
        QVERIFY(p->Dip->_bizim->toPlainText().isEmpty());
        // The grand total of 15,00 is worked out by the window from the single 12.5 line, since no
        // footer arrived.
        QCOMPARE(p->Dip->geneltoplaml->text(), QStringLiteral("15,00"));
    };
    dialogs.expect(kapat);
    portIle(f, canned.server.port(), [&] {
        f.sonceki->S1->trigger();
        KORVEL_VERIFY_DIALOGS(dialogs);
    });
    // The footer call carries 0 and then the order ID; the lines call carries the account and then
    // the order ID.
    const QJsonArray dip = canned.parametreler(QStringLiteral("SiparisAytintisiDip")).value(0);
    QCOMPARE(dip.at(0).toInt(), 0);
    QCOMPARE(dip.at(1).toInt(), m_siparisler[2]);
    const QJsonArray satirlar = canned.parametreler(QStringLiteral("SiparisAyrintisi2")).value(0);
    QCOMPARE(satirlar.at(0).toInt(), m_carino);
    QCOMPARE(satirlar.at(1).toInt(), m_siparisler[2]);

    // A call the server refuses: its text as an error, and no window.
    canned.cevap(QStringLiteral("SiparisAyrintisi2"), carttest::hata("Sipariş bulunamadı."));
    // Unlike a failed page load, the refused call's own text is shown instead of the general
    // connection message.
    dialogs.expect(QStringLiteral("Tamam"), QStringLiteral("Hata"), QStringLiteral("Sipariş bulunamadı."));
    portIle(f, canned.server.port(), [&] {
        f.sonceki->S1->trigger();
        KORVEL_VERIFY_DIALOGS(dialogs);
    });
    hicPencereYok();
}

// With no orders, neither S1 nor a double-click opens anything. The three orders are then created
// again and m_siparisler is replaced, because later slots use those IDs.
void TestOncekiSiparisler::odakYoksaAcilmaz()
{
    TForm1 &f = *m_form;
    QCOMPARE(siparisleriKur(m_carino, {}).size(), 0);
    oncekileriGoster(f);
    QCOMPARE(f.sonceki->cxGridDBTableView2->RowCount(), 0);
    f.sonceki->S1->trigger();
    Q_EMIT f.sonceki->cxGridDBTableView2->DblClick();
    hicPencereYok();
    m_siparisler = siparisleriKur(m_carino, {
                                                {"2026-11-01",
                                                 5,
                                                 "Acele",
                                                 "Kargoya verildi.",
                                                 "Eksik ürünler tedarikte.",
                                                 {{m_stoklar[0], 2, 100.004, 10}, {m_stoklar[1], 1, 50.006, 0}}},
                                                {"2026-11-05", 2, "", "", "   ", {{m_stoklar[0], 3, 30, 0}}},
                                                {"2026-10-01", 7, "", "", "", {{m_stoklar[2], 1, 10, 0}}},
                                            });
    QCOMPARE(m_siparisler.size(), 3);
}

// Opening an order while nothing listens on the port: eleven attempt boxes mentioning the port,
// then the final error, twelve boxes, no window, and the grid usable again.
void TestOncekiSiparisler::baglantiYoksaPencereYok()
{
    TForm1 &f = *m_form;
    oncekileriGoster(f);
    siparisiOdakla(f, m_siparisler[0]);
    const int port = bosPort();
    testsupport::ModalDialogHelper dialogs(20000);
    for (int i = 0; i < 11; ++i) {
        testsupport::DialogAnswer a;
        a.button = QStringLiteral("OK");
        a.text = QString::number(port);
        a.textContains = true;
        dialogs.expect(a);
    }
    dialogs.expect(QStringLiteral("Tamam"), QStringLiteral("Hata"), BaglantiHataMesaji());
    portIle(f, port, [&] {
        f.sonceki->S1->trigger();
        KORVEL_VERIFY_DIALOGS(dialogs);
    });
    hicPencereYok();
    QCOMPARE(dialogs.seen().size(), 12);
    QVERIFY(f.sonceki->cxGrid3->isEnabled());
}

void TestOncekiSiparisler::hareketler_data()
{
    // The source of the request decides the item: 0 means every item, 1 means the focused stock
    // row, 2 means an empty stock list.
    QTest::addColumn<int>("kaynak"); // 0 "Tüm Siparişler", 1 a stock row, 2 no stock row focused
    QTest::newRow("Tüm Siparişler") << 0;
    QTest::newRow("Siparişleri Göster") << 1;
    QTest::newRow("no stock row") << 2;
}

void TestOncekiSiparisler::hareketler()
{
    QFETCH(int, kaynak);
    TForm1 &f = *m_form;
    TStokListesiSayfasi &s = *f.sstoklistesi;
    int stokno = 0;
    if (kaynak == 0) {
        oncekileriGoster(f);
    } else {
        if (kaynak == 1) {
            // Searches so the stock list has at least one row to focus.
            f.araedit->setText(QStringLiteral("FREN"));
            QTest::keyClick(f.araedit, Qt::Key_Return);
        } else {
            s.SpeedButton1Click(); // the list emptied
        }
        QTRY_VERIFY_WITH_TIMEOUT(f.araedit->isEnabled() && AsyncHavuzu()->activeThreadCount() == 0, 20000);
        // With no row to ask about, S3 opens nothing and leaves no wait cursor set.
        if (kaynak == 2) {
            QCOMPARE(s.cxGrid1DBTableView1->RowCount(), 0);
            s.S3->trigger();
            hicPencereYok();
            QVERIFY(!QApplication::overrideCursor());
            return;
        }
        QVERIFY(s.cxGrid1DBTableView1->RowCount() > 0);
        s.cxGrid1DBTableView1->SetFocusedRow(0);
        // The focused item's stock number; it stays 0 when the request comes from the
        // previous-orders page.
        stokno = int(s.stok->FieldByName(QStringLiteral("STOK_STOKNO"))
                         ->AsLargeIntAt(s.cxGrid1DBTableView1->FocusedRecordIndex()));
    }
    // Two lines of the item in two orders, one of another item.
    const int diger = m_stoklar[0] == stokno ? m_stoklar[1] : m_stoklar[0];
    // The focused item, or the third item when every item is requested.
    const int oge = stokno ? stokno : m_stoklar[2];
    // These orders replace the account's earlier ones: the item has quantities 2 and 4, and the
    // other item has 1. For one item that means 2 records and a MIKTAR footer of 6,00; for every
    // item it means 3 records and 7,00.
    QCOMPARE(siparisleriKur(m_carino, {{"2026-11-01", 2, "", "", "", {{oge, 2, 20, 0}, {diger, 1, 5, 0}}},
                                       {"2026-11-02", 3, "", "", "", {{oge, 4, 40, 0}}}})
                 .size(),
             2);

    testsupport::ModalDialogHelper dialogs(20000);
    testsupport::DialogAnswer kapat;
    kapat.title = QStringLiteral("Sipariş Hareketleri");
    kapat.inspect = [&](QWidget *w) {
        auto *p = qobject_cast<Ttumsiparisler *>(w);
        QVERIFY(p);
        // The window gets the item number (0 for every item), a connection, and the main window's
        // sbilgi.
        QCOMPARE(p->stokno, stokno);
        QVERIFY(p->bagim);
        QCOMPARE(p->bilgi, f.sbilgi);
        const TClientDataSet &d = *p->bakiyesepet;
        QCOMPARE(d.RecordCount(), stokno ? 2 : 3);
        for (int i = 0; i < d.RecordCount(); ++i)
            QVERIFY(!stokno || d.FieldByName(QStringLiteral("STOK_STOKNO"))->AsLargeIntAt(i) == stokno);
        const TGridView &v = *p->cxGrid1DBTableView1;
        QCOMPARE(v.FooterText(v.ColumnByFieldName(QStringLiteral("MIKTAR"))),
                 stokno ? QStringLiteral("6,00") : QStringLiteral("7,00"));
        QVERIFY(!QApplication::overrideCursor());
    };
    dialogs.expect(kapat);
    if (kaynak == 0) {
        // From the previous-orders page, the request holds that page's grid while it loads.
        f.sonceki->T1->trigger();
        QVERIFY(!f.sonceki->cxGrid3->isEnabled());
    } else {
        // From the stock list, the request shows a wait cursor and leaves the search enabled
        // instead of holding a grid.
        s.S3->trigger();
        // The wait cursor shows the load; a second request meanwhile is ignored, and the
        // search stays usable.
        QVERIFY(QApplication::overrideCursor());
        s.S3->trigger();
        QVERIFY(f.araedit->isEnabled());
    }
    KORVEL_VERIFY_DIALOGS(dialogs);
    hicPencereYok();
    QCOMPARE(dialogs.seen().size(), 1);
    QVERIFY(f.sonceki->cxGrid3->isEnabled());
    QVERIFY(!QApplication::overrideCursor());
}

// A failed movements request gives one box with the port in its text, unlike opening an order,
// where each attempt shows its own box.
void TestOncekiSiparisler::hareketBaglantiYok()
{
    // One plain attempt: the connection's own text once, then no window.
    TForm1 &f = *m_form;
    oncekileriGoster(f);
    const int port = bosPort();
    testsupport::ModalDialogHelper dialogs(20000);
    testsupport::DialogAnswer a;
    a.button = QStringLiteral("Tamam");
    a.title = QStringLiteral("Hata");
    a.text = QString::number(port);
    a.textContains = true;
    dialogs.expect(a);
    portIle(f, port, [&] {
        f.sonceki->T1->trigger();
        KORVEL_VERIFY_DIALOGS(dialogs);
    });
    hicPencereYok();
    QCOMPARE(dialogs.seen().size(), 1);
}

// Builds the order window directly with the main window as parent and fills its cart from the
// lines call of a cloned connection.
void TestOncekiSiparisler::tekrarSiparis()
{
    // Twice the same order: the first run adds its two items, the second raises their
    // lines instead of adding them again.
    TForm1 &f = *m_form;
    // Starts from an empty cart, so the row count below covers only this order's two items.
    QVERIFY(carttest::sepetiKur(m_carino, {}));
    const QList<int> idler =
        siparisleriKur(m_carino, {{"2026-11-01", 7, "", "", "", {{m_stoklar[0], 2, 20, 0}, {m_stoklar[1], 1, 5, 0}}}});
    QCOMPARE(idler.size(), 1);
    Tayrinti_siparis w(&f);
    {
        // The cloned connection and the proxy live only for the load and are destroyed at the end
        // of this block.
        auto baglanti = f.bagc->Clone();
        baglanti->Open();
        TServerMethods1Client proxy(baglanti.get());
        w.sepet->LoadFromTable(proxy.SiparisAyrintisi2(m_carino, idler[0]));
    }
    // Without Ana the window has no cart to add to, so TekrarSiparis stays disabled until Ana is
    // set and the totals are worked out again.
    w.SepetHesapla();
    QVERIFY(!w.TekrarSiparis->isEnabled()); // no main window, no cart
    w.Ana = &f;
    w.SepetHesapla();
    QVERIFY(w.TekrarSiparis->isEnabled());
    const QString satirSayisi = QStringLiteral("SELECT COUNT(*) FROM sepet WHERE carino = %1").arg(m_carino);
    const QString miktarlar =
        QStringLiteral("SELECT miktar FROM sepet WHERE carino = %1 ORDER BY stokno").arg(m_carino);
    QVariantList ilk;
    // Each round confirms with "Evet" and expects the same information box. The cart keeps two
    // rows after both rounds, and the second round doubles the first round's quantities, so the
    // lines were raised, not duplicated.
    for (int tur = 0; tur < 2; ++tur) {
        testsupport::ModalDialogHelper dialogs(20000);
        dialogs.expect(QStringLiteral("Evet"), QStringLiteral("Soru"),
                       QStringLiteral("Bu siparişin satırları sepete eklensin mi ?"));
        dialogs.expect(QStringLiteral("Tamam"), QStringLiteral("Bilgi"), QStringLiteral("2 satır sepete eklendi."));
        w.TekrarSiparis->click();
        KORVEL_VERIFY_DIALOGS(dialogs);
        QCOMPARE(carttest::sorgu(satirSayisi).value(0).toInt(), 2);
        const QVariantList m = carttest::sorgu(miktarlar);
        if (tur == 0) {
            ilk = m;
            // After the first round the two lines hold at least the order's quantities of 2 and 1.
            QVERIFY(m.value(0).toDouble() >= 2 && m.value(1).toDouble() >= 1);
        } else {
            QCOMPARE(m.value(0).toDouble(), 2 * ilk.value(0).toDouble());
            QCOMPARE(m.value(1).toDouble(), 2 * ilk.value(1).toDouble());
        }
    }
    // The cart page follows.
    QTRY_COMPARE_WITH_TIMEOUT(f.ssepet->sepet->RecordCount(), 2, 20000);
}

KORVEL_TEST_MAIN(TestOncekiSiparisler)
#include "tst_oncekisiparisler.moc"
