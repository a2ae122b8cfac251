// The statement page of the real main window against the substitute server: rows in the
// server's order with the balance computed here, an empty statement, failed loads, and the
// windows a movement opens.
#include "ayrinti_faturau.h"
#include "ayrinti_tahsilatu.h"
#include "baglantiu.h"
#include "beklesinu.h"
#include "cariekstresayfasi.h"
#include "cartcanned.h"
#include "clientdataset.h"
#include "codec.h"
#include "dialogs.h"
#include "ekstredb.h"
#include "gridview.h"
#include "modaldialog.h"
#include "pencerefixture.h"
#include "sqlconnection.h"
#include "stoklistesisayfasi.h"
#include "table.h"
#include "testmain.h"
#include "unit1.h"
#include "utils.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTcpServer>
#include <QThreadPool>

using namespace accounttest;

namespace {

// Makes the statement tab current so its load runs, then waits for it to finish. When the tab is
// already current, it first switches to the stock list, so that selecting the statement is a
// change each time and starts a fresh load.
void ekstreyiGoster(TForm1 &f)
{
    if (f.sPageControl1->currentWidget() == f.sccariekstre)
        f.sPageControl1->setCurrentWidget(f.sstoklistesi);
    f.sPageControl1->setCurrentWidget(f.sccariekstre);
    // The background load holds the grid until it ends, so a grid already enabled here means no
    // load started.
    QVERIFY(!f.sccariekstre->cxGrid5->isEnabled());
    // Waits for both the grid and the async pool, so no task of the load is still running when the
    // test reads the view; the limit is 20 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(f.sccariekstre->cxGrid5->isEnabled() && AsyncHavuzu()->activeThreadCount() == 0, 20000);
    QCOMPARE(f.sccariekstre->cxGridDBTableView4->DataSource(), f.sccariekstre->DataSource_EKSTRE);
}

// Collects one column's display text for each row in view order, that is, as the user sees it,
// such as "100,00".
QStringList sutun(const TGridView &v, const char *alan)
{
    QStringList r;
    const TGridColumn *c = v.ColumnByFieldName(QString::fromLatin1(alan));
    for (int i = 0; i < v.RowCount(); ++i)
        r << v.DisplayText(i, c);
    return r;
}

// The statement's rows, as the server orders them (by date): inserted out of order.
const QList<Hareket> DortHareket{
    {"2026-01-04", "Satış Faturası", 20, 0},
    {"2026-01-01", "Satış Faturası", 100, 0},
    {"2026-01-03", "Tahsilat", 0, 50},
    {"2026-01-02", "Tahsilat", 0, 100},
};

} // namespace

// QtTest runs the slots in order on one substitute server and one main window, both opened in
// initTestCase. Each test sets the account's statement itself, through ekstreyiKur or a canned
// server.
class TestCariEkstreSayfasi : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    // Runs after each test function and waits until the async pool is empty, so a background task
    // of one test cannot reach into the next.
    void cleanup() { QTRY_VERIFY_WITH_TIMEOUT(AsyncHavuzu()->waitForDone(0), 20000); }
    void satirlarVeBakiye();
    void bosEkstre();
    void sunucuBakiyesiYazilmaz();
    void basarisizYukleme_data();
    void basarisizYukleme();
    void belgeAcilir_data();
    void belgeAcilir();
    void belgeBaglantisizAcilmaz();
    void cleanupTestCase() { m_form.reset(); }

private:
    // Substitute server started in initTestCase; the canned servers below stand in for it only
    // while the port is switched.
    anapencere::Sunucu m_server;
    std::unique_ptr<TForm1> m_form;
    // Account the window logged into; every statement and check is for this account.
    int m_carino = 0;
};

void TestCariEkstreSayfasi::initTestCase()
{
    // A no-op beep hook, so the error paths make no sound.
    platform::SetBeepHook([](unsigned) {});
    QVERIFY2(m_server.baslat(), qPrintable(m_server.hata()));
    QVERIFY(m_server.kullaniciSec(0));
    // Opens the main window as user 0.
    m_form = anapencere::ac(0);
    QVERIFY(m_form);
    m_carino = m_form->sbilgi->CARINO();
    QVERIFY(m_carino > 0);
    // Waits until the window's opening sequence ends, so its startup loads do not overlap the
    // tests.
    QVERIFY(QTest::qWaitFor([&] { return m_form->AcilisSirasiBitti(); }, 20000));
}

// The server sorts the rows by date: 100 debit, 100 credit, 50 credit, 20 debit. That gives
// balances 100, 0, -50, -30 and a credit footer of 100 + 50 = 150,00.
void TestCariEkstreSayfasi::satirlarVeBakiye()
{
    TForm1 &f = *m_form;
    QVERIFY(ekstreyiKur(m_carino, DortHareket));
    ekstreyiGoster(f);
    TGridView &v = *f.sccariekstre->cxGridDBTableView4;
    // Kept so that the same column can be compared again after the header clicks.
    const QStringList borc{"100,00", "0,00", "0,00", "20,00"};
    QCOMPARE(sutun(v, "BORC"), borc);
    QCOMPARE(sutun(v, "BAKIYE"), (QStringList{"100,00", "0,00", "-50,00", "-30,00"}));
    QCOMPARE(sutun(v, "D"), (QStringList{"B", " ", "A", "A"}));
    QCOMPARE(v.FooterText(v.ColumnByFieldName(QStringLiteral("ALACAK"))), QStringLiteral("150,00"));

    // A click on any header leaves the server's order.
    QHeaderView *baslik = v.TableView()->horizontalHeader();
    // Clicks the centre of each visible header section; hidden sections are skipped because they
    // have no place to click.
    for (int i = 0; i < baslik->count(); ++i) {
        if (baslik->isSectionHidden(i))
            continue;
        const int x = baslik->sectionViewportPosition(i) + baslik->sectionSize(i) / 2;
        QTest::mouseClick(baslik->viewport(), Qt::LeftButton, {}, QPoint(x, baslik->height() / 2));
    }
    QCOMPARE(sutun(v, "BORC"), borc);
}

// An empty statement must still show zero footers and open no dialog, not even for a double-click.
void TestCariEkstreSayfasi::bosEkstre()
{
    TForm1 &f = *m_form;
    QVERIFY(ekstreyiKur(m_carino, {}));
    ekstreyiGoster(f);
    const TGridView &v = *f.sccariekstre->cxGridDBTableView4;
    QCOMPARE(v.RowCount(), 0);
    QCOMPARE(v.FooterText(v.ColumnByFieldName(QStringLiteral("BORC"))), QStringLiteral("0,00"));
    QCOMPARE(v.FooterText(v.ColumnByFieldName(QStringLiteral("ALACAK"))), QStringLiteral("0,00"));
    // The short wait lets a queued dialog appear before the check.
    QTest::qWait(100);
    QVERIFY(!QApplication::activeModalWidget());
    // A double-click on the empty grid opens nothing.
    f.sccariekstre->cxGridDBTableView4DblClick();
    QTest::qWait(100);
    QVERIFY(!QApplication::activeModalWidget());
    // The double-click must not start any background task either.
    QCOMPARE(AsyncHavuzu()->activeThreadCount(), 0);
}

// Builds the answer here rather than with ekstreyiKur, so that the server's own BAKIYE and D
// values can be set.
void TestCariEkstreSayfasi::sunucuBakiyesiYazilmaz()
{
    // The page's own pass decides, whatever balance and marker the server sent.
    TForm1 &f = *m_form;
    using T = wire::ColumnType;
    wire::Table t;
    for (const auto &k : QList<wire::ColumnInfo>{{QStringLiteral("CARINO"), T::Int32},
                                                 {QStringLiteral("TURADI"), T::String, 50},
                                                 {QStringLiteral("BORC"), T::Double},
                                                 {QStringLiteral("ALACAK"), T::Double},
                                                 {QStringLiteral("BAKIYE"), T::Double},
                                                 {QStringLiteral("D"), T::String, 1},
                                                 {QStringLiteral("IDNO"), T::Int32}})
        t.addColumn(k);
    // Each pair is debit and credit. 0.10 gives 0,10 "B"; adding 0.20 gives 0,30 "B"; subtracting
    // 0.30 gives 0,00 with a space.
    const double satirlar[][2] = {{0.10, 0}, {0.20, 0}, {0, 0.30}};
    for (const auto &s : satirlar) {
        const int r = t.appendRow();
        // These indices follow the addColumn order above: 1 TURADI, 2 BORC, 3 ALACAK, 4 BAKIYE, 5
        // D.
        t.setText(r, 1, QStringLiteral("Satış Faturası"));
        t.setReal(r, 2, s[0]);
        if (s[1] != 0) // a null credit counts as 0
            t.setReal(r, 3, s[1]);
        // The 999 balance and the "X" marker are what the page must overwrite.
        t.setReal(r, 4, 999);
        t.setText(r, 5, QStringLiteral("X"));
    }
    carttest::Sunucu canned;
    canned.cevap(QStringLiteral("CariEkstreVer"), carttest::sonuc(wire::tableToJson(t)));
    const QString port = f.bagc->Port();
    // The connection points at the canned server only for this load and goes back to the real
    // server right after it.
    f.bagc->SetPort(QString::number(canned.server.port()));
    ekstreyiGoster(f);
    f.bagc->SetPort(port);
    // The first argument of the first recorded CariEkstreVer call must be the logged-in account.
    QCOMPARE(canned.parametreler(QStringLiteral("CariEkstreVer")).value(0).at(0).toInt(), m_carino);
    const TGridView &v = *f.sccariekstre->cxGridDBTableView4;
    QCOMPARE(sutun(v, "BAKIYE"), (QStringList{"0,10", "0,30", "0,00"}));
    QCOMPARE(sutun(v, "D"), (QStringList{"B", "B", " "}));
}

// A load fails in two ways: the call returns an error, or it answers with a table that lacks
// BAKIYE.
void TestCariEkstreSayfasi::basarisizYukleme_data()
{
    QTest::addColumn<bool>("cagriHatasi");
    QTest::newRow("call raises") << true;
    QTest::newRow("answer without BAKIYE") << false;
}

void TestCariEkstreSayfasi::basarisizYukleme()
{
    QFETCH(bool, cagriHatasi);
    TForm1 &f = *m_form;
    // The four-row statement is loaded first, so the test can see what a failed load does to rows
    // already shown.
    QVERIFY(ekstreyiKur(m_carino, DortHareket));
    ekstreyiGoster(f);

    // A table with only BORC and one row, which lacks the columns the balance pass requires.
    wire::Table eksik;
    eksik.addColumn({QStringLiteral("BORC"), wire::ColumnType::Double});
    eksik.setReal(eksik.appendRow(), 0, 1);
    carttest::Sunucu canned;
    canned.cevap(QStringLiteral("CariEkstreVer"),
                 cagriHatasi ? carttest::hata("x") : carttest::sonuc(wire::tableToJson(eksik)));
    const QString port = f.bagc->Port();
    f.bagc->SetPort(QString::number(canned.server.port()));

    // Both failures must give exactly one error box, closed with "Tamam", showing the connection
    // error text, so a malformed answer is reported like a failed call.
    testsupport::ModalDialogHelper dialogs(20000);
    dialogs.expect(QStringLiteral("Tamam"), QStringLiteral("Hata"), BaglantiHataMesaji());
    ekstreyiGoster(f);
    KORVEL_VERIFY_DIALOGS(dialogs);
    f.bagc->SetPort(port);
    QTest::qWait(100);
    QCOMPARE(dialogs.seen().size(), 1);
    QVERIFY(!QApplication::activeModalWidget());
    // The earlier four rows and their last balance of -30,00 remain after the failure.
    QCOMPARE(f.sccariekstre->EKSTRE->RecordCount(), 4);
    QCOMPARE(sutun(*f.sccariekstre->cxGridDBTableView4, "BAKIYE").value(3), QStringLiteral("-30,00"));
}

void TestCariEkstreSayfasi::belgeAcilir_data()
{
    QTest::addColumn<QString>("turadi");
    // Rows 1 and 2 both have the type name "Tahsilat"; they differ only in the receipt flag passed
    // to tahsilatKur.
    QTest::addColumn<int>("belge"); // 0 none, 1 collection, 2 collection with receipt, 3 invoice
    QTest::newRow("invoice") << QStringLiteral("Satış Faturası") << 3;
    QTest::newRow("collection") << QStringLiteral("Tahsilat") << 1;
    QTest::newRow("card collection") << QStringLiteral("Tahsilat") << 2;
    QTest::newRow("carried balance") << QStringLiteral("Devir Bakiyesi") << 0;
}

void TestCariEkstreSayfasi::belgeAcilir()
{
    QFETCH(QString, turadi);
    QFETCH(int, belge);
    TForm1 &f = *m_form;
    // Creates the document the row points to: an invoice for 3, a collection for 1 or 2 with the
    // receipt flag set for 2. For 0 nothing is created and idno stays 0.
    const int idno = belge == 3 ? faturaKur(m_carino) : belge ? tahsilatKur(m_carino, belge == 2) : 0;
    QVERIFY(belge == 0 || idno > 0);
    // A one-row statement whose IDNO refers to the document just created.
    QVERIFY(ekstreyiKur(m_carino, {{"2026-03-04", turadi, 10, 0, idno}}));
    ekstreyiGoster(f);
    // The focused row is set first, because the handler is called directly instead of by a real
    // double-click.
    f.sccariekstre->cxGridDBTableView4->SetFocusedRow(0);

    // A carried balance opens no window, and the grid stays usable.
    if (belge == 0) {
        f.sccariekstre->cxGridDBTableView4DblClick();
        QTest::qWait(200);
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(f.sccariekstre->cxGrid5->isEnabled());
        return;
    }
    testsupport::ModalDialogHelper dialogs(20000);
    testsupport::DialogAnswer kapat; // rejected: closed like "Kapat"
    bool gorundu = false;
    if (belge == 3) {
        kapat.title = QStringLiteral("Evrak Ayrıntısı");
        // Runs while the invoice window is open and checks the values the faturaKur fixture put
        // in, shown with a dot for thousands and a comma for decimals.
        kapat.inspect = [&](QWidget *w) {
            auto *p = qobject_cast<Tayrinti_fatura *>(w);
            QVERIFY(p);
            QCOMPARE(p->fatura->RecordCount(), 1);
            QCOMPARE(p->_evrakno->text(), QStringLiteral("FT-77"));
            QCOMPARE(p->_evrakcinsi->text(), QStringLiteral("Satış Faturası"));
            // Plain display text, not the money format.
            QCOMPARE(p->_vadegun->text(), QStringLiteral("45"));
            QCOMPARE(p->_tarih->text(),
                     p->fatura->FieldByName(QStringLiteral("STOKHAR_HAREKETTARIHI"))->DisplayTextAt(0));
            QVERIFY(!p->_tarih->text().isEmpty());
            QCOMPARE(p->geneltoplaml->text(), QStringLiteral("1.234,50"));
            QCOMPARE(p->nettutarl->text(), QStringLiteral("1.028,75"));
            QCOMPARE(p->vergil->text(), QStringLiteral("205,75"));
            gorundu = true;
        };
    } else {
        kapat.title = QStringLiteral("Evrak Ayrıntı");
        kapat.inspect = [&](QWidget *w) {
            auto *p = qobject_cast<Tayrinti_tahsilat *>(w);
            QVERIFY(p);
            QCOMPARE(p->TAH->RecordCount(), 1);
            // The receipt button is visible only when the collection was created with a receipt,
            // and sirano is positive only then.
            QCOMPARE(p->belgeyaz->isVisible(), belge == 2);
            QCOMPARE(p->sirano > 0, belge == 2);
            gorundu = true;
        };
    }
    dialogs.expect(kapat);
    // The first double-click disables the grid at once.
    f.sccariekstre->cxGridDBTableView4DblClick();
    // While the document loads the grid is held, so a second double-click opens nothing.
    QVERIFY(!f.sccariekstre->cxGrid5->isEnabled());
    // This second double-click arrives while the grid is disabled; the dialog count of 1 below
    // shows it opened nothing.
    f.sccariekstre->cxGridDBTableView4DblClick();
    KORVEL_VERIFY_DIALOGS(dialogs);
    QVERIFY(gorundu);
    QTest::qWait(100);
    QCOMPARE(dialogs.seen().size(), 1);
    // The grid is enabled again once the window has closed.
    QVERIFY(f.sccariekstre->cxGrid5->isEnabled());
}

void TestCariEkstreSayfasi::belgeBaglantisizAcilmaz()
{
    // The server is gone when the invoice is asked for: every attempt's box, the final
    // message, and no window; the grid is usable again afterwards.
    TForm1 &f = *m_form;
    const int idno = faturaKur(m_carino);
    QVERIFY(idno > 0);
    QVERIFY(ekstreyiKur(m_carino, {{"2026-03-04", QStringLiteral("Satış Faturası"), 10, 0, idno}}));
    ekstreyiGoster(f);
    f.sccariekstre->cxGridDBTableView4->SetFocusedRow(0);

    // Listening on port 0 gets a free port from the system; closing it leaves that port with no
    // listener.
    QTcpServer probe; // a port nobody listens on
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    const QString bos = QString::number(probe.serverPort());
    probe.close();
    const QString port = f.bagc->Port();
    f.bagc->SetPort(bos);
    testsupport::ModalDialogHelper dialogs(60000);
    // The test expects eleven boxes with an OK button that mention the port, one per attempt, and
    // then the final error box, twelve in all.
    for (int i = 0; i < 11; ++i) {
        testsupport::DialogAnswer deneme;
        deneme.button = QStringLiteral("OK");
        deneme.text = bos;
        deneme.textContains = true;
        dialogs.expect(deneme);
    }
    dialogs.expect(QStringLiteral("Tamam"), QStringLiteral("Hata"), BaglantiHataMesaji());
    f.sccariekstre->cxGridDBTableView4DblClick();
    KORVEL_VERIFY_DIALOGS(dialogs);
    f.bagc->SetPort(port);
    // Once the attempts end, the grid must become enabled again.
    QTRY_VERIFY_WITH_TIMEOUT(f.sccariekstre->cxGrid5->isEnabled(), 20000);
    QTest::qWait(100);
    QCOMPARE(dialogs.seen().size(), 12);
    QVERIFY(!QApplication::activeModalWidget());
    // No invoice window must be left as a child of the main window.
    QVERIFY(!f.findChild<Tayrinti_fatura *>());
}

KORVEL_TEST_MAIN(TestCariEkstreSayfasi)
#include "tst_cariekstresayfasi.moc"
