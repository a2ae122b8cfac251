// libFuzzer target over the one-line mark-up renderer: each input is parsed, measured, drawn
// into a 256 × 64 image and its links are collected. Built and run by `bench/fuzz html SECONDS`.
#include "simplehtml.h"

#include <QGuiApplication>
#include <QPainter>
#include <cstdint>
#include <cstdlib>

namespace {

// Serialises a node as tag[text], then {name=value} for each attribute, then its children
// recursively in parentheses. Two trees are equal exactly when these strings are equal.
QString dump(const TSimpleHTMLNode *node)
{
    QString out = node->TagName() + u'[' + node->Text() + u']';
    for (int i = 0; i < node->AttributeCount(); ++i)
        out += u'{' + node->AttributeAt(i).first + u'=' + node->AttributeAt(i).second + u'}';
    if (node->HasChildren()) {
        out += u'(';
        for (int i = 0; i < node->ChildCount(); ++i)
            out += dump(node->Children(i)) + u' ';
        out += u')';
    }
    return out;
}

void prepare(TSimpleHTML &doc, const QImage &picture)
{
    doc.SetPause(nullptr);
    // The picture is captured by value, and every image request is answered with it.
    doc.SetOnGetImage([picture](TSimpleHTML *, const QString &, QImage &image) { image = picture; });
}

// Aborting makes libFuzzer report a crash and keep the input that caused it.
[[noreturn]] void fail(const char *what)
{
    fprintf(stderr, "fuzzhtml: %s\n", what);
    abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // These are static because QGuiApplication keeps references to argc and argv for as long as it
    // lives.
    static int argc = 1;
    static char name[] = "fuzzhtml";
    static char *argv[] = {name, nullptr};
    new QGuiApplication(argc, argv); // lives for the whole run
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The 4×4 magenta picture is built once, on the first input.
    static const QImage picture = [] {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        return image;
    }();
    // fromUtf8 accepts any byte sequence, so every fuzz input becomes some text.
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    TSimpleHTML doc(text);
    prepare(doc, picture);
    {
        // Parsing the same text again must give the same validity and an identical dump.
        TSimpleHTML again(text);
        if (again.IsValid() != doc.IsValid() || dump(&again) != dump(&doc))
            fail("a second parse gave another tree");
    }

    // This painterless canvas measures the document and is reused below for link collection.
    THtmlCanvas measure;
    const QSize extent = doc.Extend(measure);
    if (extent.width() < 0 || extent.height() < 0)
        fail("negative size");

    QImage image(256, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        THtmlCanvas canvas(&painter);
        doc.Draw(canvas, image.rect());
    }

    TSimpleLinks links;
    const QRect area(QPoint(0, 0), extent);
    const int count = doc.CollectLinks(measure, area, links);
    if (count != links.Count())
        fail("link count differs from the links added");
    for (int i = 0; i < links.Count(); ++i) {
        const QRect bounds = links.Bounds(i);
        if (bounds.width() < 0 || bounds.height() < 0)
            fail("negative link area");
        // Empty link areas are tolerated anywhere; non-empty ones must lie inside the extent.
        if (!bounds.isEmpty() && !area.contains(bounds))
            fail("link area outside the measured extent");
    }
    return 0;
}
