// The order confirmation against a canned server: what it loads, what it pre-selects,
// how the cargo company follows the cargo kind, and the checks of "Evet".
#include "baglantiu.h"
#include "cartcanned.h"
#include "codec.h"
#include "dialogs.h"
#include "modaldialog.h"
#include "onaysipu.h"
#include "sqlconnection.h"
#include "table.h"
#include "testmain.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace carttest;
using T = wire::ColumnType;

namespace {

// A reader of (id, text) rows.
Answer secenekler(const QList<QPair<int, QString>> &satirlar)
{
    // Builds an ID/ADI table, one row per pair, and wraps its JSON as a successful answer through
    // sonuc.
    wire::Table t;
    t.addColumn({QStringLiteral("ID"), T::Int32, 0, true});
    t.addColumn({QStringLiteral("ADI"), T::String, 100, true});
    for (const auto &[id, adi] : satirlar) {
        const int r = t.appendRow();
        t.setValue(r, 0, id);
        t.setValue(r, 1, adi);
    }
    return sonuc(wire::tableToJson(t));
}

// One cargo company row. uyari is the warning text that the dialog shows once the company is
// chosen.
struct Firma {
    int sirano;
    QString adi, uyari;
};

// Same as secenekler, but with three columns SIRANO, ADI and UYARI, for the KargolarVer answer.
Answer firmalar(const QList<Firma> &satirlar)
{
    wire::Table t;
    t.addColumn({QStringLiteral("SIRANO"), T::Int32, 0, true});
    t.addColumn({QStringLiteral("ADI"), T::String, 100, true});
    t.addColumn({QStringLiteral("UYARI"), T::String, 250, true});
    for (const Firma &f : satirlar) {
        const int r = t.appendRow();
        t.setValue(r, 0, f.sirano);
        t.setValue(r, 1, f.adi);
        t.setValue(r, 2, f.uyari);
    }
    return sonuc(wire::tableToJson(t));
}

// The session shown in the dialog: Label2 is built from the ADI "AHMET" and the cari name "YILDIZ
// OTO", and CARINO 42 and Sirano 951 are set as well.
TSonucBilgisi oturum()
{
    TSonucBilgisi b;
    b.SetCARINO(42);
    b.SetSirano(951);
    b.SetADI(QStringLiteral("AHMET"));
    b.SetCariAdi(QStringLiteral("YILDIZ OTO"));
    return b;
}

// The members are initialised in declaration order, so the canned server s exists before bagc is
// taken from it. The constructor sets the default answers for delivery kinds (ids 1–3), cargo
// kinds (ids 4–5) and two companies (31 and 32). A test can override any of these with another
// cevap call before calling ac.
struct Ortam {
    Sunucu s;
    std::unique_ptr<platform::TSQLConnection> bagc = s.baglanti();
    TSonucBilgisi b = oturum();
    Ortam()
    {
        s.cevap(QStringLiteral("TeslimVer"),
                secenekler({{1, QStringLiteral("Gelip Alacak")}, {2, QStringLiteral("Gönderilecek")},
                            {3, QStringLiteral("Servisle")}}));
        s.cevap(QStringLiteral("KargoVer"),
                secenekler({{4, QStringLiteral("Anlaşmalı Kargo")}, {5, QStringLiteral("Ambar")}}));
        s.cevap(QStringLiteral("KargolarVer"),
                firmalar({{31, QStringLiteral("HIZLI KARGO"), QStringLiteral("Cumartesi dağıtım yok")},
                          {32, QStringLiteral("YURT KARGO"), QStringLiteral("Alıcı ödemeli")}}));
    }
    // Opens the dialog with the warning text, the session and the amount "192,60". The unique_ptr
    // owns the dialog, and the dialog has no parent.
    std::unique_ptr<TONAYSIP> ac()
    {
        return std::unique_ptr<TONAYSIP>(
            TONAYSIP::Ac(nullptr, bagc.get(), QStringLiteral("Vadesi geçmiş bakiye"), &b, QStringLiteral("192,60")));
    }
};

// Returns the combo box's item texts in index order, including the leading blank item.
QStringList kalemler(const QComboBox *c)
{
    QStringList r;
    for (int i = 0; i < c->count(); ++i)
        r << c->itemText(i);
    return r;
}

} // namespace

class TestOnaySip : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { platform::SetBeepHook([](unsigned) {}); }
    void acilis();
    void teslimOnSecimi_data();
    void teslimOnSecimi();
    void kargoFirmalari();
    void evet_data();
    void evet();
    void tamSecimKabul();
};

// Besides the captions, this shows that kargocombo stays empty and KargolarVer is never called
// until a cargo kind is chosen. It also shows that the connection is closed again after loading.
void TestOnaySip::acilis()
{
    Ortam o;
    auto d = o.ac();
    QCOMPARE(d->windowTitle(), QStringLiteral("Sipariş Onay"));
    QCOMPARE(d->size(), QSize(894, 526));
    QCOMPARE(d->Label2->text(), QStringLiteral("Kullanıcı: AHMET\r\nCari     : YILDIZ OTO\r\nTutar    : 192,60"));
    QCOMPARE(d->Label3->text(), QStringLiteral("Vadesi geçmiş bakiye"));
    QCOMPARE(d->Label1->text(), QStringLiteral("Yukarıda bilgileri verilen siparişi onaylıyor musunuz ?"));
    QCOMPARE(d->teslimbox->Count(), 3);
    QCOMPARE(d->teslimbox->ItemText(2), QStringLiteral("Servisle"));
    QCOMPARE(d->teslimbox->ItemId(2), 3);
    QCOMPARE(d->boxkargo->Count(), 2);
    QCOMPARE(d->boxkargo->ItemIndex(), -1); // no cargo kind chosen for the user
    QCOMPARE(d->kargocombo->count(), 0);
    QCOMPARE(o.s.parametreler(QStringLiteral("KargolarVer")).size(), 0);
    QVERIFY(!o.bagc->Connected());
}

void TestOnaySip::teslimOnSecimi_data()
{
    // adet is the number of delivery kinds the server returns, and secili is the index expected to
    // be pre-selected: the second when there are at least two, the only one when there is one, and
    // -1 when there are none.
    QTest::addColumn<int>("adet");
    QTest::addColumn<int>("secili");
    QTest::newRow("birkac tur: ikincisi") << 3 << 1;
    QTest::newRow("iki tur: ikincisi") << 2 << 1;
    QTest::newRow("tek tur: o") << 1 << 0;
    QTest::newRow("tur yok") << 0 << -1;
}

void TestOnaySip::teslimOnSecimi()
{
    QFETCH(int, adet);
    QFETCH(int, secili);
    Ortam o;
    QList<QPair<int, QString>> turler;
    // Ids start at 10, so the selection is checked by index and not by id.
    for (int i = 0; i < adet; ++i)
        turler.append({10 + i, QStringLiteral("TESLİM %1").arg(i)});
    o.s.cevap(QStringLiteral("TeslimVer"), secenekler(turler));
    auto d = o.ac();
    QCOMPARE(d->teslimbox->ItemIndex(), secili);
}

void TestOnaySip::kargoFirmalari()
{
    Ortam o;
    auto d = o.ac();

    // Two companies: the blank item stays chosen and no warning shows.
    d->boxkargo->SetItemIndex(0);
    d->boxkargoClick();
    // The parameter sent is the id of the chosen cargo kind. Index 0 is "Anlaşmalı Kargo", whose
    // id is 4.
    QCOMPARE(o.s.parametreler(QStringLiteral("KargolarVer")).last(), QJsonArray{4});
    QCOMPARE(kalemler(d->kargocombo), (QStringList{" ", "HIZLI KARGO", "YURT KARGO"}));
    // With two companies the blank item " " stays current, so nothing is chosen and uyarikargo
    // stays empty until kargocomboChange runs.
    QCOMPARE(d->kargocombo->currentIndex(), 0);
    QCOMPARE(d->uyarikargo->text(), QString());
    d->kargocombo->setCurrentIndex(2);
    d->kargocomboChange();
    QCOMPARE(d->uyarikargo->text(), QStringLiteral("Alıcı ödemeli"));

    // Another kind with exactly one company: chosen at once with its warning; the old
    // warning does not linger.
    o.s.cevap(QStringLiteral("KargolarVer"), firmalar({{40, QStringLiteral("AMBAR NAKLİYE"), QStringLiteral("Depodan teslim")}}));
    // Index 1 is "Ambar", whose id is 5. It now gets one company, which is selected at index 1
    // right away.
    d->boxkargo->SetItemIndex(1);
    d->boxkargoClick();
    QCOMPARE(o.s.parametreler(QStringLiteral("KargolarVer")).last(), QJsonArray{5});
    QCOMPARE(kalemler(d->kargocombo), (QStringList{" ", "AMBAR NAKLİYE"}));
    QCOMPARE(d->kargocombo->currentIndex(), 1);
    QCOMPARE(d->uyarikargo->text(), QStringLiteral("Depodan teslim"));

    // A kind without companies leaves only the blank item and no warning.
    o.s.cevap(QStringLiteral("KargolarVer"), firmalar({}));
    d->boxkargo->SetItemIndex(0);
    d->boxkargoClick();
    QCOMPARE(kalemler(d->kargocombo), QStringList{" "});
    QCOMPARE(d->uyarikargo->text(), QString());

    // A refused company list, or none at all, is reported and leaves the list as it was.
    o.s.cevap(QStringLiteral("KargolarVer"), hata("Kargo türü bulunamadı."));
    testsupport::ModalDialogHelper dialogs;
    dialogs.expect(QStringLiteral("Tamam"), QStringLiteral("Hata"), QStringLiteral("Kargo türü bulunamadı."));
    d->boxkargoClick();
    KORVEL_VERIFY_DIALOGS(dialogs);
    QCOMPARE(kalemler(d->kargocombo), QStringList{" "});
    // A success with a null result gives its own error text, separate from the server's refusal
    // above.
    o.s.cevap(QStringLiteral("KargolarVer"), sonuc(QJsonValue::Null));
    testsupport::ModalDialogHelper none;
    none.expect(QStringLiteral("Tamam"), QStringLiteral("Hata"),
                QStringLiteral("Sunucu kargo firmalarını göndermedi."));
    d->boxkargoClick();
    KORVEL_VERIFY_DIALOGS(none);
    QCOMPARE(kalemler(d->kargocombo), QStringList{" "});
    // Every company request opens the connection and closes it again.
    QVERIFY(!o.bagc->Connected());
}

void TestOnaySip::evet_data()
{
    // firma is the kargocombo index set after the kind is chosen, and 0 is the blank item. mesaj
    // is the warning that "Evet" must show.
    QTest::addColumn<int>("teslimAdedi");
    QTest::addColumn<int>("kargoTuru");  // -1: none chosen
    QTest::addColumn<int>("firma");      // list index
    QTest::addColumn<QString>("mesaj");
    // Without delivery kinds, the delivery check fails first, whatever cargo is chosen.
    QTest::newRow("teslim durumu yok") << 0 << 0 << 1 << QStringLiteral("Lütfen Teslim Durumu Seçiniz !");
    QTest::newRow("kargo turu yok") << 3 << -1 << 0 << QStringLiteral("Lütfen Kargo Türünü Seçiniz !");
    // A cargo kind is chosen but the company is left on the blank item at index 0.
    QTest::newRow("bos firma") << 3 << 0 << 0 << QStringLiteral("Lütfen Kargo  Seçiniz !");
}

void TestOnaySip::evet()
{
    QFETCH(int, teslimAdedi);
    QFETCH(int, kargoTuru);
    QFETCH(int, firma);
    QFETCH(QString, mesaj);
    Ortam o;
    // An empty list leaves teslimbox with no item chosen, as in the "tur yok" row above.
    if (teslimAdedi == 0)
        o.s.cevap(QStringLiteral("TeslimVer"), secenekler({}));
    auto d = o.ac();
    if (kargoTuru >= 0) {
        d->boxkargo->SetItemIndex(kargoTuru);
        d->boxkargoClick();
        d->kargocombo->setCurrentIndex(firma);
    }
    testsupport::ModalDialogHelper dialogs;
    dialogs.expect(QStringLiteral("Tamam"), QStringLiteral("Uyarı"), mesaj);
    d->Button1Click();
    KORVEL_VERIFY_DIALOGS(dialogs);
    // The dialog was never accepted, so result() still reads Rejected.
    QCOMPARE(d->result(), int(QDialog::Rejected)); // still open for another choice
    QVERIFY(d->Button1->isEnabled());
}

// After acceptance, td is the id at teslimbox index 2 (3), kt is the id of cargo kind index 0 (4),
// and KN is the SIRANO of YURT KARGO at kargocombo index 2 (32).
void TestOnaySip::tamSecimKabul()
{
    Ortam o;
    auto d = o.ac();
    d->teslimbox->SetItemIndex(2);
    d->boxkargo->SetItemIndex(0);
    d->boxkargoClick();
    d->kargocombo->setCurrentIndex(2);
    d->aciklamagir->setPlainText(QStringLiteral("Öğlene kadar"));
    d->Button1Click();
    QCOMPARE(d->result(), int(QDialog::Accepted));
    QCOMPARE(d->td, 3);
    QCOMPARE(d->kt, 4);
    QCOMPARE(d->KN, 32);
    // The dialog sends nothing itself.
    QCOMPARE(o.s.parametreler(QStringLiteral("SiparisKaydet")).size(), 0);
    // A second press while it closes changes nothing.
    QVERIFY(!d->Button1->isEnabled());
    // Choosing another company and pressing again after acceptance must leave KN unchanged.
    d->kargocombo->setCurrentIndex(1);
    d->Button1Click();
    QCOMPARE(d->KN, 32);
}

KORVEL_TEST_MAIN(TestOnaySip)
#include "tst_onaysip.moc"
