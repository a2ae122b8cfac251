// The stock movements of an item, opened from the stock list of the real main window
// against the substitute server: the account's rows only, in date order, with their count
// and averages; an empty list and a failed call open nothing.
#include "baglantiu.h"
#include "beklesinu.h"
#include "cartcanned.h"
#include "clientdataset.h"
#include "dialogs.h"
#include "gridview.h"
#include "hareket_stoku.h"
#include "modaldialog.h"
#include "pencerefixture.h"
#include "sepetdb.h"
#include "sqlconnection.h"
#include "stoklistesisayfasi.h"
#include "testmain.h"
#include "unit1.h"
#include "utils.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QThreadPool>
#include <QToolButton>

namespace {

// The server's columns in view order and whether each is shown at start.
const QList<QPair<QString, bool>> Kolonlar{
    {"BARKOD", false},       {"TARIH", true},        {"TURU", true},
    {"EVRAKSERI", true},     {"EVRAKSIRA", true},    {"MIKTAR", true},
    {"NETBIRIMFIYAT", true}, {"VADE", false},        {"KDVDAHILBIRIMFIYAT", true},
    {"SATICI", false},       {"TLBIRIMFIYAT", true}, {"TLVERGI", true},
    {"TLTUTAR", true},       {"INDIRIM1", false},    {"INDIRIM2", false},
    {"INDIRIM3", false},     {"INDIRIM4", false},    {"INDIRIM5", false},
    {"INDIRIM6", false},     {"INDIRIM7", false},    {"INDIRIM8", false},
    {"TOPLAMINDIRIM", true}, {"MASRAF1", false},     {"MASRAF2", false},
    {"TOPLAMMASRAF", false}, {"NETTLTUTAR", true},   {"STOKCARIKOD", false},
    {"KDVDAHILTUTAR", true},
};

// Collects one column's display text for each row in view order.
QStringList sutun(const TGridView &v, const char *alan)
{
    QStringList r;
    const TGridColumn *c = v.ColumnByFieldName(QString::fromLatin1(alan));
    for (int i = 0; i < v.RowCount(); ++i)
        r << v.DisplayText(i, c);
    return r;
}

// waitForDone(0) returns at once, so QTRY repeats it until the async pool is empty, for up to 20
// seconds.
void bosta()
{
    QTRY_VERIFY_WITH_TIMEOUT(AsyncHavuzu()->waitForDone(0), 20000);
}

} // namespace

// All slots share one substitute server, one main window logged in as a sales user, and one item
// whose movements initTestCase lays out.
class TestHareketStoku : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup() { bosta(); }
    void hareketler_data();
    void hareketler();
    void bosListe();
    void basarisizCagri();
    void cleanupTestCase() { m_form.reset(); }

private:
    // Searches for the item by its code and focuses its row in the stock list.
    void stokAra();
    anapencere::Sunucu m_server;
    std::unique_ptr<TForm1> m_form;
    int m_carino = 0;
    // The highest account number; its single movement must not appear for m_carino.
    int m_diger = 0;
    int m_stokno = 0;
    // Code of the item with the lowest stock number, used as the search text.
    QString m_kod;
};

void TestHareketStoku::initTestCase()
{
    platform::SetBeepHook([](unsigned) {});
    QVERIFY2(m_server.baslat(), qPrintable(m_server.hata()));
    // Sales staff: only they may switch to another account after login.
    QVERIFY(m_server.kullaniciSec(1));
    // On the desk the staff user chooses the lowest account; another is switched to later.
    const int ilk = carttest::sorgu(QStringLiteral("SELECT MIN(carino) FROM cariler")).value(0).toInt();
    // Opens the window as user 1 on account ilk, with the opening advert closed.
    m_form = anapencere::ac(1, anapencere::AcilisReklami::Kapat, ilk);
    QVERIFY(m_form);
    m_carino = m_form->sbilgi->CARINO();
    m_diger = carttest::sorgu(QStringLiteral("SELECT MAX(carino) FROM cariler")).value(0).toInt();
    // The test needs at least two accounts, so that the other account differs from the one logged
    // in.
    QVERIFY(m_carino > 0 && m_diger != m_carino);
    QVERIFY(QTest::qWaitFor([&] { return m_form->AcilisSirasiBitti(); }, 20000));

    // One item whose movements the fixture lays out alone: two sales and a return of the
    // account (inserted out of date order) and a sale to another account.
    m_stokno = carttest::sorgu(QStringLiteral("SELECT MIN(stokno) FROM stoklar")).value(0).toInt();
    m_kod =
        carttest::sorgu(QStringLiteral("SELECT kod FROM stoklar WHERE stokno = %1").arg(m_stokno)).value(0).toString();
    // Placeholders: %1 item, %2 account, %3 date, %4 type, %5 evraksira, %6 quantity, %7 unit and
    // net unit price, %8 amount and net amount, %9 tax, with kdv fixed at 20. QString::arg fills
    // the lowest placeholder first, so the two-string arg fills %3 and %4, and %7 and %8 are each
    // filled in both places.
    const QString ekle = QStringLiteral(
        "INSERT INTO stok_hareketleri (stokno, carino, tarih, turu, evrakseri, evraksira, miktar, birimfiyat, tutar, "
        "netbirimfiyat, nettutar, kdv, vergi) VALUES (%1, %2, '%3', '%4', 'T', %5, %6, %7, %8, %7, %8, 20, %9)");
    QString hata;
    // The item's old movements are deleted first, so only these four exist. For the logged-in
    // account: evraksira 1 with 2 at 100, evraksira 2 with 5 at 40 and an earlier date, and return
    // 3 with 2 at 100, each with an amount of 200 and tax of 40. For the other account: evraksira
    // 4 with 9 at 10.
    QVERIFY2(
        carttest::sql(
            {QStringLiteral("DELETE FROM stok_hareketleri WHERE stokno = %1").arg(m_stokno),
             ekle.arg(m_stokno).arg(m_carino).arg("2026-03-01", "Satış").arg(1).arg(2).arg(100).arg(200).arg(40),
             ekle.arg(m_stokno).arg(m_carino).arg("2026-02-01", "Satış").arg(2).arg(5).arg(40).arg(200).arg(40),
             ekle.arg(m_stokno).arg(m_carino).arg("2026-04-01", "Satış İadesi").arg(3).arg(2).arg(100).arg(200).arg(40),
             ekle.arg(m_stokno).arg(m_diger).arg("2026-02-15", "Satış").arg(4).arg(9).arg(10).arg(90).arg(18)},
            &hata),
        qPrintable(hata));
}

void TestHareketStoku::stokAra()
{
    TForm1 &f = *m_form;
    f.Ara(m_kod);
    // The search is over once the search box is enabled again; bosta then waits out any task it
    // left.
    QTRY_VERIFY_WITH_TIMEOUT(f.araedit->isEnabled(), 20000);
    bosta();
    TGridView &v = *f.sstoklistesi->cxGrid1DBTableView1;
    QVERIFY(v.RowCount() > 0);
    // Locate moves to the item's record and the view row of that record is focused. If the item is
    // not found, row 0 is focused and the compare below fails.
    v.SetFocusedRow(v.RowOfRecord(f.sstoklistesi->stok->Locate(QStringLiteral("STOK_STOKNO"), m_stokno)
                                      ? f.sstoklistesi->stok->CurrentRecord()
                                      : 0));
    QCOMPARE(f.sstoklistesi->stok->FieldByName(QStringLiteral("STOK_STOKNO"))->AsLargeIntAt(v.FocusedRecordIndex()),
             m_stokno);
}

void TestHareketStoku::hareketler_data()
{
    QTest::addColumn<bool>("digerCari");
    QTest::newRow("own account") << false;
    // The desk switched the account after login: the call follows it.
    QTest::newRow("account chosen later") << true;
}

// The window must list the movements of the account current at the moment of the request.
void TestHareketStoku::hareketler()
{
    QFETCH(bool, digerCari);
    TForm1 &f = *m_form;
    stokAra();
    // Switching the account after login means the request should return only the other account's
    // movement, evraksira 4.
    if (digerCari)
        f.sbilgi->SetCARINO(m_diger);

    testsupport::ModalDialogHelper dialogs(20000);
    testsupport::DialogAnswer kapat;
    kapat.title = QStringLiteral("Stok Hareketleri");
    bool goruldu = false;
    kapat.inspect = [&](QWidget *w) {
        auto *p = qobject_cast<Thareket_stok *>(w);
        QVERIFY(p);
        const TGridView &v = *p->cxGrid1DBTableView1;
        QCOMPARE(p->Button1->text(), QStringLiteral("Kapat"));
        if (digerCari) {
            QCOMPARE(sutun(v, "EVRAKSIRA"), QStringList{"4"});
            goruldu = true;
            return;
        }
        // Date order, the other account's movement absent.
        QCOMPARE(sutun(v, "EVRAKSIRA"), (QStringList{"2", "1", "3"}));
        QCOMPARE(sutun(v, "TURU"), (QStringList{"Satış", "Satış", "Satış İadesi"}));
        // The number of movements under MIKTAR (not the quantity 9), and the averages.
        const auto alt = [&](const char *alan) {
            return v.FooterValue(v.ColumnByFieldName(QString::fromLatin1(alan)));
        };
        // The MIKTAR footer counts the three rows, not a sum of quantities.
        QCOMPARE(alt("MIKTAR").toInt(), 3);
        QCOMPARE(v.FooterText(v.ColumnByFieldName(QStringLiteral("MIKTAR"))), QStringLiteral("3"));
        // These are averages: net unit price (100 + 40 + 100) / 3 = 80, net amount 200 for each
        // row. The tax-inclusive values match 80 × 1.2 = 96 and 200 + 40 = 240.
        QCOMPARE(alt("NETBIRIMFIYAT").toDouble(), 80.0);
        QCOMPARE(alt("NETTLTUTAR").toDouble(), 200.0);
        QCOMPARE(alt("KDVDAHILBIRIMFIYAT").toDouble(), 96.0);
        QCOMPARE(alt("KDVDAHILTUTAR").toDouble(), 240.0);

        // Every column is checked against Kolonlar: its field name, a caption equal to that field
        // name, and its starting visibility.
        QCOMPARE(v.ColumnCount(), int(Kolonlar.size()));
        for (int i = 0; i < v.ColumnCount(); ++i) {
            const TGridColumn *c = v.Columns(i);
            QCOMPARE(c->FieldName(), Kolonlar.at(i).first);
            QCOMPARE(c->Caption(), c->FieldName());
            QCOMPARE(c->Visible(), Kolonlar.at(i).second);
        }
        // The server's values as they are: no money format on the movements.
        for (int i = 0; i < p->har->FieldCount(); ++i)
            QCOMPARE(p->har->Fields(i)->DisplayFormat(), QString());
        goruldu = true;
    };
    dialogs.expect(kapat);
    // The second click arrives while the first request is loading; the dialog count of 1 below
    // shows it was ignored.
    f.sstoklistesi->StokHareketleri1Click();
    // A second request while the first loads does nothing.
    f.sstoklistesi->StokHareketleri1Click();
    KORVEL_VERIFY_DIALOGS(dialogs);
    // The logged-in account is restored once the window has been checked, so later tests see their
    // own rows.
    f.sbilgi->SetCARINO(m_carino);
    QVERIFY(goruldu);
    bosta();
    QCOMPARE(dialogs.seen().size(), 1);
    QVERIFY(f.sstoklistesi->cxGrid1->isEnabled());
}

// With the list cleared there is no item to ask about. The canned server has no answers set and
// records calls, so an empty record shows no StokHareketVer call was made.
void TestHareketStoku::bosListe()
{
    TForm1 &f = *m_form;
    carttest::Sunucu canned;
    const QString port = f.bagc->Port();
    f.bagc->SetPort(QString::number(canned.server.port()));
    f.SpeedButton1->click(); // clears the list
    QCOMPARE(f.sstoklistesi->cxGrid1DBTableView1->RowCount(), 0);
    f.sstoklistesi->StokHareketleri1Click();
    QTest::qWait(200);
    f.bagc->SetPort(port);
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(canned.parametreler(QStringLiteral("StokHareketVer")).isEmpty());
    QVERIFY(f.sstoklistesi->cxGrid1->isEnabled());
}

// The server refuses the call with its own text, yet the box shows the general connection message.
// The call is recorded once, with the item's stock number as its second argument.
void TestHareketStoku::basarisizCagri()
{
    TForm1 &f = *m_form;
    stokAra();
    carttest::Sunucu canned;
    canned.cevap(QStringLiteral("StokHareketVer"), carttest::hata("StokHareketVer başarısız"));
    const QString port = f.bagc->Port();
    f.bagc->SetPort(QString::number(canned.server.port()));
    testsupport::ModalDialogHelper dialogs(20000);
    dialogs.expect(QStringLiteral("Tamam"), QStringLiteral("Hata"), BaglantiHataMesaji());
    f.sstoklistesi->StokHareketleri1Click();
    KORVEL_VERIFY_DIALOGS(dialogs);
    bosta();
    f.bagc->SetPort(port);
    QTest::qWait(100);
    QCOMPARE(dialogs.seen().size(), 1);
    QCOMPARE(canned.parametreler(QStringLiteral("StokHareketVer")).size(), 1);
    QCOMPARE(canned.parametreler(QStringLiteral("StokHareketVer")).constFirst().at(1).toInt(), m_stokno);
    QVERIFY(!QApplication::activeModalWidget());
}

KORVEL_TEST_MAIN(TestHareketStoku)
#include "tst_hareket_stoku.moc"
