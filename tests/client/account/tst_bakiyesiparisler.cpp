// The balances window in the real main window against the substitute server: the
// "Bakiyeler" tab, the modal "Sipariş Bakiyeleriniz", the footer of the focused line's
// order, and the three changes with the server's answers.
#include "baglantiu.h"
#include "bakiyedegistiru.h"
#include "bakiyelersayfasi.h"
#include "bakiyesiparisleru.h"
#include "beklesinu.h"
#include "cartcanned.h"
#include "clientdataset.h"
#include "codec.h"
#include "currencyedit.h"
#include "dialogs.h"
#include "fiyatdegistiru.h"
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
#include "table.h"
#include "testmain.h"
#include "unit1.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTcpServer>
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

void yuklemeBekle(Tbakiyesiparisler &w)
{
    QTRY_VERIFY_WITH_TIMEOUT(w.cxGrid2->isEnabled() && AsyncHavuzu()->activeThreadCount() == 0, 20000);
}

// Two open lines of two orders as the server lists them: 10 ordered, 4 delivered, 6 open
// on the first.
wire::Table ikiSatir()
{
    using T = wire::ColumnType;
    wire::Table t;
    for (const auto &k : QList<wire::ColumnInfo>{{QStringLiteral("VERILISTARIHI"), T::DateTime},
                                                 {QStringLiteral("SIRANO"), T::Int32},
                                                 {QStringLiteral("IDNO"), T::Int32},
                                                 {QStringLiteral("STOK_STOKNO"), T::Int32},
                                                 {QStringLiteral("STOKHAR_NO"), T::Int32},
                                                 {QStringLiteral("BARKOD"), T::String, 30},
                                                 {QStringLiteral("ACIKLAMA"), T::String, 50},
                                                 {QStringLiteral("FINISHKOD"), T::String, 30},
                                                 {QStringLiteral("MARKA"), T::String, 30},
                                                 {QStringLiteral("MODEL"), T::String, 30},
                                                 {QStringLiteral("MIKTAR"), T::Double},
                                                 {QStringLiteral("TESLIMEDILEN"), T::Double},
                                                 {QStringLiteral("KALAN"), T::Double},
                                                 {QStringLiteral("ELDEKI"), T::Double},
                                                 {QStringLiteral("BIRIMFIYAT"), T::Double},
                                                 {QStringLiteral("INDIRIMORANI1"), T::Double},
                                                 {QStringLiteral("TUTAR"), T::Double},
                                                 {QStringLiteral("INDIRIMTUTAR"), T::Double}})
        t.addColumn(k);
    const struct {
        int sirano, idno, stokno, stokhar;
        const char *barkod, *aciklama;
        double miktar, teslim, kalan, eldeki, fiyat, oran;
    } satirlar[] = {{501, 71, 9001, 7001, "BRK-1", "Sağ ön", 10, 4, 6, 12, 25, 10},
                    {502, 72, 9002, 7002, "BRK-2", "", 2.5, 0, 2.5, 0, 8, 0}};
    for (const auto &l : satirlar) {
        const int r = t.appendRow();
        t.setDateTime(r, 0, QDateTime(QDate(2026, 11, 1), QTime(10, 0)));
        t.setInt(r, 1, l.sirano);
        t.setInt(r, 2, l.idno);
        t.setInt(r, 3, l.stokno);
        t.setInt(r, 4, l.stokhar);
        t.setText(r, 5, QString::fromUtf8(l.barkod));
        t.setText(r, 6, QString::fromUtf8(l.aciklama));
        t.setText(r, 7, QStringLiteral("FK-%1").arg(l.stokno));
        t.setText(r, 8, QStringLiteral("KORVEL"));
        t.setText(r, 9, QStringLiteral("M-%1").arg(l.stokno));
        const double reals[] = {l.miktar, l.teslim, l.kalan, l.eldeki, l.fiyat, l.oran, l.miktar * l.fiyat, 0};
        for (int i = 0; i < 8; ++i)
            t.setReal(r, 10 + i, reals[i]);
    }
    return t;
}

TSiparisDipAyrinti dipKaydi(const QString &mesaj)
{
    TSiparisDipAyrinti d;
    d.SetSizinMesaj(mesaj);
    d.SetDurumu(QStringLiteral("Alındı"));
    return d;
}

// The window over a canned server: the two lines loaded, the first focused with its footer.
struct TKonserve {
    carttest::Sunucu sunucu;
    std::unique_ptr<platform::TSQLConnection> baglanti;
    TSonucBilgisi bilgi;
    std::unique_ptr<Tbakiyesiparisler> pencere;

    explicit TKonserve(int musteriTipi = 2)
    {
        sunucu.cevap(QStringLiteral("BakiyelerVer2"), carttest::sonuc(wire::tableToJson(ikiSatir())));
        const TSiparisDipAyrinti dip = dipKaydi(QStringLiteral("Birinci"));
        sunucu.cevap(QStringLiteral("SiparisAytintisiDip"), carttest::sonuc(wire::recordToJson(&dip)));
        for (const char *m : {"BakiyeDuzenle", "BakiyeDegistir", "BakiyeFiyatDegistir"})
            sunucu.cevap(QString::fromLatin1(m), carttest::sonuc(1));
        baglanti = sunucu.baglanti();
        bilgi.SetCARINO(77);
        bilgi.SetMusteriTipi(musteriTipi);
        pencere =
            std::make_unique<Tbakiyesiparisler>(*baglanti, bilgi, BakiyeGorunurlugu(TBakiyeAcan::Masa, musteriTipi));
        pencere->BakiyeAlalim();
    }
    int cagriSayisi(const char *yontem) { return int(sunucu.parametreler(QString::fromLatin1(yontem)).size()); }
};

} // namespace

class TestBakiyeSiparisler : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup() { QTRY_VERIFY_WITH_TIMEOUT(AsyncHavuzu()->waitForDone(0), 20000); }
    void sekmeAcikSatirlariGosterir();
    void sekmedenCikmakPencereyiSiler();
    void gorunurluk_data();
    void gorunurluk();
    void degisiklikParametreleri_data();
    void degisiklikParametreleri();
    void reddedilenDegisiklik();
    void baglantiYoksaGonderilmez();
    void basarisizYukleme();
    void dipOdaktakiSiparisinki();
    void fiyatDegisirVeOdakKalir();
    void modalBakiyeler_data();
    void modalBakiyeler();
    void fiyatOnizleme_data();
    void fiyatOnizleme();
    void bakiyeDialogu_data();
    void bakiyeDialogu();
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
    // The footer is asked for once the rows are shown.
    QTRY_COMPARE(d._sizin->toPlainText(), QStringLiteral("Acele"));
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
    QVERIFY(
        carttest::sql({QStringLiteral("UPDATE siparis_satirlari SET kalan = 5 WHERE idno = %1").arg(m_siparisler[0])}));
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
    QVERIFY(
        carttest::sql({QStringLiteral("UPDATE siparis_satirlari SET kalan = 6 WHERE idno = %1").arg(m_siparisler[0])}));
}

void TestBakiyeSiparisler::gorunurluk_data()
{
    QTest::addColumn<int>("acan");
    QTest::addColumn<int>("tip");
    QTest::addColumn<bool>("ilkFiyat"); // "İlk Fiyat" shown and offered, "Fiyat Değiştir" visible
    QTest::addColumn<bool>("eldeki");
    QTest::addColumn<bool>("siparisler"); // ALINANSIPARIS and VERILENSIPARIS
    QTest::addColumn<bool>("durumGizli");
    const struct {
        TBakiyeAcan acan;
        const char *ad;
        bool eldeki[5], siparisler[5], durumGizli[5];
    } satirlar[] = {
        {TBakiyeAcan::Sekme, "tab", {0, 1, 1, 0, 0}, {0, 1, 1, 0, 0}, {0, 0, 0, 1, 0}},
        {TBakiyeAcan::SiparisBakiyeleriniz, "Sipariş Bakiyeleriniz", {0, 1, 1, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 1, 0}},
        {TBakiyeAcan::Masa, "desk", {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}},
    };
    for (const auto &r : satirlar)
        for (int tip = 0; tip <= 4; ++tip)
            QTest::addRow("%s, kind %d", r.ad, tip)
                << int(r.acan) << tip << (tip == 2) << r.eldeki[tip] << r.siparisler[tip] << r.durumGizli[tip];
}

void TestBakiyeSiparisler::gorunurluk()
{
    QFETCH(int, acan);
    QFETCH(int, tip);
    QFETCH(bool, ilkFiyat);
    QFETCH(bool, eldeki);
    QFETCH(bool, siparisler);
    QFETCH(bool, durumGizli);
    TSonucBilgisi bilgi;
    Tbakiyesiparisler w(*m_form->bagc, bilgi, BakiyeGorunurlugu(TBakiyeAcan(acan), tip));
    const TGridView &v = *w.cxGridDBTableView1;
    const auto durum = [&v](const char *alan) {
        const TGridColumn *c = v.ColumnByFieldName(QString::fromLatin1(alan));
        return std::pair{c->Visible(), c->VisibleForCustomization()};
    };
    QCOMPARE(durum("ILKFIYAT"), std::pair(ilkFiyat, ilkFiyat));
    QCOMPARE(w.F1->isVisible(), ilkFiyat);
    QCOMPARE(durum("ELDEKI"), std::pair(eldeki, eldeki));
    QCOMPARE(durum("ALINANSIPARIS"), std::pair(siparisler, siparisler));
    QCOMPARE(durum("VERILENSIPARIS"), std::pair(siparisler, siparisler));
    QCOMPARE(durum("DURUM"), std::pair(!durumGizli, !durumGizli));
}

void TestBakiyeSiparisler::degisiklikParametreleri_data()
{
    QTest::addColumn<QString>("eylem");
    QTest::addColumn<QString>("yontem");
    QTest::addColumn<QString>("beklenen"); // the parameters after the session record
    QTest::newRow("Bakiyeyi Sil") << "B1"
                                  << "BakiyeDuzenle"
                                  << "9001,501,7001,10,6,BRK-1";
    QTest::newRow("Bakiyeyi Sil, Hayır") << "B1-hayir"
                                         << "BakiyeDuzenle"
                                         << "";
    QTest::newRow("Bakiye Değiştir 3") << "B2"
                                       << "BakiyeDegistir"
                                       << "9001,501,7001,3,3,BRK-1";
    QTest::newRow("Bakiye Değiştir, Vazgeç") << "B2-vazgec"
                                             << "BakiyeDegistir"
                                             << "";
    QTest::newRow("Fiyat Değiştir 90 and 5") << "F1"
                                             << "BakiyeFiyatDegistir"
                                             << "0,501,7001,10,10,BRK-1,90,5";
}

void TestBakiyeSiparisler::degisiklikParametreleri()
{
    QFETCH(QString, eylem);
    QFETCH(QString, yontem);
    QFETCH(QString, beklenen);
    TKonserve k;
    Tbakiyesiparisler &w = *k.pencere;
    yuklemeBekle(w);
    QCOMPARE(w.cxGridDBTableView1->FocusedRecordIndex(), 0);
    QCOMPARE(k.sunucu.parametreler(QStringLiteral("BakiyelerVer2")).value(0).at(0).toInt(), 77);

    const bool gonderilir = !beklenen.isEmpty();
    testsupport::ModalDialogHelper dialogs(20000);
    if (eylem.startsWith(u'B'))
        dialogs.expect(eylem == QLatin1String("B1-hayir") ? QStringLiteral("Hayır") : QStringLiteral("Evet"),
                       QStringLiteral("Soru"),
                       eylem.startsWith(QLatin1String("B1"))
                           ? QStringLiteral("Sipariş Bakiyesini Silmek İstiyor musunuz ?")
                           : QStringLiteral("Sipariş Bakiyesini Değiştirmek İstiyor musunuz ?"));
    if (eylem.startsWith(QLatin1String("B2"))) {
        testsupport::DialogAnswer d;
        d.button = gonderilir ? QStringLiteral("Değiştir") : QStringLiteral("Vazgeç");
        d.title = QStringLiteral("Bakiye Değiştir");
        d.inspect = [](QWidget *p) {
            auto *b = qobject_cast<Tbakiyedegistir *>(p);
            QVERIFY(b);
            QCOMPARE((QStringList{b->barkod->text(), b->adi->text(), b->finishkod->text(), b->marka->text(),
                                  b->model->text()}),
                     (QStringList{"BRK-1", "Sağ ön", "FK-9001", "KORVEL", "M-9001"}));
            QCOMPARE((QStringList{b->alinansiparis->text(), b->teslimedilen->text(), b->eskibakiye->text(),
                                  b->elimizde->text()}),
                     (QStringList{"10", "4", "6", "12"}));
            b->adet->setValue(3);
        };
        dialogs.expect(d);
        if (gonderilir)
            dialogs.expect(QStringLiteral("Tamam"), QStringLiteral("Bilgi"), QStringLiteral("Bakiye Değiştirildi !"));
    }
    if (eylem == QLatin1String("F1")) {
        testsupport::DialogAnswer d;
        d.button = QStringLiteral("Değiştir");
        d.title = QStringLiteral("Fiyat Değiştir");
        d.inspect = [](QWidget *p) {
            auto *f = qobject_cast<Tfiyatdegistir *>(p);
            QVERIFY(f);
            QCOMPARE(f->_fiyat->Value(), 25.0);
            QCOMPARE(f->_iskonto->Value(), 10.0);
            f->_fiyat->SetValue(90);
            f->_iskonto->SetValue(5);
        };
        dialogs.expect(d);
        dialogs.expect(QStringLiteral("Tamam"), QStringLiteral("Bilgi"), QStringLiteral("Fiyat Değiştirildi !"));
    }
    QAction *a = eylem.startsWith(QLatin1String("B1")) ? w.B1 : eylem.startsWith(QLatin1String("B2")) ? w.B2 : w.F1;
    a->trigger();
    KORVEL_VERIFY_DIALOGS(dialogs);
    yuklemeBekle(w);

    const QList<QJsonArray> cagrilar = k.sunucu.parametreler(yontem);
    QCOMPARE(cagrilar.size(), gonderilir ? 1 : 0);
    // Reloaded after a change only.
    QCOMPARE(k.cagriSayisi("BakiyelerVer2"), gonderilir ? 2 : 1);
    if (!gonderilir)
        return;
    const QJsonArray p = cagrilar.first();
    // A fresh copy of the session record goes first.
    QCOMPARE(p.at(0).toObject().value(QStringLiteral("fields")).toObject().value(QStringLiteral("FCARINO")).toInt(),
             77);
    QStringList gelen;
    for (int i = 1; i < p.size(); ++i)
        gelen << p.at(i).toVariant().toString();
    QCOMPARE(gelen.join(u','), beklenen);
}

void TestBakiyeSiparisler::reddedilenDegisiklik()
{
    TKonserve k;
    Tbakiyesiparisler &w = *k.pencere;
    yuklemeBekle(w);
    k.sunucu.cevap(QStringLiteral("BakiyeDegistir"), carttest::hata("Bu sipariş satırının açık bakiyesi yok."));
    testsupport::ModalDialogHelper dialogs(20000);
    dialogs.expect(QStringLiteral("Evet"));
    testsupport::DialogAnswer d;
    d.button = QStringLiteral("Değiştir");
    d.title = QStringLiteral("Bakiye Değiştir");
    dialogs.expect(d);
    dialogs.expect(QStringLiteral("Tamam"), QStringLiteral("Hata"),
                   QStringLiteral("Bu sipariş satırının açık bakiyesi yok."));
    w.B2->trigger();
    KORVEL_VERIFY_DIALOGS(dialogs);
    yuklemeBekle(w);
    QTest::qWait(100);
    // No success message, and the grid shows the server's state again.
    QCOMPARE(dialogs.seen().size(), 3);
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(k.cagriSayisi("BakiyelerVer2"), 2);
}

void TestBakiyeSiparisler::baglantiYoksaGonderilmez()
{
    TKonserve k;
    Tbakiyesiparisler &w = *k.pencere;
    yuklemeBekle(w);
    QTcpServer bos;
    QVERIFY(bos.listen(QHostAddress::LocalHost, 0));
    const int port = bos.serverPort();
    bos.close();
    k.baglanti->SetPort(QString::number(port));
    testsupport::ModalDialogHelper dialogs(20000);
    dialogs.expect(QStringLiteral("Evet"));
    testsupport::DialogAnswer hata;
    hata.button = QStringLiteral("Tamam");
    hata.title = QStringLiteral("Hata");
    hata.inspect = [](QWidget *d) { QVERIFY(!testsupport::ModalDialogHelper::dialogTexts(d).value(0).isEmpty()); };
    dialogs.expect(hata);
    w.B1->trigger();
    KORVEL_VERIFY_DIALOGS(dialogs);
    QTest::qWait(100);
    // Nothing sent, nothing reloaded: the rows stay.
    QVERIFY(w.cxGrid2->isEnabled());
    QCOMPARE(k.cagriSayisi("BakiyelerVer2"), 1);
    QCOMPARE(k.cagriSayisi("BakiyeDuzenle"), 0);
    QCOMPARE(w.bakiyesepet->RecordCount(), 2);
}

void TestBakiyeSiparisler::basarisizYukleme()
{
    TKonserve k;
    Tbakiyesiparisler &w = *k.pencere;
    yuklemeBekle(w);
    k.sunucu.cevap(QStringLiteral("BakiyelerVer2"), carttest::hata("Bakiyeler okunamadı."));

    // A failed reload keeps the rows.
    testsupport::ModalDialogHelper dialogs(20000);
    dialogs.expect(QStringLiteral("Tamam"), QStringLiteral("Hata"), QStringLiteral("Bakiyeler okunamadı."));
    w.BakiyeAlalim();
    KORVEL_VERIFY_DIALOGS(dialogs);
    yuklemeBekle(w);
    QCOMPARE(w.cxGridDBTableView1->RowCount(), 2);

    // A window shown before its first load (the desk shows it so) closes when that load fails.
    Tbakiyesiparisler ilk(*k.baglanti, k.bilgi, BakiyeGorunurlugu(TBakiyeAcan::Masa, 2));
    ilk.show();
    dialogs.expect(QStringLiteral("Tamam"), QStringLiteral("Hata"), QStringLiteral("Bakiyeler okunamadı."));
    ilk.BakiyeAlalim();
    KORVEL_VERIFY_DIALOGS(dialogs);
    QVERIFY(ilk.isHidden());
    QCOMPARE(ilk.result(), int(QDialog::Rejected));
}

void TestBakiyeSiparisler::dipOdaktakiSiparisinki()
{
    TKonserve k;
    Tbakiyesiparisler &w = *k.pencere;
    yuklemeBekle(w);
    QTRY_COMPARE(w.Dip->_sizin->toPlainText(), QStringLiteral("Birinci"));
    QCOMPARE(k.sunucu.parametreler(QStringLiteral("SiparisAytintisiDip")).last(), (QJsonArray{0, 71}));

    const TSiparisDipAyrinti ikinci = dipKaydi(QStringLiteral("İkinci"));
    k.sunucu.cevap(QStringLiteral("SiparisAytintisiDip"), carttest::sonuc(wire::recordToJson(&ikinci)));
    w.cxGridDBTableView1->SetFocusedRow(1);
    QCOMPARE(k.sunucu.parametreler(QStringLiteral("SiparisAytintisiDip")).last(), (QJsonArray{0, 72}));
    QCOMPARE(w.Dip->_sizin->toPlainText(), QStringLiteral("İkinci"));

    // No footer for the order: the previous order's is not left beside this line.
    k.sunucu.cevap(QStringLiteral("SiparisAytintisiDip"), carttest::sonuc(QJsonValue::Null));
    w.cxGridDBTableView1->SetFocusedRow(0);
    QCOMPARE(w.Dip->_sizin->toPlainText(), QString());
    QCOMPARE(w.Dip->_sipdurun->text(), QString());
}

void TestBakiyeSiparisler::fiyatDegisirVeOdakKalir()
{
    TForm1 &f = *m_form;
    Tbakiyesiparisler *w = bakiyeleriGoster(f);
    QVERIFY(w);
    w->cxGridDBTableView1->SetFocusedRow(1);
    const QString sirano = sutun(*w->cxGridDBTableView1, "SIRANO").value(1);
    testsupport::ModalDialogHelper dialogs(20000);
    testsupport::DialogAnswer d;
    d.button = QStringLiteral("Değiştir");
    d.inspect = [](QWidget *p) {
        auto *fd = qobject_cast<Tfiyatdegistir *>(p);
        QVERIFY(fd);
        fd->_fiyat->SetValue(90);
        fd->_iskonto->SetValue(5);
    };
    dialogs.expect(d);
    dialogs.expect(QStringLiteral("Tamam"), QStringLiteral("Bilgi"), QStringLiteral("Fiyat Değiştirildi !"));
    w->F1->trigger();
    KORVEL_VERIFY_DIALOGS(dialogs);
    yuklemeBekle(*w);
    // The changed line keeps the focus through the reload and shows the server's values.
    QCOMPARE(sutun(*w->cxGridDBTableView1, "SIRANO").value(w->cxGridDBTableView1->FocusedRow()), sirano);
    QCOMPARE(sutun(*w->cxGridDBTableView1, "BIRIMFIYAT").value(1), QStringLiteral("90,00"));
    QCOMPARE(sutun(*w->cxGridDBTableView1, "INDIRIMORANI1").value(1), QStringLiteral("5,00"));
}

void TestBakiyeSiparisler::modalBakiyeler_data()
{
    QTest::addColumn<bool>("stokListesinden");
    QTest::newRow("Önceki Siparişler") << false;
    QTest::newRow("stock list") << true;
}

void TestBakiyeSiparisler::modalBakiyeler()
{
    QFETCH(bool, stokListesinden);
    TForm1 &f = *m_form;
    f.sPageControl1->setCurrentWidget(stokListesinden ? static_cast<QWidget *>(f.sstoklistesi) : f.sonceki);
    QTRY_VERIFY_WITH_TIMEOUT(f.sonceki->cxGrid3->isEnabled() && AsyncHavuzu()->activeThreadCount() == 0, 20000);

    testsupport::ModalDialogHelper dialogs(20000);
    testsupport::DialogAnswer kapat;
    kapat.button = QStringLiteral("Kapat");
    kapat.title = QStringLiteral("Bakiye Siparişler");
    kapat.inspect = [&](QWidget *p) {
        auto *w = qobject_cast<Tbakiyesiparisler *>(p);
        QVERIFY(w);
        QCOMPARE(w->parentWidget(), &f);
        QVERIFY(w->Button1->isVisible());
        QCOMPARE(w->cxGridDBTableView1->RowCount(), 2);
        // "Sipariş Bakiyeleriniz" for kind 2: the quantity on hand, not the order quantities.
        const TGridView &v = *w->cxGridDBTableView1;
        QVERIFY(v.ColumnByFieldName(QStringLiteral("ELDEKI"))->Visible());
        QVERIFY(!v.ColumnByFieldName(QStringLiteral("ALINANSIPARIS"))->Visible());
        QVERIFY(w->F1->isVisible());
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(f.sonceki->cxGrid3->isEnabled());
    };
    dialogs.expect(kapat);
    if (stokListesinden) {
        f.sstoklistesi->B1->trigger();
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        QVERIFY(f.gifstokara->isHidden());
    } else {
        f.sonceki->SipariBakiyeleriniz1->trigger();
        QVERIFY(!f.sonceki->cxGrid3->isEnabled());
    }
    KORVEL_VERIFY_DIALOGS(dialogs);
    // Freed once closed.
    QTRY_VERIFY_WITH_TIMEOUT(!f.findChild<Tbakiyesiparisler *>(QString(), Qt::FindDirectChildrenOnly), 5000);
}

void TestBakiyeSiparisler::fiyatOnizleme_data()
{
    QTest::addColumn<QString>("fiyat");
    QTest::addColumn<QString>("iskonto");
    QTest::addColumn<QString>("net");
    QTest::addColumn<QString>("kdvDahil");
    QTest::newRow("15 % off") << "100"
                              << "15"
                              << "85,00"
                              << "102,00";
    QTest::newRow("no discount") << "100"
                                 << "0"
                                 << "100,00"
                                 << "120,00";
    QTest::newRow("two integer digits") << "5"
                                        << "0"
                                        << "05,00"
                                        << "06,00";
    QTest::newRow("empty price") << ""
                                 << ""
                                 << "00,00"
                                 << "00,00";
    QTest::newRow("unreadable price") << "abc"
                                      << "10"
                                      << "00,00"
                                      << "00,00";
    QTest::newRow("rate above 100 is 100") << "100"
                                           << "150"
                                           << "00,00"
                                           << "00,00";
    QTest::newRow("with the format's text") << "1.000,50 TL"
                                            << "0"
                                            << "1.000,50"
                                            << "1.200,60";
}

void TestBakiyeSiparisler::fiyatOnizleme()
{
    QFETCH(QString, fiyat);
    QFETCH(QString, iskonto);
    QFETCH(QString, net);
    QFETCH(QString, kdvDahil);
    Tfiyatdegistir d;
    d._fiyat->SetValue(40);
    d._iskonto->SetValue(10);
    QCOMPARE(d._fiyat->text(), QStringLiteral("40,00 TL"));
    // Worked out on typing only, not when the dialog opens.
    QCOMPARE(d.LBLNET->text(), QString());
    for (auto [kutu, metin] : {std::pair{d._fiyat, fiyat}, std::pair{d._iskonto, iskonto}}) {
        kutu->selectAll();
        QTest::keyClick(kutu, Qt::Key_Backspace);
        QTest::keyClicks(kutu, metin);
    }
    QCOMPARE(d.LBLNET->text(), net);
    QCOMPARE(d.LABELKDV->text(), kdvDahil);
    // Leaving a box shows what it holds, within its limits.
    QVERIFY(d._iskonto->Value() >= 0 && d._iskonto->Value() <= 100);
}

void TestBakiyeSiparisler::bakiyeDialogu_data()
{
    QTest::addColumn<int>("tip");
    for (int tip = 0; tip <= 4; ++tip)
        QTest::addRow("kind %d", tip) << tip;
}

void TestBakiyeSiparisler::bakiyeDialogu()
{
    QFETCH(int, tip);
    Tbakiyedegistir d;
    d.MusteriTipineGoreAyarla(tip);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QCOMPARE(d.elimizde->isVisible(), tip == 1 || tip == 2);
    QCOMPARE(d.focusWidget(), d.adet);
    QCOMPARE(d.adet->value(), 1);
    d.adet->setValue(0);
    QCOMPARE(d.adet->value(), 1);
    d.adet->setValue(5000);
    QCOMPARE(d.adet->value(), 1000);
    d.adet->selectAll();
    QTest::keyClicks(d.adet, QStringLiteral("3"));
    QTest::keyClick(d.adet, Qt::Key_Return);
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QVERIFY(!d.isVisible());
    QCOMPARE(d.adet->value(), 3);
}

KORVEL_TEST_MAIN(TestBakiyeSiparisler)
#include "tst_bakiyesiparisler.moc"
