// The promotional pages of the main window against the real server: the start-up counts,
// the three loads, the announcement action, the role rules and failing calls.
#include "pencerefixture.h"
#include "beklesinu.h"
#include "clientdataset.h"
#include "dialogs.h"
#include "duyurularsayfasi.h"
#include "gifresim.h"
#include "gridview.h"
#include "kampanyalisayfasi.h"
#include "modaldialog.h"
#include "testmain.h"
#include "unit1.h"
#include "yenistoklarsayfasi.h"

#include <QDir>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QThreadPool>

namespace {

// Looks the page up by index, so a page missing from the control yields the caption of index -1.
QString caption(TForm1 &f, QWidget *page)
{
    return f.sPageControl1->tabText(f.sPageControl1->indexOf(page));
}

// The main window's pages and animations that are not this library's, by their names.
QWidget *tab(TForm1 &f, const char *name)
{
    // Finds a page by its object name among the page control's descendants. It returns null when
    // no such name exists.
    return f.sPageControl1->findChild<QWidget *>(QString::fromLatin1(name));
}

TGifResim *gif(TForm1 &f, const char *name)
{
    return f.findChild<TGifResim *>(QString::fromLatin1(name));
}

bool idle()
{
    return AsyncHavuzu()->waitForDone(0);
}

// Activates a page and waits until its load has ended.
bool openPage(TForm1 &f, QWidget *page, QWidget *grid)
{
    // Activating a page starts its load. Success needs the pool idle and the grid enabled again,
    // within 15 seconds.
    f.sPageControl1->setCurrentWidget(page);
    return QTest::qWaitFor([&] { return idle() && grid->isEnabled(); }, 15000);
}

// The fixture keeps the server's database beside the settings folder it points the client at.
bool sql(const QString &statement)
{
    // The database path is the configured settings folder's parent plus "b2b.sqlite".
    const QString db = QDir(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"))).filePath(QStringLiteral("../b2b.sqlite"));
    bool ok = false;
    {
        // The QSqlDatabase handle is kept in its own block, so it is gone before removeDatabase
        // drops the named connection. Qt warns when a connection is removed while a handle still
        // exists.
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("icerik"));
        d.setDatabaseName(db);
        // Returns false if either opening or the statement fails.
        ok = d.open() && QSqlQuery(d).exec(statement);
        d.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("icerik"));
    return ok;
}

} // namespace

class TestIcerikSayfalari : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup() { QTRY_VERIFY_WITH_TIMEOUT(idle(), 20000); }
    void cleanupTestCase();
    void tabsLoadAndCarryTheirCounts();
    void announcementAction_data();
    void announcementAction();
    void rolesSwitchTheStockViews();
    void failedCallsKeepCaptionsAndEndTheLoad();

private:
    anapencere::Sunucu m_server;
    std::unique_ptr<TForm1> m_form;
};

// One kind-0 main window is shared by the cases below and shown so its pages load.
void TestIcerikSayfalari::initTestCase()
{
    platform::SetBeepHook([](unsigned) {});
    QVERIFY2(m_server.baslat(), qPrintable(m_server.hata()));
    QVERIFY(m_server.kullaniciSec(0));
    m_form = anapencere::ac(0);
    QVERIFY(m_form);
    m_form->show();
}

void TestIcerikSayfalari::cleanupTestCase()
{
    // Waits for pending loads before destroying the shared window, so no answer arrives after it
    // is gone.
    QTRY_VERIFY_WITH_TIMEOUT(idle(), 20000);
    m_form.reset();
}

// Captions take the form "<count>=<name>". The balance may be negative and may carry decimals
// after a comma.
void TestIcerikSayfalari::tabsLoadAndCarryTheirCounts()
{
    TForm1 &f = *m_form;
    // Start-up: every count caption is written, the balance in the locale's form.
    QTRY_VERIFY_WITH_TIMEOUT(caption(f, tab(f, "sTabbakiyeler")).endsWith(QStringLiteral("=Bakiyeler")), 15000);
    QVERIFY(QRegularExpression(QStringLiteral("^\\d+=Sepet$")).match(caption(f, tab(f, "ssepet"))).hasMatch());
    QVERIFY(QRegularExpression(QStringLiteral("^\\d+=Yeni Stoklar$")).match(caption(f, f.syeniler)).hasMatch());
    QVERIFY(QRegularExpression(QStringLiteral("^\\d+=Kampanyalı$")).match(caption(f, f.skampanyali)).hasMatch());
    QVERIFY(QRegularExpression(QStringLiteral("^\\d+=Duyurular$")).match(caption(f, f.sTabSheetduyuru)).hasMatch());
    QVERIFY(QRegularExpression(QStringLiteral("^-?\\d+(,\\d+)?=Bakiyeler$"))
                .match(caption(f, tab(f, "sTabbakiyeler")))
                .hasMatch());

    QVERIFY(openPage(f, f.syeniler, f.syeniler->cxGrid6));
    QVERIFY(f.syeniler->YENILER->RecordCount() > 0);
    QCOMPARE(caption(f, f.syeniler), QStringLiteral("%1=Yeni Stoklar").arg(f.syeniler->YENILER->RecordCount()));
    // Rows in the view, records and the caption count must all agree. The view must also be bound
    // to the page's own data source.
    QCOMPARE(f.syeniler->cxGridDBTableView5->RowCount(), f.syeniler->YENILER->RecordCount());
    QCOMPARE(f.syeniler->cxGridDBTableView5->DataSource(), f.syeniler->DataSource_yeniler);
    QVERIFY(!gif(f, "gifyeniler")->isVisible());
    // Every column the view names exists in the answer.
    for (int i = 0; i < f.syeniler->cxGridDBTableView5->ColumnCount(); ++i)
        QVERIFY2(f.syeniler->cxGridDBTableView5->Columns(i)->Field(),
                 qPrintable(f.syeniler->cxGridDBTableView5->Columns(i)->FieldName()));
    // The same display format the float-field test expects from OndalikBicimle.
    QCOMPARE(f.syeniler->YENILER->FieldByName(QStringLiteral("NETFIYAT"))->DisplayFormat(),
             QStringLiteral("#,###,##0.00"));

    QVERIFY(openPage(f, f.skampanyali, f.skampanyali->cxkampanyali));
    QVERIFY(f.skampanyali->kampstok->RecordCount() > 0);
    QCOMPARE(caption(f, f.skampanyali), QStringLiteral("%1=Kampanyalı").arg(f.skampanyali->kampstok->RecordCount()));
    for (int i = 0; i < f.skampanyali->cxGridDBTableViewkampanyali->ColumnCount(); ++i) {
        const TGridColumn *c = f.skampanyali->cxGridDBTableViewkampanyali->Columns(i);
        QVERIFY2(c->Field(), qPrintable(c->FieldName()));
    }

    // The announcement caption keeps the count written at start-up. Loading the page itself must
    // not rewrite it.
    const QString duyuruCaption = caption(f, f.sTabSheetduyuru);
    QVERIFY(openPage(f, f.sTabSheetduyuru, f.sTabSheetduyuru->cxGridduyuru));
    TGridView *duyurular = f.sTabSheetduyuru->cxGridduyuruBandedDuyuru;
    QCOMPARE(duyurular->RowCount(), 5);
    QVERIFY(duyurular->Value(0, duyurular->Columns(0)).toByteArray().startsWith("\xFF\xD8")); // a JPEG
    // The third column holds the action text of the first announcement.
    QCOMPARE(duyurular->Value(0, duyurular->Columns(2)).toString(), QStringLiteral("FREN"));
    QCOMPARE(caption(f, f.sTabSheetduyuru), duyuruCaption); // not this load's count
    // Reloading rebuilds the rows instead of adding to them.
    f.sPageControl1->setCurrentWidget(tab(f, "sstoklistesi"));
    QVERIFY(openPage(f, f.sTabSheetduyuru, f.sTabSheetduyuru->cxGridduyuru));
    QCOMPARE(duyurular->RowCount(), 5);

    // No new items: the caption says so.
    QVERIFY(sql(QStringLiteral("UPDATE stoklar SET yeni = 0")));
    f.sPageControl1->setCurrentWidget(tab(f, "sstoklistesi"));
    QVERIFY(openPage(f, f.syeniler, f.syeniler->cxGrid6));
    QCOMPARE(f.syeniler->YENILER->RecordCount(), 0);
    QCOMPARE(caption(f, f.syeniler), QStringLiteral("0=Yeni Stoklar"));
    // Marks every third stock number as new again, so later loads of the page have rows.
    QVERIFY(sql(QStringLiteral("UPDATE stoklar SET yeni = 1 WHERE stokno % 3 = 0")));
}

// Only the exact keywords "#KAMPANYA#" and "#YENİ#" switch to their pages, and a blank action
// stays on the announcements. A leading blank or lower case makes the text a plain search, which
// goes into the search box and shows the stock list. A null searchText means the box keeps
// "ONCEKI".
void TestIcerikSayfalari::announcementAction_data()
{
    QTest::addColumn<QString>("arama");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("searchText"); // the search box afterwards; null: untouched
    QTest::newRow("blank") << "   " << "sTabSheetduyuru" << QString();
    QTest::newRow("campaign") << "#KAMPANYA#" << "skampanyali" << QString();
    QTest::newRow("new items") << QStringLiteral("#YENİ#") << "syeniler" << QString();
    QTest::newRow("keyword after a blank is searched")
        << " #KAMPANYA#" << "sstoklistesi" << QStringLiteral(" #KAMPANYA#");
    QTest::newRow("lower-case keyword is searched") << "#yeni#" << "sstoklistesi" << QStringLiteral("#yeni#");
    QTest::newRow("search text") << "FREN" << "sstoklistesi" << QStringLiteral("FREN");
}

void TestIcerikSayfalari::announcementAction()
{
    QFETCH(QString, arama);
    QFETCH(QString, page);
    QFETCH(QString, searchText);
    TForm1 &f = *m_form;
    f.sPageControl1->setCurrentWidget(tab(f, "sstoklistesi"));
    QVERIFY(openPage(f, f.sTabSheetduyuru, f.sTabSheetduyuru->cxGridduyuru));
    // A marker value showing whether the action wrote into the search box.
    f.araedit->setText(QStringLiteral("ONCEKI"));
    TGridView *v = f.sTabSheetduyuru->cxGridduyuruBandedDuyuru;
    // The grid is left with one record holding the row's action text. The record is focused and a
    // double click is emitted as a user would cause.
    v->ClearRecords();
    const int r = v->AppendRecord();
    v->SetValue(r, v->Columns(2), arama);
    v->SetFocusedRow(0);

    Q_EMIT v->DblClick();
    QCOMPARE(f.sPageControl1->currentWidget()->objectName(), page);
    QCOMPARE(f.araedit->text(), searchText.isNull() ? QStringLiteral("ONCEKI") : searchText);
}

void TestIcerikSayfalari::rolesSwitchTheStockViews()
{
    // Sales staff see the remaining and order quantities in both stock views.
    QVERIFY(m_server.kullaniciSec(1));
    {
        auto f = anapencere::ac(1);
        QVERIFY(f);
        for (TGridView *v : {f->syeniler->cxGridDBTableView5, f->skampanyali->cxGridDBTableViewkampanyali})
            for (const char *field : {"KALAN", "ALINANSIPARIS", "VERILENSIPARIS"}) {
                const TGridColumn *c = v->ColumnByFieldName(QString::fromLatin1(field));
                QVERIFY(c->Visible() && c->VisibleForCustomization());
            }
        QTRY_VERIFY_WITH_TIMEOUT(idle(), 20000);
    }
    // Kind 4: no campaign tab, and no campaign columns in the new-items view.
    QVERIFY(m_server.kullaniciSec(4));
    auto f = anapencere::ac(4);
    QVERIFY(f);
    QVERIFY(!f->sPageControl1->isTabVisible(f->sPageControl1->indexOf(f->skampanyali)));
    for (const char *field : {"K", "KAMPFIYAT"}) {
        const TGridColumn *c = f->syeniler->cxGridDBTableView5->ColumnByFieldName(QString::fromLatin1(field));
        QVERIFY(!c->Visible() && !c->VisibleForCustomization());
    }
    QVERIFY(!f->syeniler->cxGridDBTableView5->ColumnByFieldName(QStringLiteral("KALAN"))->Visible());
    // Nor does an announcement lead there.
    TGridView *v = f->sTabSheetduyuru->cxGridduyuruBandedDuyuru;
    // For kind 4 the campaign keyword must leave the stock list as the current page.
    v->SetValue(v->AppendRecord(), v->Columns(2), QStringLiteral("#KAMPANYA#"));
    v->SetFocusedRow(0);
    Q_EMIT v->DblClick();
    QCOMPARE(f->sPageControl1->currentWidget(), tab(*f, "sstoklistesi"));
    QTRY_VERIFY_WITH_TIMEOUT(idle(), 20000);
    // Later cases expect user kind 0 again.
    QVERIFY(m_server.kullaniciSec(0));
}

// A separate server is started with three fault options, and a new window is opened on it.
void TestIcerikSayfalari::failedCallsKeepCaptionsAndEndTheLoad()
{
    anapencere::Sunucu server;
    QVERIFY2(server.baslat({QStringLiteral("fail=BalonGetir:sayaç yok"), QStringLiteral("fail=YenilerVer2:yok"),
                            QStringLiteral("garble=AcilisEkranlarVer2")}),
             qPrintable(server.hata()));
    QVERIFY(server.kullaniciSec(0));
    auto form = anapencere::ac(0);
    QVERIFY(form);
    TForm1 &f = *form;
    f.show();
    // The advertisement count arrives; the failing counts leave the other captions bare.
    QTRY_VERIFY_WITH_TIMEOUT(caption(f, f.sTabSheetduyuru).endsWith(QStringLiteral("=Duyurular")), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(idle(), 20000);
    // The announcement caption still carries the advertisement count. The new-items and balance
    // captions stay bare names with no count.
    QCOMPARE(caption(f, f.sTabSheetduyuru), QStringLiteral("%1=Duyurular").arg(f._acilisadet));
    QCOMPARE(caption(f, f.syeniler), QStringLiteral("Yeni Stoklar"));
    QCOMPARE(caption(f, tab(f, "sTabbakiyeler")), QStringLiteral("Bakiyeler"));

    using PageGrid = std::pair<QWidget *, QWidget *>;
    // For each page, exactly one error box must appear when its load fails. The caption must stay
    // as it was, and the grid must be enabled again.
    for (auto [page, grid] :
         {PageGrid{f.syeniler, f.syeniler->cxGrid6}, PageGrid{f.sTabSheetduyuru, f.sTabSheetduyuru->cxGridduyuru}}) {
        const QString before = caption(f, page);
        testsupport::ModalDialogHelper dialogs(15000);
        dialogs.expect(QStringLiteral("Tamam"), QStringLiteral("Hata"), QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"));
        f.sPageControl1->setCurrentWidget(page);
        QVERIFY2(dialogs.waitDone(), qPrintable(dialogs.failure()));
        QTRY_VERIFY_WITH_TIMEOUT(idle() && grid->isEnabled(), 15000);
        QCOMPARE(caption(f, page), before);
        // After a short wait no further modal box may be open.
        QTest::qWait(100);
        QVERIFY(!QApplication::activeModalWidget()); // shown once
    }
    // Both loading animations are hidden and the announcement grid is not left locked for updates,
    // so each failed load ends its loading state.
    QVERIFY(!gif(f, "gifyeniler")->isVisible());
    QVERIFY(!gif(f, "gifduyuru")->isVisible());
    QVERIFY(!f.sTabSheetduyuru->cxGridduyuruBandedDuyuru->UpdateLocked());
}

KORVEL_TEST_MAIN(TestIcerikSayfalari)
#include "tst_iceriksayfalari.moc"
