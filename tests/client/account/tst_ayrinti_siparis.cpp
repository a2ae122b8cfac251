// The order windows on their own: the totals of an order's lines, the footer with the
// seller's note, the column fit of the detail, the three line views and the movements
// window's role rules, and "Excel Kaydet" of the detail.
#include "ayrinti_siparisu.h"
#include "baglantiu.h"
#include "clientdataset.h"
#include "dialogs.h"
#include "gridview.h"
#include "modaldialog.h"
#include "siparisdipalani.h"
#include "siparissatirlari.h"
#include "table.h"
#include "testmain.h"
#include "tumsiparisleru.h"

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

using Satirlar = QList<QList<double>>; // TUTAR, INDIRIMTUTAR, KDV

// Builds a basket table with three Double columns, TUTAR, INDIRIMTUTAR and KDV, in that order,
// plus a STOKADI name column. `value(i)` yields 0 for entries a short row lacks.
wire::Table satirTablosu(const Satirlar &satirlar)
{
    using T = wire::ColumnType;
    wire::Table t;
    for (const char *ad : {"TUTAR", "INDIRIMTUTAR", "KDV"})
        t.addColumn({QString::fromLatin1(ad), T::Double});
    t.addColumn({QStringLiteral("STOKADI"), T::String, 50});
    for (const QList<double> &s : satirlar) {
        const int r = t.appendRow();
        for (int i = 0; i < 3; ++i)
            t.setReal(r, i, s.value(i));
        t.setText(r, 3, QStringLiteral("Fren balatası"));
    }
    return t;
}

// Reads the five footer labels in the order aratoplam, indirim, nettutar, vergi, geneltoplam,
// which is the order of every expected list below.
QStringList toplamYazilari(const Tayrinti_siparis &w)
{
    return {w.Dip->aratoplaml->text(), w.Dip->indiriml->text(), w.Dip->nettutarl->text(), w.Dip->vergil->text(),
            w.Dip->geneltoplaml->text()};
}

} // namespace

class TestAyrintiSiparis : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Replaces the beep hook with one that does nothing.
        platform::SetBeepHook([](unsigned) {});
    }
    void toplamlar_data();
    void toplamlar();
    void dip_data();
    void dip();
    void kolonUyumu();
    void gorunumler_data();
    void gorunumler();
    void hareketRolleri_data();
    void hareketRolleri();
    void excelKaydet_data();
    void excelKaydet();
};

void TestAyrintiSiparis::toplamlar_data()
{
    QTest::addColumn<Satirlar>("satirlar");
    QTest::addColumn<QStringList>("beklenen"); // Toplam, İndirim, Ara Toplam, Vergi, Genel Toplam
    // Rounded after every addition: 100.00, then 150.01.
    QTest::newRow("two lines") << Satirlar{{100.004, 10, 20}, {50.006, 0, 20}}
                               << QStringList{"150,01", "10,00", "140,01", "28,00", "168,01"};
    QTest::newRow("no lines") << Satirlar{} << QStringList{"0,00", "0,00", "0,00", "0,00", "00,00"};
    // 20 % of the net total whatever the line's own rate.
    QTest::newRow("rate 10 still taxed at 20 %")
        << Satirlar{{100, 0, 10}} << QStringList{"100,00", "0,00", "100,00", "20,00", "120,00"};
    // The figures trace as follows. Net 12345.675 − 345.675 = 12000, tax 2400, grand total 14400.
    // The display uses '.' for thousands and ',' for decimals.
    QTest::newRow("thousands") << Satirlar{{12345.675, 345.675, 20}}
                               << QStringList{"12.345,68", "345,68", "12.000,00", "2.400,00", "14.400,00"};
}

void TestAyrintiSiparis::toplamlar()
{
    QFETCH(Satirlar, satirlar);
    QFETCH(QStringList, beklenen);
    Tayrinti_siparis w;
    w.sepet->LoadFromTable(satirTablosu(satirlar));
    // Moving to the last row first lets the test check that `SepetHesapla` puts the cursor back.
    // With no rows the expected RecNo is 0.
    w.sepet->Last();
    w.SepetHesapla();
    QCOMPARE(toplamYazilari(w), beklenen);
    QCOMPARE(w.sepet->RecNo(), satirlar.size()); // the cursor stays where it was
}

void TestAyrintiSiparis::dip_data()
{
    QTest::addColumn<bool>("dipVar");
    QTest::addColumn<QString>("saticiNotu");
    QTest::addColumn<QString>("bizim");
    // A note of only spaces adds no separator or "Satıcı Notu" block to our message.
    QTest::newRow("blank seller note") << true << QStringLiteral("   ") << QStringLiteral("Kargoya verildi.");
    QTest::newRow("seller note") << true << QStringLiteral("Eksik ürünler tedarikte.")
                                 << QStringLiteral("Kargoya verildi.\n----------------------\nSatıcı Notu:\n"
                                                   "Eksik ürünler tedarikte.");
    // Without footer data every label and our message stay empty.
    QTest::newRow("no footer") << false << QString() << QString();
}

void TestAyrintiSiparis::dip()
{
    QFETCH(bool, dipVar);
    QFETCH(QString, saticiNotu);
    QFETCH(QString, bizim);
    // The window is given an owner so its size can be checked against the owner's screen. The
    // expected size is the screen size less 100 in width and 150 in height.
    QWidget sahip;
    sahip.resize(1000, 700);
    Tayrinti_siparis w(&sahip);
    w.sepet->LoadFromTable(satirTablosu({{10, 1, 20}}));
    if (dipVar) {
        w.asagi->SetDurumu(QStringLiteral("Sevk Edildi"));
        w.asagi->SetTeslimCinsi(QStringLiteral("Kargo"));
        w.asagi->SetKargoCinsi(QStringLiteral("Alıcı Ödemeli"));
        w.asagi->SetKargo(QStringLiteral("Hızlı Kargo"));
        w.asagi->SetVeren(QStringLiteral("Ali"));
        w.asagi->SetSizinMesaj(QStringLiteral("Acele"));
        w.asagi->SetBizimMesaj(QStringLiteral("Kargoya verildi."));
        w.asagi->SetSaticiNotu(saticiNotu);
    }
    w.SepetHesapla();
    const TSiparisDipAlani &d = *w.Dip;
    const QStringList etiketler{d._sipdurun->text(), d._teslimcinsi->text(), d._kargocinsi->text(),
                                d._kargo->text(),    d._veren->text(),       d._sizin->toPlainText()};
    const QStringList dolu{"Sevk Edildi", "Kargo", "Alıcı Ödemeli", "Hızlı Kargo", "Ali", "Acele"};
    QCOMPARE(etiketler, dipVar ? dolu : QStringList(6, QString()));
    QCOMPARE(d._bizim->toPlainText(), bizim);
    // One line of 10 with discount 1 gives net 9 and tax 1.80 at 20 %.
    QCOMPARE(toplamYazilari(w), (QStringList{"10,00", "1,00", "9,00", "1,80", "10,80"}));
    const QRect ekran = sahip.screen()->geometry();
    QCOMPARE(w.size(), QSize(ekran.width() - 100, ekran.height() - 150));
}

void TestAyrintiSiparis::kolonUyumu()
{
    Tayrinti_siparis w;
    TGridView &v = *w.cxGridDBTableView1;
    // The shown columns weigh 22; without "Veren" and "KDV" 20.
    v.ColumnByFieldName(QStringLiteral("VEREN"))->SetVisible(false);
    v.ColumnByFieldName(QStringLiteral("KDV"))->SetVisible(false);
    // STOKADI, whose Tag is 3 (see `gorunumler`), gets 150 here, which is 50 per unit of weight.
    w.cxGrid2->resize(1030, 400);
    w.cxGrid2Resize();
    QCOMPARE(v.ColumnByFieldName(QStringLiteral("STOKADI"))->Width(), 150);
    QCOMPARE(v.ColumnByFieldName(QStringLiteral("BARKOD"))->Width(), 100);
    QCOMPARE(v.ColumnByFieldName(QStringLiteral("MIKTAR"))->Width(), 50);

    // Visible weights of 0 leave the widths alone.
    for (TGridColumn *c : v.VisibleColumns())
        c->SetVisible(c->Tag() == 0);
    v.ColumnByFieldName(QStringLiteral("SIRANO"))->SetVisible(true);
    v.ColumnByFieldName(QStringLiteral("SIRANO"))->SetWidth(77);
    w.cxGrid2Resize();
    QCOMPARE(v.ColumnByFieldName(QStringLiteral("SIRANO"))->Width(), 77);
}

// `tur` selects the view: D for detail, M for movements, B for balances. `gosterilen` lists
// visible fields in column order, and `sunulan` lists hidden but customizable fields in any order.
// `ikinciIdno` expects two IDNO columns.
void TestAyrintiSiparis::gorunumler_data()
{
    QTest::addColumn<char>("tur");
    QTest::addColumn<QString>("gosterilen");
    QTest::addColumn<QString>("sunulan");
    QTest::addColumn<bool>("ikinciIdno");
    const QString ortak = QStringLiteral("VERILISTARIHI BARKOD FINISHKOD OEMNO STOKADI MIKTAR BIRIMFIYAT TUTAR %1 "
                                         "NETBIRIMFIYAT KDV VERGITUTARI NETTUTAR VEREN TESLIMEDILEN KALAN%2");
    const QString gizli = QStringLiteral("TARIH KUR SAAT ACIKLAMA OEM1 OEM2 OEM3 OEM4 DIGERADI DPKOD PKOD MARKA MODEL "
                                         "ANAGRUP OZELKOD");
    QTest::newRow("detail") << 'D' << ortak.arg(QStringLiteral("INDIRIMYAZI"), QString())
                            << QStringLiteral("SIPARISNO ") + gizli +
                                   QStringLiteral(" INDIRIMORANI1 INDIRIMORANI2 INDIRIMORANI3 INDIRIMORANI4")
                            << false;
    QTest::newRow("movements") << 'M' << ortak.arg(QStringLiteral("INDIRIMORANI1"), QStringLiteral(" DURUM")) << gizli
                               << true;
    QTest::newRow("balances") << 'B' << ortak.arg(QStringLiteral("INDIRIMYAZI"), QStringLiteral(" DURUM"))
                              << gizli + QStringLiteral(" INDIRIMORANI1 INDIRIMORANI2 INDIRIMORANI3 INDIRIMORANI4")
                              << true;
}

void TestAyrintiSiparis::gorunumler()
{
    QFETCH(char, tur);
    QFETCH(QString, gosterilen);
    QFETCH(QString, sunulan);
    QFETCH(bool, ikinciIdno);
    TGridView v;
    v.setObjectName(QStringLiteral("v"));
    // The columns are built into a bare view, with no window around it.
    SiparisSatirGorunumuKur(v, TSiparisGorunumu(tur));
    QStringList g, s, idnolar;
    for (int i = 0; i < v.ColumnCount(); ++i) {
        const TGridColumn *c = v.Columns(i);
        // Visible fields are collected in column order. Hidden fields that can still be chosen are
        // collected apart and compared sorted, because their order is not checked.
        if (c->Visible())
            g << c->FieldName();
        else if (c->VisibleForCustomization())
            s << c->FieldName();
        // Every IDNO column must be neither shown nor offered. Their names are collected to count
        // them.
        if (c->FieldName() == QLatin1String("IDNO")) {
            QVERIFY(!c->Visible() && !c->VisibleForCustomization());
            idnolar << c->Name();
        }
    }
    const auto sirali = [](QStringList l) {
        l.sort();
        return l;
    };
    QCOMPARE(g.join(u' '), gosterilen);
    QCOMPARE(sirali(s), sirali(sunulan.split(u' ')));
    QCOMPARE(idnolar.size(), ikinciIdno ? 2 : 1);
    QCOMPARE(v.ColumnByFieldName(QStringLiteral("STOKADI"))->Tag(), 3);
    // DURUM exists only in the M and B views. When present, it is an image combo without
    // descriptions.
    if (const TGridColumn *durum = v.ColumnByFieldName(QStringLiteral("DURUM"))) {
        QCOMPARE(durum->Kind(), TCellKind::ImageCombo);
        QVERIFY(!durum->ShowDescriptions());
    }
    QCOMPARE(v.ColumnByFieldName(QStringLiteral("VERILISTARIHI"))->FooterSummary(), TSummaryKind::Count);
    QCOMPARE(v.ColumnByFieldName(QStringLiteral("MIKTAR"))->FooterSummary(), TSummaryKind::Sum);
    QCOMPARE(v.ColumnByFieldName(QStringLiteral("KALAN"))->FooterSummary(), TSummaryKind::Sum);
}

void TestAyrintiSiparis::hareketRolleri_data()
{
    QTest::addColumn<int>("tip");
    QTest::addColumn<bool>("eldeki"); // shown and offered
    QTest::addColumn<bool>("durum");  // shown
    QTest::addColumn<bool>("durumSunulur");
    QTest::newRow("customer") << 0 << false << true << true;
    QTest::newRow("staff") << 1 << true << true << true;
    QTest::newRow("staff with prices") << 2 << true << true << true;
    QTest::newRow("no stock status") << 3 << false << false << false;
    QTest::newRow("no campaigns") << 4 << false << true << true;
}

void TestAyrintiSiparis::hareketRolleri()
{
    QFETCH(int, tip);
    QFETCH(bool, eldeki);
    QFETCH(bool, durum);
    QFETCH(bool, durumSunulur);
    // `MusteriTipineGoreAyarla` is called directly with each role number from 0 to 4. ELDEKI is
    // shown only to the two staff roles, and role 3 also hides DURUM from customization.
    Ttumsiparisler w;
    w.MusteriTipineGoreAyarla(tip);
    const TGridView &v = *w.cxGrid1DBTableView1;
    const TGridColumn *e = v.ColumnByFieldName(QStringLiteral("ELDEKI"));
    const TGridColumn *d = v.ColumnByFieldName(QStringLiteral("DURUM"));
    QCOMPARE(e->Visible(), eldeki);
    QCOMPARE(e->VisibleForCustomization(), eldeki);
    QCOMPARE(e->Caption(), QStringLiteral("Eldeki"));
    QCOMPARE(d->Visible(), durum);
    QCOMPARE(d->VisibleForCustomization(), durumSunulur);
    QCOMPARE(w.windowTitle(), QStringLiteral("Sipariş Hareketleri"));
}

void TestAyrintiSiparis::excelKaydet_data()
{
    QTest::addColumn<bool>("onay");
    QTest::newRow("saved") << true;
    QTest::newRow("cancelled") << false;
}

void TestAyrintiSiparis::excelKaydet()
{
    QFETCH(bool, onay);
    Tayrinti_siparis w;
    w.sepet->LoadFromTable(satirTablosu({{100, 10, 20}}));
    w.SepetHesapla();

    QTemporaryDir dir;
    // The helper answers the save dialog within 20000 ms, either saving in the temporary folder or
    // cancelling.
    testsupport::ModalDialogHelper dialogs(20000);
    dialogs.expect(
        testsupport::saveFileAnswer(dir.path(), QStringLiteral("siparis.xls"), onay, QStringLiteral("Excel (*.xls*)")));
    w.Button2->click();
    KORVEL_VERIFY_DIALOGS(dialogs);
    if (!onay) {
        // A cancelled dialog must leave the temporary folder empty.
        QVERIFY(QDir(dir.path()).isEmpty());
        return;
    }
    QProcess unzip;
    // Although siparis.xls is typed, the file checked is siparis.xlsx. The external unzip -p
    // prints every entry of the workbook, so the header "Stok Açıklama" and the row text are
    // searched in the whole output.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), dir.filePath(QStringLiteral("siparis.xlsx"))});
    QVERIFY(unzip.waitForFinished(10000));
    const QByteArray metinler = unzip.readAllStandardOutput();
    QVERIFY2(metinler.contains("Stok Açıklama") && metinler.contains("Fren balatası"), metinler.constData());
}

KORVEL_TEST_MAIN(TestAyrintiSiparis)
#include "tst_ayrinti_siparis.moc"
