// Picture controls: the zoomable view (fit, zoom range, scroll bars, click) and the logical
// screen size read from a GIF header.
#include "gifresim.h"
#include "resimkutusu.h"
#include "testmain.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

class TestResimKontrolleri : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fitsAndZooms_data();
    void fitsAndZooms();
    void clickOnThePicture();
    void gifLogicalScreenSize_data();
    void gifLogicalScreenSize();
};

void TestResimKontrolleri::fitsAndZooms_data()
{
    QTest::addColumn<QSize>("picture");
    // The three sizes cover a picture wider than the view, one smaller than it and an extreme
    // aspect ratio.
    QTest::newRow("wider than the view") << QSize(1280, 400);
    QTest::newRow("smaller than the view") << QSize(160, 100);
    QTest::newRow("a sliver") << QSize(4000, 1);
}

void TestResimKontrolleri::fitsAndZooms()
{
    QFETCH(QSize, picture);
    TResimKutusu box;
    box.resize(600, 400);
    box.show();
    QImage image(picture, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    box.SetPicture(image);
    // maximumViewportSize is the view area when no scroll bars are shown, which is the size a
    // fitted picture must fit in.
    auto *area = box.findChild<QScrollArea *>();
    const QSize view = area->maximumViewportSize();

    // Fitted: the whole picture inside the view, no scroll bars; the track bar starts there.
    QCOMPARE(box.Zoom(), box.FitZoom());
    QCOMPARE(box.TrackBar()->minimum(), box.FitZoom());
    QCOMPARE(box.TrackBar()->maximum(), TResimKutusu::MaxZoom);
    // Zoom values are percentages of the picture's size. Multiplying a QSize by a real number
    // rounds each side.
    const QSize fitted = picture * (box.FitZoom() / 100.0);
    QVERIFY(fitted.width() <= view.width() && fitted.height() <= view.height());
    QVERIFY(!area->horizontalScrollBar()->isVisible() && !area->verticalScrollBar()->isVisible());

    // At 400 % a picture larger than the view scrolls.
    box.SetZoom(TResimKutusu::MaxZoom);
    // processEvents lets the scroll area lay out the enlarged widget before its scroll range is
    // read.
    QCoreApplication::processEvents();
    const QSize zoomed = picture * 4;
    // The horizontal scroll bar has a range exactly when the picture at 400 % is wider than the
    // viewport.
    QCOMPARE(area->horizontalScrollBar()->maximum() > 0, zoomed.width() > area->viewport()->width());
    QVERIFY(area->widget()->width() >= zoomed.width());

    box.SetPicture(QImage());
    // With no picture, the zoom track bar is disabled.
    QVERIFY(!box.TrackBar()->isEnabled());
}

void TestResimKontrolleri::clickOnThePicture()
{
    TResimKutusu box;
    box.resize(600, 400);
    box.show();
    QImage image(640, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    box.SetPicture(image);
    QSignalSpy clicks(&box, &TResimKutusu::Click);
    // A click on the picture widget emits Click, and a click on the track bar does not.
    QTest::mouseClick(box.findChild<QScrollArea *>()->widget(), Qt::LeftButton);
    QCOMPARE(clicks.count(), 1);
    QTest::mouseClick(box.TrackBar(), Qt::LeftButton);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(box.focusPolicy(), Qt::NoFocus);
}

void TestResimKontrolleri::gifLogicalScreenSize_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QSize>("size");
    // Each row pairs header bytes with the size GifLogicalScreenSize must report. A header cut
    // short or a different signature gives an empty QSize.
    QTest::newRow("GIF89a") << QByteArray::fromHex("4749463839613c0328000000") << QSize(828, 40);
    QTest::newRow("GIF87a") << QByteArray::fromHex("474946383761c003ffff0000") << QSize(960, 65535);
    QTest::newRow("header cut short") << QByteArray::fromHex("4749463839613c03") << QSize();
    QTest::newRow("not a GIF") << QByteArray("BM\x3c\x03\x28\x00\x00\x00\x00\x00", 10) << QSize();
}

void TestResimKontrolleri::gifLogicalScreenSize()
{
    QFETCH(QByteArray, data);
    QFETCH(QSize, size);
    QCOMPARE(TGifResim::GifLogicalScreenSize(data), size);
}

KORVEL_TEST_MAIN(TestResimKontrolleri)
#include "tst_resimkontrolleri.moc"
