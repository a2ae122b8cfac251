// A mail typed in the window the main window's "Mail Gönder" opens, delivered by the
// substitute server to an SMTP sink.
#include "baglantiu.h"
#include "dialogs.h"
#include "mailformu.h"
#include "modaldialog.h"
#include "pencerefixture.h"
#include "smtpsink.h"
#include "testmain.h"
#include "unit1.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>

class TestMailYolu : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void mailTeslimEdilir();
};

void TestMailYolu::mailTeslimEdilir()
{
    // A no-op beep hook keeps the dialogs from beeping during the run.
    platform::SetBeepHook([](unsigned) {});
    testsupport::SmtpSink sink;
    // The sink has to be running first, because its URL is passed to the server.
    QVERIFY2(sink.start(), qPrintable(sink.errorString()));
    anapencere::Sunucu server;
    QVERIFY2(server.baslat({}, {QStringLiteral("--smtp-url"), sink.url(), QStringLiteral("--smtp-from"),
                                QStringLiteral("b2b@korveloto.example"), QStringLiteral("--smtp-to"),
                                QStringLiteral("toptan@korveloto.example")}),
             qPrintable(server.hata()));
    QVERIFY(server.kullaniciSec(0));
    const std::unique_ptr<TForm1> form = anapencere::ac(0);
    QVERIFY(form);
    // The menu action is triggered only after the window's opening sequence has finished.
    QVERIFY(QTest::qWaitFor([&] { return form->AcilisSirasiBitti(); }, 20000));

    // Expectations are matched in order. Gönder leaves the compose window open, the info box is
    // confirmed, and then the compose window is closed with Kapat.
    testsupport::ModalDialogHelper dialogs(20000);
    testsupport::DialogAnswer yaz;
    yaz.title = QStringLiteral("Mail Gönder");
    yaz.button = QStringLiteral("Gönder");
    yaz.staysOpen = true;
    yaz.inspect = [](QWidget *w) {
        w->findChild<QLineEdit *>(QStringLiteral("baslik"))->setText(QStringLiteral("Fren balatası"));
        w->findChild<QPlainTextEdit *>(QStringLiteral("konu"))->setPlainText(QStringLiteral("iki takım\nacil lütfen"));
    };
    dialogs.expect(yaz);
    dialogs.expect(QStringLiteral("Tamam"), QStringLiteral("Bilgi"), QStringLiteral("Mail Gönderildi !"));
    dialogs.expect(QStringLiteral("Kapat"), QStringLiteral("Mail Gönder"));
    form->M1->trigger();
    KORVEL_VERIFY_DIALOGS(dialogs);

    // Delivery may finish after the dialogs close, so the test waits up to 20 s for exactly one
    // message.
    QTRY_COMPARE_WITH_TIMEOUT(sink.messages().size(), 1, 20000);
    const testsupport::SinkMessage m = sink.messages().first();
    QCOMPARE(m.recipients, QStringList{QStringLiteral("toptan@korveloto.example")});
    QCOMPARE(m.header("Subject"), QStringLiteral("Fren balatası"));
    // The body starts with the typed text followed by a newline, and it must also name the
    // company.
    QVERIFY2(m.body.startsWith(QStringLiteral("iki takım\nacil lütfen\n")), qPrintable(m.body));
    QVERIFY2(m.body.contains(QStringLiteral("Firma: ") + form->sbilgi->CariAdi()), qPrintable(m.body));
}

KORVEL_TEST_MAIN(TestMailYolu)
#include "tst_mailyolu.moc"
