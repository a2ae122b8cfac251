// "Şifre Değiştirme İsteği" on the real main window: what it shows at opening, the input
// check, what is sent, repeated sends, an unknown computer and a server error.
#include "baglantiu.h"
#include "dialogs.h"
#include "kullanicikayitu.h"
#include "mailtest.h"
#include "modaldialog.h"
#include "pencerefixture.h"
#include "sepetdb.h"
#include "sqlconnection.h"
#include "testmain.h"
#include "unit1.h"
#include "utils.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace mailtest;

namespace {

// Text of the information box after an accepted send; ModalDialogHelper matches it exactly.
const QString Gonderildi = QStringLiteral("İsteğiniz Gönderildi!");
// Object names of the card fields; entry i lines up with column kolonlar[i] in acilis, e.g.
// "sehir" with il, "telefon" with tel1 and "vd" with vergidairesi.
const char *const KartAlanlari[] = {"adres1", "adres2", "ilce", "sehir", "telefon", "fax", "vd", "vn"};

// Null when no child has that object name; every caller dereferences the result, so a wrong name
// crashes the test.
QLineEdit *alan(QWidget &w, const QString &ad)
{
    return w.findChild<QLineEdit *>(ad);
}

// Every required field filled with a valid text.
void doldur(Tkullanicikayit &w)
{
    w.firmaadi->setText(QStringLiteral("Yıldız Oto"));
    w.adres1->setText(QStringLiteral("Atatürk Cd. 5"));
    w.ilce->setText(QStringLiteral("Kadıköy"));
    w.sehir->setText(QStringLiteral("İstanbul"));
    w.telefon->setText(QStringLiteral("0216 555 11 22"));
    w.yetkili->setText(QStringLiteral("Ali Veli"));
    w.kullaniciadi->setText(QStringLiteral("KULLANICI0"));
    w.sifre->setText(QStringLiteral("YeniŞifre9"));
    w.mail->setText(QStringLiteral("ali@korveloto.example"));
}

} // namespace

// Each test opens its own window on the single main window that initTestCase opened.
class TestKullaniciKayit : public PencereTesti {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void acilis();
    void bilinmeyenBilgisayar();
    void kayitKontrol_data();
    void kayitKontrol();
    void yazildigiGibiGonderilir();
    void sunucuHatasi();
    void anaMenudenAcilir();
    // Frees the main window once all tests have run.
    void cleanupTestCase() { m_form.reset(); }

private:
    std::unique_ptr<Tkullanicikayit> ac(const platform::TSQLConnection &c)
    {
        // The main window is the parent, the connection is the caller's choice, and the account
        // comes from the main window's *sbilgi; goster makes the window non-modal so the dialog
        // helper can answer boxes above it.
        return goster(Tkullanicikayit::Ac(m_form.get(), c, *m_form->sbilgi));
    }
};

void TestKullaniciKayit::initTestCase()
{
    const QString sorun = anaPencereyiAc();
    QVERIFY2(sorun.isEmpty(), qPrintable(sorun));
}

void TestKullaniciKayit::acilis()
{
    // Uses the main window's own connection to the fixture server.
    const auto w = ac(*m_form->bagc);
    QCOMPARE(w->windowTitle(), QStringLiteral("Şifre Değiştirme İsteği"));
    QCOMPARE(w->size(), QSize(705, 514));
    QCOMPARE(w->lblid->text(), QStringLiteral("Bilgisayar ID: ") + BilgisayarIdAl());
    QCOMPARE(w->firmaadi->text(), m_form->sbilgi->CariAdi());
    QCOMPARE(w->kullaniciadi->text(), m_form->sbilgi->ADI());
    const int carino = m_form->sbilgi->CARINO();
    const char *const kolonlar[] = {"adres1", "adres2", "ilce", "il", "tel1", "fax1", "vergidairesi", "vergino"};
    // Eight rounds, the size of both KartAlanlari and kolonlar.
    for (int i = 0; i < 8; ++i) {
        const QString beklenen = carttest::sorgu(QStringLiteral("SELECT %1 FROM cariler WHERE carino = %2")
                                                     .arg(QString::fromLatin1(kolonlar[i]))
                                                     .arg(carino))
                                     .value(0)
                                     .toString();
        QCOMPARE(alan(*w, QString::fromLatin1(KartAlanlari[i]))->text(), beklenen);
    }
    // Without this check, an empty card column and an empty field would pass the loop above
    // unnoticed.
    QVERIFY(!w->adres1->text().isEmpty());
    for (QLineEdit *bos : {w->yetkili, w->sifre, w->mail, w->kargoambar})
        QVERIFY(bos->text().isEmpty());
    // The password is shown in clear, not masked.
    QCOMPARE(w->sifre->echoMode(), QLineEdit::Normal);
    for (QLineEdit *e : w->findChildren<QLineEdit *>())
        QCOMPARE(e->maxLength(), 250);
    // The window reads the card at opening and leaves its connection closed afterwards.
    QVERIFY(!w->con->Connected());
    w->Button1->click();
    // Button1 rejects the dialog and hides it.
    QCOMPARE(w->result(), int(QDialog::Rejected));
    QVERIFY(!w->isVisible());
}

void TestKullaniciKayit::bilinmeyenBilgisayar()
{
    // With this computer's row gone from bilgisayarlar, the window opened next finds no card.
    QVERIFY(
        carttest::sql({QStringLiteral("DELETE FROM bilgisayarlar WHERE bilgisayarid = '%1'").arg(BilgisayarIdAl())}));
    const auto w = ac(*m_form->bagc);
    // kullaniciSec(0) runs only after ac, so the window opened while the row was missing.
    QVERIFY(m_server.kullaniciSec(0));
    for (const char *ad : KartAlanlari)
        QVERIFY2(alan(*w, QString::fromLatin1(ad))->text().isEmpty(), ad);
    // The company name still comes from sbilgi, not from the card.
    QCOMPARE(w->firmaadi->text(), m_form->sbilgi->CariAdi());
    doldur(*w);
    const int once = mailSayisi();
    testsupport::ModalDialogHelper dialogs;
    dialogs.expect(QStringLiteral("Tamam"), QStringLiteral("Bilgi"), Gonderildi);
    w->Button2Click();
    KORVEL_VERIFY_DIALOGS(dialogs);
    // The request is still stored as one new row, even with every card field empty.
    QCOMPARE(mailSayisi(), once + 1);
}

void TestKullaniciKayit::kayitKontrol_data()
{
    QTest::addColumn<QString>("ad");
    QTest::addColumn<QString>("deger");
    QTest::addColumn<QString>("mesaj");
    const char *const gerekli[][2] = {{"firmaadi", "Firma Adı boş olamaz !"},
                                      {"adres1", "Adres boş olamaz !"},
                                      {"ilce", "İlçe Adı boş olamaz !"},
                                      {"sehir", "Şehir Adı boş olamaz !"},
                                      {"telefon", "Telefon  boş olamaz !"},
                                      {"yetkili", "Yetkili  boş olamaz !"},
                                      {"kullaniciadi", "Kullanıcı  boş olamaz !"},
                                      {"sifre", "Şifre  boş olamaz !"},
                                      {"mail", "Mail  boş olamaz !"}};
    // Each required field gets two rows, one empty and one of three blanks, so blanks alone count
    // as empty: 9 fields give 18 rows, and the three mail rows make 21.
    for (const auto &g : gerekli) {
        QTest::addRow("%s empty", g[0]) << QString::fromLatin1(g[0]) << QString() << QString::fromUtf8(g[1]);
        QTest::addRow("%s blanks", g[0]) << QString::fromLatin1(g[0]) << QStringLiteral("   ")
                                         << QString::fromUtf8(g[1]);
    }
    // The rejected addresses have no dot after the @, contain a space, or contain a non-ASCII
    // letter.
    for (const char *adres : {"ali@x", "ali veli@x.com", "şule@x.com"})
        QTest::addRow("mail %s", adres) << QStringLiteral("mail") << QString::fromUtf8(adres)
                                        << QStringLiteral("Mail adresi geçersiz !");
}

void TestKullaniciKayit::kayitKontrol()
{
    QFETCH(QString, ad);
    QFETCH(QString, deger);
    QFETCH(QString, mesaj);
    const auto w = ac(*m_form->bagc);
    doldur(*w);
    QLineEdit *e = alan(*w, ad);
    // doldur fills everything else validly, so only this one field can fail the check.
    e->setText(deger);
    const int once = mailSayisi();
    testsupport::ModalDialogHelper dialogs;
    dialogs.expect(QStringLiteral("Tamam"), QStringLiteral("Uyarı"), mesaj);
    w->Button2Click();
    KORVEL_VERIFY_DIALOGS(dialogs);
    // The check moves focus to the failing field and selects its whole text; for an empty value,
    // the selection is empty too.
    QCOMPARE(w->focusWidget(), e);
    QCOMPARE(e->selectedText(), deger);
    // A refused request adds no row.
    QCOMPARE(mailSayisi(), once);
}

void TestKullaniciKayit::yazildigiGibiGonderilir()
{
    const auto w = ac(*m_form->bagc);
    doldur(*w);
    // The optional fields are cleared, and the send must still be accepted.
    for (QLineEdit *istege : {w->adres2, w->fax, w->vd, w->vn, w->kargoambar})
        istege->clear();
    // The leading blanks are kept; sonMail below expects them stored untrimmed.
    w->firmaadi->setText(QStringLiteral("  Baş Boşluklu"));
    w->mail->setText(QStringLiteral(" ali@korveloto.example"));
    const int once = mailSayisi();
    // Each press sends the request again and confirms it.
    for (int i = 1; i <= 2; ++i) {
        testsupport::ModalDialogHelper dialogs;
        dialogs.expect(QStringLiteral("Tamam"), QStringLiteral("Bilgi"), Gonderildi);
        w->Button2->click();
        KORVEL_VERIFY_DIALOGS(dialogs);
        // Each press adds exactly one row, and the window stays open for the next press.
        QCOMPARE(mailSayisi(), once + i);
        QVERIFY(w->isVisible());
    }
    // In the newest row, tur is "sifre", idsi is this computer's identifier, and each cleared
    // optional field is stored as "".
    QCOMPARE(sonMail({"tur", "idsi", "baslik", "firmaadi", "adres2", "fax", "vd", "vn", "kargoambar", "sifre", "mail"}),
             (QStringList{"sifre", BilgisayarIdAl(), "Şifre Değiştirme İsteği", "  Baş Boşluklu", "", "", "", "", "",
                          "YeniŞifre9", " ali@korveloto.example"}));
}

void TestKullaniciKayit::sunucuHatasi()
{
    YanSunucu yan;
    // Only MailGonserCari fails on this second server, with "Sunucu hatası" as its message.
    QVERIFY2(yan.baslat({QStringLiteral("fail=MailGonserCari:Sunucu hatası")}), qPrintable(yan.hata()));
    // Only the window talks to the second server; the main window stays on the fixture server.
    const auto baglanti = yan.baglanti(*m_form->bagc);
    const auto w = ac(*baglanti);
    // The card still loads through the second server, because only the mail method is faulted.
    QVERIFY(!w->adres1->text().isEmpty());
    doldur(*w);
    const int once = mailSayisi();
    testsupport::ModalDialogHelper dialogs;
    dialogs.expect(QStringLiteral("Tamam"), QStringLiteral("Hata"), QStringLiteral("Sunucu hatası"));
    w->Button2Click();
    KORVEL_VERIFY_DIALOGS(dialogs);
    QCOMPARE(dialogs.seen().size(), 1); // no confirmation after the error
    // Both servers use one database, so the failed call must leave the row count as it was.
    QCOMPARE(mailSayisi(), once);
    QVERIFY(w->isVisible());
}

void TestKullaniciKayit::anaMenudenAcilir()
{
    testsupport::ModalDialogHelper dialogs;
    // This answer is for the request window itself, which the menu opens modally; `inspect` checks
    // its user name field and its parent before "Kapat" closes it.
    testsupport::DialogAnswer kapat;
    kapat.title = QStringLiteral("Şifre Değiştirme İsteği");
    kapat.button = QStringLiteral("Kapat");
    kapat.inspect = [this](QWidget *w) {
        QCOMPARE(alan(*w, QStringLiteral("kullaniciadi"))->text(), m_form->sbilgi->ADI());
        QCOMPARE(w->parentWidget(), m_form.get());
    };
    dialogs.expect(kapat);
    // N4 is the main menu action that opens the window.
    m_form->N4->trigger();
    KORVEL_VERIFY_DIALOGS(dialogs);
    // Once closed, no Tkullanicikayit is left under the main window.
    QVERIFY(!m_form->findChild<Tkullanicikayit *>()); // freed once closed
}

KORVEL_TEST_MAIN(TestKullaniciKayit)
#include "tst_kullanicikayit.moc"
