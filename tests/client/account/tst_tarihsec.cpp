// The date dialog: today in both pickers at every opening, "Seç" confirms, the window
// frame does not.
#include "modaldialog.h"
#include "tarihsecu.h"
#include "testmain.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

class TestTarihSec : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sonuc_data()
    {
        QTest::addColumn<QString>("dugme"); // empty: closed by the frame
        QTest::addColumn<int>("beklenen");
        QTest::newRow("Seç") << QStringLiteral("Seç") << int(QDialog::Accepted);
        QTest::newRow("frame") << QString() << int(QDialog::Rejected);
    }

    void sonuc()
    {
        QFETCH(QString, dugme);
        QFETCH(int, beklenen);
        QWidget sahip;
        sahip.resize(800, 600);
        sahip.show();
        // Twice in a row: nothing is remembered from the first use.
        for (int tur = 0; tur < 2; ++tur) {
            Ttarihsec d(&sahip);
            QVERIFY(d.windowFlags().testFlag(Qt::Tool));
            QCOMPARE(d.windowTitle(), QStringLiteral("Tarih Seç"));
            QCOMPARE(d.Label1->text(), QStringLiteral("Tarih 1:"));
            QCOMPARE(d.Label2->text(), QStringLiteral("Tarih 1:"));
            testsupport::ModalDialogHelper dialogs;
            testsupport::DialogAnswer cevap;
            cevap.button = dugme;
            cevap.title = QStringLiteral("Tarih Seç");
            cevap.inspect = [&](QWidget *) {
                QCOMPARE(d.DateTimePicker1->date(), QDate::currentDate());
                QCOMPARE(d.DateTimePicker2->date(), QDate::currentDate());
                // The window's focus child, which gets the focus when the window is active.
                QVERIFY(d.focusWidget() == d.DateTimePicker1 || d.DateTimePicker1->isAncestorOf(d.focusWidget()));
                d.DateTimePicker1->setDate(QDate(2020, 1, 2));
            };
            dialogs.expect(cevap);
            QCOMPARE(d.exec(), beklenen);
            KORVEL_VERIFY_DIALOGS(dialogs);
            QCOMPARE(d.DateTimePicker1->date(), QDate(2020, 1, 2));
        }
    }
};

KORVEL_TEST_MAIN(TestTarihSec)
#include "tst_tarihsec.moc"
