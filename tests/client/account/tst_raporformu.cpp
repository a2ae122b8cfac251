// The reports window against the substitute server, logged in as staff: orders of a range
// grouped by salesperson with their sums, the best-selling items with returns counted
// against sales, empty ranges, a failed report, and the opening from the main window.
#include "baglantiu.h"
#include "beklesinu.h"
#include "cartcanned.h"
#include "clientdataset.h"
#include "codec.h"
#include "dialogs.h"
#include "displayformat.h"
#include "gridview.h"
#include "izgaragorunumu.h"
#include "modaldialog.h"
#include "pencerefixture.h"
#include "raporformu.h"
#include "sepetdb.h"
#include "sqlconnection.h"
#include "table.h"
#include "testmain.h"
#include "unit1.h"
#include "utils.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QThreadPool>
#include <typeinfo>

namespace {

// Orders of the fixture: account (by position among the accounts) and amount, all in June 2031.
struct Siparis {
    int cari;
    const char *tarih;
    double tutar;
};
const Siparis Siparisler[] = {
    {0, "2031-06-02", 100.25}, {0, "2031-06-20", 50}, {1, "2031-06-05", 30},
    {2, "2031-06-01", 10},     {2, "2031-06-03", 20}, {2, "2031-06-30", 30.5},
};

double alanToplami(const TClientDataSet &veri, const char *alan, const std::vector<int> &kayitlar)
{
    double t = 0;
    for (int k : kayitlar)
        t += veri.FieldByName(QString::fromLatin1(alan))->AsFloatAt(k);
    return t;
}

std::vector<int> tumKayitlar(const TClientDataSet &veri)
{
    std::vector<int> r(size_t(veri.RecordCount()));
    for (int i = 0; i < veri.RecordCount(); ++i)
        r[size_t(i)] = i;
    return r;
}

void yuklendi(Traporform &w)
{
    // Waits up to 20 s both for the window to leave its loading state and for the shared async
    // pool to go idle, then checks that the button and both date edits are enabled again. Callers
    // rely on this to know a report has fully landed.
    QTRY_VERIFY_WITH_TIMEOUT(!w.Yukleniyor(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(AsyncHavuzu()->waitForDone(0), 20000);
    QVERIFY(w.Button1->isEnabled() && w.tarih1->isEnabled() && w.tarih2->isEnabled());
}

void goster(Traporform &w, QWidget *sayfa, const QDate &t1, const QDate &t2)
{
    // Chooses the page before clicking, because Button1 serves both pages and the page in front
    // decides which report is loaded.
    w.PageControl1->setCurrentWidget(sayfa);
    w.tarih1->setDate(t1);
    w.tarih2->setDate(t2);
    w.Button1->click();
    // The controls must be disabled right after the click, which proves the click started a load
    // rather than being ignored.
    QVERIFY(!w.Button1->isEnabled() && !w.tarih1->isEnabled());
    yuklendi(w);
}

// Builds a wire table shaped like the order report's result, for the canned server to return. Only
// SATICIADI, IDNO, TARIH and TUTAR are filled; the other columns stay empty.
wire::Table siparisOkuyucusu(int satir)
{
    using T = wire::ColumnType;
    wire::Table t;
    for (const auto &[ad, tur] : std::initializer_list<std::pair<const char *, T>>{{"SATICIADI", T::String},
                                                                                   {"IDNO", T::Int32},
                                                                                   {"CARINO", T::Int32},
                                                                                   {"TARIH", T::DateTime},
                                                                                   {"KUR", T::String},
                                                                                   {"KURTL", T::Double},
                                                                                   {"VERENIDNO", T::Int32},
                                                                                   {"KARGO", T::String},
                                                                                   {"TESLIM", T::String},
                                                                                   {"VEREN", T::String},
                                                                                   {"CARIKOD", T::String},
                                                                                   {"CARIADI", T::String},
                                                                                   {"DURUM", T::String},
                                                                                   {"KARGOADI", T::String},
                                                                                   {"VERGI", T::Double},
                                                                                   {"NETTUTAR", T::Double},
                                                                                   {"TUTAR", T::Double}})
        t.addColumn({QString::fromLatin1(ad), tur});
    for (int i = 0; i < satir; ++i) {
        const int r = t.appendRow();
        // `i % 2` alternates between two salesperson names, so 3 rows give "Satıcı 0", "Satıcı 1",
        // "Satıcı 0", which is two groups.
        t.setText(r, 0, QStringLiteral("Satıcı %1").arg(i % 2));
        t.setInt(r, 1, 10 + i);
        // Each row carries a 09:30 time of day, which lets a test see whether the time survives
        // into the declared date field.
        t.setDateTime(r, 3, QDateTime(QDate(2031, 6, 1 + i), QTime(9, 30)));
        // Column 16 is TUTAR, the 17th column added above, so the rows hold 10, 20 and 30.
        t.setReal(r, 16, 10.0 * (i + 1));
    }
    return t;
}

} // namespace

class TestRaporFormu : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    // Runs after every test so that a background request from one test cannot finish inside the
    // next one.
    void cleanup() { QTRY_VERIFY_WITH_TIMEOUT(AsyncHavuzu()->waitForDone(0), 20000); }
    void anaPenceredenAcilir();
    void raporlar_data();
    void raporlar();
    void basarisizRaporSatirlariBirakir();
    void yuklemeSirasindaKapanir();
    void cleanupTestCase() { m_form.reset(); }

private:
    anapencere::Sunucu m_server;
    std::unique_ptr<TForm1> m_form;
};

void TestRaporFormu::initTestCase()
{
    // Silences the platform beep, so that error paths make no sound during the run.
    platform::SetBeepHook([](unsigned) {});
    QVERIFY2(m_server.baslat(), qPrintable(m_server.hata()));
    QVERIFY(m_server.kullaniciSec(1));
    m_form = anapencere::ac(1);
    QVERIFY(m_form);
    // The main window's opening sequence has to finish before any report window is built from its
    // connection and session info.
    QVERIFY(QTest::qWaitFor([&] { return m_form->AcilisSirasiBitti(); }, 20000));

    // The fixture's own orders and movements, in a month the demo data never reaches.
    const QVariantList cariler = carttest::sorgu(QStringLiteral("SELECT carino FROM cariler ORDER BY carino"));
    // Siparis::cari picks accounts by position 0 to 2, so at least three accounts must exist.
    QVERIFY(cariler.size() >= 3);
    const QVariantList stoklar = carttest::sorgu(QStringLiteral("SELECT stokno FROM stoklar ORDER BY stokno LIMIT 2"));
    QCOMPARE(stoklar.size(), 2);
    QStringList komutlar;
    // Each order gets the same value for tutar and nettutar, with vergi 0.
    for (const Siparis &s : Siparisler)
        komutlar << QStringLiteral("INSERT INTO siparisler (carino, tarih, tutar, nettutar, vergi) "
                                   "VALUES (%1, '%2', %3, %3, 0)")
                        .arg(cariler.at(s.cari).toInt())
                        .arg(QString::fromLatin1(s.tarih))
                        .arg(s.tutar, 0, 'f', 2);
    // Placeholders: %1 is stokno, %2 is carino, %3 is turu, %4 is miktar, %5 is both tutar and
    // nettutar, and %6 is vergi. All movements are dated 2031-06-10.
    const QString hareket = QStringLiteral("INSERT INTO stok_hareketleri (stokno, carino, tarih, turu, miktar, tutar, "
                                           "nettutar, vergi) VALUES (%1, %2, '2031-06-10', '%3', %4, %5, %5, %6)");
    const int c0 = cariler.at(0).toInt(), c1 = cariler.at(1).toInt();
    // The first item has a sale of 5 for 500 and a return of 1 for 100, so its net quantity is 4.
    // The second item has a sale of 2 for 80.5.
    komutlar << hareket.arg(stoklar.at(0).toInt()).arg(c0).arg(QStringLiteral("Satış")).arg(5).arg(500).arg(100)
             << hareket.arg(stoklar.at(0).toInt()).arg(c1).arg(QStringLiteral("Satış İadesi")).arg(1).arg(100).arg(20)
             << hareket.arg(stoklar.at(1).toInt()).arg(c1).arg(QStringLiteral("Satış")).arg(2).arg(80.5).arg(16.1);
    QString hata;
    // All commands go to the server together; on failure the returned error text becomes the
    // assertion message.
    QVERIFY2(carttest::sql(komutlar, &hata), qPrintable(hata));
}

void TestRaporFormu::anaPenceredenAcilir()
{
    TForm1 &f = *m_form;
    QVERIFY(f.R1->isVisible());
    testsupport::ModalDialogHelper dialogs(20000);
    testsupport::DialogAnswer kapat;
    kapat.title = QStringLiteral("Raporlar");
    // This runs on the window titled "Raporlar" while the dialog helper has it open, before that
    // window is closed.
    kapat.inspect = [&](QWidget *w) {
        auto *p = qobject_cast<Traporform *>(w);
        QVERIFY(p);
        QVERIFY(p->isMaximized());
        QCOMPARE(p->parentWidget(), static_cast<QWidget *>(&f));
        QVERIFY(p->bag && p->bag.get() != f.bagc);
        QVERIFY(&p->sbilgi == f.sbilgi);
        QCOMPARE(p->PageControl1->currentWidget(), p->tabsiparis);
        QCOMPARE(p->PageControl1->tabText(0), QStringLiteral("Alınan Siparişler"));
        QCOMPARE(p->PageControl1->tabText(1), QStringLiteral("Satılan Stoklar"));
        QCOMPARE(p->tarih1->date(), QDate::currentDate());
        QCOMPARE(p->tarih2->date(), QDate::currentDate());
        // Both grid views must use the header colour of the VS2010 view style.
        for (const TGridView *v : {p->cxGrid1DBTableView1, p->cxGridDBTableView1})
            QCOMPARE(v->Styles().Header.Color, VS2010Gorunumu().Header.Color);
    };
    dialogs.expect(kapat);
    f.R1->trigger();
    KORVEL_VERIFY_DIALOGS(dialogs);
    QVERIFY(!f.findChild<Traporform *>()); // freed when closed
}

void TestRaporFormu::raporlar_data()
{
    QTest::addColumn<QDate>("ilk");
    QTest::addColumn<QDate>("son");
    QTest::addColumn<int>("gruplar");
    QTest::addColumn<int>("stoklar");
    // The month holds all six fixture orders and both stock movement days. The one-day range
    // catches only the order of account 1 on 2031-06-05 and no movement, since movements fall on
    // 2031-06-10.
    QTest::newRow("the fixture's month") << QDate(2031, 6, 1) << QDate(2031, 6, 30) << 3 << 2;
    QTest::newRow("one day") << QDate(2031, 6, 5) << QDate(2031, 6, 5) << 1 << 0;
    QTest::newRow("no data") << QDate(2032, 1, 1) << QDate(2032, 1, 31) << 0 << 0;
    QTest::newRow("first date after the second") << QDate(2031, 6, 30) << QDate(2031, 6, 1) << 0 << 0;
}

void TestRaporFormu::raporlar()
{
    QFETCH(QDate, ilk);
    QFETCH(QDate, son);
    QFETCH(int, gruplar);
    QFETCH(int, stoklar);
    TForm1 &f = *m_form;
    // Built directly on the stack with a clone of the main connection, so the main window's own
    // connection is not used by the report.
    Traporform w(&f, f.bagc->Clone(), *f.sbilgi);
    w.show();

    goster(w, w.tabsiparis, ilk, son);
    QVERIFY(!QApplication::activeModalWidget()); // no message, not even for reversed dates
    const TGridView &v = *w.cxGrid1DBTableView1;
    const TClientDataSet &siparis = *w.siparis;
    QCOMPARE(v.GroupCount(), gruplar);
    // Every group collapsed: only group rows (and their footers) are shown.
    for (int r = 0; r < v.RowCount(); ++r) {
        QCOMPARE(v.RecordIndex(r), -1);
        if (v.IsGroupRow(r))
            QVERIFY(!v.GroupExpanded(r));
    }
    const TGridColumn *tutar = v.ColumnByFieldName(QStringLiteral("TUTAR"));
    const TGridColumn *tarih = v.ColumnByFieldName(QStringLiteral("TARIH"));
    // For each group, every record must share one salesperson, and the group's Sum and Count
    // summaries must equal values recomputed from the dataset rows.
    for (int g = 0; g < v.GroupCount(); ++g) {
        const std::vector<int> &kayitlar = v.GroupRecords(g);
        const QString saticisi = siparis.FieldByName(QStringLiteral("SATICIADI"))->AsStringAt(kayitlar.front());
        for (int k : kayitlar)
            QCOMPARE(siparis.FieldByName(QStringLiteral("SATICIADI"))->AsStringAt(k), saticisi);
        QCOMPARE(v.SummaryText(tutar, TSummaryKind::Sum, kayitlar),
                 platform::FormatMoney(alanToplami(siparis, "TUTAR", kayitlar)));
        QCOMPARE(v.SummaryText(tarih, TSummaryKind::Count, kayitlar), QString::number(kayitlar.size()));
    }
    // The footer covers all rows. With the full month it is 100.25 + 50 + 30 + 10 + 20 + 30.5 =
    // 240.75, shown as "240,75".
    QCOMPARE(v.FooterText(tutar), platform::FormatMoney(alanToplami(siparis, "TUTAR", tumKayitlar(siparis))));
    // The footer count on TARIH equals the number of records.
    QCOMPARE(v.FooterValue(tarih).toInt(), siparis.RecordCount());
    if (gruplar == 3) {
        QCOMPARE(siparis.RecordCount(), int(std::size(Siparisler)));
        QCOMPARE(v.FooterText(tutar), QStringLiteral("240,75"));
    }
    // The declared fields keep their types.
    QCOMPARE(typeid(*siparis.FieldByName(QStringLiteral("TARIH"))), typeid(TDateField));
    QCOMPARE(typeid(*siparis.FieldByName(QStringLiteral("CARINO"))), typeid(TIntegerField));
    QCOMPARE(typeid(*siparis.FieldByName(QStringLiteral("IDNO"))), typeid(TFloatField));
    // The grouping column SATICIADI stays hidden, since its value already appears on each group
    // row.
    QVERIFY(!v.ColumnByFieldName(QStringLiteral("SATICIADI"))->Visible());

    // The best-selling items: the return counts against its sale.
    goster(w, w.tabstok, ilk, son);
    QVERIFY(!QApplication::activeModalWidget());
    const TGridView &sv = *w.cxGridDBTableView1;
    const TClientDataSet &stok = *w.stok;
    QCOMPARE(stok.RecordCount(), stoklar);
    // After loading, the cursor sits on the first row, or at position 0 when the result is empty.
    QCOMPARE(stok.RecNo(), stoklar ? 1 : 0);
    // Each of the four stock footers must equal the money-formatted sum of its field over every
    // row.
    for (const char *alan : {"MIKTAR", "NETTUTAR", "TLVERGI", "TUTAR"})
        QCOMPARE(sv.FooterText(sv.ColumnByFieldName(QString::fromLatin1(alan))),
                 platform::FormatMoney(alanToplami(stok, alan, tumKayitlar(stok))));
    if (stoklar) {
        // Row 0 is the first item: sale 5 minus return 1 gives 4. TUTAR is 500 − 100 + 80.5 =
        // 480.5, shown as "480,50".
        QCOMPARE(stok.FieldByName(QStringLiteral("MIKTAR"))->AsFloatAt(0), 4.0);
        QCOMPARE(sv.FooterText(sv.ColumnByFieldName(QStringLiteral("TUTAR"))), QStringLiteral("480,50"));
    }
}

void TestRaporFormu::basarisizRaporSatirlariBirakir()
{
    TForm1 &f = *m_form;
    // A canned server stands in for the real one. It answers RaporAlinanSiparisler with the 3-row
    // table, rows at 10, 20 and 30.
    carttest::Sunucu canned;
    canned.cevap(QStringLiteral("RaporAlinanSiparisler"), carttest::sonuc(wire::tableToJson(siparisOkuyucusu(3))));
    auto bag = f.bagc->Clone();
    // Only the port of the cloned connection is changed, so the report call reaches the canned
    // server.
    bag->SetPort(QString::number(canned.server.port()));
    Traporform w(&f, std::move(bag), *f.sbilgi);
    w.show();
    goster(w, w.tabsiparis, QDate(2031, 6, 1), QDate(2031, 6, 30));
    QCOMPARE(w.siparis->RecordCount(), 3);
    // The reader's time of day and integer IDNO end up in the declared date and float.
    QCOMPARE(w.siparis->FieldByName(QStringLiteral("TARIH"))->ValueAt(0).toDateTime(),
             QDateTime(QDate(2031, 6, 1), QTime(0, 0)));
    // Takes the parameter array of the first recorded call; positions 1 and 2 hold the two dates.
    const QJsonArray gonderilen = canned.parametreler(QStringLiteral("RaporAlinanSiparisler")).value(0);
    // Dates are sent as a day count from 1899-12-30, so 2031-06-01 must arrive as exactly that
    // number of days.
    QCOMPARE(gonderilen.at(1).toDouble(), double(QDate(1899, 12, 30).daysTo(QDate(2031, 6, 1))));
    QCOMPARE(gonderilen.at(2).toDouble(), double(QDate(1899, 12, 30).daysTo(QDate(2031, 6, 30))));

    // Switching pages reloads nothing.
    w.PageControl1->setCurrentWidget(w.tabstok);
    w.PageControl1->setCurrentWidget(w.tabsiparis);
    QTest::qWait(100);
    QCOMPARE(canned.parametreler(QStringLiteral("RaporAlinanSiparisler")).size(), 1);

    // A failed report: the message once, the rows stay.
    canned.cevap(QStringLiteral("RaporAlinanSiparisler"), carttest::hata("RaporAlinanSiparisler başarısız"));
    testsupport::ModalDialogHelper dialogs(20000);
    // Expects exactly one dialog: title "Hata", the connection error text, answered with "Tamam".
    dialogs.expect(QStringLiteral("Tamam"), QStringLiteral("Hata"), BaglantiHataMesaji());
    w.Button1->click();
    KORVEL_VERIFY_DIALOGS(dialogs);
    yuklendi(w);
    QTest::qWait(100);
    // The short wait gives a second message time to appear; only one may have been seen.
    QCOMPARE(dialogs.seen().size(), 1);
    QCOMPARE(w.siparis->RecordCount(), 3);
    // The rows of the earlier load remain, and with them their two salesperson groups and the
    // grid's binding to DataSource1.
    QCOMPARE(w.cxGrid1DBTableView1->GroupCount(), 2);
    QCOMPARE(w.cxGrid1DBTableView1->DataSource(), w.DataSource1);
}

void TestRaporFormu::yuklemeSirasindaKapanir()
{
    // The report still running keeps its connection; the answer finds no window and is dropped.
    TForm1 &f = *m_form;
    // Created on the heap so that it can be deleted while its report is still loading.
    auto *w = new Traporform(&f, f.bagc->Clone(), *f.sbilgi);
    w->show();
    w->tarih1->setDate(QDate(2031, 6, 1));
    w->tarih2->setDate(QDate(2031, 6, 30));
    w->Button1->click();
    QVERIFY(w->Yukleniyor());
    delete w;
    // Waiting for the pool lets the pending request complete after the window is gone; no message
    // may follow.
    QTRY_VERIFY_WITH_TIMEOUT(AsyncHavuzu()->waitForDone(0), 20000);
    QTest::qWait(50);
    QVERIFY(!QApplication::activeModalWidget());
}

KORVEL_TEST_MAIN(TestRaporFormu)
#include "tst_raporformu.moc"
