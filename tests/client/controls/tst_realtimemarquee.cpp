// The marquee: motion, gaps, passes, timer arming, layout and links with ticks on demand,
// and the real ticker thread against a UI thread that keeps changing the control.
#include "realtimemarquee.h"
#include "testmain.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QThread>
#include <QUrl>
#include <memory>

namespace {

QImage solid(int w, int h, QColor color)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Columns of the frame that hold a pixel of exactly this colour.
QList<int> columnsWith(const QImage &frame, QColor color)
{
    QList<int> columns;
    for (int x = 0; x < frame.width(); ++x) {
        for (int y = 0; y < frame.height(); ++y) {
            if (frame.pixelColor(x, y) == color) {
                columns << x;
                break;
            }
        }
    }
    return columns;
}

QList<int> rowsWith(const QImage &frame, QColor color)
{
    QList<int> rows;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            if (frame.pixelColor(x, y) == color) {
                rows << y;
                break;
            }
        }
    }
    return rows;
}

// A shown marquee with ticks on demand; owner-drawn items are blocks of the colour named by
// their text, 10 px wide and 6 px high.
std::unique_ptr<TRealTimeMarquee> manualMarquee(int w, int h)
{
    // Manual ticking is switched on before the marquee is shown, so it moves only when
    // ManualTick() is called. The fixed font keeps text widths the same from run to run.
    auto m = std::make_unique<TRealTimeMarquee>();
    m->SetManualTicker(true);
    m->resize(w, h);
    m->SetColor(Qt::white);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(14);
    m->setFont(font);
    m->OnDrawItem = [](TRealTimeMarquee *, TMarqueeItem *item, QImage &bitmap) {
        // QColor parses the item's text as a colour name, so "red" yields a pure red block that
        // columnsWith can match exactly.
        bitmap = solid(10, 6, QColor(item->Text()));
    };
    m->show();
    return m;
}

TMarqueeItem *addBlock(TRealTimeMarquee *m, const QString &color)
{
    TMarqueeItem *item = m->Items()->Add();
    // The owner-drawn style makes the marquee take the item's bitmap from OnDrawItem.
    item->SetStyle(msOwnerDraw);
    item->SetText(color);
    return item;
}

void tick(TRealTimeMarquee *m, int n)
{
    // On the first false tick, QVERIFY marks the test failed and leaves this helper; the calling
    // test goes on.
    for (int i = 0; i < n; ++i)
        QVERIFY(m->ManualTick());
}

// Registered in links() as the desktop-service handler for several schemes, so links are recorded
// instead of launched.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl &url) { opened << url; }
};

} // namespace

class TestRealTimeMarquee : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void defaultsAndLimits();
    void moves100PixelsPer100Ticks();
    void gapsBetweenItemsAndPasses();
    void numLoopsStopsAfterPasses();
    void activeWithoutItemsArmsNothing();
    void verticalRerendersOnResize();
    void rightToLeftEntersAtLeftEdge();
    void changeOfShowingAndHiddenItems();
    void collectionStrings();
    void longContentIsCut();
    void links_data();
    void links();
    void tickerThreadAgainstUiChanges();
};

void TestRealTimeMarquee::defaultsAndLimits()
{
    TRealTimeMarquee m;
    QCOMPARE(m.size(), QSize(200, 20));
    QCOMPARE(m.Interval(), 10u);
    QCOMPARE(m.Resolution(), 1u);
    QCOMPARE(m.Step(), 1);
    QCOMPARE(m.Spacing(), 100u);
    QCOMPARE(m.LoopSpacing(), 100u);
    QCOMPARE(m.NumLoops(), 0u);
    QCOMPARE(m.Orientation(), moHorizontal);
    QVERIFY(!m.Active());
    QCOMPARE(m.VisibleCount(), 0);
    QVERIFY(m.testAttribute(Qt::WA_OpaquePaintEvent));
    // An interval of 0 is raised to 1 while Resolution drops to 0, and 5000000 is cut to 1000000.
    m.SetInterval(0);
    QCOMPARE(m.Interval(), 1u);
    QCOMPARE(m.Resolution(), 0u);
    m.SetInterval(5000000);
    QCOMPARE(m.Interval(), 1000000u);
    // A step of 0 becomes 1, and a spacing above 100 is held at 100.
    m.SetStep(0);
    QCOMPARE(m.Step(), 1);
    m.SetSpacing(250);
    QCOMPARE(m.Spacing(), 100u);
}

void TestRealTimeMarquee::moves100PixelsPer100Ticks()
{
    auto m = manualMarquee(400, 20);
    addBlock(m.get(), QStringLiteral("red"));
    m->SetActive(true);
    // With an item, Active set and the window shown, the timer is armed even though ticks come
    // only from ManualTick().
    QVERIFY(m->TimerArmed());
    // Seven ticks of one pixel each bring seven of the block's ten columns in at the right edge.
    // Rows 7 to 12 are the 6-pixel block centred in 20 rows, since (20 − 6) / 2 = 7.
    tick(m.get(), 7);
    // The owner-drawn block appears at the trailing edge, centred across.
    QCOMPARE(columnsWith(m->Frame(), Qt::red), QList<int>({393, 394, 395, 396, 397, 398, 399}));
    QCOMPARE(rowsWith(m->Frame(), Qt::red), QList<int>({7, 8, 9, 10, 11, 12}));
    tick(m.get(), 43);
    // After 50 ticks in all, the leftmost red column is 400 − 50 = 350.
    QCOMPARE(columnsWith(m->Frame(), Qt::red).first(), 350);
    tick(m.get(), 100);
    // After 150 ticks, it is at 250 and all ten columns are inside.
    QCOMPARE(columnsWith(m->Frame(), Qt::red).first(), 250);
    QCOMPARE(columnsWith(m->Frame(), Qt::red).size(), 10);
    // A step of 3 moves three times as far.
    m->SetStep(3);
    tick(m.get(), 10);
    // Ten more ticks of 3 pixels move it 30 further, from 250 to 220.
    QCOMPARE(columnsWith(m->Frame(), Qt::red).first(), 220);
}

void TestRealTimeMarquee::gapsBetweenItemsAndPasses()
{
    auto m = manualMarquee(1634, 20);
    m->SetSpacing(5);
    // 82 matches 5 % of the 1634-pixel width (81.7), rounded. The gap between passes equals the
    // full width at the default loop spacing of 100.
    QCOMPARE(m->GapBetweenItems(), 82);
    QCOMPARE(m->GapBetweenLoops(), 1634);
    addBlock(m.get(), QStringLiteral("red"));
    addBlock(m.get(), QStringLiteral("blue"));
    m->SetActive(true);
    tick(m.get(), 200);
    const QList<int> red = columnsWith(m->Frame(), Qt::red);
    const QList<int> blue = columnsWith(m->Frame(), Qt::blue);
    // The red block's first column is 1634 − t after t ticks. At 200 ticks, red spans 1434 to 1443
    // and blue starts at 1526, leaving 82 empty columns between them, and both are visible.
    QCOMPARE(blue.first() - red.last() - 1, 82);
    QCOMPARE(m->VisibleCount(), 2);

    // One item: the next pass enters on the tick on which the item has left.
    auto one = manualMarquee(1634, 20);
    addBlock(one.get(), QStringLiteral("red"));
    one->SetActive(true);
    // After 1643 ticks, the block spans 1634 − 1643 = −9 to 0, so only column 0 is still red and
    // the first pass has not ended.
    tick(one.get(), 1643);
    QCOMPARE(one->LoopCount(), 0u);
    QCOMPARE(columnsWith(one->Frame(), Qt::red), QList<int>({0}));
    tick(one.get(), 1);
    QCOMPARE(one->LoopCount(), 1u);
    QCOMPARE(one->VisibleCount(), 1);
    // The next pass begins 1634 columns (GapBetweenLoops) after the block's last column, which now
    // lies at −1. It counts as visible but sits just past the right edge; one tick later it shows
    // in column 1633.
    QVERIFY(columnsWith(one->Frame(), Qt::red).isEmpty());
    tick(one.get(), 1);
    QCOMPARE(columnsWith(one->Frame(), Qt::red), QList<int>({1633}));
}

void TestRealTimeMarquee::numLoopsStopsAfterPasses()
{
    auto m = manualMarquee(100, 20);
    addBlock(m.get(), QStringLiteral("red"));
    // After two passes, the marquee stops itself.
    m->SetNumLoops(2);
    QList<bool> onUiThread;
    m->OnWrap = [&](TRealTimeMarquee *sender) {
        QCOMPARE(sender, m.get());
        // Records for each wrap whether it ran on the UI thread; a failing QCOMPARE here only
        // returns from the lambda.
        onUiThread << (QThread::currentThread() == qApp->thread());
    };
    m->SetActive(true);
    int ticks = 0;
    // ManualTick() returns false once the marquee has stopped. processEvents after each tick lets
    // wraps delivered through the event loop run, and the 10000 cap ends the loop if it never
    // stops.
    while (m->ManualTick() && ticks < 10000) {
        ++ticks;
        QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    // Each pass lasts the 100-pixel width plus the 10-pixel block, 110 ticks, so two passes take
    // 220.
    QCOMPARE(ticks, 220);
    QCOMPARE(onUiThread, QList<bool>({true, true}));
    // Once stopped, the marquee is inactive, the loop count is back to 0 and the timer is
    // disarmed.
    QVERIFY(!m->Active());
    QCOMPARE(m->LoopCount(), 0u);
    QVERIFY(!m->TimerArmed());
}

void TestRealTimeMarquee::activeWithoutItemsArmsNothing()
{
    auto m = manualMarquee(100, 20);
    m->SetActive(true);
    // Without items nothing is armed, and a manual tick reports false.
    QVERIFY(!m->TimerArmed());
    QVERIFY(!m->ManualTick());
    // Adding the only item arms the timer, and deleting it disarms it again.
    addBlock(m.get(), QStringLiteral("red"));
    QVERIFY(m->TimerArmed());
    m->Items()->Delete(0);
    QVERIFY(!m->TimerArmed());
    // Hidden means no window: nothing is armed until shown again.
    addBlock(m.get(), QStringLiteral("red"));
    m->hide();
    QVERIFY(!m->TimerArmed());
    m->show();
    QVERIFY(m->TimerArmed());
}

void TestRealTimeMarquee::verticalRerendersOnResize()
{
    for (TMarqueeOrientation orientation : {moHorizontal, moVertical}) {
        auto m = manualMarquee(200, 60);
        m->SetOrientation(orientation);
        TMarqueeItem *item = m->Items()->Add();
        item->SetText(QStringLiteral("Kampanyalı ürünler için tıklayın"));
        // ItemWidth() lays the text out, after which the item counts as prepared.
        const int width = item->ItemWidth();
        QVERIFY(item->Prepared());
        m->resize(120, 60);
        // Only the vertical orientation drops the prepared layout when the width changes. The
        // vertical text is then laid out again to at most the new 120 pixels, narrower than
        // before.
        QCOMPARE(item->Prepared(), orientation == moHorizontal);
        if (orientation == moVertical)
            QVERIFY(item->ItemWidth() <= 120 && item->ItemWidth() < width);
    }
}

void TestRealTimeMarquee::rightToLeftEntersAtLeftEdge()
{
    auto m = manualMarquee(300, 20);
    m->setLayoutDirection(Qt::RightToLeft);
    addBlock(m.get(), QStringLiteral("red"));
    m->SetActive(true);
    tick(m.get(), 5);
    // In right-to-left layout the block enters at the left edge. Five ticks show columns 0 to 4,
    // and 25 ticks put its last column at 24 and its first at 25 − 10 = 15.
    QCOMPARE(columnsWith(m->Frame(), Qt::red), QList<int>({0, 1, 2, 3, 4}));
    tick(m.get(), 20);
    QCOMPARE(columnsWith(m->Frame(), Qt::red).first(), 15);
}

void TestRealTimeMarquee::changeOfShowingAndHiddenItems()
{
    auto m = manualMarquee(300, 20);
    // The 150 in the tick count below is the gap between items at this spacing on a 300-pixel
    // width.
    m->SetSpacing(50);
    TMarqueeItem *first = addBlock(m.get(), QStringLiteral("red"));
    TMarqueeItem *second = addBlock(m.get(), QStringLiteral("lime"));
    m->SetActive(true);
    tick(m.get(), 20);
    // After 20 ticks, the first block spans 280 to 289. The second has neither entered nor been
    // rendered.
    QVERIFY(first->Showing());
    QVERIFY(!second->Showing());
    QVERIFY(!second->Prepared());

    // The showing item is laid out again and redrawn in full on the next tick.
    first->SetText(QStringLiteral("blue"));
    tick(m.get(), 1);
    QVERIFY(columnsWith(m->Frame(), Qt::red).isEmpty());
    // After 21 ticks, the redrawn block starts at 300 − 21 = 279.
    QCOMPARE(columnsWith(m->Frame(), Qt::blue).first(), 279);
    QCOMPARE(m->VisibleCount(), 1);

    // A hidden one is only rendered when it enters.
    second->SetText(QStringLiteral("cyan"));
    QVERIFY(!second->Prepared());
    QCOMPARE(m->VisibleCount(), 1);
    // The second block enters 10 + 150 = 160 ticks after the first. 21 ticks have been made, and 5
    // more past its entry show 5 of its columns.
    tick(m.get(), 150 + 10 - 21 + 5);
    QVERIFY(second->Showing());
    QCOMPARE(columnsWith(m->Frame(), Qt::cyan).size(), 5);
}

void TestRealTimeMarquee::collectionStrings()
{
    TRealTimeMarquee m;
    // Each string becomes one item of the given style, and SaveToStrings writes the texts back in
    // order.
    m.Items()->LoadFromStrings({QStringLiteral("bir"), QStringLiteral("<b>iki</b>")}, msHTML);
    QCOMPARE(m.Items()->Count(), 2);
    QCOMPARE(m.Items()->Items(1)->Style(), msHTML);
    QStringList lines;
    m.Items()->SaveToStrings(lines);
    QCOMPARE(lines, QStringList({"bir", "<b>iki</b>"}));
    // Inserting at 0 shifts the second loaded item to index 2.
    TMarqueeItem *item = m.Items()->Insert(0);
    item->SetAlignment(maLeftOrTop);
    // Assign takes the text over. The alignment set just before still reads maLeftOrTop
    // afterwards, and the item keeps its owner marquee.
    item->Assign(*m.Items()->Items(2));
    QCOMPARE(item->Text(), QStringLiteral("<b>iki</b>"));
    QCOMPARE(item->Alignment(), maLeftOrTop);
    QCOMPARE(item->Marquee(), &m);
    TRealTimeMarquee copy;
    // SetItems copies the whole collection into another marquee, each item's alignment included.
    copy.SetItems(*m.Items());
    QCOMPARE(copy.Items()->Count(), 3);
    QCOMPARE(copy.Items()->Items(0)->Alignment(), maLeftOrTop);
}

void TestRealTimeMarquee::longContentIsCut()
{
    auto m = manualMarquee(200, 20);
    TMarqueeItem *text = m->Items()->Add();
    // The width of plain text is cut to MaxBitmapExtent.
    text->SetText(QString(u'W').repeated(20000));
    QCOMPARE(text->ItemWidth(), TRealTimeMarquee::MaxBitmapExtent);
    TMarqueeItem *html = m->Items()->Add();
    html->SetStyle(msHTML);
    html->SetText(QStringLiteral("<DUR>") + QString(u'W').repeated(20000) + QStringLiteral("</DUR>"));
    QElapsedTimer clock;
    clock.start();
    // The same limit holds for mark-up.
    QCOMPARE(html->ItemWidth(), TRealTimeMarquee::MaxBitmapExtent);
    // The document's wait is off inside the marquee.
    QVERIFY(clock.elapsed() < 400);
    // A 40000-pixel bitmap from OnDrawItem is cut to the same limit.
    m->OnDrawItem = [](TRealTimeMarquee *, TMarqueeItem *, QImage &bitmap) { bitmap = solid(40000, 3, Qt::red); };
    TMarqueeItem *drawn = addBlock(m.get(), QStringLiteral("red"));
    QCOMPARE(drawn->ItemWidth(), TRealTimeMarquee::MaxBitmapExtent);
}

void TestRealTimeMarquee::links_data()
{
    // Each row gives the item's text and style and whether OnLink is set. It also says whether a
    // link should be found under the mouse with a pointing-hand cursor and what should open: a
    // "handler:" prefix marks an OnLink call, any other entry a desktop-service open.
    QTest::addColumn<QString>("text");
    QTest::addColumn<TMarqueeStyle>("style");
    QTest::addColumn<bool>("withHandler");
    QTest::addColumn<bool>("hand");
    QTest::addColumn<QString>("opened");

    const QString html = QStringLiteral("ab <A HREF=\"%1\">bağlantı</A>");
    QTest::newRow("http through the shell")
        << html.arg("http://b2b.example/kampanya") << msHTML << false << true << "http://b2b.example/kampanya";
    // QUrl lower-cases the scheme, so the upper-case row is expected back in lower case.
    QTest::newRow("upper-case scheme") << html.arg("HTTPS://b2b.example/") << msHTML << false << true
                                       << "https://b2b.example/";
    QTest::newRow("mailto") << html.arg("mailto:satis@example.com") << msHTML << false << true
                            << "mailto:satis@example.com";
    // File and program links still show the hand, but nothing is opened.
    QTest::newRow("file link ignored") << html.arg("file:///etc/passwd") << msHTML << false << true << QString();
    QTest::newRow("program ignored") << html.arg("calc.exe") << msHTML << false << true << QString();
    QTest::newRow("handler instead of shell")
        << html.arg("http://b2b.example/") << msHTML << true << true << "handler:http://b2b.example/";
    // As plain text the same mark-up holds no link, so there is no hand and nothing opens.
    QTest::newRow("plain text") << html.arg("http://b2b.example/") << msText << false << false << QString();
}

void TestRealTimeMarquee::links()
{
    QFETCH(QString, text);
    QFETCH(TMarqueeStyle, style);
    QFETCH(bool, withHandler);
    QFETCH(bool, hand);
    QFETCH(QString, opened);

    UrlCatcher catcher;
    // Handlers for these schemes catch every desktop-service open. The scope guard removes them
    // again even when a check ends the test early.
    for (const char *scheme : {"http", "https", "mailto", "file"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "open");
    auto cleanup = qScopeGuard([] {
        for (const char *scheme : {"http", "https", "mailto", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    });

    auto m = manualMarquee(400, 30);
    QStringList handled;
    if (withHandler)
        m->OnLink = [&](TRealTimeMarquee *, const QString &link) { handled << link; };
    int clicks = 0;
    m->OnClick = [&](TRealTimeMarquee *) { ++clicks; };
    TMarqueeItem *item = m->Items()->Add();
    item->SetStyle(style);
    item->SetText(text);
    m->SetActive(true);
    // After ItemWidth + 20 one-pixel ticks, the item's left edge is at 400 − ItemWidth − 20 and
    // its last column at 379.
    tick(m.get(), item->ItemWidth() + 20);

    // Find a point over the link the way the mouse would.
    QPoint over(-1, -1);
    // Scans row 15 from the left, stops at the first column over a link and then moves 2 pixels
    // further in.
    for (int x = 0; x < 400 && over.x() < 0; ++x) {
        QString link;
        if (m->LinkAtPoint(QPoint(x, 15), link))
            over = QPoint(x + 2, 15);
    }
    QCOMPARE(over.x() >= 0, hand);
    // Column 390 lies past the item's last column, so the click lands on no link.
    if (!hand)
        over = QPoint(390, 15);
    // Qt drops a move to where the mouse already is, so come from elsewhere.
    QTest::mouseMove(m.get(), QPoint(1, 1));
    QTest::mouseMove(m.get(), over);
    QCOMPARE(m->cursor().shape(), hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QTest::mouseClick(m.get(), Qt::LeftButton, {}, over);
    // OnClick fires once for the click whether or not a link is under it.
    QCOMPARE(clicks, 1);

    QStringList got;
    for (const QUrl &url : catcher.opened)
        got << url.toString();
    for (const QString &link : handled)
        got << u"handler:" + link;
    // Desktop-service opens and OnLink calls are merged, so a row expects exactly its one entry or
    // nothing.
    QCOMPARE(got, opened.isEmpty() ? QStringList() : QStringList({opened}));
}

void TestRealTimeMarquee::tickerThreadAgainstUiChanges()
{
    // Each round lives about 20 ms while the ticker runs at 1 ms; destroying it mid-run must
    // stop the ticker before anything is freed.
    QElapsedTimer total;
    total.start();
    int round = 0;
    int framed = 0;
    for (; round < 100; ++round) {
        // This marquee uses the real ticker at a 1 ms interval, without manual ticking, and is
        // destroyed at the end of each round while the ticker is still running.
        auto m = std::make_unique<TRealTimeMarquee>();
        m->SetInterval(1);
        m->resize(300, 24);
        m->OnDrawItem = [](TRealTimeMarquee *, TMarqueeItem *item, QImage &bitmap) {
            // Owner-drawn blocks get widths from 20 to 49 pixels, depending on the tag.
            bitmap = solid(20 + item->Tag() % 30, 8, Qt::darkGreen);
        };
        int wraps = 0;
        m->OnWrap = [&](TRealTimeMarquee *) { ++wraps; };
        m->Items()->LoadFromStrings({QStringLiteral("bir"), QStringLiteral("<b>iki</b> <a href=x>y</a>")}, msHTML);
        addBlock(m.get(), QStringLiteral("red"))->SetTag(round);
        m->SetStep(5);
        m->SetSpacing(2);
        m->SetLoopSpacing(3);
        m->show();
        m->SetActive(true);
        QElapsedTimer clock;
        clock.start();
        int i = 0;
        while (clock.elapsed() < 20) {
            ++i;
            TMarqueeItem *item = m->Items()->Add();
            // Styles cycle through the first three TMarqueeStyle values.
            item->SetStyle(TMarqueeStyle(i % 3));
            item->SetText(i % 2 ? QStringLiteral("<i>üç</i>") : QStringLiteral("dört"));
            item->SetTag(i);
            // The collection is kept to at most six items by deleting one at a varying index.
            if (m->Items()->Count() > 6)
                m->Items()->Delete(i % m->Items()->Count());
            m->Items()->Items(0)->SetText(QString::number(i));
            // The width varies from 200 to 499 and the height from 20 to 29 on every pass. Every
            // seventh pass also changes the orientation.
            m->resize(200 + (i * 37) % 300, 20 + i % 10);
            if (i % 7 == 0)
                m->SetOrientation(i % 2 ? moVertical : moHorizontal);
            QString link;
            m->LinkAtPoint(QPoint(i % 200, 10), link);
            // A synchronous repaint followed by processEvents makes the UI thread draw and handle
            // events while the ticker runs.
            m->repaint();
            QCoreApplication::processEvents();
        }
        // A non-null frame at the end of a round shows that the ticker produced one.
        if (!m->Frame().isNull())
            ++framed;
    }
    QCOMPARE(round, 100);
    QVERIFY(framed > 0); // the ticker did run
    qInfo("ticker rounds: %d in %lld ms", round, total.elapsed());
}

KORVEL_TEST_MAIN(TestRealTimeMarquee)
#include "tst_realtimemarquee.moc"
