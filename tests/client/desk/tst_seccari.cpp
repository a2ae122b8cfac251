// The customer desk on its own against a canned server, so every request it sends is seen:
// the search text, the status codes, the counts, the account card, the choice, failures,
// and the reports with their dates, numbers and files.
#include "baglantiu.h"
#include "beklesinu.h"
#include "belgeklasoru.h"
#include "cartcanned.h"
#include "clientdataset.h"
#include "codec.h"
#include "dialogs.h"
#include "gridview.h"
#include "modaldialog.h"
#include "seccariu.h"
#include "sqlconnection.h"
#include "table.h"
#include "tarihsecu.h"
#include "testmain.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>

namespace {

using T = wire::ColumnType;

// The columns of the server's account lists, in its order.
const std::pair<const char *, T> Kolonlar[] = {
    {"CARINO", T::Int32},
    {"CARIKOD", T::String},
    {"CARIADI", T::String},
    {"SATICISI", T::String},
    {"TLBAKIYE", T::Double},
    {"DURUM", T::String},
    {"OZELKOD", T::String},
    {"KOD1", T::String},
    {"KOD2", T::String},
    {"KOD3", T::String},
    {"KOD4", T::String},
    {"KOD5", T::String},
    {"TEL1", T::String},
    {"TEL2", T::String},
    {"ILCE", T::String},
    {"IL", T::String},
    {"GSM", T::String},
    {"SEPET", T::Int32},
    {"YETKILI", T::String},
    {"INDIRIM", T::Double},
    {"VADE", T::Int32},
    {"VADEKONTROLGUN", T::Int32},
    {"VADEKONTROLAY", T::Int32},
    {"VERGIDAIRESI", T::String},
    {"VERGINO", T::String},
    {"ADRES1", T::String},
    {"ADRES2", T::String},
    {"ANAGRUP", T::String},
    {"ALTGRUP", T::String},
    {"FAX1", T::String},
    {"FAX2", T::String},
    {"EMAIL", T::String},
    {"ALINDI", T::Int32},
    {"ONAYLANDI", T::Int32},
    {"GORULDU", T::Int32},
    {"HAZIRLANDI", T::Int32},
    {"PARCALIHAZIRLANDI", T::Int32},
};

// Captions the grid must show, in this order, once a list arrives: 11 of the 37 columns in
// Kolonlar. The other 26 stay hidden in the grid but are still offered for customization.
const QStringList Gorunenler{"CARIKOD",   "CARIADI", "SATICISI",   "TLBAKIYE",         "DURUM", "SEPET", "ALINDI",
                             "ONAYLANDI", "GORULDU", "HAZIRLANDI", "PARCALIHAZIRLANDI"};

// A list of accounts; each row names only the cells it fills, the others stay empty.
wire::Table hesaplar(const QList<QVariantMap> &satirlar)
{
    wire::Table t;
    // Every column is added in Kolonlar's order, whatever cells the rows fill, so the table always
    // has the server's full layout.
    for (const auto &[ad, tur] : Kolonlar)
        t.addColumn({QString::fromLatin1(ad), tur, 0, true});
    for (const QVariantMap &s : satirlar) {
        const int r = t.appendRow();
        // Each key must be a column name from Kolonlar, because indexOf finds the cell's column by
        // that name.
        for (auto it = s.begin(); it != s.end(); ++it)
            t.setValue(r, t.indexOf(it.key()), it.value());
    }
    return t;
}

// Account A fills every field the card shows, so the kart test can check each label; its balance
// of 12345.5 is expected on screen as "12.345,50".
const QVariantMap HesapA{{"CARINO", 55},
                         {"CARIKOD", "120.01.55"},
                         {"CARIADI", "ÇINAR OTO"},
                         {"SATICISI", "MEHMET"},
                         {"TLBAKIYE", 12345.5},
                         {"DURUM", "Takipte"},
                         {"ILCE", "Kadıköy"},
                         {"IL", "İstanbul"},
                         {"VERGIDAIRESI", "Göztepe"},
                         {"VERGINO", "1234567890"},
                         {"YETKILI", "Ali Veli"},
                         {"TEL1", "0216 111 22 33"},
                         {"ADRES1", "Sanayi Sitesi 3. Blok"},
                         {"VADE", 45}};
// Account B has a negative balance and leaves district, city, address and phones empty, so
// focusing it shows whether A's values are cleared from the card.
const QVariantMap HesapB{{"CARINO", 66},       {"CARIKOD", "120.02.66"}, {"CARIADI", "KAYA MOTOR"},
                         {"SATICISI", "AYŞE"}, {"TLBAKIYE", -20.0},      {"DURUM", "Aktif"}};
// An account numbered 0, which the desk must neither choose nor report on.
const QVariantMap HesapSifir{{"CARINO", 0}, {"CARIKOD", "0"}, {"CARIADI", "SIFIR"}, {"SATICISI", "X"}};

// A successful CariAra or CariSepetVer answer that carries the given rows as a table.
carttest::Answer liste(const QList<QVariantMap> &satirlar)
{
    return carttest::sonuc(wire::tableToJson(hesaplar(satirlar)));
}

carttest::Answer rapor(qint64 boy, const QByteArray &veri)
{
    // The result is a pair of the declared size and the bytes as a stream; boy may differ from
    // veri's length, which is how a short stream is simulated.
    const QJsonObject govde{{QStringLiteral("result"), QJsonArray{double(boy), wire::streamToJson(veri)}}};
    return carttest::cevapla(200, QJsonDocument(govde).toJson());
}

// Runs the action; any modal dialog it opens is closed at once and counted.
int acilanPencereler(const std::function<void()> &eylem)
{
    int sayi = 0;
    // The timer runs during eylem, so it also fires inside the nested event loop of any modal
    // dialog eylem opens, and rejects that dialog.
    QTimer kapatici;
    QObject::connect(&kapatici, &QTimer::timeout, [&sayi] {
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            ++sayi;
            d->reject();
        }
    });
    // Polls every 20 ms; each poll that finds a modal dialog counts it once and rejects it.
    kapatici.start(20);
    eylem();
    // Polling goes on for 100 ms after the action returns, so a dialog that opens a little later
    // is still caught and counted.
    QTest::qWait(100);
    return sayi;
}

void bosta()
{
    // waitForDone(0) only reports whether the async pool is idle at that moment; QTRY repeats it
    // for up to 20 s, so a test ends with no job still talking to its server.
    QTRY_VERIFY_WITH_TIMEOUT(AsyncHavuzu()->waitForDone(0), 20000);
}

// A desk on the canned server for a member of staff acting for account 1234.
struct Masa {
    // Member order matters: bag is built from sunucu, and bilgi must exist before the desk is
    // handed a pointer to it.
    carttest::Sunucu sunucu;
    std::unique_ptr<platform::TSQLConnection> bag = sunucu.baglanti();
    // The session record. The constructor sets account 1234, sira 77 and name AHMET, values the
    // choice and report tests expect to find again.
    TSonucBilgisi bilgi;
    std::unique_ptr<Tseccari> masa = std::make_unique<Tseccari>();

    // tip is the customer type; it stays 1 unless a report test asks for 2.
    explicit Masa(int tip = 1)
    {
        bilgi.SetCARINO(1234);
        bilgi.Setcarikod(QStringLiteral("120.99.1234"));
        bilgi.SetCariAdi(QStringLiteral("ESKİ CARİ"));
        bilgi.SetSirano(77);
        bilgi.SetMusteriTipi(tip);
        bilgi.SetADI(QStringLiteral("AHMET"));
        // The desk works through the session's connection and record by raw pointer; Masa keeps
        // ownership of both.
        masa->bag = bag.get();
        masa->bilgim = &bilgi;
        // The desk is shown before any test touches it, so visibility checks and focus tests start
        // from a live window.
        masa->show();
    }
    ~Masa()
    {
        // The desk is destroyed first, then the pool is drained, so no background request outlives
        // bag or the canned server.
        masa.reset();
        AsyncHavuzu()->waitForDone(20000);
    }
    // Lists these accounts through "Tüm Carileri Listeler" and waits for them.
    void listele(const QList<QVariantMap> &satirlar)
    {
        // The answer is registered before the click, because the click sends the request at once.
        sunucu.cevap(QStringLiteral("CariAra"), liste(satirlar));
        masa->sBitBtn2->click();
        // Yukleniyor is true while the list loads; waiting on it keeps later checks from reading
        // the old grid.
        QTRY_VERIFY_WITH_TIMEOUT(!masa->Yukleniyor(), 20000);
    }
    // Focuses the row with this account number. If several rows match, the last one wins; if none
    // does, the focus stays where it was.
    void odakla(int carino)
    {
        TGridView &v = *masa->cxGrid1DBTableView1;
        for (int r = 0; r < v.RowCount(); ++r)
            if (v.Value(r, QStringLiteral("CARINO")).toInt() == carino)
                v.SetFocusedRow(r);
    }
    // The account codes of the grid's rows, top to bottom, for comparing whole lists.
    QStringList listelenen() const
    {
        QStringList r;
        const TGridView &v = *masa->cxGrid1DBTableView1;
        for (int i = 0; i < v.RowCount(); ++i)
            r << v.Value(i, QStringLiteral("CARIKOD")).toString();
        return r;
    }
};

} // namespace

class TestSeccari : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    // Each data row starts with an empty list of opened documents, so acilan shows only what that
    // row opened.
    void init() { m_belge.acilan.clear(); }
    // Every test ends with the async pool idle, so no job leaks into the next test's server.
    void cleanup() { bosta(); }

    void gorunum();
    void aramaMetni_data();
    void aramaMetni();
    void durumListesi_data();
    void durumListesi();
    void listeAlinamadi_data();
    void listeAlinamadi();
    void sayilar_data();
    void sayilar();
    void sayilarAlinamadi();
    void kart();
    void secim_data();
    void secim();
    void raporlar_data();
    void raporlar();
    void raporGelmedi_data();
    void raporGelmedi();
    void tarihSecilmedi_data();
    void tarihSecilmedi();

private:
    testsupport::BelgeKlasoru m_belge;
};

void TestSeccari::initTestCase()
{
    // The platform's beep is replaced by a hook that does nothing, so error paths stay silent
    // during the run.
    platform::SetBeepHook([](unsigned) {});
    // The document folder must be ready before any report test saves a file into it.
    QVERIFY(m_belge.hazir());
}

void TestSeccari::gorunum()
{
    Masa m;
    Tseccari &d = *m.masa;
    QCOMPARE(d.windowTitle(), QStringLiteral("Cari Seçimi"));
    const QRect alan = d.screen()->availableGeometry();
    // The desk fills its screen's available area less a 50-pixel margin on every side, so width
    // and height each lose 100.
    QCOMPARE(d.geometry(), QRect(alan.left() + 50, alan.top() + 50, alan.width() - 100, alan.height() - 100));
    QCOMPARE(d.sepettus->toolTip(), QStringLiteral("Sipariş sepetinde \nstok olan carileri listeler."));
    QCOMPARE(d.alinditus->toolTip(), QStringLiteral("Yeni Alınan \nSiparişleri Listeler"));
    QVERIFY(d.sBitBtn2->text().isEmpty());
    // The account card stays hidden until a list brings at least one row.
    QVERIFY(!d.GroupBox1->isVisible());

    // The reader's columns: the desk's own ones shown in order, every other one offered.
    m.listele({HesapA, HesapB});
    const TGridView &v = *d.cxGrid1DBTableView1;
    QStringList gorunen;
    for (const TGridColumn *c : v.VisibleColumns())
        gorunen << c->Caption();
    QCOMPARE(gorunen, Gorunenler);
    // All 37 columns exist in the grid, though only 11 are shown.
    QCOMPARE(v.ColumnCount(), int(std::size(Kolonlar)));
    for (int i = 0; i < v.ColumnCount(); ++i)
        QVERIFY2(v.Columns(i)->VisibleForCustomization(), qPrintable(v.Columns(i)->FieldName()));
    // A fresh list focuses its first row.
    QCOMPARE(v.FocusedRow(), 0);
    // Balances use dot grouping and a comma with two decimals: 12345.5 becomes "12.345,50".
    QCOMPARE(v.DisplayText(0, v.ColumnByFieldName(QStringLiteral("TLBAKIYE"))), QStringLiteral("12.345,50"));

    // A column the user hid stays hidden over the next list.
    v.ColumnByFieldName(QStringLiteral("SATICISI"))->SetVisible(false);
    m.listele({HesapB});
    QVERIFY(!v.ColumnByFieldName(QStringLiteral("SATICISI"))->Visible());
}

void TestSeccari::aramaMetni_data()
{
    QTest::addColumn<QString>("yazilan");
    QTest::addColumn<bool>("tumu"); // "Tüm Carileri Listeler" instead of Enter
    QTest::addColumn<QString>("giden");
    QTest::newRow("blanks around are trimmed") << QStringLiteral("  ÇINAR  ") << false << QStringLiteral("ÇINAR");
    QTest::newRow("dotless i sent as i") << QStringLiteral("kırık ıŞIK") << false << QStringLiteral("kirik iŞIK");
    // A box of blanks trims to an empty text, the same text "Tüm Carileri Listeler" sends after
    // clearing the box.
    QTest::newRow("blanks only") << QStringLiteral("   ") << false << QString();
    QTest::newRow("Tüm Carileri Listeler empties the box") << QStringLiteral("KAYA") << true << QString();
}

void TestSeccari::aramaMetni()
{
    QFETCH(QString, yazilan);
    QFETCH(bool, tumu);
    QFETCH(QString, giden);
    Masa m;
    Tseccari &d = *m.masa;
    m.sunucu.cevap(QStringLiteral("CariAra"), liste({HesapA, HesapB}));
    d.NEdit1->setText(yazilan);
    if (tumu)
        d.sBitBtn2->click();
    else
        QTest::keyClick(d.NEdit1, Qt::Key_Return);
    // One list at a time: the box, the buttons and the grid wait for it.
    QVERIFY(d.Yukleniyor());
    // Checked right after the key press, before the event loop has delivered the answer; the
    // search box, a status button and the grid are all disabled while loading.
    QVERIFY(!d.NEdit1->isEnabled() && !d.sevktus->isEnabled() && !d.cxGrid1->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!d.Yukleniyor(), 20000);
    QVERIFY(d.NEdit1->isEnabled() && d.sevktus->isEnabled() && d.cxGrid1->isEnabled());

    const QList<QJsonArray> cagrilar = m.sunucu.parametreler(QStringLiteral("CariAra"));
    QCOMPARE(cagrilar.size(), 1);
    // Parameter 1 of CariAra is the search text after trimming and letter mapping.
    QCOMPARE(cagrilar[0].at(1).toString(), giden);
    // The record sent is a copy of the session's.
    QCOMPARE(cagrilar[0].at(0).toObject().value("fields").toObject().value("FCARINO").toInt(), 1234);
    QCOMPARE(m.listelenen(), (QStringList{"120.01.55", "120.02.66"}));
    // After the list the search box takes focus again with all its text selected, ready for the
    // next search.
    QCOMPARE(d.focusWidget(), d.NEdit1);
    QCOMPARE(d.NEdit1->selectedText(), d.NEdit1->text());
    QVERIFY(d.result() == 0 && d.isVisible()); // Enter never presses "Seç"
    // The connection is closed again once the list is in.
    QVERIFY(!m.bag->Connected());
}

void TestSeccari::durumListesi_data()
{
    QTest::addColumn<QString>("dugme");
    QTest::addColumn<int>("kod");
    // The seven status buttons send codes 1 to 7, in this order, as parameter 1 of CariSepetVer.
    QTest::newRow("sepettus") << QStringLiteral("sepettus") << 1;
    QTest::newRow("alinditus") << QStringLiteral("alinditus") << 2;
    QTest::newRow("onaylanditus") << QStringLiteral("onaylanditus") << 3;
    QTest::newRow("goruldutus") << QStringLiteral("goruldutus") << 4;
    QTest::newRow("parcalihazirlandi") << QStringLiteral("parcalihazirlandi") << 5;
    QTest::newRow("hazirlanditus") << QStringLiteral("hazirlanditus") << 6;
    QTest::newRow("sevktus") << QStringLiteral("sevktus") << 7;
}

void TestSeccari::durumListesi()
{
    QFETCH(QString, dugme);
    QFETCH(int, kod);
    Masa m;
    m.sunucu.cevap(QStringLiteral("CariSepetVer"), liste({HesapB}));
    m.masa->findChild<QPushButton *>(dugme)->click();
    QTRY_VERIFY_WITH_TIMEOUT(!m.masa->Yukleniyor(), 20000);
    const QList<QJsonArray> cagrilar = m.sunucu.parametreler(QStringLiteral("CariSepetVer"));
    QCOMPARE(cagrilar.size(), 1);
    QCOMPARE(cagrilar[0].at(1).toInt(), kod);
    QCOMPARE(m.listelenen(), QStringList{"120.02.66"});
    // Status lists go through CariSepetVer alone; a status button never calls CariAra.
    QVERIFY(m.sunucu.parametreler(QStringLiteral("CariAra")).isEmpty());
}

void TestSeccari::listeAlinamadi_data()
{
    QTest::addColumn<bool>("sunucuVar");
    QTest::addColumn<QString>("mesaj");
    QTest::newRow("the call fails") << true << QStringLiteral("Arama metni çok uzun.");
    // One plain attempt: the connection's own text once, no retries.
    QTest::newRow("no server") << false << QString();
}

void TestSeccari::listeAlinamadi()
{
    QFETCH(bool, sunucuVar);
    QFETCH(QString, mesaj);
    Masa m;
    // A first list loads through the working connection, so the failure below has something to
    // keep.
    m.listele({HesapA, HesapB});
    QCOMPARE(m.listelenen().size(), 2);
    std::unique_ptr<platform::TSQLConnection> kapali;
    if (sunucuVar) {
        m.sunucu.cevap(QStringLiteral("CariAra"), carttest::hata(mesaj.toUtf8().constData()));
    } else {
        // Port 0 takes a free local port; closing the listener leaves nothing there, so connecting
        // to it fails.
        QTcpServer yer;
        QVERIFY(yer.listen(QHostAddress::LocalHost, 0));
        kapali = nettest::loopbackConnection(yer.serverPort());
        yer.close();
        // Only the desk is switched to the dead connection; Masa's own connection stays for
        // teardown.
        m.masa->bag = kapali.get();
    }
    testsupport::ModalDialogHelper dialogs(20000);
    testsupport::DialogAnswer kutu;
    kutu.button = QStringLiteral("Tamam");
    kutu.title = QStringLiteral("Hata");
    kutu.text = mesaj;
    kutu.inspect = [&mesaj](QWidget *w) {
        // Without a server the connection's own text is shown, whatever it says.
        if (mesaj.isEmpty())
            QVERIFY(!testsupport::ModalDialogHelper::dialogTexts(w).join(QString()).isEmpty());
    };
    // The error box must have the title "Hata", the button "Tamam" and, when the server answers,
    // exactly its error text.
    dialogs.expect(kutu);
    m.masa->NEdit1->setText(QStringLiteral("X"));
    QTest::keyClick(m.masa->NEdit1, Qt::Key_Return);
    KORVEL_VERIFY_DIALOGS(dialogs);
    QTRY_VERIFY_WITH_TIMEOUT(!m.masa->Yukleniyor(), 20000);
    bosta();
    // Exactly one message: the failure is neither retried nor reported twice.
    QCOMPARE(dialogs.seen().size(), 1);
    // The previous list stays, and the desk works on.
    QCOMPARE(m.listelenen(), (QStringList{"120.01.55", "120.02.66"}));
    QVERIFY(m.masa->cxGrid1->isEnabled() && m.masa->NEdit1->isEnabled() && m.masa->sBitBtn2->isEnabled());
    // The card of the row focused before the failure stays shown.
    QVERIFY(m.masa->GroupBox1->isVisible());
}

void TestSeccari::sayilar_data()
{
    QTest::addColumn<int>("sepet");
    QTest::addColumn<QString>("sepetYazisi");
    // Zero carts leave the cart button blank, while every other count shows even its 0.
    QTest::newRow("no cart anywhere") << 0 << QString();
    QTest::newRow("one") << 1 << QStringLiteral("1");
    QTest::newRow("many") << 1234 << QStringLiteral("1234");
}

void TestSeccari::sayilar()
{
    QFETCH(int, sepet);
    QFETCH(QString, sepetYazisi);
    Masa m;
    m.sunucu.cevap(QStringLiteral("SepetSayisi"), carttest::sonuc(sepet));
    TTusSonuclari t;
    t.SetAlindi(3);
    t.SetOnaylandi(0); // a state without orders still shows its 0
    t.SetGoruldu(5);
    t.SetParcaliHazirlandi(7);
    t.SetHazirlandi(11);
    t.SetSevkEdildi(1000);
    m.sunucu.cevap(QStringLiteral("TusSonuclariVer"), carttest::sonuc(wire::recordToJson(&t)));
    // A stale "99" that the zero case must clear.
    m.masa->sepettus->setText(QStringLiteral("99"));
    m.masa->SepetSayisiYaz();
    // The cart count and the six status counts come from two separate calls, SepetSayisi and
    // TusSonuclariVer.
    m.masa->TusSonuclari();
    QCOMPARE(m.masa->sepettus->text(), sepetYazisi);
    QStringList yazilar;
    for (QPushButton *b : {m.masa->alinditus, m.masa->onaylanditus, m.masa->goruldutus, m.masa->parcalihazirlandi,
                           m.masa->hazirlanditus, m.masa->sevktus})
        yazilar << b->text();
    QCOMPARE(yazilar, (QStringList{"3", "0", "5", "7", "11", "1000"}));
    // Each count over the session's connection itself, closed again.
    QVERIFY(!m.bag->Connected());
    // One SepetSayisi request per call to SepetSayisiYaz.
    QCOMPARE(m.sunucu.parametreler(QStringLiteral("SepetSayisi")).size(), 1);
}

void TestSeccari::sayilarAlinamadi()
{
    Masa m;
    // Earlier counts that a failed read must leave in place.
    m.masa->sepettus->setText(QStringLiteral("4"));
    m.masa->alinditus->setText(QStringLiteral("8"));
    m.sunucu.cevap(QStringLiteral("SepetSayisi"), carttest::hata("Sayı okunamadı."));
    m.sunucu.cevap(QStringLiteral("TusSonuclariVer"), carttest::hata("Durumlar okunamadı."));
    testsupport::ModalDialogHelper dialogs(20000);
    // Each failed read shows its own message, in the order the two calls are made.
    dialogs.expect(QStringLiteral("Tamam"), QStringLiteral("Hata"), QStringLiteral("Sayı okunamadı."));
    dialogs.expect(QStringLiteral("Tamam"), QStringLiteral("Hata"), QStringLiteral("Durumlar okunamadı."));
    m.masa->SepetSayisiYaz();
    m.masa->TusSonuclari();
    KORVEL_VERIFY_DIALOGS(dialogs);
    QCOMPARE(m.masa->sepettus->text(), QStringLiteral("4"));
    QCOMPARE(m.masa->alinditus->text(), QStringLiteral("8"));
    QVERIFY(m.masa->isVisible());
}

void TestSeccari::kart()
{
    Masa m;
    Tseccari &d = *m.masa;
    m.listele({HesapA, HesapB});
    QVERIFY(d.GroupBox1->isVisible());
    QCOMPARE(d.carikod->text(), QStringLiteral("120.01.55"));
    QCOMPARE(d.cariadi->text(), QStringLiteral("ÇINAR OTO"));
    QCOMPARE(d.yetkili->text(), QStringLiteral("Ali Veli"));
    // The card joins district and city with a slash, and tax office and tax number the same way.
    QCOMPARE(d.ilce->text(), QStringLiteral("Kadıköy/İstanbul"));
    QCOMPARE(d.vergi->text(), QStringLiteral("Göztepe/1234567890"));
    // The balance is followed by the account's status text.
    QCOMPARE(d.bakiye->text(), QStringLiteral("12.345,50 Takipte"));
    QCOMPARE(d.vade->text(), QStringLiteral("45"));
    QCOMPARE(d.telefon1->text(), QStringLiteral("0216 111 22 33"));
    QCOMPARE(d.telefon2->text(), QString()); // an empty cell
    QCOMPARE(d.ozelkod->text(), QString());

    m.odakla(66);
    QCOMPARE(d.cariadi->text(), QStringLiteral("KAYA MOTOR"));
    QCOMPARE(d.bakiye->text(), QStringLiteral("-20,00 Aktif"));
    // With both cells empty only the slash is left.
    QCOMPARE(d.ilce->text(), QStringLiteral("/"));
    QCOMPARE(d.adres1->text(), QString()); // nothing of A left behind

    // An empty list hides the card again.
    m.listele({});
    QVERIFY(!d.GroupBox1->isVisible());
}

void TestSeccari::secim_data()
{
    QTest::addColumn<QList<QVariantMap>>("satirlar");
    QTest::addColumn<int>("odak");
    QTest::addColumn<bool>("cift"); // a double-click instead of "Seç"
    QTest::addColumn<bool>("secilir");
    QTest::newRow("Seç on B") << QList<QVariantMap>{HesapA, HesapB} << 66 << false << true;
    QTest::newRow("double-click on B") << QList<QVariantMap>{HesapA, HesapB} << 66 << true << true;
    QTest::newRow("Seç on an empty grid") << QList<QVariantMap>{} << -1 << false << false;
    QTest::newRow("double-click on an empty grid") << QList<QVariantMap>{} << -1 << true << false;
    // A row numbered 0 counts as no account, even when a real account is beside it.
    QTest::newRow("Seç on account 0") << QList<QVariantMap>{HesapA, HesapSifir} << 0 << false << false;
    QTest::newRow("double-click on account 0") << QList<QVariantMap>{HesapSifir} << 0 << true << false;
}

void TestSeccari::secim()
{
    QFETCH(QList<QVariantMap>, satirlar);
    QFETCH(int, odak);
    QFETCH(bool, cift);
    QFETCH(bool, secilir);
    Masa m;
    m.listele(satirlar);
    if (odak >= 0)
        m.odakla(odak);
    if (cift)
        Q_EMIT m.masa->cxGrid1DBTableView1->DblClick();
    else
        m.masa->Button1->click();
    if (secilir) {
        // Choosing accepts the desk, closes it and copies the focused row's number, code and name
        // into the session record.
        QCOMPARE(m.masa->result(), int(QDialog::Accepted));
        QVERIFY(!m.masa->isVisible());
        QCOMPARE(m.bilgi.CARINO(), 66);
        QCOMPARE(m.bilgi.carikod(), QStringLiteral("120.02.66"));
        QCOMPARE(m.bilgi.CariAdi(), QStringLiteral("KAYA MOTOR"));
    } else {
        QVERIFY(m.masa->isVisible());
        if (odak == 0) {
            // No report of account 0: no dates are even asked.
            QCOMPARE(acilanPencereler([&] { m.masa->C1->trigger(); }), 0);
            QCOMPARE(acilanPencereler([&] { m.masa->CariAlSatTablosuSatcl1->trigger(); }), 0);
        }
        // A refused choice leaves the session's account 1234 untouched.
        QCOMPARE(m.bilgi.CARINO(), 1234);
        QCOMPARE(m.bilgi.carikod(), QStringLiteral("120.99.1234"));
        QCOMPARE(m.bilgi.CariAdi(), QStringLiteral("ESKİ CARİ"));
    }
    // The rest of the record is the session's own.
    QCOMPARE(m.bilgi.Sirano(), 77);
}

void TestSeccari::raporlar_data()
{
    QTest::addColumn<QString>("giris");
    QTest::addColumn<int>("tip");
    QTest::addColumn<int>("odak");
    QTest::addColumn<bool>("ikiTarih");
    QTest::addColumn<QJsonArray>("beklenen"); // raporno, bolum, idno, carino, saticiadi
    QTest::addColumn<QString>("dosya");
    // Type 1 on account B: report and section 6, idno 77 from the session's sira, account 66 and
    // B's salesman.
    QTest::newRow("Cari Özeti Göster of B") << QStringLiteral("C1") << 1 << 66 << false
                                            << QJsonArray{6, 6, 77, 66, "AYŞE"} << QStringLiteral("rapor72.pdf");
    // The table is of the account chosen now (1234), not of the focused row.
    QTest::newRow("Cari Alış Satış Tablosu with B focused")
        << QStringLiteral("CariAlSatTablosuSatcl1") << 2 << 66 << true << QJsonArray{7, 7, 77, 1234, "AYŞE"}
        << QStringLiteral("rapor1241.pdf");
    // The bulk report names no account (0) and with type 1 sends the session's name AHMET.
    QTest::newRow("Cari Toplu Alacak Vadeleri, kind 1")
        << QStringLiteral("CariTopluAlacakVadeleri1") << 1 << 66 << false << QJsonArray{6, 6, 77, 0, "AHMET"}
        << QStringLiteral("rapor6.pdf");
    // With type 2 and an empty grid the salesman goes as ".".
    QTest::newRow("Cari Toplu Alacak Vadeleri, kind 2 and no row")
        << QStringLiteral("CariTopluAlacakVadeleri1") << 2 << -1 << false << QJsonArray{6, 6, 77, 0, "."}
        << QStringLiteral("rapor6.pdf");
}

void TestSeccari::raporlar()
{
    QFETCH(QString, giris);
    QFETCH(int, tip);
    QFETCH(int, odak);
    QFETCH(bool, ikiTarih);
    QFETCH(QJsonArray, beklenen);
    QFETCH(QString, dosya);
    Masa m(tip);
    // A row index below 0 means the grid is left empty.
    m.listele(odak < 0 ? QList<QVariantMap>{} : QList<QVariantMap>{HesapA, HesapB});
    if (odak >= 0)
        m.odakla(odak);
    // Nine bytes repeated 300 times give a 2700-byte report.
    const QByteArray pdf = QByteArray("%PDF-1.4 ").repeated(300); // several blocks and a short one
    m.sunucu.cevap(QStringLiteral("RaporGetir"), rapor(pdf.size(), pdf));
    const QString yol = m_belge.yol(dosya);
    // The file is removed first, so reading it afterwards proves this run wrote it.
    QFile::remove(yol);

    const QDate ilk(2031, 3, 1), son(2031, 3, 31);
    testsupport::DialogAnswer tarih;
    tarih.button = QStringLiteral("Seç");
    tarih.title = QStringLiteral("Tarih Seç");
    // The date dialog shows its second date and label only for the two-date report.
    tarih.inspect = [&](QWidget *w) {
        auto *t = qobject_cast<Ttarihsec *>(w);
        QVERIFY(t);
        QCOMPARE(t->DateTimePicker2->isVisible(), ikiTarih);
        QCOMPARE(t->Label2->isVisible(), ikiTarih);
        t->DateTimePicker1->setDate(ilk);
        t->DateTimePicker2->setDate(son);
    };
    testsupport::ModalDialogHelper dialogs(20000);
    dialogs.expect(tarih);
    m.masa->findChild<QAction *>(giris)->trigger();
    KORVEL_VERIFY_DIALOGS(dialogs);
    // RaporHazirlaniyor stays true until the report has been handled.
    QTRY_VERIFY_WITH_TIMEOUT(!m.masa->RaporHazirlaniyor(), 20000);

    const QList<QJsonArray> cagrilar = m.sunucu.parametreler(QStringLiteral("RaporGetir"));
    QCOMPARE(cagrilar.size(), 1);
    QJsonArray gelen = cagrilar[0];
    // Seven parameters: the five in beklenen, then the two dates.
    QCOMPARE(gelen.size(), 7);
    // Dates travel as days since 30 December 1899: 1 March 2031 is 47908 and 31 March 2031 is
    // 47938.
    const double gun1 = double(QDate(1899, 12, 30).daysTo(ilk));
    // A one-date report sends its single date twice.
    const double gun2 = double(QDate(1899, 12, 30).daysTo(ikiTarih ? son : ilk));
    QCOMPARE(gelen.at(5).toDouble(), gun1);
    QCOMPARE(gelen.at(6).toDouble(), gun2);
    gelen.removeLast();
    gelen.removeLast();
    QCOMPARE(gelen, beklenen);

    QFile f(yol);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), pdf);
    // The saved file is opened exactly once, by its local path.
    QCOMPARE(m_belge.acilan, QList<QUrl>{QUrl::fromLocalFile(yol)});
    // The report actions are enabled again once the report is done.
    QVERIFY(m.masa->C1->isEnabled() && m.masa->CariTopluAlacakVadeleri1->isEnabled());
    // Reporting never changes the chosen account.
    QCOMPARE(m.bilgi.CARINO(), 1234);
}

void TestSeccari::raporGelmedi_data()
{
    QTest::addColumn<int>("durum");
    QTest::addColumn<qint64>("boy");
    QTest::addColumn<int>("gelen");
    QTest::newRow("size 0") << 200 << qint64(0) << 0;
    // The answer declares 5000 bytes but carries only 4096.
    QTest::newRow("truncated stream") << 200 << qint64(5000) << 4096;
    QTest::newRow("the call fails") << 500 << qint64(0) << 0;
}

void TestSeccari::raporGelmedi()
{
    QFETCH(int, durum);
    QFETCH(qint64, boy);
    QFETCH(int, gelen);
    Masa m;
    m.sunucu.cevap(QStringLiteral("RaporGetir"),
                   durum == 200 ? rapor(boy, QByteArray(gelen, 'x')) : carttest::hata("Rapor hazırlanamadı."));
    // An older report of that name goes, so it can never be taken for this one.
    const QString yol = m_belge.yol(QStringLiteral("rapor6.pdf"));
    {
        QFile eski(yol);
        // A stale file of the same name is written first, so its removal can be checked.
        QVERIFY(eski.open(QIODevice::WriteOnly));
        eski.write("%PDF eski");
    }
    testsupport::ModalDialogHelper dialogs(20000);
    // The date dialog is accepted with "Seç", so the request does go out.
    dialogs.expect(QStringLiteral("Seç"), QStringLiteral("Tarih Seç"));
    m.masa->CariTopluAlacakVadeleri1->trigger();
    KORVEL_VERIFY_DIALOGS(dialogs);
    QTRY_VERIFY_WITH_TIMEOUT(!m.masa->RaporHazirlaniyor(), 20000);
    bosta();
    QCOMPARE(m.sunucu.parametreler(QStringLiteral("RaporGetir")).size(), 1);
    // The stale file is gone, though no new one replaced it.
    QVERIFY(!QFile::exists(yol));
    QVERIFY(m_belge.acilan.isEmpty());
    // Only the date dialog was seen: a failed report shows no error message.
    QCOMPARE(dialogs.seen().size(), 1); // no message
}

void TestSeccari::tarihSecilmedi_data()
{
    QTest::addColumn<QString>("giris");
    QTest::newRow("Cari Özeti Göster") << QStringLiteral("C1");
    QTest::newRow("Cari Alış Satış Tablosu") << QStringLiteral("CariAlSatTablosuSatcl1");
    QTest::newRow("Cari Toplu Alacak Vadeleri") << QStringLiteral("CariTopluAlacakVadeleri1");
}

void TestSeccari::tarihSecilmedi()
{
    QFETCH(QString, giris);
    Masa m;
    m.listele({HesapA});
    testsupport::ModalDialogHelper dialogs(20000);
    // An empty button string means the dialog is closed without any of its buttons.
    dialogs.expect(QString(), QStringLiteral("Tarih Seç")); // closed by its frame
    m.masa->findChild<QAction *>(giris)->trigger();
    KORVEL_VERIFY_DIALOGS(dialogs);
    bosta();
    // Without dates no RaporGetir request is sent, nothing is opened and no report stays pending.
    QVERIFY(m.sunucu.parametreler(QStringLiteral("RaporGetir")).isEmpty());
    QVERIFY(m_belge.acilan.isEmpty());
    QVERIFY(!m.masa->RaporHazirlaniyor());
}

KORVEL_TEST_MAIN(TestSeccari)
#include "tst_seccari.moc"
