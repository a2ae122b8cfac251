// Parse, measure, link collection and drawing of a 100 KB mixed one-line text, and hostile
// texts that must stay linear in their length.
#include "../gbenchheadline.h"

#include "simplehtml.h"

#include <QGuiApplication>
#include <QPainter>

namespace {

// Plain runs, B/I/U, FONT COLOR/SIZE, A HREF, entities, nesting up to five deep.
QString mixedText(int bytes)
{
    // Each piece ends in a space, so consecutive pieces stay separate words however the cycle
    // wraps.
    const QStringList pieces = {
        QStringLiteral("Korvel Oto yedek parça kampanyası &amp; fırsatlar "),
        QStringLiteral("<b>fren balatası</b> "),
        QStringLiteral("<i>yağ filtresi &euro; 12,50</i> "),
        QStringLiteral("<u>stokta</u> "),
        QStringLiteral("<font color=\"#C00000\" size=\"+2\">%15 indirim</font> "),
        QStringLiteral("<a href=\"http://b2b.example/kampanya?id=42&amp;x=1\">ayrıntılar</a> "),
        QStringLiteral("<font color=red><b><i><u><font size=-1>derin &laquo;iç içe&raquo;</font></u></i></b></font> "),
        QStringLiteral("&copy; &#169; &lt;not&gt; & yalnız "),
        QStringLiteral("<font face=\"Liberation Serif\"><small>küçük</small><big>büyük</big><sup>2</sup></font> "),
    };
    QString text;
    // The limit counts UTF-8 bytes rather than QChars, so the Turkish letters count twice. The
    // text is built from whole pieces and goes past the limit by less than one piece.
    for (int i = 0; text.toUtf8().size() < bytes; ++i)
        text += pieces[i % pieces.size()];
    return text;
}

// Both text benchmarks set this same 24 px font, so the sizes measured in one match what is drawn
// in the other.
QFont baseFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(24);
    return font;
}

void BM_ParseExtendLinks(benchmark::State &state)
{
    const QString text = mixedText(100 * 1024);
    for (auto _ : state) {
        // The document is built inside the loop, so each iteration pays for parsing as well as
        // measuring and link collection.
        TSimpleHTML doc(text);
        // The image callback leaves the image untouched, so any image request gets back whatever
        // image it was handed.
        doc.SetOnGetImage([](TSimpleHTML *, const QString &, QImage &) {});
        THtmlCanvas canvas;
        canvas.SetFont(baseFont());
        const QSize size = doc.Extend(canvas);
        TSimpleLinks links;
        // Links are collected over the whole measured extent, anchored at the origin.
        const int count = doc.CollectLinks(canvas, QRect(QPoint(0, 0), size), links);
        benchmark::DoNotOptimize(count);
    }
    // Throughput counts the text's UTF-8 size, the same measure mixedText stops on.
    state.SetBytesProcessed(int64_t(state.iterations()) * text.toUtf8().size());
}
BENCHMARK(BM_ParseExtendLinks)->Unit(benchmark::kMillisecond);

void BM_Draw1634Window(benchmark::State &state)
{
    const QString text = mixedText(100 * 1024);
    // The document is parsed once outside the loop, so only drawing is timed.
    TSimpleHTML doc(text);
    doc.SetPause(nullptr);
    QImage image(1634, 40, QImage::Format_RGB32);
    for (auto _ : state) {
        // The image is refilled each round, so every draw starts from a white image.
        image.fill(Qt::white);
        // The painter is created per iteration and ends with the loop body, before the next fill.
        QPainter painter(&image);
        THtmlCanvas canvas(&painter);
        canvas.SetFont(baseFont());
        // The whole line, as the marquee renders an item; the window clips it to 1634 px.
        doc.Draw(canvas, image.rect());
    }
}
BENCHMARK(BM_Draw1634Window)->Unit(benchmark::kMillisecond);

// Kind 0 is `bytes` ampersands closed by one semicolon. Kind 1 is "<b>" repeated bytes/3 times, so
// 25600 gives 8533 unclosed tags. Any other kind chains numeric references with growing digit
// strings and ends with a single semicolon.
QString hostile(int kind, int bytes)
{
    switch (kind) {
    case 0:
        return QString(bytes, u'&') + u';';
    case 1:
        return QStringLiteral("<b>").repeated(bytes / 3);
    default: {
        QString text;
        for (int i = 0; text.size() < bytes; ++i)
            text += QStringLiteral("&#") + QString::number(1234567 + i);
        return text + u';';
    }
    }
}

void BM_Hostile(benchmark::State &state)
{
    // The first argument picks the hostile kind and the second its length.
    const QString text = hostile(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        TSimpleHTML doc(text);
        // The canvas has no painter, so only measuring is timed.
        THtmlCanvas canvas;
        benchmark::DoNotOptimize(doc.Extend(canvas));
    }
    // Reporting the length as N lets the library fit the time against input size.
    state.SetComplexityN(state.range(1));
    state.SetLabel(state.range(0) == 0 ? "&" : state.range(0) == 1 ? "<b>" : "&#digits");
}
// The argument product gives nine runs: three kinds, each at 25, 50 and 100 KB. Doubled sizes show
// whether the time grows linearly.
BENCHMARK(BM_Hostile)->ArgsProduct({{0, 1, 2}, {25 * 1024, 50 * 1024, 100 * 1024}})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform is the default only when the caller has not chosen one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Times come back keyed by benchmark name. A benchmark left out by a filter is absent, hence
    // the count checks before each headline.
    const auto times = gbench::run(argc, argv);
    if (times.count("BM_ParseExtendLinks"))
        headline("100 KB mark-up: parse, measure, links", "%.1f ms", times.at("BM_ParseExtendLinks").ms);
    if (times.count("BM_Draw1634Window"))
        headline("100 KB mark-up drawn in a 1634 px line", "%.1f ms", times.at("BM_Draw1634Window").ms);
    return 0;
}
