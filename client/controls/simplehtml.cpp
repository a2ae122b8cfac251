/*
 * Parses a small HTML subset into a tree of TSimpleHTMLNode rooted at TSimpleHTML, then measures,
 * draws and maps links for it as a single line through THtmlCanvas. THtmlCanvas carries the
 * current font, colours and text flags, and it caches font metrics until the font changes. Extend,
 * drawNode and collectNodeLinks each snapshot the canvas in a TCanvasRecall and apply their tag's
 * style on top of the inherited state. They then walk the children along the line, left to right
 * or right to left, and restore the canvas on return, so styles nest the way the tags do. The
 * document caches images by source and pauses through a replaceable callback.
 */
#include "simplehtml.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <thread>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QFileInfo>
#endif

namespace {

// These are the characters the parser skips between a tag's name, its attributes and its closing
// bracket.
bool isBlankOrBreak(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// Whole number with saturation; nullopt for anything that is not one.
std::optional<qint64> toNumber(QStringView text)
{
    // Accepts one optional sign followed by digits only. "-12" gives -12, while "+", "" and "1a"
    // give nullopt. Values saturate at one billion.
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool negative = false;
    qsizetype i = 0;
    if (text[0] == u'+' || text[0] == u'-') {
        negative = text[0] == u'-';
        i = 1;
    }
    if (i >= text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < u'0' || u > u'9')
            return std::nullopt;
        // Clamping at every step keeps value*10+9 far inside qint64, however many digits follow.
        value = std::min<qint64>(value * 10 + (u - u'0'), 1'000'000'000);
    }
    return negative ? -value : value;
}

int clampNumber(const QString &text, int high)
{
    // A non-number counts as 0, then the result is held to [0, high]. "-5" gives 0, and "99999"
    // with high 100 gives 100.
    const qint64 n = toNumber(text).value_or(0);
    return int(std::clamp<qint64>(n, 0, high));
}

int scaled(int points, int percent)
{
    // Rounds half up for non-negative sizes. 12 pt at 70 gives (840+50)/100 = 8, and 10 pt at 75
    // gives 8.
    return int((qint64(points) * percent + 50) / 100);
}

} // namespace

using namespace simplehtml;

// --- canvas -----------------------------------------------------------------------------------

namespace {
const QImage &measureDevice()
{
    // Default image resolution is 96 dpi.
    thread_local const QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    return device;
}
} // namespace

THtmlCanvas::THtmlCanvas()
{
    // Going through SetFont normalises the default font to a point size as well.
    SetFont(QFont());
}

THtmlCanvas::THtmlCanvas(QPainter *painter) : FPainter(painter)
{
    SetFont(painter ? painter->font() : QFont());
}

void THtmlCanvas::SetFont(const QFont &font)
{
    FFont = font;
    // Sizes are kept in points so FontSize and SetFontSize can do arithmetic on them. A 16 px font
    // becomes 12 pt (16*72/96), and a font with only a fractional point size is rounded, never
    // below 1.
    if (font.pixelSize() > 0)
        FFont.setPointSize(std::max(1, int(std::lround(font.pixelSize() * 72.0 / 96.0))));
    else if (font.pointSize() <= 0)
        FFont.setPointSize(std::max(1, int(std::lround(font.pointSizeF()))));
    FMetrics.reset();
}

void THtmlCanvas::SetFontSize(int points)
{
    // Sizes are clamped, and the metrics are dropped only when the size really changes.
    points = std::clamp(points, MinFontPoints, MaxFontPoints);
    if (points != FFont.pointSize()) {
        FFont.setPointSize(points);
        FMetrics.reset();
    }
}

void THtmlCanvas::SetFontFamily(const QString &family)
{
    FFont.setFamilies({family});
    FMetrics.reset();
}

void THtmlCanvas::SetBold(bool on)
{
    FFont.setBold(on);
    FMetrics.reset();
}

void THtmlCanvas::SetItalic(bool on)
{
    FFont.setItalic(on);
    FMetrics.reset();
}

// Unlike the other font setters, underline and strike-out leave the cached metrics in place.
void THtmlCanvas::SetUnderline(bool on)
{
    FFont.setUnderline(on);
}

void THtmlCanvas::SetStrikeOut(bool on)
{
    FFont.setStrikeOut(on);
}

void THtmlCanvas::SetDefaultColors(const QColor &font, const QColor &back)
{
    FDefaultFontColor = font;
    FDefaultBackColor = back;
}

const QFontMetricsF &THtmlCanvas::Metrics()
{
    if (!FMetrics) {
        // Metrics are built lazily on the painter's device when there is one. Otherwise they use
        // the measuring image, so measuring and drawing on the same device agree.
        const QPaintDevice *device = FPainter && FPainter->device() ? FPainter->device() : &measureDevice();
        FMetrics = std::make_shared<QFontMetricsF>(FFont, device);
    }
    return *FMetrics;
}

QSize THtmlCanvas::TextExtent(const QString &text)
{
    // Empty text measures 0x0, not a line's height, so empty runs add no height to a row.
    if (text.isEmpty())
        return {0, 0};
    const QFontMetricsF &fm = Metrics();
    // The width is rounded to nearest, while the height is rounded up so a line is never cut
    // short.
    return {int(std::lround(fm.horizontalAdvance(text))), int(std::ceil(fm.height()))};
}

TCanvasRecall::TCanvasRecall(THtmlCanvas *AReference) : FReference(AReference)
{
    // Snapshots the canvas so the destructor can put it back, undoing whatever style a node
    // applied in between.
    Store();
}

TCanvasRecall::~TCanvasRecall()
{
    Retrieve();
}

void TCanvasRecall::Store()
{
    // A null reference is allowed, and then Store and Retrieve do nothing.
    if (!FReference)
        return;
    FFont = FReference->Font();
    FFontColor = FReference->FontColor();
    FBrushColor = FReference->BrushColor();
    FTextFlags = FReference->TextFlags();
}

void TCanvasRecall::Retrieve()
{
    if (!FReference)
        return;
    // The font is restored only when it differs, because SetFont throws away the cached metrics.
    if (!(FReference->Font() == FFont))
        FReference->SetFont(FFont);
    FReference->SetFontColor(FFontColor);
    FReference->SetBrushColor(FBrushColor);
    FReference->SetTextFlags(FTextFlags);
}

void TCanvasRecall::SetReference(THtmlCanvas *canvas)
{
    // The old canvas is restored before the snapshot moves to the new one.
    Retrieve();
    FReference = canvas;
    Store();
}

int TSimpleLinks::IndexOfLinkAt(int x, int y) const
{
    // Links are tested in the order they were added, so the first rectangle holding the point
    // wins. The result is -1 when none does.
    for (size_t i = 0; i < FItems.size(); ++i) {
        if (FItems[i].second.contains(QPoint(x, y)))
            return int(i);
    }
    return -1;
}

// --- nodes ------------------------------------------------------------------------------------

TSimpleHTMLNode::TSimpleHTMLNode(TSimpleHTMLNode *AParent, const QString &ATagName)
    : fParent(AParent), fTagName(ATagName)
{
}

TSimpleHTMLNode::~TSimpleHTMLNode() = default;

int TSimpleHTMLNode::Index() const
{
    // Gives 0 both for the root and for a node not found among its parent's children.
    if (!fParent)
        return 0;
    for (int i = 0; i < fParent->ChildCount(); ++i) {
        if (fParent->Children(i) == this)
            return i;
    }
    return 0;
}

QString TSimpleHTMLNode::Attributes(const QString &name) const
{
    // Names match case-insensitively, and an absent name reads as an empty string.
    if (!fAttributes)
        return {};
    for (const auto &a : *fAttributes) {
        if (a.first.compare(name, Qt::CaseInsensitive) == 0)
            return a.second;
    }
    return {};
}

void TSimpleHTMLNode::SetAttributes(const QString &name, const QString &value)
{
    // An existing name keeps its spelling and position. An empty value removes it, and new names
    // are appended. Storage is created only on the first non-empty value.
    if (fAttributes) {
        for (auto it = fAttributes->begin(); it != fAttributes->end(); ++it) {
            if (it->first.compare(name, Qt::CaseInsensitive) == 0) {
                if (value.isEmpty())
                    fAttributes->erase(it);
                else
                    it->second = value;
                return;
            }
        }
    }
    if (value.isEmpty())
        return;
    if (!fAttributes)
        fAttributes = std::make_unique<std::vector<QPair<QString, QString>>>();
    fAttributes->emplace_back(name, value);
}

bool TSimpleHTMLNode::HasAttribute(const QString &name) const
{
    if (!fAttributes)
        return false;
    for (const auto &a : *fAttributes) {
        if (a.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

TSimpleHTML *TSimpleHTMLNode::Document()
{
    TSimpleHTMLNode *node = this;
    // The cast holds for trees built by ParseHTML, whose root is the TSimpleHTML itself.
    while (node->fParent)
        node = node->fParent;
    return static_cast<TSimpleHTML *>(node);
}

TSimpleHTMLNode *TSimpleHTMLNode::AddChild(const QString &ATagName)
{
    // Children are created lazily. The returned pointer is owned by this node.
    if (!fChildren)
        fChildren = std::make_unique<std::vector<std::unique_ptr<TSimpleHTMLNode>>>();
    fChildren->push_back(std::make_unique<TSimpleHTMLNode>(this, ATagName));
    return fChildren->back().get();
}

void TSimpleHTMLNode::ApplyStyle(THtmlCanvas &canvas) const
{
    // Text runs have an empty tag name and style nothing. DIR is honoured on any tag.
    if (fTagName.isEmpty())
        return;
    if (HasAttribute(QStringLiteral("DIR"))) {
        const QString dir = Attributes(QStringLiteral("DIR"));
        if (dir.compare(u"RTL", Qt::CaseInsensitive) == 0)
            canvas.SetTextFlags(canvas.TextFlags() | RightToLeftReading);
        else if (dir.compare(u"LTR", Qt::CaseInsensitive) == 0)
            canvas.SetTextFlags(canvas.TextFlags() & ~RightToLeftReading);
    }
    const QString &t = fTagName;
    if (t == u"FONT") {
        if (HasAttribute(QStringLiteral("FACE")))
            canvas.SetFontFamily(Attributes(QStringLiteral("FACE")));
        if (HasAttribute(QStringLiteral("SIZE"))) {
            const QString size = Attributes(QStringLiteral("SIZE")).trimmed();
            const std::optional<qint64> n = toNumber(size);
            const qint64 current = canvas.FontSize();
            // A signed SIZE is relative: at 12 pt, "+2" gives 14 and "-20" clamps to
            // MinFontPoints. A signed non-number adds 0, and an unsigned non-number is ignored.
            if (size.startsWith(u'+') || size.startsWith(u'-'))
                canvas.SetFontSize(int(std::clamp<qint64>(current + n.value_or(0), MinFontPoints, MaxFontPoints)));
            else if (n)
                canvas.SetFontSize(int(std::clamp<qint64>(*n, MinFontPoints, MaxFontPoints)));
        }
        const SystemColorTable *system = nullptr;
        // Only a node with a parent gets the document's system colour table. The root is an HTML
        // tag and never reaches this branch anyway.
        if (fParent)
            system = &const_cast<TSimpleHTMLNode *>(this)->Document()->SystemColors();
        if (HasAttribute(QStringLiteral("COLOR"))) {
            const QColor color =
                ParseColor(Attributes(QStringLiteral("COLOR")), canvas.FontColor(), canvas.DefaultFontColor(), system);
            if (color.isValid()) // None keeps the colour
                canvas.SetFontColor(color);
        }
        // The background is set even when the parsed colour is invalid. drawNode then skips the
        // fill.
        if (HasAttribute(QStringLiteral("BGCOLOR")))
            canvas.SetBrushColor(ParseColor(Attributes(QStringLiteral("BGCOLOR")), canvas.BrushColor(),
                                            canvas.DefaultBackColor(), system));
    } else if (t == u"B" || t == u"STRONG") {
        canvas.SetBold(true);
    } else if (t == u"I") {
        canvas.SetItalic(true);
    } else if (t == u"U") {
        canvas.SetUnderline(true);
    } else if (t == u"S" || t == u"STRIKE") {
        canvas.SetStrikeOut(true);
    } else if (t == u"SUP") {
        // SUP and SUB shrink to 70 % and clear the opposite placement flag, so the innermost of
        // nested SUP and SUB decides.
        canvas.SetFontSize(scaled(canvas.FontSize(), 70));
        canvas.SetTextFlags((canvas.TextFlags() | SuperscriptPlacement) & ~SubscriptPlacement);
    } else if (t == u"SUB") {
        canvas.SetFontSize(scaled(canvas.FontSize(), 70));
        canvas.SetTextFlags((canvas.TextFlags() | SubscriptPlacement) & ~SuperscriptPlacement);
    } else if (t == u"SMALL") {
        canvas.SetFontSize(scaled(canvas.FontSize(), 75));
    } else if (t == u"BIG") {
        canvas.SetFontSize(scaled(canvas.FontSize(), 125));
    }
}

QSize TSimpleHTMLNode::imageSize(bool withSpaces)
{
    const QImage image = Document()->GetImage(Attributes(QStringLiteral("SRC")));
    // An explicit WIDTH or HEIGHT replaces the image's own size. Either way the size is held to
    // [0, MaxImageExtent].
    int w = HasAttribute(QStringLiteral("WIDTH")) ? clampNumber(Attributes(QStringLiteral("WIDTH")), MaxImageExtent)
                                                  : std::min(image.width(), MaxImageExtent);
    int h = HasAttribute(QStringLiteral("HEIGHT")) ? clampNumber(Attributes(QStringLiteral("HEIGHT")), MaxImageExtent)
                                                   : std::min(image.height(), MaxImageExtent);
    // With spaces, both sides are counted. WIDTH=20 with HSPACE=3 measures 26 wide.
    if (withSpaces) {
        w += 2 * clampNumber(Attributes(QStringLiteral("HSPACE")), MaxImageSpace);
        h += 2 * clampNumber(Attributes(QStringLiteral("VSPACE")), MaxImageSpace);
    }
    return {w, h};
}

QSize TSimpleHTMLNode::extendStyled(THtmlCanvas &canvas)
{
    // Expects the canvas already styled for this node. Children sit in a row, so their widths add
    // and the tallest sets the height.
    if (HasChildren()) {
        int w = 0;
        int h = 0;
        for (const auto &child : *fChildren) {
            const QSize s = child->Extend(canvas);
            w += s.width();
            h = std::max(h, s.height());
        }
        return {w, h};
    }
    if (fTagName == u"IMG")
        return imageSize(true);
    return canvas.TextExtent(fText);
}

QSize TSimpleHTMLNode::Extend(THtmlCanvas &canvas)
{
    TCanvasRecall recall(&canvas);
    ApplyStyle(canvas);
    return extendStyled(canvas);
}

void TSimpleHTMLNode::Draw(THtmlCanvas &canvas, const QRect &rect)
{
    drawNode(canvas, rect);
}

int TSimpleHTMLNode::drawNode(THtmlCanvas &canvas, QRect rect)
{
    // A DUR node pauses the document for 500 ms every time it is drawn, before anything else
    // happens.
    if (fTagName == u"DUR")
        Document()->Pause(0, 500);
    TCanvasRecall recall(&canvas);
    ApplyStyle(canvas);
    const quint32 flags = canvas.TextFlags();
    const bool rtl = flags & RightToLeftReading;

    if (HasChildren()) {
        int total = 0;
        for (const auto &child : *fChildren) {
            const int w = child->drawNode(canvas, rect);
            total += w;
            // Each child takes its width from one end of the remaining rectangle. With left 0 and
            // width 100, a 30-wide child moves the left edge to 30, or moves the right edge in by
            // 30 when reading right to left.
            if (rtl)
                rect.setRight(rect.right() - w);
            else
                rect.setLeft(rect.left() + w);
        }
        return total;
    }

    QPainter *painter = canvas.Painter();
    if (fTagName == u"IMG") {
        const QSize size = imageSize(false);
        const int hspace = clampNumber(Attributes(QStringLiteral("HSPACE")), MaxImageSpace);
        const int vspace = clampNumber(Attributes(QStringLiteral("VSPACE")), MaxImageSpace);
        // left+width is one past QRect::right(), so a right-to-left run ends flush with the
        // rectangle's far edge.
        const int right = rect.left() + rect.width();
        const int bottom = rect.top() + rect.height();
        const int left = rtl ? right - size.width() - hspace : rect.left() + hspace;
        int top;
        if (flags & SuperscriptPlacement)
            top = rect.top() + vspace;
        else if (flags & SubscriptPlacement)
            top = bottom - size.height() - vspace;
        else
            top = (rect.top() + bottom - size.height()) / 2;
        // Without a painter, or at a zero size, the image is only measured.
        if (painter && size.width() > 0 && size.height() > 0) {
            const QImage image = Document()->GetImage(Attributes(QStringLiteral("SRC")));
            if (!image.isNull())
                painter->drawImage(QRect(left, top, size.width(), size.height()), image);
        }
        // Counts HSPACE on both sides, matching imageSize(true) so measuring and drawing advance
        // alike.
        return size.width() + 2 * hspace;
    }

    if (fText.isEmpty())
        return 0;
    const QSize size = canvas.TextExtent(fText);
    if (painter) {
        const int right = rect.left() + rect.width();
        const int bottom = rect.top() + rect.height();
        const int left = rtl ? right - size.width() : rect.left();
        int top;
        if (flags & SuperscriptPlacement)
            top = rect.top();
        else if (flags & SubscriptPlacement)
            top = bottom - size.height();
        else
            top = rect.top() + (rect.height() - size.height()) / 2;
        const QRectF box(left, top, size.width(), size.height());
        // Runs outside the image are only measured; a long line is mostly off the window.
        const QPaintDevice *device = painter->device();
        if (device && !box.intersects(QRectF(0, 0, device->width(), device->height())))
            return size.width();
        // An invalid brush colour means no background fill behind the run.
        if (canvas.BrushColor().isValid())
            painter->fillRect(box, canvas.BrushColor());
        painter->setFont(canvas.Font());
        painter->setPen(canvas.FontColor());
        painter->setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        const int align = (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop;
        // TextDontClip lets glyphs that overhang the measured box still show.
        painter->drawText(box, Qt::TextSingleLine | Qt::TextDontClip | align, fText);
    }
    return size.width();
}

int TSimpleHTMLNode::collectNodeLinks(THtmlCanvas &canvas, QRect &rect, TSimpleLinks &links)
{
    // Follows drawNode's walk but records link boxes instead of painting. rect is passed by
    // reference, so each sibling starts where the previous one ended.
    TCanvasRecall recall(&canvas);
    ApplyStyle(canvas);
    const quint32 flags = canvas.TextFlags();
    const bool rtl = flags & RightToLeftReading;
    // An A with HREF is recorded as one box covering all of its content, and its children are not
    // visited. The return value counts the links found.
    if (fTagName == u"A" && HasAttribute(QStringLiteral("HREF"))) {
        const QSize size = extendStyled(canvas);
        const int right = rect.left() + rect.width();
        const int bottom = rect.top() + rect.height();
        const int left = rtl ? right - size.width() : rect.left();
        int top;
        if (flags & SuperscriptPlacement)
            top = rect.top();
        else if (flags & SubscriptPlacement)
            top = bottom - size.height();
        else
            top = rect.top() + (rect.height() - size.height()) / 2;
        if (rtl)
            rect.setRight(rect.right() - size.width());
        else
            rect.setLeft(rect.left() + size.width());
        links.Add(Attributes(QStringLiteral("HREF")), QRect(left, top, size.width(), size.height()));
        return 1;
    }
    if (HasChildren()) {
        int count = 0;
        for (const auto &child : *fChildren)
            count += child->collectNodeLinks(canvas, rect, links);
        return count;
    }
    // A leaf that is not a link only moves the walk on by its measured width.
    const int w = extendStyled(canvas).width();
    if (rtl)
        rect.setRight(rect.right() - w);
    else
        rect.setLeft(rect.left() + w);
    return 0;
}

// --- document ---------------------------------------------------------------------------------

TSimpleHTML::TSimpleHTML(const QString &HTML, const SystemColorTable &systemColors)
    : TSimpleHTMLNode(nullptr, QStringLiteral("HTML")), fPause(&TSimpleHTML::DefaultPause), fSystemColors(systemColors)
{
    // A failed parse keeps the nodes built up to that point, and fParsed records the outcome.
    fParsed = ParseHTML(HTML);
}

TSimpleHTML::~TSimpleHTML() = default;

QImage TSimpleHTML::GetImage(const QString &source)
{
    // Results are cached by source, including null images, so each source is fetched only once.
    // The callback, when set, replaces file loading.
    auto it = fImages.find(source);
    if (it != fImages.end())
        return it->second;
    QImage image;
    if (fOnGetImage)
        fOnGetImage(this, source, image);
    else
        image = LoadPictureFile(source);
    fImages.emplace(source, image);
    return image;
}

void TSimpleHTML::Pause(int seconds, int milliseconds)
{
    // Seconds and milliseconds are combined. Without a pause callback, nothing waits.
    if (fPause)
        fPause(seconds * 1000 + milliseconds);
}

void TSimpleHTML::DefaultPause(int milliseconds)
{
    QDeadlineTimer deadline(milliseconds, Qt::PreciseTimer);
    // On the UI thread, events keep being processed until the deadline so the window stays
    // responsive. Other threads sleep. Each step waits at least 1 ms.
    const bool uiThread =
        QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
    while (!deadline.hasExpired()) {
        if (uiThread)
            QCoreApplication::processEvents(QEventLoop::AllEvents, int(std::max<qint64>(1, deadline.remainingTime())));
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(std::max<qint64>(1, deadline.remainingTime())));
    }
}

int TSimpleHTML::CollectLinks(THtmlCanvas &canvas, const QRect &rect, TSimpleLinks &links)
{
    // Walks a copy, so the caller's rectangle is left as it was.
    QRect walk = rect;
    return collectNodeLinks(canvas, walk, links);
}

bool TSimpleHTML::ParseHTML(const QString &text)
{
    // Works in a single pass. Text between tags collects in buffer as spans from runStart, plus
    // decoded entities. At each tag that text becomes a node. Malformed input returns false at
    // once.
    const qsizetype n = text.size();
    TSimpleHTMLNode *current = this;
    int depth = 0;
    QString buffer;
    qsizetype runStart = 0;
    qsizetype semicolon = -1; // next ";" found so far, searched again only once passed
    qsizetype i = 0;

    auto flushRun = [&](qsizetype end) {
        if (end > runStart)
            buffer += QStringView(text).mid(runStart, end - runStart);
    };
    auto skipBlanks = [&](qsizetype &p) {
        while (p < n && isBlankOrBreak(text[p]))
            ++p;
    };
    auto readName = [&](qsizetype &p) {
        const qsizetype start = p;
        while (p < n && text[p].isLetterOrNumber())
            ++p;
        return QStringView(text).mid(start, p - start);
    };

    while (i < n) {
        const QChar c = text[i];
        if (c == u'&') {
            // A semicolon found earlier is reused until i passes it. An unknown entity, or a &
            // with no later ;, stays as literal text in the run.
            if (semicolon <= i)
                semicolon = text.indexOf(u';', i + 1);
            if (semicolon > i) {
                const int code = DecodeEntity(QStringView(text).mid(i + 1, semicolon - i - 1));
                if (code >= 0) {
                    flushRun(i);
                    // The decoded code is stored as a single UTF-16 unit.
                    buffer += QChar(char16_t(code));
                    i = semicolon + 1;
                    runStart = i;
                    continue;
                }
            }
            ++i;
            continue;
        }
        if (c != u'<') {
            ++i;
            continue;
        }

        flushRun(i);
        const bool closing = i + 1 < n && text[i + 1] == u'/';
        if (!buffer.isEmpty()) {
            // Text just before the closing tag of a childless element becomes that element's own
            // text, so <B>x</B> is one B node. Any other text becomes a nameless child.
            if (current->HasChildren() || !closing)
                current->AddChild(QString())->SetText(buffer);
            else
                current->SetText(buffer);
            buffer.clear();
        }

        qsizetype p = i + 1;
        if (text.mid(p, 3) == u"!--") {
            const qsizetype start = p + 1; // the first hyphen
            const qsizetype end = text.indexOf(u"-->", start);
            // An unterminated comment fails the whole parse.
            if (end < 0)
                return false;
            i = end + 3;
            runStart = i;
            continue;
        }
        if (closing) {
            ++p;
            const QString name = AsciiUpper(readName(p));
            skipBlanks(p);
            // A closing tag must name the current element after upper-casing. Nothing is closed
            // implicitly, and the root cannot be closed.
            if (p >= n || text[p] != u'>' || name != current->TagName() || !current->Parent())
                return false;
            current = current->Parent();
            --depth;
            i = p + 1;
            runStart = i;
            continue;
        }

        const QStringView rawName = readName(p);
        if (rawName.isEmpty())
            return false;
        std::vector<QPair<QString, QString>> attributes;
        // A repeated attribute replaces the earlier one and moves to the end. An empty value drops
        // it.
        auto store = [&](const QString &name, const QString &value) {
            for (auto it = attributes.begin(); it != attributes.end(); ++it) {
                if (it->first.compare(name, Qt::CaseInsensitive) == 0) {
                    attributes.erase(it);
                    break;
                }
            }
            if (!value.isEmpty())
                attributes.emplace_back(name, value);
        };
        skipBlanks(p);
        while (p < n && text[p] != u'>' && text[p] != u'/') {
            const QString name = readName(p).toString();
            if (name.isEmpty())
                return false;
            skipBlanks(p);
            QString value;
            if (p < n && text[p] == u'=') {
                ++p;
                // Only spaces, not tabs or breaks, may follow the equals sign.
                while (p < n && text[p] == u' ')
                    ++p;
                if (p >= n || text[p] == u'>')
                    return false;
                const QChar quote = text[p];
                if (quote == u'"' || quote == u'\'') {
                    const qsizetype end = text.indexOf(quote, p + 1);
                    if (end < 0)
                        return false;
                    value = text.mid(p + 1, end - p - 1);
                    p = end + 1;
                } else {
                    const qsizetype start = p;
                    // An unquoted value ends at a space or '>'. Running out of text fails the
                    // parse.
                    while (p < n && text[p] != u' ' && text[p] != u'>')
                        ++p;
                    if (p >= n)
                        return false;
                    value = text.mid(start, p - start);
                }
                skipBlanks(p);
            }
            store(name, DecodeEntities(value));
        }
        if (p >= n)
            return false;
        // The depth limit applies to every opening tag, self-closing ones included.
        if (depth + 1 > MaxDepth)
            return false;
        const bool selfClosing = text[p] == u'/';
        // A '/' must be followed directly by '>'.
        if (selfClosing && (p + 1 >= n || text[p + 1] != u'>'))
            return false;
        // Tag names are stored upper-case, which is the form ApplyStyle and drawNode compare
        // against.
        TSimpleHTMLNode *element = current->AddChild(AsciiUpper(rawName));
        for (const auto &a : attributes)
            element->SetAttributes(a.first, a.second);
        if (selfClosing) {
            i = p + 2;
        } else {
            current = element;
            ++depth;
            i = p + 1;
        }
        runStart = i;
    }

    // An element left unclosed fails the parse.
    if (current != this)
        return false;
    // Trailing text follows the same rule: it becomes the root's own text when the root has no
    // children.
    flushRun(n);
    if (buffer.isEmpty())
        return true;
    if (HasChildren())
        AddChild(QString())->SetText(buffer);
    else
        SetText(buffer);
    return true;
}
