// The "Sanal Pos" tab of the real main window against the substitute server: the payment
// page's address handed to a browser of the test's own (a script that writes down its
// arguments), on every activation; the fallbacks when there is no Chrome; the embedded
// view; and the status query failing.
#include "baglantiu.h"
#include "beklesinu.h"
#include "dialogs.h"
#include "disip.h"
#include "modaldialog.h"
#include "pencerefixture.h"
#include "sanalposadresi.h"
#include "sanalpossayfasi.h"
#include "shell.h"
#include "sqlconnection.h"
#include "stoklistesisayfasi.h"
#include "testmain.h"
#include "unit1.h"
#include "utils.h"

#include <QApplication>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QWebEngineView>

// One main window, opened once in initTestCase as the kind-0 user, serves every case; init puts
// the test's hooks back on its Sanal Pos page before each one, so what a case records starts
// empty.
class TestSanalPosSayfasi : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    // waitForDone(0) only polls; QTRY repeats it for up to 20 s so the pool's background work from
    // one case is over before the next case starts.
    void cleanup() { QTRY_VERIFY_WITH_TIMEOUT(AsyncHavuzu()->waitForDone(0), 20000); }
    void tarayiciOdemeSayfasiniAcar();
    void chromeYoksa_data();
    void chromeYoksa();
    void gomuluGorunum();
    void durumAlinamazsa_data();
    void durumAlinamazsa();
    void cleanupTestCase() { m_form.reset(); }

private:
    // Leaves the tab (if it is current) and activates it again.
    void sanalPosaGec();
    // The arguments the script wrote, one per line, in the order of all starts since init; empty
    // while the file does not exist yet.
    QStringList argumanlar() const;
    // The address the page should hand out, built from the session's account number and name and
    // the page's own status query.
    QString beklenenAdres();

    anapencere::Sunucu m_server;
    std::unique_ptr<TForm1> m_form;
    QTemporaryDir m_kok;
    QString m_tarayici;      // the test's browser: writes its arguments to m_argumanDosyasi
    QString m_bozukTarayici; // a browser file that is not executable
    QString m_argumanDosyasi;
    QStringList m_baslatilan;  // programs the page started
    QStringList m_varsayilana; // addresses handed to the default browser
    // What the default-browser hook answers as whether it opened the address; false unless a case
    // sets it.
    bool m_varsayilanAcar = false;
};

void TestSanalPosSayfasi::initTestCase()
{
    platform::SetBeepHook([](unsigned) {});
    QVERIFY2(m_server.baslat(), qPrintable(m_server.hata()));
    QVERIFY(m_server.kullaniciSec(0));
    m_form = anapencere::ac(0);
    QVERIFY(m_form);
    // ac() only warns when the start-up sequence does not end; this makes it a failure for the
    // whole test case.
    QVERIFY(QTest::qWaitFor([&] { return m_form->AcilisSirasiBitti(); }, 20000));
    // Payment addresses then point at the substitute server's web port, so the test can fetch the
    // page the browser is given.
    SetPosWebAdresi(QStringLiteral("http://127.0.0.1:%1/").arg(m_server.webPort()));

    QVERIFY(m_kok.isValid());
    m_argumanDosyasi = m_kok.filePath(QStringLiteral("argumanlar.txt"));
    m_tarayici = m_kok.filePath(QStringLiteral("opt/tarayici/chrome"));
    QVERIFY(QDir().mkpath(QFileInfo(m_tarayici).path()));
    QFile betik(m_tarayici);
    QVERIFY(betik.open(QIODevice::WriteOnly));
    // The script appends each argument as a line with >>, so a second start adds to the lines of
    // the first instead of replacing them.
    betik.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" +
                QFile::encodeName(m_argumanDosyasi) + "'\n");
    betik.close();
    QVERIFY(betik.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    m_bozukTarayici = m_kok.filePath(QStringLiteral("opt/bozuk/chrome"));
    QVERIFY(QDir().mkpath(QFileInfo(m_bozukTarayici).path()));
    QVERIFY(QFile::copy(m_tarayici, m_bozukTarayici));
    // A copy of the working script without the execute bit, so starting it fails.
    QVERIFY(QFile::setPermissions(m_bozukTarayici, QFile::ReadOwner | QFile::WriteOwner));
}

void TestSanalPosSayfasi::init()
{
    // No browser of this machine is ever asked: every look-up is the test's.
    TSanalPosSayfasi &s = *m_form->ss;
    // 0 keeps the page off its embedded view; gomuluGorunum sets 150 to get that view.
    s.IEVersiyonu = [] { return 0; };
    s.ChromeYolu = [] { return QString(); };
    s.ChromiumYolu = [] { return QString(); };
    s.VarsayilanTarayici = [this](const QString &adres) {
        m_varsayilana << adres;
        return m_varsayilanAcar;
    };
    // The recorded program is really started, detached, so the script runs on its own and its
    // arguments show up in the file later.
    s.Baslat = [this](const QString &program, const QStringList &argumanlar) {
        m_baslatilan << program;
        return platform::StartDetached(program, argumanlar);
    };
    m_baslatilan.clear();
    m_varsayilana.clear();
    m_varsayilanAcar = false;
    // Removed so argumanlar() sees only this case's starts.
    QFile::remove(m_argumanDosyasi);
}

// Setting the current widget to the one already current changes nothing in QTabWidget, so the
// stock list is taken first to make the activation happen again.
void TestSanalPosSayfasi::sanalPosaGec()
{
    TForm1 &f = *m_form;
    if (f.sPageControl1->currentWidget() == f.ss)
        f.sPageControl1->setCurrentWidget(f.sstoklistesi);
    f.sPageControl1->setCurrentWidget(f.ss);
}

QStringList TestSanalPosSayfasi::argumanlar() const
{
    QFile f(m_argumanDosyasi);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

QString TestSanalPosSayfasi::beklenenAdres()
{
    const TSonucBilgisi &b = *m_form->sbilgi;
    return SanalPosAdresi(false, b.CARINO(), b.CariAdi(), m_form->ss->CariDurumAl());
}

void TestSanalPosSayfasi::tarayiciOdemeSayfasiniAcar()
{
    TForm1 &f = *m_form;
    // The path comes padded with spaces and a newline; the program started must still be the bare
    // path, so the page trims what the look-up returns.
    f.ss->ChromeYolu = [this]() -> QString { return QStringLiteral("  ") + m_tarayici + QStringLiteral(" \n"); };
    sanalPosaGec();
    QCOMPARE(m_baslatilan, QStringList{m_tarayici});
    // The script runs detached, so the file is polled until both arguments are there.
    QTRY_COMPARE_WITH_TIMEOUT(argumanlar().size(), 2, 10000);
    const QString adres = beklenenAdres();
    QCOMPARE(argumanlar(), (QStringList{QStringLiteral("--start-maximized"), adres}));
    QCOMPARE(f.sPageControl1->currentWidget(), f.ss);
    QVERIFY(!QApplication::activeModalWidget());

    // The browser gets the payment page of the session's account.
    QNetworkAccessManager ag;
    // Fetched with a network manager of the test's own; StrictMode refuses an address that is not
    // well encoded.
    QNetworkReply *cevap = ag.get(QNetworkRequest(QUrl(adres, QUrl::StrictMode)));
    QTRY_VERIFY_WITH_TIMEOUT(cevap->isFinished(), 10000);
    QCOMPARE(cevap->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    const QString sayfa = QString::fromUtf8(cevap->readAll());
    QVERIFY(!f.sbilgi->CariAdi().isEmpty());
    // The name is looked for HTML-escaped, as it appears in HTML; the whole page is printed when
    // it is missing.
    QVERIFY2(sayfa.contains(f.sbilgi->CariAdi().toHtmlEscaped()), qPrintable(sayfa));
    QVERIFY(sayfa.contains(QStringLiteral("name=\"kartno\"")));
    delete cevap;

    // Nothing is kept: every activation asks again and opens the page again.
    sanalPosaGec();
    QCOMPARE(m_baslatilan.size(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(argumanlar().size(), 4, 10000);
    QCOMPARE(argumanlar().mid(2), (QStringList{QStringLiteral("--start-maximized"), adres}));
}

// chrome and chromium name what the look-ups return: tarayici the working script, bozuk the
// non-executable copy, empty nothing. baslar says the script gets started, varsayilanaSorulur that
// the default browser is asked; an empty mesaj means no dialog.
void TestSanalPosSayfasi::chromeYoksa_data()
{
    QTest::addColumn<QString>("chrome");
    QTest::addColumn<QString>("chromium");
    QTest::addColumn<bool>("varsayilanAcar");
    QTest::addColumn<bool>("baslar");
    QTest::addColumn<bool>("varsayilanaSorulur");
    QTest::addColumn<QString>("baslik");
    QTest::addColumn<QString>("mesaj");
    // Chrome missing, Chromium found: Chromium is started and the default browser is never asked.
    QTest::newRow("Chromium") << ""
                              << "tarayici" << false << true << false << ""
                              << "";
    QTest::newRow("default browser") << ""
                                     << "" << true << false << true << ""
                                     << "";
    // Neither browser found and the default browser refusing: a warning is shown.
    QTest::newRow("no browser at all")
        << ""
        << "" << false << false << true << "Uyarı"
        << "Sisteminiz Güvenli Değil\nÖdeme Alamıyoruz !\nLütfen Windows'u güncelleyiniz";
    // Chrome found but not startable: an error dialog whose text ends in the path, and the default
    // browser is not tried although it would open.
    QTest::newRow("Chrome not executable") << "bozuk"
                                           << "" << true << false << false << "Hata"
                                           << "Tarayıcı başlatılamadı: ";
}

void TestSanalPosSayfasi::chromeYoksa()
{
    QFETCH(QString, chrome);
    QFETCH(QString, chromium);
    QFETCH(bool, varsayilanAcar);
    QFETCH(bool, baslar);
    QFETCH(bool, varsayilanaSorulur);
    QFETCH(QString, baslik);
    QFETCH(QString, mesaj);
    TForm1 &f = *m_form;
    const auto yol = [this](const QString &ad) {
        return ad == QLatin1String("tarayici") ? m_tarayici
               : ad == QLatin1String("bozuk")  ? m_bozukTarayici
                                               : QString();
    };
    f.ss->ChromeYolu = [=] { return yol(chrome); };
    f.ss->ChromiumYolu = [=] { return yol(chromium); };
    m_varsayilanAcar = varsayilanAcar;
    // The dialog text ends with the program that failed to start.
    if (chrome == QLatin1String("bozuk"))
        mesaj += m_bozukTarayici;

    testsupport::ModalDialogHelper dialogs(20000);
    if (!mesaj.isEmpty())
        dialogs.expect(QStringLiteral("Tamam"), baslik, mesaj);
    sanalPosaGec();
    KORVEL_VERIFY_DIALOGS(dialogs);
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(f.sPageControl1->currentWidget(), f.ss);
    // When baslar, the script's lines are awaited; otherwise one start is recorded only when a
    // Chrome path was handed out, as in the bozuk row.
    if (baslar)
        QTRY_COMPARE_WITH_TIMEOUT(argumanlar(), (QStringList{QStringLiteral("--start-maximized"), beklenenAdres()}),
                                  10000);
    else
        QCOMPARE(m_baslatilan.size(), chrome.isEmpty() ? 0 : 1);
    // Asked exactly once with the expected address, or never.
    QCOMPARE(m_varsayilana, varsayilanaSorulur ? QStringList{beklenenAdres()} : QStringList());
}

void TestSanalPosSayfasi::gomuluGorunum()
{
    TForm1 &f = *m_form;
    // 150 selects the embedded view even though Chrome is available: nothing is started and the
    // default browser is not asked.
    f.ss->IEVersiyonu = [] { return 150; };
    f.ss->ChromeYolu = [this] { return m_tarayici; };
    QWebEngineView *sitem = f.ss->findChild<QWebEngineView *>(QStringLiteral("sitem"));
    QVERIFY(sitem);
    sanalPosaGec();
    // The view's address, fully encoded, is the same string the browsers get.
    QCOMPARE(sitem->url().toString(QUrl::FullyEncoded), beklenenAdres());
    QVERIFY(m_baslatilan.isEmpty());
    QVERIFY(m_varsayilana.isEmpty());
    QCOMPARE(f.sPageControl1->currentWidget(), f.ss);
    // The view fills the page.
    QTRY_COMPARE(sitem->geometry(), f.ss->rect());
    // Up to 20 s for the page from the substitute server to load and carry that title.
    QTRY_VERIFY_WITH_TIMEOUT(sitem->title().contains(QStringLiteral("Sanal POS")), 20000);
}

void TestSanalPosSayfasi::durumAlinamazsa_data()
{
    // Each row's text goes to the second server as one --fault value.
    QTest::addColumn<QString>("hata");
    QTest::newRow("server error") << "fail=CariDurumVer:Sunucu hatası";
    QTest::newRow("answer not JSON") << "garble=CariDurumVer";
}

void TestSanalPosSayfasi::durumAlinamazsa()
{
    QFETCH(QString, hata);
    TForm1 &f = *m_form;
    f.ss->ChromeYolu = [this] { return m_tarayici; };
    anapencere::Sunucu hatali;
    // Besides starting, baslat points the global server port and external-address settings, and
    // the settings folder, at this second server.
    QVERIFY2(hatali.baslat({hata}), qPrintable(hatali.hata()));
    const QString port = f.bagc->Port();
    // Only the window's connection is moved to the failing server; the first server stays up for
    // the following cases.
    f.bagc->SetPort(QString::number(hatali.port()));

    testsupport::ModalDialogHelper dialogs(20000);
    dialogs.expect(QStringLiteral("Tamam"), QStringLiteral("Hata"),
                   QStringLiteral("Bağlantı Hatası \nLütfen Sonra Tekrar Deneyiniz !"));
    sanalPosaGec();
    KORVEL_VERIFY_DIALOGS(dialogs);
    f.bagc->SetPort(port);
    // The second server took over the address settings while it ran.
    SetSunucuPortu(port);
    SetDisIpAdresi(QStringLiteral("http://127.0.0.1:%1/ip").arg(m_server.webPort()));
    // The page does not stay current after the failed query: the stock list is shown instead.
    QCOMPARE(f.sPageControl1->currentWidget(), f.sstoklistesi);
    QVERIFY(m_baslatilan.isEmpty());
    QVERIFY(m_varsayilana.isEmpty());
}

KORVEL_TEST_MAIN(TestSanalPosSayfasi)
#include "tst_sanalpossayfasi.moc"
