// "Mail Gönder" on the real main window: the input check, a send that stores the card's
// fields and the comma-text body, failures, closing during a send, and repeated sends.
#include "baglantiu.h"
#include "beklesinu.h"
#include "dialogs.h"
#include "mailformu.h"
#include "mailtest.h"
#include "modaldialog.h"
#include "pencerefixture.h"
#include "sepetdb.h"
#include "sqlconnection.h"
#include "testmain.h"
#include "unit1.h"
#include "utils.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThreadPool>

using namespace mailtest;

namespace {

// Confirmation text after a stored mail; ModalDialogHelper compares it exactly.
const QString Basarili = QStringLiteral("Mail Gönderildi !");
// The failure text contains a CR LF pair between its two lines.
const QString Basarisiz = QStringLiteral("Mail Göndermede Hata\r\nLütfen Tekrar Deneyin !");

} // namespace

class TestMailForm : public PencereTesti {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    // After each test, this polls for up to 20 s until AsyncHavuzu() has no running task, so a
    // send started in one test cannot finish during the next one.
    void cleanup() { QTRY_VERIFY_WITH_TIMEOUT(AsyncHavuzu()->waitForDone(0), 20000); }
    void pencere();
    void mailKontrol_data();
    void mailKontrol();
    void gonderim();
    void basarisizGonderim_data();
    void basarisizGonderim();
    void gonderimSirasindaKapanmaz();
    void cleanupTestCase() { m_form.reset(); }

private:
    std::unique_ptr<Tmailform> ac(const platform::TSQLConnection &c)
    {
        // Same opening path as in the account window tests: the main window is the parent, the
        // account is *sbilgi, and goster makes the window non-modal.
        return goster(Tmailform::Ac(m_form.get(), c, *m_form->sbilgi));
    }
    // Types the texts, presses "Gönder" and answers the one message with `mesaj`.
    void gonder(Tmailform &w, const QString &baslik, const QString &govde, const QString &baslikKutusu,
                const QString &mesaj)
    {
        w.baslik->setText(baslik);
        w.konu->setPlainText(govde);
        // 20 s, because the send runs off the GUI thread and its box appears only when the send
        // ends.
        testsupport::ModalDialogHelper dialogs(20000);
        dialogs.expect(QStringLiteral("Tamam"), baslikKutusu, mesaj);
        w.Button2->click();
        KORVEL_VERIFY_DIALOGS(dialogs);
        // The box can come before the send state clears, so this polls until Gonderiliyor() is
        // false.
        QTRY_VERIFY(!w.Gonderiliyor());
    }
};

void TestMailForm::initTestCase()
{
    const QString sorun = anaPencereyiAc();
    QVERIFY2(sorun.isEmpty(), qPrintable(sorun));
}

void TestMailForm::pencere()
{
    const auto w = ac(*m_form->bagc);
    QCOMPARE(w->windowTitle(), QStringLiteral("Mail Gönder"));
    QCOMPARE(w->size(), QSize(671, 451));
    // Focus starts on the subject field.
    QCOMPARE(w->focusWidget(), w->baslik);
    QCOMPARE(w->baslik->maxLength(), 250);
    QCOMPARE(w->konu->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(w->Button2->text(), QStringLiteral("Gönder"));
    QCOMPARE(w->Button1->text(), QStringLiteral("Kapat"));
    // The window has its own connection object rather than the main window's.
    QVERIFY(w->con.get() != m_form->bagc);
}

void TestMailForm::mailKontrol_data()
{
    QTest::addColumn<QString>("baslik");
    QTest::addColumn<QString>("govde");
    QTest::addColumn<QString>("mesaj");
    // baslikta tells whether the warning should move focus to the subject (true) or to the body
    // (false).
    QTest::addColumn<bool>("baslikta");
    QTest::newRow("blank subject") << "   "
                                   << "gövde"
                                   << "Lütfen Başlık Giriniz !" << true;
    // With both fields empty, the subject warning wins, so the subject is checked first.
    QTest::newRow("no subject, no body") << ""
                                         << ""
                                         << "Lütfen Başlık Giriniz !" << true;
    // A body of blank lines, spaces and tabs counts as empty.
    QTest::newRow("empty lines only") << "Konu"
                                      << "\n \n\t\n"
                                      << "Lütfen Konu Giriniz !" << false;
    // 20,001 characters is one over the limit.
    QTest::newRow("20.001 characters") << "Konu" << QString(20001, u'a') << "Mail en fazla 20.000 karakter olabilir !"
                                       << false;
    // 19.999 characters with a blank travel quoted: 20.001.
    QTest::newRow("quotes pass the limit")
        << "Konu" << QString(19998, u'a') + u' ' << "Mail en fazla 20.000 karakter olabilir !" << false;
}

void TestMailForm::mailKontrol()
{
    QFETCH(QString, baslik);
    QFETCH(QString, govde);
    QFETCH(QString, mesaj);
    QFETCH(bool, baslikta);
    // Each row gets a fresh window on the main window's connection.
    const auto w = ac(*m_form->bagc);
    const int once = mailSayisi();
    w->baslik->setText(baslik);
    w->konu->setPlainText(govde);
    testsupport::ModalDialogHelper dialogs;
    dialogs.expect(QStringLiteral("Tamam"), QStringLiteral("Uyarı"), mesaj);
    w->Button2Click();
    KORVEL_VERIFY_DIALOGS(dialogs);
    if (baslikta) {
        QCOMPARE(w->focusWidget(), w->baslik);
        QCOMPARE(w->baslik->selectedText(), baslik);
    } else {
        QCOMPARE(w->focusWidget(), w->konu);
        // Only the size of the selection is compared: the whole body must be selected.
        QCOMPARE(w->konu->textCursor().selectedText().size(), govde.size());
    }
    // A refused input starts no send.
    QVERIFY(!w->Gonderiliyor());
    QCOMPARE(mailSayisi(), once);
}

void TestMailForm::gonderim()
{
    const int carino = m_form->sbilgi->CARINO();
    // These are the card columns of the logged-in account, in the order the stored row is compared
    // below: cariadi to firmaadi, adres1, il to sehir, tel1 to telefon, and yetkili.
    const QStringList kart = [&] {
        QStringList r;
        for (const char *s : {"cariadi", "adres1", "il", "tel1", "yetkili"})
            r << carttest::sorgu(
                     QStringLiteral("SELECT %1 FROM cariler WHERE carino = %2").arg(QString::fromLatin1(s)).arg(carino))
                     .value(0)
                     .toString();
        return r;
    }();
    const auto w = ac(*m_form->bagc);
    const int once = mailSayisi();
    // Two sends from one window both work, each opening and closing con.
    for (int i = 1; i <= 2; ++i) {
        // The body has a double quote and a CR LF line end, and ends with a newline.
        gonder(*w, QStringLiteral("Sipariş hk."), QStringLiteral("iki adet\n5\" jant\r\nacil\n"),
               QStringLiteral("Bilgi"), Basarili);
        QCOMPARE(mailSayisi(), once + i);
        // The window opens its connection for the send and closes it again afterwards.
        QVERIFY(!w->con->Connected());
        QCOMPARE(w->baslik->text(), QStringLiteral("Sipariş hk."));
        // Read back, the body has \n where \r\n was typed, and both texts are kept for another
        // send.
        QCOMPARE(w->konu->toPlainText(), QStringLiteral("iki adet\n5\" jant\nacil\n"));
        QVERIFY(w->isVisible());
        // The send button is enabled again after each send.
        QVERIFY(w->Button2->isEnabled());
    }
    // The body is stored as comma text: one field per line, with a line quoted when it has a blank
    // or a quote and inner quotes doubled, and the trailing empty line dropped. So iki adet
    // becomes "iki adet", 5" jant becomes "5"" jant", and acil stays bare. sifre and kargoambar
    // are stored empty.
    QCOMPARE(sonMail({"tur", "idsi", "baslik", "firmaadi", "adres1", "sehir", "telefon", "yetkili", "sifre",
                      "kargoambar", "konu"}),
             (QStringList{"mail", BilgisayarIdAl(), "Sipariş hk.", kart[0], kart[1], kart[2], kart[3], kart[4], "", "",
                          "\"iki adet\",\"5\"\" jant\",acil"}));
}

void TestMailForm::basarisizGonderim_data()
{
    // Two ways for a send to fail, both with the same error box.
    QTest::addColumn<bool>("sunucuHatasi");
    QTest::newRow("server failure") << true;
    QTest::newRow("computer without a card") << false;
}

void TestMailForm::basarisizGonderim()
{
    QFETCH(bool, sunucuHatasi);
    YanSunucu yan;
    // The second server is started in both rows, but only the server-failure row connects to it;
    // the other row clones the main window's connection to the fixture server.
    QVERIFY2(yan.baslat({QStringLiteral("fail=MailGonserCariNormal:Sunucu hatası")}), qPrintable(yan.hata()));
    const auto baglanti = sunucuHatasi ? yan.baglanti(*m_form->bagc) : m_form->bagc->Clone();
    if (!sunucuHatasi)
        QVERIFY(carttest::sql(
            {QStringLiteral("DELETE FROM bilgisayarlar WHERE bilgisayarid = '%1'").arg(BilgisayarIdAl())}));
    const auto w = ac(*baglanti);
    const int once = mailSayisi();
    gonder(*w, QStringLiteral("Konu"), QStringLiteral("metin"), QStringLiteral("Hata"), Basarisiz);
    if (!sunucuHatasi)
        QVERIFY(m_server.kullaniciSec(0));
    QCOMPARE(mailSayisi(), once);
    // The typed texts stay in the window so the user can try again.
    QCOMPARE(w->baslik->text(), QStringLiteral("Konu"));
    QCOMPARE(w->konu->toPlainText(), QStringLiteral("metin"));
    QVERIFY(!w->con->Connected());
}

void TestMailForm::gonderimSirasindaKapanmaz()
{
    YanSunucu yan;
    // delay=500 slows each answer, so the send is still running when the close attempts below are
    // made.
    QVERIFY2(yan.baslat({QStringLiteral("delay=500")}), qPrintable(yan.hata()));
    const auto baglanti = yan.baglanti(*m_form->bagc);
    const auto w = ac(*baglanti);
    w->baslik->setText(QStringLiteral("Yavaş"));
    w->konu->setPlainText(QStringLiteral("metin"));
    testsupport::ModalDialogHelper dialogs(20000);
    dialogs.expect(QStringLiteral("Tamam"), QStringLiteral("Bilgi"), Basarili);
    w->Button2Click();
    // Button2Click returns while the send is still in progress.
    QVERIFY(w->Gonderiliyor());
    // Kapat, Escape and close() are all ignored while a send is running.
    w->Button1Click();
    QTest::keyClick(w.get(), Qt::Key_Escape);
    w->close();
    QVERIFY(w->isVisible());
    // The helper then answers the confirmation once the slow answer arrives.
    KORVEL_VERIFY_DIALOGS(dialogs);
    QTRY_VERIFY(!w->Gonderiliyor());
    QVERIFY(w->isVisible());
    // Once the send has ended, Kapat hides the window.
    w->Button1->click();
    QVERIFY(!w->isVisible());
}

KORVEL_TEST_MAIN(TestMailForm)
#include "tst_mailform.moc"
