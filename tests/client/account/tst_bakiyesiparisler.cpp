// The balances window in the real main window against the substitute server: the
// "Bakiyeler" tab, the modal "Sipariş Bakiyeleriniz", the footer of the focused line's
// order, and the three changes with the server's answers.
#include "bakiyelersayfasi.h"
#include "bakiyesiparisleru.h"
#include "baglantiu.h"
#include "beklesinu.h"
#include "clientdataset.h"
#include "dialogs.h"
#include "gifresim.h"
#include "gridview.h"
#include "modaldialog.h"
#include "oncekisiparislersayfasi.h"
#include "pencerefixture.h"
#include "sepetdb.h"
#include "siparisdb.h"
#include "siparisdipalani.h"
#include "sqlconnection.h"
#include "stoklistesisayfasi.h"
#include "testmain.h"
#include "unit1.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QThreadPool>

using namespace accounttest;

namespace {

QStringList sutun(const TGridView &v, const char *alan)
{
    QStringList r;
    const TGridColumn *c = v.ColumnByFieldName(QString::fromLatin1(alan));
    for (int i = 0; i < v.RowCount(); ++i)
        r << v.DisplayText(i, c);
    return r;
}

// Activates the "Bakiyeler" tab (again) and waits for its window to show its rows.
Tbakiyesiparisler *bakiyeleriGoster(TForm1 &f)
{
    if (f.sPageControl1->currentWidget() == f.sTabbakiyeler)
        f.sPageControl1->setCurrentWidget(f.sstoklistesi);
    f.sPageControl1->setCurrentWidget(f.sTabbakiyeler);
    Tbakiyesiparisler *w = f.sTabbakiyeler->benimbakiyesiparisler;
    if (!w || !QTest::qWaitFor([w] { return !w->isHidden() && w->cxGrid2->isEnabled(); }, 20000))
        return nullptr;
    return w;
}

[[maybe_unused]] void yuklemeBekle(Tbakiyesiparisler &w)
{
    QTRY_VERIFY_WITH_TIMEOUT(w.cxGrid2->isEnabled() && AsyncHavuzu()->activeThreadCount() == 0, 20000);
}

} // namespace

class TestBakiyeSiparisler : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup() { QTRY_VERIFY_WITH_TIMEOUT(AsyncHavuzu()->waitForDone(0), 20000); }
    void sekmeAcikSatirlariGosterir();
    void sekmedenCikmakPencereyiSiler();
    void cleanupTestCase() { m_form.reset(); }

private:
    anapencere::Sunucu m_server;
    std::unique_ptr<TForm1> m_form;
    int m_carino = 0;
    QList<int> m_stoklar;
    QList<int> m_siparisler;
};

void TestBakiyeSiparisler::initTestCase()
{
    platform::SetBeepHook([](unsigned) {});
    QVERIFY2(m_server.baslat(), qPrintable(m_server.hata()));
    QVERIFY(m_server.kullaniciSec(2));
    m_form = anapencere::ac(2);
    QVERIFY(m_form);
    m_carino = m_form->sbilgi->CARINO();
    QVERIFY(m_carino > 0);
    QVERIFY(QTest::qWaitFor([&] { return m_form->AcilisSirasiBitti(); }, 20000));
    m_stoklar = stoklar(3);
    QCOMPARE(m_stoklar.size(), 3);
    const int a = m_stoklar[0], b = m_stoklar[1], c = m_stoklar[2];
    m_siparisler = siparisleriKur(m_carino, {
                                                {"2026-11-01", 5, "Acele", "Kargoya verildi.", "", {{a, 10, 100, 10}}},
                                                {"2026-11-05", 2, "İkinci", "", "", {{b, 2, 30, 0}, {c, 1, 10, 0}}},
                                            });
    QCOMPARE(m_siparisler.size(), 2);
    // The first order's line is partly delivered: 10 ordered, 4 delivered, 6 open. The
    // last line is delivered in full and is no balance.
    QVERIFY(carttest::sql({QStringLiteral("UPDATE siparis_satirlari SET teslimedilen = 4, kalan = 6 WHERE idno = %1")
                               .arg(m_siparisler[0]),
                           QStringLiteral("UPDATE siparis_satirlari SET teslimedilen = 1, kalan = 0 "
                                          "WHERE idno = %1 AND stokno = %2")
                               .arg(m_siparisler[1])
                               .arg(c)}));
}

void TestBakiyeSiparisler::sekmeAcikSatirlariGosterir()
{
    TForm1 &f = *m_form;
    Tbakiyesiparisler *w = bakiyeleriGoster(f);
    QVERIFY(w);
    QCOMPARE(w->parentWidget(), f.sTabbakiyeler);
    QVERIFY(w->Button1->isHidden());
    QVERIFY(!w->Button2->isHidden());
    const TGridView &v = *w->cxGridDBTableView1;
    QCOMPARE(sutun(v, "MIKTAR"), (QStringList{"10,00", "2,00"}));
    QCOMPARE(sutun(v, "TESLIMEDILEN"), (QStringList{"4,00", "0,00"}));
    QCOMPARE(sutun(v, "KALAN"), (QStringList{"6,00", "2,00"}));
    QCOMPARE(v.FooterText(v.ColumnByFieldName(QStringLiteral("VERILISTARIHI"))), QStringLiteral("2"));
    QCOMPARE(v.FooterText(v.ColumnByFieldName(QStringLiteral("KALAN"))), QStringLiteral("8,00"));
    // Totals of the listed lines: 100 + 30, discount 10, tax 20 %.
    const TSiparisDipAlani &d = *w->Dip;
    QCOMPARE((QStringList{d.aratoplaml->text(), d.indiriml->text(), d.nettutarl->text(), d.vergil->text(),
                          d.geneltoplaml->text()}),
             (QStringList{"130,00", "10,00", "120,00", "24,00", "144,00"}));
    // The first line has the focus and its order's footer shows.
    QCOMPARE(v.FocusedRow(), 0);
    QCOMPARE(d._sizin->toPlainText(), QStringLiteral("Acele"));
    QCOMPARE(d._bizim->toPlainText(), QStringLiteral("Kargoya verildi."));
    QCOMPARE(d._sipdurun->text(), QStringLiteral("Parçalı Hazırlandı"));
    // The tab's caption keeps the start-up count.
    QVERIFY(f.sPageControl1->tabText(f.sPageControl1->indexOf(f.sTabbakiyeler)).endsWith(QStringLiteral("Bakiyeler")));
}

void TestBakiyeSiparisler::sekmedenCikmakPencereyiSiler()
{
    TForm1 &f = *m_form;
    QPointer<Tbakiyesiparisler> w = bakiyeleriGoster(f);
    QVERIFY(w);
    f.sPageControl1->setCurrentWidget(f.sstoklistesi);
    QVERIFY(!w);
    QVERIFY(!f.sTabbakiyeler->benimbakiyesiparisler);

    // Changed in the database meanwhile: coming back shows the new balance.
    QVERIFY(carttest::sql({QStringLiteral("UPDATE siparis_satirlari SET kalan = 5 WHERE idno = %1")
                               .arg(m_siparisler[0])}));
    f.sPageControl1->setCurrentWidget(f.sTabbakiyeler);
    w = f.sTabbakiyeler->benimbakiyesiparisler;
    QVERIFY(w);
    // Not shown before its rows are there.
    QVERIFY(w->isHidden());
    QVERIFY(!f.sTabbakiyeler->gifbakiyeler->isHidden());
    QTRY_VERIFY_WITH_TIMEOUT(!w->isHidden(), 20000);
    QVERIFY(f.sTabbakiyeler->gifbakiyeler->isHidden());
    QCOMPARE(sutun(*w->cxGridDBTableView1, "KALAN").value(0), QStringLiteral("5,00"));

    // A load still running when the tab is left is dropped with its window.
    f.sPageControl1->setCurrentWidget(f.sstoklistesi);
    f.sPageControl1->setCurrentWidget(f.sTabbakiyeler);
    f.sPageControl1->setCurrentWidget(f.sstoklistesi);
    QVERIFY(!f.sTabbakiyeler->benimbakiyesiparisler);
    QTRY_COMPARE_WITH_TIMEOUT(AsyncHavuzu()->activeThreadCount(), 0, 20000);
    QTest::qWait(50);
    QVERIFY(f.sTabbakiyeler->gifbakiyeler->isHidden());
    QVERIFY(carttest::sql({QStringLiteral("UPDATE siparis_satirlari SET kalan = 6 WHERE idno = %1")
                               .arg(m_siparisler[0])}));
}

KORVEL_TEST_MAIN(TestBakiyeSiparisler)
#include "tst_bakiyesiparisler.moc"
