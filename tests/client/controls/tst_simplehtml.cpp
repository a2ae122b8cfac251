// The one-line mark-up renderer: parse, entities, styles, colours, measuring, drawing, links
// and pictures. Widths are compared with the QFontMetricsF of the same font on a 96-dpi image.
#include "simplehtml.h"
#include "testmain.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>
#include <sys/stat.h>
#include <sys/types.h>

namespace {

// a"text" B{HREF=x}'leaf'(children)
QString dump(const TSimpleHTMLNode *node)
{
    QString out;
    if (node->TagName().isEmpty())
        return u'"' + node->Text() + u'"';
    out += node->TagName();
    if (node->AttributeCount() > 0) {
        QStringList attributes;
        for (int i = 0; i < node->AttributeCount(); ++i)
            attributes << node->AttributeAt(i).first + u'=' + node->AttributeAt(i).second;
        out += u'{' + attributes.join(u',') + u'}';
    }
    if (!node->Text().isEmpty())
        out += u'\'' + node->Text() + u'\'';
    if (node->HasChildren()) {
        QStringList children;
        for (int i = 0; i < node->ChildCount(); ++i)
            children << dump(node->Children(i));
        out += u'(' + children.join(u' ') + u')';
    }
    return out;
}

QString nested(int depth)
{
    // nested(2) gives "<b><b>x</b></b>", which is used to probe the nesting limit.
    return QStringLiteral("<b>").repeated(depth) + u'x' + QStringLiteral("</b>").repeated(depth);
}

QFont baseFont()
{
    QFont f(QStringLiteral("Liberation Sans"));
    // Point size 18 is the base from which the style rows' sizes are computed.
    f.setPointSize(18);
    return f;
}

int advance(const QString &text, const QFont &font)
{
    // Measuring on a QImage uses the image's resolution, and rounding to a whole pixel matches how
    // the widths of runs are compared.
    QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    return qRound(QFontMetricsF(font, &device).horizontalAdvance(text));
}

QImage canvasImage(int w = 400, int h = 60)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    // The white background lets coloured text and fills be found by colour.
    image.fill(Qt::white);
    return image;
}

QImage solid(int w, int h, QColor color)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// Columns that hold at least one pixel of the given colour (within a tolerance).
QList<int> columnsWith(const QImage &image, QColor color, int tolerance = 40)
{
    QList<int> columns;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            const QColor c = image.pixelColor(x, y);
            // The tolerance applies to red, green and blue separately, and alpha is ignored. The
            // default of 40 also catches anti-aliased edges, while 0 demands the exact colour, as
            // for backgrounds.
            if (qAbs(c.red() - color.red()) <= tolerance && qAbs(c.green() - color.green()) <= tolerance &&
                qAbs(c.blue() - color.blue()) <= tolerance) {
                columns << x;
                break;
            }
        }
    }
    return columns;
}

// Exact match, used for backgrounds and pictures.
QList<int> rowsWith(const QImage &image, QColor color)
{
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == color) {
                rows << y;
                break;
            }
        }
    }
    return rows;
}

} // namespace

class TestSimpleHtml : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parse_data();
    void parse();
    void emptyValueRemovesAttribute();
    void entities_data();
    void entities();
    void style_data();
    void style();
    void styleEndsWithElement();
    void colors_data();
    void colors();
    void systemAndSpecialColors();
    void widthOfRuns();
    void images_data();
    void images();
    void colouredRunDraws();
    void rightToLeftStartsAtRightEdge();
    void supAndSubPlacement();
    void links();
    void imageCallbackOncePerSource();
    void defaultPictureLoad();
    void durWaitIsReplaceable();
    void hostileInputStaysLinear();
    void drawsOffTheUiThread();
};

void TestSimpleHtml::parse_data()
{
    // Each row gives the mark-up, whether the parse is valid and the expected dump; an empty dump
    // skips the tree check.
    QTest::addColumn<QString>("html");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("tree");

    QTest::newRow("runs") << "a<B>b</B>c" << true << R"(HTML("a" B'b' "c"))";
    QTest::newRow("plain text") << "abc" << true << "HTML'abc'";
    // Tag names are upper-cased, while attribute names and values keep their case.
    QTest::newRow("lower-case tags") << "<b>x</B>" << true << "HTML(B'x')";
    // Upper-casing does not follow the locale, so "i" gives "I" even where a locale would map it
    // otherwise. Only ASCII letters change, so "ç" stays.
    QTest::newRow("i is I in any locale") << "<i>x</i>" << true << "HTML(I'x')";
    QTest::newRow("only ASCII upper-cased") << "<çb>x</çB>" << true << "HTML(çB'x')";
    QTest::newRow("attribute case") << "<FONT color=red>x</FONT>" << true << "HTML(FONT{color=red}'x')";
    QTest::newRow("quoted values") << R"(<A HREF="a b" title='c'>x</A>)" << true << "HTML(A{HREF=a b,title=c}'x')";
    // A self-closing element needs "/>" and gets no children.
    QTest::newRow("self-closing") << "a<BR/>b" << true << R"(HTML("a" BR "b"))";
    QTest::newRow("nested with text") << "<B>x<I>y</I></B>" << true << R"(HTML(B("x" I'y')))";
    // Comments are dropped, which splits the text into two text nodes.
    QTest::newRow("comment") << "a<!-- <b> -->b" << true << R"(HTML("a" "b"))";
    // 200 levels of nesting are accepted; the 201-level rows below are rejected.
    QTest::newRow("200 nested") << nested(200) << true << QString();
    // An invalid parse keeps the tree built before the error. The open B has lost its text here,
    // while the mismatched close below keeps it.
    QTest::newRow("open element") << "<B>x" << false << "HTML(B)";
    // Without the slash, BR stays open, the parse fails and the text after it is not in the tree.
    QTest::newRow("BR without slash") << "a<BR>b" << false << R"(HTML("a" BR))";
    QTest::newRow("mismatched close") << "<B>x</I>" << false << "HTML(B'x')";
    QTest::newRow("close at root") << "x</B>" << false << "HTML'x'";
    // Unquoted, the slash joins the value, so IMG is never closed.
    QTest::newRow("slash belongs to value") << "<IMG SRC=a.png/>" << false << "HTML(IMG{SRC=a.png/})";
    QTest::newRow("unterminated comment") << "a<!-- b" << false << R"(HTML("a"))";
    QTest::newRow("< at end") << "a<" << false << R"(HTML("a"))";
    QTest::newRow("</ at end") << "<B>a</" << false << "HTML(B'a')";
    // An element cut off inside its attributes leaves nothing of itself.
    QTest::newRow("attribute at end") << "<a href=" << false << "HTML";
    QTest::newRow("empty name") << "a< b" << false << R"(HTML("a"))";
    QTest::newRow("slash without >") << "<BR/ >" << false << "HTML";
    QTest::newRow("201 nested") << nested(201) << false << QString();
    // A self-closing BR inside 200 B elements counts as the 201st level.
    QTest::newRow("201 self-closing") << QStringLiteral("<b>").repeated(200) + u"<br/>" +
                                             QStringLiteral("</b>").repeated(200)
                                      << false << QString();
}

void TestSimpleHtml::parse()
{
    QFETCH(QString, html);
    QFETCH(bool, valid);
    QFETCH(QString, tree);
    TSimpleHTML doc(html);
    QCOMPARE(doc.IsValid(), valid);
    if (!tree.isEmpty())
        QCOMPARE(dump(&doc), tree);
    // A failed parse is still measurable and drawable.
    THtmlCanvas measure;
    // Measuring after a failed parse still returns a width of at least 0.
    QVERIFY(doc.Extend(measure).width() >= 0);
}

void TestSimpleHtml::emptyValueRemovesAttribute()
{
    // A valueless attribute removes an earlier attribute of the same name in any case, here HREF.
    // Lookups ignore case too, so "title" finds TITLE.
    TSimpleHTML doc(QStringLiteral("<A HREF=x TITLE=t href>y</A>"));
    QVERIFY(doc.IsValid());
    TSimpleHTMLNode *a = doc.Children(0);
    QVERIFY(!a->HasAttribute(QStringLiteral("HREF")));
    QCOMPARE(a->Attributes(QStringLiteral("title")), QStringLiteral("t"));
    // A top-level element has index 0 among the root's children and the root as both its parent
    // and its document.
    QCOMPARE(a->Index(), 0);
    QCOMPARE(a->Document(), &doc);
    QCOMPARE(a->Parent(), &doc);
}

void TestSimpleHtml::entities_data()
{
    // Each row gives the mark-up and either the expected document text or, when href is set, the
    // decoded HREF value of the first element.
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("href");

    QTest::newRow("amp") << "a&amp;b"
                         << "a&b" << QString();
    // Named entities match only in lower case.
    QTest::newRow("AMP stays") << "a&AMP;b"
                               << "a&AMP;b" << QString();
    QTest::newRow("decimal") << "&#65;"
                             << "A" << QString();
    // Decimal references wrap at 65536: 65601 − 65536 = 65, which is "A".
    QTest::newRow("decimal modulo 65536") << "&#65601;"
                                          << "A" << QString();
    // 5000 nines is 10^5000 − 1. Since 10^5000 is a multiple of 2^16, the value modulo 65536 is
    // 65535, the code unit 0xFFFF.
    QTest::newRow("long digit run") << "&#" + QString(QChar(u'9')).repeated(5000) + u';'
                                    << QString(QChar(char16_t(0xFFFF))) << QString();
    // Hexadecimal and zero references are left as written.
    QTest::newRow("hex stays") << "&#x41;"
                               << "&#x41;" << QString();
    QTest::newRow("zero stays") << "&#0;"
                                << "&#0;" << QString();
    QTest::newRow("no semicolon") << "a & b"
                                  << "a & b" << QString();
    // A lone ampersand stays text and does not swallow everything up to a later semicolon, so the
    // later "&lt;" still decodes.
    QTest::newRow("later semicolon") << "a & b &lt;"
                                     << "a & b <" << QString();
    QTest::newRow("table entries") << "&euro;&divide;&Dagger;&nbsp;" << QStringLiteral("€÷‡\u00A0") << QString();
    // A decimal reference to a surrogate is kept as that single code unit.
    QTest::newRow("lone surrogate kept") << "&#55357;" << QString(QChar(char16_t(55357))) << QString();
    // In an HREF value, an unknown entity is removed instead of kept.
    QTest::newRow("unknown in href vanishes") << "<A HREF=\"x&foo;y\">l</A>" << QString() << "xy";
    // After "&amp;" turns into "&", scanning goes on behind it, so the resulting "&lt;" is not
    // decoded again.
    QTest::newRow("href scan goes on after") << "<A HREF=\"&amp;lt;\">l</A>" << QString() << "&lt;";
    QTest::newRow("href without semicolon") << "<A HREF=\"a&b\">l</A>" << QString() << "a&b";
}

void TestSimpleHtml::entities()
{
    QFETCH(QString, html);
    QFETCH(QString, text);
    QFETCH(QString, href);
    TSimpleHTML doc(html);
    QVERIFY(doc.IsValid());
    if (href.isEmpty())
        QCOMPARE(doc.Text(), text);
    else
        QCOMPARE(doc.Children(0)->Attributes(QStringLiteral("HREF")), href);
}

void TestSimpleHtml::style_data()
{
    // The expected points for "x" after applying every element from the root down, starting from
    // 18.
    QTest::addColumn<QString>("html");
    QTest::addColumn<int>("points");

    // A signed size is added to the current one, while an unsigned size such as 7 replaces it.
    QTest::newRow("size +2") << "<FONT SIZE=+2>x</FONT>" << 20;
    QTest::newRow("size -3") << "<FONT SIZE=-3>x</FONT>" << 15;
    QTest::newRow("size 7") << "<FONT SIZE=7>x</FONT>" << 7;
    // Results are kept between 1 and 500 points, even when the number overflows.
    QTest::newRow("size -30") << "<FONT SIZE=-30>x</FONT>" << 1;
    QTest::newRow("size 99999") << "<FONT SIZE=99999>x</FONT>" << 500;
    QTest::newRow("size huge") << "<FONT SIZE=+99999999999999999999>x</FONT>" << 500;
    // A size that is not a number leaves the 18 unchanged.
    QTest::newRow("size word") << "<FONT SIZE=big>x</FONT>" << 18;
    QTest::newRow("size +word") << "<FONT SIZE=+big>x</FONT>" << 18;
    QTest::newRow("sup") << "<SUP>x</SUP>" << 13;
    QTest::newRow("sub") << "<SUB>x</SUB>" << 13;
    QTest::newRow("small") << "<SMALL>x</SMALL>" << 14;
    QTest::newRow("big") << "<BIG>x</BIG>" << 23;
    // BIG gives 23, and the +2 is then added to that, giving 25.
    QTest::newRow("nested") << "<BIG><FONT SIZE=+2>x</FONT></BIG>" << 25;
}

void TestSimpleHtml::style()
{
    QFETCH(QString, html);
    QFETCH(int, points);
    TSimpleHTML doc(html);
    QVERIFY(doc.IsValid());
    THtmlCanvas canvas;
    canvas.SetFont(baseFont());
    QCOMPARE(canvas.FontSize(), 18);
    // Apply the chain of styles from the root down to the innermost element.
    TCanvasRecall recall(&canvas);
    // Each row nests single elements, so following Children(0) visits the whole chain.
    TSimpleHTMLNode *node = &doc;
    while (node->HasChildren()) {
        node = node->Children(0);
        node->ApplyStyle(canvas);
    }
    QCOMPARE(canvas.FontSize(), points);
}

void TestSimpleHtml::styleEndsWithElement()
{
    THtmlCanvas canvas;
    canvas.SetFont(baseFont());
    canvas.SetFontColor(Qt::black);
    // Every style change the elements make, whether size, bold, direction, colour or background,
    // must be undone once measuring or drawing has finished.
    TSimpleHTML doc(QStringLiteral("<FONT SIZE=+5 COLOR=red BGCOLOR=blue DIR=rtl><B><SUP>x</SUP></B></FONT>"));
    QVERIFY(doc.IsValid());
    doc.Extend(canvas);
    QImage image = canvasImage();
    QPainter painter(&image);
    THtmlCanvas drawing(&painter);
    drawing.SetFont(baseFont());
    doc.Draw(drawing, image.rect());
    for (THtmlCanvas *c : {&canvas, &drawing}) {
        // On both the measuring and the drawing canvas, the size is back to 18, the font is not
        // bold, there are no text flags and no background brush.
        QCOMPARE(c->FontSize(), 18);
        QVERIFY(!c->Font().bold());
        QCOMPARE(c->TextFlags(), 0u);
        QVERIFY(!c->BrushColor().isValid());
    }
    QCOMPARE(canvas.FontColor(), QColor(Qt::black));
    // A stored 12-pixel (9-point at 96 dpi) font is taken over in points.
    QFont pixels;
    pixels.setPixelSize(24);
    // At 96 dpi, 24 pixels are 24 × 72 / 96 = 18 points, which FontSize reports.
    canvas.SetFont(pixels);
    QCOMPARE(canvas.FontSize(), 18);
}

void TestSimpleHtml::colors_data()
{
    // Each row gives the colour text and the expected result; anything unparsable returns the
    // fallback (1, 2, 3) that colors() passes.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("expected");
    const QColor fallback(1, 2, 3);
    QTest::newRow("#0F0") << "#0F0" << QColor(0, 255, 0);
    // In the short form, each of the three digits is doubled: F80 becomes FF, 88, 00.
    QTest::newRow("#F80") << "#F80" << QColor(0xFF, 0x88, 0x00);
    QTest::newRow("#123456") << "#123456" << QColor(0x12, 0x34, 0x56);
    QTest::newRow("#abcdef") << "#abcdef" << QColor(0xAB, 0xCD, 0xEF);
    // Five digits, non-hex digits or a bare "#" give the fallback.
    QTest::newRow("#12345") << "#12345" << fallback;
    QTest::newRow("#GGHHII") << "#GGHHII" << fallback;
    QTest::newRow("#") << "#" << fallback;
    QTest::newRow("red") << "red" << QColor(255, 0, 0);
    // Names ignore case, but a "cl" prefix is not understood.
    QTest::newRow("RED") << "RED" << QColor(255, 0, 0);
    QTest::newRow("clRed") << "clRed" << fallback;
    QTest::newRow("fuchsia") << "Fuchsia" << QColor(255, 0, 255);
    // Beyond the common names, MoneyGreen, SkyBlue, Cream and MedGray are known, with these
    // values.
    QTest::newRow("MoneyGreen") << "MoneyGreen" << QColor(0xC0, 0xDC, 0xC0);
    QTest::newRow("SkyBlue") << "skyblue" << QColor(0xA6, 0xCA, 0xF0);
    QTest::newRow("Cream") << "Cream" << QColor(0xFF, 0xFB, 0xF0);
    QTest::newRow("MedGray") << "MedGray" << QColor(0xA0, 0xA0, 0xA4);
    QTest::newRow("unknown") << "chartreuse" << fallback;
    QTest::newRow("empty") << "" << fallback;
}

void TestSimpleHtml::colors()
{
    QFETCH(QString, text);
    QFETCH(QColor, expected);
    QCOMPARE(simplehtml::ParseColor(text, QColor(1, 2, 3)), expected);
}

void TestSimpleHtml::systemAndSpecialColors()
{
    const simplehtml::SystemColorTable table = simplehtml::CurrentSystemColors();
    // The table of current system colours has 30 entries. Names in it match in any case, and
    // WindowText reads the palette's Text role.
    QCOMPARE(table.size(), 30);
    const QColor fallback(1, 2, 3);
    QCOMPARE(simplehtml::ParseColor(QStringLiteral("Highlight"), fallback, {}, &table),
             QGuiApplication::palette().color(QPalette::Highlight));
    QCOMPARE(simplehtml::ParseColor(QStringLiteral("WINDOWTEXT"), fallback, {}, &table),
             QGuiApplication::palette().color(QPalette::Text));
    // Without a table the system names fall back.
    QCOMPARE(simplehtml::ParseColor(QStringLiteral("Highlight"), fallback), fallback);
    // Default returns the third argument, and None returns an invalid colour.
    QCOMPARE(simplehtml::ParseColor(QStringLiteral("Default"), fallback, QColor(Qt::cyan)), QColor(Qt::cyan));
    QVERIFY(!simplehtml::ParseColor(QStringLiteral("None"), fallback).isValid());

    // COLOR=None keeps the colour, BGCOLOR=None clears the background, Default is the start colour.
    TSimpleHTML doc(QStringLiteral("<FONT COLOR=red BGCOLOR=blue><FONT COLOR=None BGCOLOR=None>x</FONT></FONT>"
                                   "<FONT COLOR=red><FONT COLOR=Default BGCOLOR=Default>y</FONT></FONT>"));
    QVERIFY(doc.IsValid());
    THtmlCanvas canvas;
    // These are the colours Default refers to: dark green text on a yellow background.
    canvas.SetDefaultColors(Qt::darkGreen, Qt::yellow);
    canvas.SetFontColor(Qt::darkGreen);
    TCanvasRecall recall(&canvas);
    doc.Children(0)->ApplyStyle(canvas);
    doc.Children(0)->Children(0)->ApplyStyle(canvas);
    QCOMPARE(canvas.FontColor(), QColor(Qt::red));
    // Inside the inner FONT, COLOR=None left the outer red in place and BGCOLOR=None removed the
    // blue background.
    QVERIFY(!canvas.BrushColor().isValid());
    recall.Retrieve();
    doc.Children(1)->ApplyStyle(canvas);
    doc.Children(1)->Children(0)->ApplyStyle(canvas);
    QCOMPARE(canvas.FontColor(), QColor(Qt::darkGreen));
    // Default sets the text and background to the canvas's default colours.
    QCOMPARE(canvas.BrushColor(), QColor(Qt::yellow));
}

void TestSimpleHtml::widthOfRuns()
{
    TSimpleHTML doc(QStringLiteral("a<B>b</B>c"));
    THtmlCanvas canvas;
    canvas.SetFont(baseFont());
    QFont bold = baseFont();
    bold.setBold(true);
    const QSize size = doc.Extend(canvas);
    // The width is the sum of each run's rounded advance, with b in bold; the height is the bold
    // font's line height rounded up.
    QCOMPARE(size.width(), advance("a", baseFont()) + advance("b", bold) + advance("c", baseFont()));
    QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(size.height(), int(std::ceil(QFontMetricsF(bold, &device).height())));
    // An empty document measures 0 × 0.
    QCOMPARE(TSimpleHTML(QString()).Extend(canvas), QSize(0, 0));
}

void TestSimpleHtml::images_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QSize>("size");
    // The callback supplies a 30 × 20 picture for "p" and none for any other source.
    QTest::newRow("picture size") << "<IMG SRC=p />" << QSize(30, 20);
    QTest::newRow("width and height") << "<IMG SRC=p WIDTH=7 HEIGHT=9 />" << QSize(7, 9);
    // HSPACE and VSPACE are added on both sides: 30 + 2 × 3 = 36 and 20 + 2 × 4 = 28.
    QTest::newRow("spaces") << "<IMG SRC=p HSPACE=3 VSPACE=4 />" << QSize(36, 28);
    QTest::newRow("all") << "<IMG SRC=p WIDTH=10 HEIGHT=5 HSPACE=1 VSPACE=2 />" << QSize(12, 9);
    // A width that is not a number, or is negative, becomes 0, and so does a negative HSPACE; the
    // height stays the picture's 20.
    QTest::newRow("non-number width") << "<IMG SRC=p WIDTH=abc />" << QSize(0, 20);
    QTest::newRow("negative") << "<IMG SRC=p WIDTH=-5 HSPACE=-5 />" << QSize(0, 20);
    // WIDTH is cut to 10000 and HSPACE to 1000 per side, giving 10000 + 2 × 1000.
    QTest::newRow("huge") << "<IMG SRC=p WIDTH=999999999 HSPACE=99999 />" << QSize(10000 + 2000, 20);
    // A missing picture measures 0 × 0 unless a size is given.
    QTest::newRow("empty picture") << "<IMG SRC=none />" << QSize(0, 0);
    QTest::newRow("empty picture, sized") << "<IMG SRC=none WIDTH=4 />" << QSize(4, 0);
    // A width of −1 marks the row whose expected width is the picture plus the advance of "x".
    QTest::newRow("after text") << "<IMG SRC=p />x" << QSize(-1, -1);
}

void TestSimpleHtml::images()
{
    QFETCH(QString, html);
    QFETCH(QSize, size);
    TSimpleHTML doc(html);
    doc.SetOnGetImage([](TSimpleHTML *, const QString &uri, QImage &image) {
        if (uri == u"p")
            image = solid(30, 20, Qt::red);
    });
    THtmlCanvas canvas;
    canvas.SetFont(baseFont());
    if (size.width() < 0) {
        QCOMPARE(doc.Extend(canvas).width(), 30 + advance("x", baseFont()));
        return;
    }
    QCOMPARE(doc.Extend(canvas), size);
}

void TestSimpleHtml::colouredRunDraws()
{
    TSimpleHTML doc(QStringLiteral("<FONT COLOR=#0F0 BGCOLOR=#00F>MMM</FONT>"));
    QImage image = canvasImage();
    {
        QPainter painter(&image);
        THtmlCanvas canvas(&painter);
        canvas.SetFont(baseFont());
        doc.Draw(canvas, image.rect());
    }
    const int w = advance("MMM", baseFont());
    const QList<int> green = columnsWith(image, QColor(0, 255, 0));
    QVERIFY(!green.isEmpty());
    // Text may overhang its advance by a pixel, so green is allowed up to column w + 1.
    QVERIFY(green.last() < w + 2);
    const QList<int> blue = columnsWith(image, QColor(0, 0, 255), 0);
    // The exact blue background fills exactly the w columns of the run's advance, from the left
    // edge.
    QCOMPARE(blue.first(), 0);
    QCOMPARE(blue.last(), w - 1);
    QCOMPARE(blue.size(), w);
}

void TestSimpleHtml::rightToLeftStartsAtRightEdge()
{
    TSimpleHTML doc(QStringLiteral("<FONT DIR=RTL><FONT BGCOLOR=#00F>ab</FONT><FONT BGCOLOR=#F00>cd</FONT></FONT>"));
    QImage image = canvasImage();
    {
        QPainter painter(&image);
        THtmlCanvas canvas(&painter);
        canvas.SetFont(baseFont());
        doc.Draw(canvas, image.rect());
    }
    const int ab = advance("ab", baseFont());
    const int cd = advance("cd", baseFont());
    const QList<int> blue = columnsWith(image, QColor(0, 0, 255), 0);
    const QList<int> red = columnsWith(image, QColor(255, 0, 0), 0);
    // The right-to-left runs start at the right edge: "ab" fills its width at the right, and "cd"
    // the columns just left of it.
    QCOMPARE(blue.last(), image.width() - 1);
    QCOMPARE(blue.first(), image.width() - ab);
    QCOMPARE(red.last(), image.width() - ab - 1);
    QCOMPARE(red.first(), image.width() - ab - cd);
}

void TestSimpleHtml::supAndSubPlacement()
{
    TSimpleHTML doc(QStringLiteral("<SUP><FONT BGCOLOR=#00F>x</FONT></SUP><SUB><FONT BGCOLOR=#F00>y</FONT></SUB>"
                                   "<SUP><IMG SRC=g VSPACE=2 /></SUP><SUB><IMG SRC=g /></SUB>"));
    doc.SetOnGetImage([](TSimpleHTML *, const QString &, QImage &image) { image = solid(4, 4, Qt::green); });
    QImage image = canvasImage(200, 60);
    {
        QPainter painter(&image);
        THtmlCanvas canvas(&painter);
        canvas.SetFont(baseFont());
        doc.Draw(canvas, image.rect());
    }
    const QList<int> top = rowsWith(image, QColor(0, 0, 255));
    const QList<int> bottom = rowsWith(image, QColor(255, 0, 0));
    // In the 60-row image, the SUP background touches row 0 and the SUB background the bottom row,
    // 59.
    QCOMPARE(top.first(), 0);
    QCOMPARE(bottom.last(), 59);
    const QList<int> green = rowsWith(image, QColor(0, 255, 0));
    // The SUP picture starts below its VSPACE of 2, and the SUB picture ends on the bottom row.
    QCOMPARE(green.first(), 2);
    QCOMPARE(green.last(), 59);
}

void TestSimpleHtml::links()
{
    QFont font = baseFont();
    QFont big = font;
    big.setPointSize(28);
    const QRect rect(0, 0, 500, 60);
    {
        TSimpleHTML doc(QStringLiteral("x<A HREF=one>ab</A>y<A HREF=two>cd</A>"));
        THtmlCanvas canvas;
        canvas.SetFont(font);
        TSimpleLinks links;
        // CollectLinks returns the number of links found and fills the list with each HREF and its
        // area.
        QCOMPARE(doc.CollectLinks(canvas, rect, links), 2);
        QCOMPARE(links.Count(), 2);
        const int x = advance("x", font), ab = advance("ab", font), y = advance("y", font);
        QCOMPARE(links.Links(0), QStringLiteral("one"));
        // Each area starts after the advances of the text in front of it: x for the first link,
        // then x + ab + y for the second.
        QCOMPARE(links.Bounds(0).left(), x);
        QCOMPARE(links.Bounds(0).width(), ab);
        QCOMPARE(links.Bounds(1).left(), x + ab + y);
        QCOMPARE(links.IndexOfLinkAt(x + 1, 30), 0);
        // A point over no link gives −1.
        QCOMPARE(links.IndexOfLinkAt(0, 30), -1);
        QCOMPARE(links.IndexOfLinkAt(x + ab + y + 1, 30), 1);
        links.Clear();
        QCOMPARE(links.Count(), 0);
    }
    {
        TSimpleHTML doc(QStringLiteral("<FONT DIR=RTL>x<A HREF=one>ab</A><A HREF=two>cd</A></FONT>"));
        THtmlCanvas canvas;
        canvas.SetFont(font);
        TSimpleLinks links;
        QCOMPARE(doc.CollectLinks(canvas, rect, links), 2);
        const int x = advance("x", font), ab = advance("ab", font);
        // Right to left, "x" takes the rightmost columns, so the first link's right edge is 500 −
        // x and the second's is 500 − x − ab.
        QCOMPARE(links.Bounds(0).right() + 1, 500 - x);
        QCOMPARE(links.Bounds(0).width(), ab);
        QCOMPARE(links.Bounds(1).right() + 1, 500 - x - ab);
    }
    {
        // The area of an A inside FONT SIZE has the larger font's size; a nested A is not counted.
        TSimpleHTML doc(QStringLiteral("<FONT SIZE=28><A HREF=big>ab<A HREF=inner>c</A></A></FONT>"));
        QVERIFY(doc.IsValid());
        THtmlCanvas canvas;
        canvas.SetFont(font);
        TSimpleLinks links;
        QCOMPARE(doc.CollectLinks(canvas, rect, links), 1);
        // SIZE=28 sets 28 points, so width and height come from the 28-point font. The inner
        // link's text adds to the outer link's area.
        QCOMPARE(links.Bounds(0).width(), advance("ab", big) + advance("c", big));
        QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
        const int h = int(std::ceil(QFontMetricsF(big, &device).height()));
        QCOMPARE(links.Bounds(0).height(), h);
        // The area is centred in the 60-pixel height.
        QCOMPARE(links.Bounds(0).top(), (60 - h) / 2);
    }
}

void TestSimpleHtml::imageCallbackOncePerSource()
{
    // The callback runs once for each distinct source across Extend and Draw together. Sources
    // differ by case, so "A" is asked for apart from "a".
    TSimpleHTML doc(QStringLiteral("<IMG SRC=a /><IMG SRC=b /><IMG SRC=a /><IMG SRC=A />"));
    QStringList asked;
    doc.SetOnGetImage([&](TSimpleHTML *sender, const QString &uri, QImage &) {
        QCOMPARE(sender, &doc);
        asked << uri;
    });
    THtmlCanvas canvas;
    doc.Extend(canvas);
    QImage image = canvasImage();
    QPainter painter(&image);
    THtmlCanvas drawing(&painter);
    doc.Draw(drawing, image.rect());
    QCOMPARE(asked, QStringList({"a", "b", "A"}));
}

void TestSimpleHtml::defaultPictureLoad()
{
    // Without an image callback, the document loads SRC as a file path. Only the real PNG yields a
    // picture, so the document measures 5 × 3.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString png = dir.filePath(QStringLiteral("p.png"));
    QVERIFY(solid(5, 3, Qt::red).save(png));
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    // Nothing writes to this FIFO, so the test can only finish if loading it does not wait for a
    // writer.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString big = dir.filePath(QStringLiteral("big.png"));
    {
        QFile f(big);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // This file is one byte over MaxPictureFileBytes; resize fills it with zeros.
        QVERIFY(f.resize(simplehtml::MaxPictureFileBytes + 1));
    }
    // /dev/zero and a missing file also add nothing to the size.
    TSimpleHTML doc(u"<IMG SRC=\"" + png + u"\"/><IMG SRC=\"" + fifo + u"\"/><IMG SRC=\"" + dir.path() +
                    u"\"/><IMG SRC=\"" + big + u"\"/><IMG SRC=\"/dev/zero\"/><IMG SRC=missing />");
    QVERIFY(doc.IsValid());
    THtmlCanvas canvas;
    QCOMPARE(doc.Extend(canvas), QSize(5, 3));
    QCOMPARE(doc.GetImage(png).size(), QSize(5, 3));
    QVERIFY(doc.GetImage(fifo).isNull());
    QVERIFY(doc.GetImage(dir.path()).isNull());
    QVERIFY(doc.GetImage(big).isNull());
}

void TestSimpleHtml::durWaitIsReplaceable()
{
    TSimpleHTML doc(QStringLiteral("<DUR>a</DUR><DUR><DUR>b</DUR></DUR>"));
    QList<int> waits;
    doc.SetPause([&](int ms) { waits << ms; });
    QImage image = canvasImage();
    QPainter painter(&image);
    THtmlCanvas canvas(&painter);
    doc.Draw(canvas, image.rect());
    // Each DUR calls the pause with 500 ms, nested ones included, so one Draw gives three calls
    // and each further Draw repeats them.
    QCOMPARE(waits, QList<int>({500, 500, 500}));
    waits.clear();
    doc.Draw(canvas, image.rect());
    QCOMPARE(waits.size(), 3);
    doc.SetPause(nullptr);
    // This Draw runs with no pause function set.
    doc.Draw(canvas, image.rect());
}

void TestSimpleHtml::hostileInputStaysLinear()
{
    // Each of these took quadratic time or overflowed the stack before; they must finish
    // at once and leave a usable tree.
    const QList<QString> texts = {
        QString(QChar(u'&')).repeated(100000) + u';',
        QStringLiteral("&#").repeated(50000) + u';',
        QStringLiteral("&#1").repeated(30000) + u';',
        QStringLiteral("<b>").repeated(30000),
        QStringLiteral("<b>").repeated(30000) + QStringLiteral("</b>").repeated(30000),
        QStringLiteral("<a x=").repeated(20000),
        QStringLiteral("<!--").repeated(20000),
    };
    // Results are not compared beyond a non-negative width; the test passes when every call
    // returns.
    for (const QString &text : texts) {
        TSimpleHTML doc(text);
        THtmlCanvas measure;
        QVERIFY(doc.Extend(measure).width() >= 0);
        QImage image = canvasImage(256, 64);
        QPainter painter(&image);
        THtmlCanvas canvas(&painter);
        doc.Draw(canvas, image.rect());
        TSimpleLinks links;
        doc.CollectLinks(measure, image.rect(), links);
    }
}

void TestSimpleHtml::drawsOffTheUiThread()
{
    // The system colour table is built on this thread and passed to the document, which then
    // resolves Highlight from it on the worker.
    const simplehtml::SystemColorTable table = simplehtml::CurrentSystemColors();
    QImage image = canvasImage();
    // The value stays −1 if the worker never ran its body, which fails the count check.
    int links = -1;
    QThread *thread = QThread::create([&] {
        TSimpleHTML doc(QStringLiteral("<FONT COLOR=Highlight>x</FONT><A HREF=h>y</A><DUR>z</DUR>"), table);
        // With no pause function, DUR does not wait on the worker.
        doc.SetPause(nullptr);
        QPainter painter(&image);
        THtmlCanvas canvas(&painter);
        doc.Draw(canvas, image.rect());
        TSimpleLinks collected;
        links = doc.CollectLinks(canvas, image.rect(), collected);
    });
    thread->start();
    // The image is read only after wait() returns, so the worker's painting has finished by then.
    QVERIFY(thread->wait(10000));
    delete thread;
    QCOMPARE(links, 1);
    // Pixels within 10 per channel of the Highlight colour show that the colour came from the
    // table.
    QVERIFY(!columnsWith(image, QGuiApplication::palette().color(QPalette::Highlight), 10).isEmpty());
}

KORVEL_TEST_MAIN(TestSimpleHtml)
#include "tst_simplehtml.moc"
