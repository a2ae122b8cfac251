// The main window: layout, role set-up, header labels, the general menu and leaving.
#include "pencerefixture.h"
#include "oturum.h"
#include "girisformu.h"
#include "baglantiu.h"
#include "beklesinu.h"
#include "buildconfig.h"
#include "dialogs.h"
#include "gifresim.h"
#include "modaldialog.h"
#include "realtimemarquee.h"
#include "testmain.h"
#include "bakiyelersayfasi.h"
#include "cariekstresayfasi.h"
#include "duyurularsayfasi.h"
#include "kampanyalisayfasi.h"
#include "oncekisiparislersayfasi.h"
#include "sanalpossayfasi.h"
#include "sepetsayfasi.h"
#include "stoklistesisayfasi.h"
#include "yenistoklarsayfasi.h"
#include "unit1.h"
#include "utilsmachine.h"

#include <QAction>
#include <QDesktopServices>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMovie>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QThreadPool>
#include <QToolButton>

namespace {

// Set by exitQuestionYesEndsTheProcess to the way of leaving for the child run; unset, exitChild
// does nothing but skip.
const char *const ChildVariable = "KORVEL_MAINWINDOW_CHILD";

// Separators as -, other actions as objectName=text, for example G1=Çıkış.
QStringList menuCaptions(QMenu *menu)
{
    QStringList captions;
    for (QAction *a : menu->actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->objectName() + u'=' + a->text());
    return captions;
}

// True only when the field has a column that is both visible and offered in the column chooser; a
// missing column counts as hidden.
bool columnShown(TGridView *view, const char *field)
{
    TGridColumn *c = view->ColumnByFieldName(QString::fromLatin1(field));
    return c && c->Visible() && c->VisibleForCustomization();
}

} // namespace

// Receives what the shell is asked to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    // Named as the slot by setUrlHandler; each URL is kept in the order asked.
    void open(const QUrl &url) { urls << url; }
};

// One substitute server serves all cases; each case opens its own window through open() and the
// window is destroyed at the case's end.
class TestMainWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void layout();
    void pagesAreBuiltWhenFirstNeeded();
    void searchBoxShowsUpperCase();
    void startUpWritesTheHeaderLabels();
    void sellerLine_data();
    void sellerLine();
    void roles_data();
    void roles();
    void webSiteOpensHomePageAndSelectsSearch();
    void busyAnimationShowsAndStops();
    void corruptGifLeavesNoAnimation();
    void exitQuestionNoKeepsTheWindow();
    void exitQuestionYesEndsTheProcess_data();
    void exitQuestionYesEndsTheProcess();
    void exitChild();

private:
    // Logs in as the user of the kind and opens the main window.
    std::unique_ptr<TForm1> open(int kind = 0,
                                 anapencere::AcilisReklami reklam = anapencere::AcilisReklami::Kapat);
    anapencere::Sunucu m_server;
};

void TestMainWindow::initTestCase()
{
    platform::SetBeepHook([](unsigned) {});
    QVERIFY2(m_server.baslat(), qPrintable(m_server.hata()));
}

void TestMainWindow::cleanup()
{
    // Background work of the closed windows ends before the next case.
    QTRY_VERIFY_WITH_TIMEOUT(AsyncHavuzu()->waitForDone(0), 20000);
    // One more pass over pending events once the pool is idle.
    QCoreApplication::processEvents();
}

std::unique_ptr<TForm1> TestMainWindow::open(int kind, anapencere::AcilisReklami reklam)
{
    // The login needs this computer registered for the kind first; on failure the null result
    // makes the caller's QVERIFY fail.
    if (!m_server.kullaniciSec(kind)) {
        qWarning("%s", qPrintable(m_server.hata()));
        return nullptr;
    }
    return anapencere::ac(kind, reklam);
}

void TestMainWindow::layout()
{
    // The initial state, before the start-up sequence has brought anything.
    auto form = open(0, anapencere::AcilisReklami::Birak);
    QVERIFY(form);
    TForm1 &f = *form;
    QCOMPARE(f.windowTitle(), QStringLiteral("Korvel Oto Yedek Parça B2B Programı"));
    QCOMPARE(platform::ApplicationTitle(), QStringLiteral("Korvel Oto Yedek Parça B2B"));
    QCOMPARE(platform::MessageDialogFontSize(), 15);
    QVERIFY(f.windowState() & Qt::WindowMaximized);

    QCOMPARE(f.Panel1->height(), 100);
    QCOMPARE(f.Panel2->height(), 35);
    QCOMPARE(f.RxGIFAnimator2->height(), 0);
    QCOMPARE(f.Panel3->height(), 27);
    QCOMPARE(f.Panel5->height(), 40);
    QCOMPARE(f.araedit->width(), 340);
    QCOMPARE(f.SpeedButton2->toolTip(), QStringLiteral("Ara"));
    QCOMPARE(f.SpeedButton1->toolTip(), QStringLiteral("Temizle"));
    // The session record carries this computer's identity.
    QCOMPARE(f.sbilgi->BilgisayarKullanici(), KullaniciAdiAl());
    QCOMPARE(f.sbilgi->BilgiSayarAdi(), BilgisayarAdiAl());
    QCOMPARE(f.sbilgi->BILGISAYARID(), BilgisayarIdAl());
    QVERIFY(!f.sbilgi->Icip().isEmpty());
    // Kind 0 is no staff, so the desk button and the reports item stay hidden.
    QVERIFY(f.musteritus->isHidden());
    QVERIFY(!f.R1->isVisible());
    QCOMPARE(f.musteritus->text(), QStringLiteral("Başka Cari Seç"));
    QVERIFY(f.GifResim1->HasGif());
    QVERIFY(!f.kayanyazi->isHidden());
    QVERIFY(f.RealTimeMarquee1->isHidden());

    // Busy animations in order, hidden, 28 x 27.
    const QStringList animations{"gifstokara", "gifyeniler",  "gifkampanyali", "gifduyuru",
                                 "gifoncekiler", "gifsepet", "gifekstre"};
    QStringList inBar;
    // Only TGifResim children count, in their child order.
    for (QObject *o : f.Panel2->children()) {
        if (auto *g = qobject_cast<TGifResim *>(o)) {
            inBar << g->objectName();
            QVERIFY(g->isHidden());
            QVERIFY(g->HasGif());
            QCOMPARE(g->size(), QSize(28, 27));
        }
    }
    QCOMPARE(inBar, animations);

    // Pages in order, the stock list active.
    QStringList pages;
    for (int i = 0; i < f.sPageControl1->count(); ++i)
        pages << f.sPageControl1->widget(i)->objectName() + u'=' + f.sPageControl1->tabText(i);
    QCOMPARE(pages, (QStringList{"sstoklistesi=Stok Listesi", "ssepet=Sepet", "sonceki=Önceki Siparişler",
                                 "sccariekstre=Cari Ekstre", "syeniler=Yeni Stoklar",
                                 "skampanyali=Kampanyalı Stoklar", "sTabSheetduyuru=Duyurular",
                                 "sTabbakiyeler=Bakiyeler", "ss=Sanal Pos"}));
    QCOMPARE(f.sPageControl1->currentWidget(), static_cast<QWidget *>(f.sstoklistesi));

    // General menu.
    QCOMPARE(menuCaptions(f.Genelmenu),
             (QStringList{"HizliSiparis1=Hızlı Sipariş", "-", "M1=Mail Gönder", "-", "N4=Şifre Değiştirme İsteği", "-",
                          "WebSitesi1=" + QString::fromUtf8(buildconfig::WebSiteHost), "-", "G1=Çıkış", "-",
                          "R1=Raporlar"}));
    QCOMPARE(f.Button3->menu(), f.Genelmenu);

    // Status legend.
    QStringList legend;
    // Labels durumyazi1 to durumyazi7, with spaces trimmed, each with an image durumresim of the
    // same number that has a pixmap.
    for (int i = 1; i <= 7; ++i) {
        auto *label = f.Panel3->findChild<QLabel *>(QStringLiteral("durumyazi%1").arg(i));
        QVERIFY(label);
        legend << label->text().trimmed();
        QVERIFY(!f.Panel3->findChild<QLabel *>(QStringLiteral("durumresim%1").arg(i))->pixmap().isNull());
    }
    QCOMPARE(legend, (QStringList{"Stok mevcut", "Kritik Seviye", "Telefon Açınız", "Yolda", "Tedarik Sürecinde",
                                  "Özel Sipariş", "Yok"}));

    // Non-visual parts are found by name once every page is built, as it is when the
    // start-up sequence has ended.
    QVERIFY(anapencere::acilisiBekle(f));
    for (const char *name :
         {"stok", "sepet", "ONCEKILER", "EKSTRE", "YENILER", "kampstok", "duyurular", "DataSource1", "DataSource_SEPET",
          "DataSource_ONCEKI", "DataSource_EKSTRE", "DataSource_yeniler", "kampsource", "DataSourceduyuru", "popstok",
          "PopupMenu1", "poponceki", "popekstre", "cxGrid1DBTableView1"})
        QVERIFY2(f.findChild<QObject *>(QString::fromLatin1(name)), name);
}

void TestMainWindow::pagesAreBuiltWhenFirstNeeded()
{
    // Kind 4: the campaign tab is hidden.
    auto form = open(4, anapencere::AcilisReklami::Birak);
    QVERIFY(form);
    TForm1 &f = *form;
    QTabWidget *tabs = f.sPageControl1;
    // Index of the tab whose widget has the name, or -1; after a page is built it finds the page
    // itself.
    const auto sira = [tabs](const char *name) {
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i)->objectName() == QLatin1String(name))
                return i;
        return -1;
    };
    const auto names = [tabs] {
        QStringList n;
        for (int i = 0; i < tabs->count(); ++i)
            n << tabs->widget(i)->objectName() + u'=' + tabs->tabText(i);
        return n;
    };
    // Taken before anything is built; only the names are compared at the end, since the sequence
    // writes counts into captions.
    const QStringList tabOrder = names();
    // Only the page on show is built with the window; the other tabs stand in for theirs.
    QVERIFY(f.sstoklistesi);
    // Pages not built yet read as null pointers.
    QVERIFY(!f.ssepet && !f.sonceki && !f.skampanyali && !f.ss);
    QVERIFY(!tabs->isTabVisible(sira("skampanyali")));
    QSignalSpy changed(tabs, &QTabWidget::currentChanged);

    // A page the window needs is built at once into its own tab; the current tab stays.
    f.SepetYenile();
    QVERIFY(f.ssepet);
    QCOMPARE(tabs->widget(sira("ssepet")), static_cast<QWidget *>(f.ssepet));
    QCOMPARE(tabs->currentWidget(), static_cast<QWidget *>(f.sstoklistesi));
    QCOMPARE(changed.count(), 0);

    // A tab activated before its page exists gets the page, with the caption and icon the
    // tab had, as the current page, told once.
    const int onceki = sira("sonceki");
    // A caption the page could not know, to show the built page keeps the tab's caption; the icon
    // is compared by cache key.
    tabs->setTabText(onceki, QStringLiteral("4=Önceki Siparişler"));
    const qint64 icon = tabs->tabIcon(onceki).cacheKey();
    // True when the switch happened; the building and the switch give a single currentChanged with
    // the tab's index.
    QVERIFY(f.SekmeyeGec(QStringLiteral("sonceki")));
    QVERIFY(f.sonceki);
    QCOMPARE(tabs->currentWidget(), static_cast<QWidget *>(f.sonceki));
    QCOMPARE(tabs->tabText(onceki), QStringLiteral("4=Önceki Siparişler"));
    QCOMPARE(tabs->tabIcon(onceki).cacheKey(), icon);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), onceki);
    // A hidden tab is not switched to, built or not.
    QVERIFY(!f.SekmeyeGec(QStringLiteral("skampanyali")));
    QCOMPARE(tabs->currentWidget(), static_cast<QWidget *>(f.sonceki));

    // The start-up sequence ends with every page built in its tab, in the tab order it started with
    // (but for the counts the sequence wrote) and the hidden one still hidden.
    QVERIFY(anapencere::acilisiBekle(f));
    // Each page sits in the tab named like it.
    for (TSekmeSayfasi *p :
         std::initializer_list<TSekmeSayfasi *>{f.sstoklistesi, f.ssepet, f.sonceki, f.sccariekstre, f.syeniler,
                                                f.skampanyali, f.sTabSheetduyuru, f.sTabbakiyeler, f.ss})
        QVERIFY(p && tabs->indexOf(p) == sira(qPrintable(p->objectName())));
    QCOMPARE(tabs->count(), tabOrder.size());
    for (int i = 0; i < tabs->count(); ++i)
        QCOMPARE(tabs->widget(i)->objectName(), tabOrder[i].section(u'=', 0, 0));
    QVERIFY(!tabs->isTabVisible(tabs->indexOf(f.skampanyali)));
    QCOMPARE(tabs->currentWidget(), static_cast<QWidget *>(f.sonceki));
}

void TestMainWindow::searchBoxShowsUpperCase()
{
    auto form = open(0);
    QVERIFY(form);
    TForm1 &f = *form;
    // Typed key by key, as a keyboard with Turkish letters sends them.
    for (QChar ch : QStringLiteral("yag filtresi 5w")) {
        // Each key carries only its text, with Key_unknown, so the box works from the text alone;
        // the lower-case i comes out as a plain I.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(f.araedit, &press);
    }
    QCOMPARE(f.araedit->text(), QStringLiteral("YAG FILTRESI 5W"));
}

void TestMainWindow::startUpWritesTheHeaderLabels()
{
    auto form = open(0);
    QVERIFY(form);
    TForm1 &f = *form;
    // QTRY because the labels are written by a start-up step.
    QTRY_COMPARE(f.kullanicilbl->text(), anapencere::kullaniciAdi(0));
    QVERIFY(!f.cariadilbl->text().isEmpty());
    // Name, phone and mail joined with fixed words, nothing left out for an empty value.
    QCOMPARE(f.saticilbl->text(), f.sbilgi->SaticiAdi() + QStringLiteral(" Telefonu: ") + f.sbilgi->SaticiTelefon()
                                      + QStringLiteral(" email: ") + f.sbilgi->SaticiMail());
}

void TestMainWindow::sellerLine_data()
{
    QTest::addColumn<QString>("ad");
    QTest::addColumn<QString>("telefon");
    QTest::addColumn<QString>("mail");
    QTest::addColumn<QString>("expected");
    QTest::newRow("all") << "Ayşe Demir" << "0212 555 00 00" << "ayse@korvel.example"
                         << "Ayşe Demir Telefonu: 0212 555 00 00 email: ayse@korvel.example";
    // An empty phone leaves two spaces between Telefonu: and email:.
    QTest::newRow("no telephone") << "Ayşe Demir" << "" << "ayse@korvel.example"
                                  << "Ayşe Demir Telefonu:  email: ayse@korvel.example";
}

void TestMainWindow::sellerLine()
{
    QFETCH(QString, ad);
    QFETCH(QString, telefon);
    QFETCH(QString, mail);
    QFETCH(QString, expected);
    auto form = open(0);
    QVERIFY(form);
    TForm1 &f = *form;
    QTRY_VERIFY(!f.saticilbl->text().isEmpty()); // the start-up step has run
    f.sbilgi->SetADI(QStringLiteral("MEHMET"));
    f.sbilgi->SetCariAdi(QStringLiteral("ÇAĞ OTO"));
    f.sbilgi->SetSaticiAdi(ad);
    f.sbilgi->SetSaticiTelefon(telefon);
    f.sbilgi->SetSaticiMail(mail);
    // The record was changed by hand; AnaBilgiAl rewrites the three labels from it.
    f.AnaBilgiAl();
    QCOMPARE(f.kullanicilbl->text(), QStringLiteral("MEHMET"));
    QCOMPARE(f.cariadilbl->text(), QStringLiteral("ÇAĞ OTO"));
    QCOMPARE(f.saticilbl->text(), expected);
}

void TestMainWindow::roles_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("staff");     // musteritus, R1, remaining and order columns
    QTest::addColumn<bool>("cartStatus"); // DURUM of the cart
    QTest::addColumn<bool>("campaign");   // campaign tab and campaign columns
    // Kind 0 sees everything but the staff parts; 3 loses the cart's DURUM column, 4 the campaign
    // tab and columns.
    QTest::newRow("0") << 0 << false << true << true;
    QTest::newRow("1 staff") << 1 << true << true << true;
    QTest::newRow("2 staff with prices") << 2 << true << true << true;
    QTest::newRow("3 no stock status") << 3 << false << false << true;
    QTest::newRow("4 no campaign") << 4 << false << true << false;
}

void TestMainWindow::roles()
{
    QFETCH(int, kind);
    QFETCH(bool, staff);
    QFETCH(bool, cartStatus);
    QFETCH(bool, campaign);
    // Through the real login: the server's record carries the kind.
    auto form = open(kind);
    QVERIFY(form);
    TForm1 &f = *form;
    QCOMPARE(f.sbilgi->MusteriTipi(), kind);
    // isVisible is true only once the window itself is shown.
    f.show();

    QCOMPARE(f.musteritus->isVisible(), staff);
    QCOMPARE(f.R1->isVisible(), staff);
    // KALAN is checked in all four views, the order columns only in the three stock views, not the
    // cart.
    for (TGridView *v : {f.sstoklistesi->cxGrid1DBTableView1, f.syeniler->cxGridDBTableView5, f.skampanyali->cxGridDBTableViewkampanyali,
                         f.ssepet->cxGridDBTableView1})
        QCOMPARE(columnShown(v, "KALAN"), staff);
    for (TGridView *v : {f.sstoklistesi->cxGrid1DBTableView1, f.syeniler->cxGridDBTableView5, f.skampanyali->cxGridDBTableViewkampanyali}) {
        QCOMPARE(columnShown(v, "ALINANSIPARIS"), staff);
        QCOMPARE(columnShown(v, "VERILENSIPARIS"), staff);
    }
    QCOMPARE(columnShown(f.ssepet->cxGridDBTableView1, "DURUM"), cartStatus);
    QCOMPARE(f.sPageControl1->isTabVisible(f.sPageControl1->indexOf(f.skampanyali)), campaign);
    for (TGridView *v : {f.sstoklistesi->cxGrid1DBTableView1, f.syeniler->cxGridDBTableView5})
        QCOMPARE(columnShown(v, "K"), campaign);
    QCOMPARE(columnShown(f.syeniler->cxGridDBTableView5, "KAMPFIYAT"), campaign);
    // The stock list's campaign price starts hidden; kind 4 also takes it out of the chooser.
    TGridColumn *price = f.sstoklistesi->cxGrid1DBTableView1->ColumnByFieldName(QStringLiteral("KAMPFIYAT"));
    QVERIFY(!price->Visible());
    QCOMPARE(price->VisibleForCustomization(), campaign);
}

void TestMainWindow::webSiteOpensHomePageAndSelectsSearch()
{
    UrlCatcher catcher;
    // openUrl of http addresses goes to catcher.open until the handler is removed right after the
    // trigger, so no real browser opens.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
    auto form = open(0);
    QVERIFY(form);
    TForm1 &f = *form;
    f.show();
    // The window must be active for the focus checks below to mean anything.
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.araedit->setText(QStringLiteral("FREN"));
    // Focus leaves the box so the item is seen to give it back.
    f.sPageControl1->setFocus();
    f.WebSitesi1->trigger();
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));

    // Exactly one address, the host with a trailing slash.
    QCOMPARE(catcher.urls, (QList<QUrl>{QUrl(u"http://" + QString::fromUtf8(buildconfig::WebSiteHost) + u'/')}));
    QCOMPARE(f.araedit->selectedText(), QStringLiteral("FREN"));
    QVERIFY(f.araedit->hasFocus());
}

void TestMainWindow::busyAnimationShowsAndStops()
{
    auto form = open(0);
    QVERIFY(form);
    TForm1 &f = *form;
    f.show();
    TGifResim *g = f.gifsepet;
    // GosterAnim shows and starts it; a frame number past 0 proves the movie advances.
    g->GosterAnim();
    QVERIFY(g->isVisible());
    QVERIFY(g->IsRunning());
    QVERIFY(g->Animate());
    // QTRY keeps the event loop running, which the frames need to advance.
    QTRY_VERIFY(g->movie() && g->movie()->currentFrameNumber() > 0);
    g->GizleDurdur();
    QVERIFY(!g->isVisible());
    QVERIFY(!g->IsRunning());
    // Setting the value it has changes nothing.
    g->SetAnimate(false);
    QVERIFY(!g->IsRunning());
}

void TestMainWindow::corruptGifLeavesNoAnimation()
{
    TGifResim g;
    // A GIF header with a size and nothing valid after it: no animation is loaded.
    g.LoadFromData(QByteArrayLiteral("GIF89a\x10\x00\x10\x00 not really"));
    QVERIFY(!g.HasGif());
    g.GosterAnim(); // remembers the wish, nothing to animate
    // Animate reports the wish, IsRunning whether a movie actually plays.
    QVERIFY(g.Animate());
    QVERIFY(!g.IsRunning());
    QFile file(QStringLiteral(":/korvel/bekle.gif"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The first 200 bytes of a real animation, then animation turned off and on again on that
    // cut-off data.
    g.LoadFromData(file.readAll().left(200)); // truncated stream
    g.SetAnimate(false);
    g.SetAnimate(true);
    QTest::qWait(100); // decoding a cut-off frame must not bring anything down
}

void TestMainWindow::exitQuestionNoKeepsTheWindow()
{
    auto form = open(0);
    QVERIFY(form);
    TForm1 &f = *form;
    f.show();
    testsupport::ModalDialogHelper dialogs;
    dialogs.expect(QStringLiteral("Hayır"), QStringLiteral("Soru"), QStringLiteral("Programdan Çıkmak İstiyor musunuz ?"));
    f.G1->trigger();
    KORVEL_VERIFY_DIALOGS(dialogs);
    QVERIFY(f.isVisible());
    // Dismissing the box without an answer is not Yes either.
    dialogs.expect(QString(), QStringLiteral("Soru"));
    // close() reports false: the unanswered question keeps the window.
    QVERIFY(!f.close());
    KORVEL_VERIFY_DIALOGS(dialogs);
    QVERIFY(f.isVisible());
}

void TestMainWindow::exitQuestionYesEndsTheProcess_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QByteArray>("seen"); // what the child printed before it ended
    // way picks how the child leaves; seen is the line the child prints from its dialog answer.
    QTest::newRow("Çıkış item") << "menu" << QByteArray("exit question answered");
    QTest::newRow("closing the window") << "close" << QByteArray("exit question answered");
    QTest::newRow("login window dismissed") << "login" << QByteArray("login dismissed");
}

void TestMainWindow::exitQuestionYesEndsTheProcess()
{
    // In a child process: the end of the program is asked for once, and for good.
    QFETCH(QString, way);
    QFETCH(QByteArray, seen);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(ChildVariable), way);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The child is this same test binary running only exitChild, told the way through
    // ChildVariable; merged channels bring stderr into the output.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("exitChild")});
    QVERIFY(child.waitForFinished(60000));
    const QByteArray output = child.readAll();
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    // Exit code 0 means the child's checks all passed; the output is printed when they did not.
    QVERIFY2(child.exitCode() == 0, output.constData());
    QVERIFY2(output.contains(seen), output.constData());
    // The child saw the program ask to end, with code 0.
    QVERIFY2(output.contains("exit requested 0"), output.constData());
}

void TestMainWindow::exitChild()
{
    const QString way = qEnvironmentVariable(ChildVariable);
    // In a normal run the variable is unset and this case only skips.
    if (way.isEmpty())
        QSKIP("runs as the child of exitQuestionYesEndsTheProcess");
    // A dismissed login: no button in the answer, so the form is rejected and GirisYap returns
    // false.
    if (way == QLatin1String("login")) {
        QVERIFY(m_server.kullaniciSec(0));
        testsupport::DialogAnswer dismiss; // no button: the window is rejected
        dismiss.title = QStringLiteral("Giriş");
        dismiss.inspect = [](QWidget *) { std::fprintf(stdout, "login dismissed\n"); };
        testsupport::ModalDialogHelper dialogs(20000);
        dialogs.expect(dismiss);
        TOturum oturum;
        // No main window follows a dismissed login.
        QVERIFY(!GirisYap(oturum));
        KORVEL_VERIFY_DIALOGS(dialogs);
    } else {
        // The other ways answer Evet to the exit question, asked from the menu item or from
        // closing the window.
        auto form = open(0);
        QVERIFY(form);
        TForm1 &f = *form;
        f.show();
        testsupport::DialogAnswer yes;
        yes.button = QStringLiteral("Evet");
        yes.title = QStringLiteral("Soru");
        yes.text = QStringLiteral("Programdan Çıkmak İstiyor musunuz ?");
        yes.inspect = [](QWidget *) { std::fprintf(stdout, "exit question answered\n"); };
        testsupport::ModalDialogHelper dialogs;
        dialogs.expect(yes);
        if (way == QLatin1String("menu"))
            f.G1->trigger();
        else
            f.close();
        KORVEL_VERIFY_DIALOGS(dialogs);
        QVERIFY(!f.isVisible());
    }
    // Both branches must end with the program's exit asked for.
    QVERIFY(platform::ExitRequested());
    std::fprintf(stdout, "exit requested %d\n", platform::RequestedExitCode());
    // Flushed so the parent reads the line before the process ends.
    std::fflush(stdout);
}

KORVEL_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
