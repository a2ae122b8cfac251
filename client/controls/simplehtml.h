#pragma once
// A one-line mark-up renderer: parses HTML-like text into a tree, measures it and draws it as
// one row of styled runs and pictures, and reports where its links are. Everything here works
// on any thread (QImage, QPainter on images, QFont/QFontMetricsF, QRegion); the application
// palette is only read by CurrentSystemColors() on the UI thread and handed to the documents.
#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPair>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QPaintDevice;
class QFontMetricsF;

namespace simplehtml {
// Canvas text flags used as layout state.
constexpr quint32 RightToLeftReading = 0x80;
constexpr quint32 SuperscriptPlacement = 0x80000000u;
constexpr quint32 SubscriptPlacement = 0x40000000u;

// Limits that keep hostile mark-up from the server harmless.
constexpr int MaxDepth = 200;
constexpr int MinFontPoints = 1;
constexpr int MaxFontPoints = 500;
constexpr int MaxImageExtent = 10000;
constexpr int MaxImageSpace = 1000;
constexpr qint64 MaxPictureFileBytes = 16 * 1024 * 1024;

// System colour name (lower case, without "cl") → colour, taken from the palette.
using SystemColorTable = QHash<QString, QColor>;
// UI thread only: reads the application palette.
SystemColorTable CurrentSystemColors();

// Reads a picture file: only a regular file of at most 16 MiB; anything else (a folder, a
// device, a named pipe, a larger file, unreadable data) gives an empty picture.
QImage LoadPictureFile(const QString &fileName);

// Character code of an entity name ("amp", "#65"), or -1 when unknown.
int DecodeEntity(QStringView name);
// Attribute values: known entities are replaced, unknown ones removed, "&" without ";" kept.
QString DecodeEntities(const QString &value);
// Colour from "#RRGGBB", "#RGB" or a colour name; `None` gives an invalid colour (no colour),
// `Default` gives defaultColor, anything unknown gives fallback.
QColor ParseColor(const QString &text, const QColor &fallback, const QColor &defaultColor = QColor(),
                  const SystemColorTable *systemColors = nullptr);
// Upper case for ASCII letters only, whatever the locale.
QString AsciiUpper(QStringView text);
} // namespace simplehtml

// The drawing state the nodes style: font (size in points), font colour, background brush
// (none = transparent) and text flags. Draws through a QPainter on an image, or only measures.
class THtmlCanvas {
public:
    // Measures only, at 96 dpi.
    THtmlCanvas();
    // Draws through painter; measures on its device.
    explicit THtmlCanvas(QPainter *painter);

    QPainter *Painter() const { return FPainter; }

    QFont Font() const { return FFont; }
    // A pixel-sized font is taken over in points at 96 dpi.
    void SetFont(const QFont &font);
    int FontSize() const { return FFont.pointSize(); }
    void SetFontSize(int points);
    void SetFontFamily(const QString &family);
    void SetBold(bool on);
    void SetItalic(bool on);
    void SetUnderline(bool on);
    void SetStrikeOut(bool on);

    QColor FontColor() const { return FFontColor; }
    void SetFontColor(const QColor &color) { FFontColor = color; }
    // Invalid colour = no background.
    QColor BrushColor() const { return FBrushColor; }
    void SetBrushColor(const QColor &color) { FBrushColor = color; }

    quint32 TextFlags() const { return FTextFlags; }
    void SetTextFlags(quint32 flags) { FTextFlags = flags; }

    // The colours `Default` stands for.
    QColor DefaultFontColor() const { return FDefaultFontColor; }
    QColor DefaultBackColor() const { return FDefaultBackColor; }
    void SetDefaultColors(const QColor &font, const QColor &back);

    // Text extent: the rounded advance by the font's height on this device.
    QSize TextExtent(const QString &text);
    const QFontMetricsF &Metrics();

private:
    QPainter *FPainter = nullptr;
    QFont FFont;
    QColor FFontColor = Qt::black;
    QColor FBrushColor;
    quint32 FTextFlags = 0;
    QColor FDefaultFontColor = Qt::black;
    QColor FDefaultBackColor;
    std::shared_ptr<QFontMetricsF> FMetrics;
};

// Keeps a canvas's font, colours and flags and puts them back when it goes.
class TCanvasRecall {
public:
    explicit TCanvasRecall(THtmlCanvas *AReference);
    ~TCanvasRecall();
    TCanvasRecall(const TCanvasRecall &) = delete;
    TCanvasRecall &operator=(const TCanvasRecall &) = delete;

    void Store();
    void Retrieve();
    THtmlCanvas *Reference() const { return FReference; }
    void SetReference(THtmlCanvas *canvas);

private:
    THtmlCanvas *FReference = nullptr;
    QFont FFont;
    QColor FFontColor;
    QColor FBrushColor;
    quint32 FTextFlags = 0;
};

// Links and their areas.
class TSimpleLinks {
public:
    void Add(const QString &link, const QRect &rect) { FItems.push_back({link, QRegion(rect)}); }
    void Add(const QString &link, const QRegion &region) { FItems.push_back({link, region}); }
    void Clear() { FItems.clear(); }
    // The first entry whose area contains the point, else -1.
    int IndexOfLinkAt(int x, int y) const;
    QString Links(int index) const { return FItems.at(index).first; }
    QRegion Regions(int index) const { return FItems.at(index).second; }
    QRect Bounds(int index) const { return FItems.at(index).second.boundingRect(); }
    int Count() const { return int(FItems.size()); }

private:
    std::vector<QPair<QString, QRegion>> FItems;
};

class TSimpleHTML;

class TSimpleHTMLNode {
public:
    TSimpleHTMLNode(TSimpleHTMLNode *AParent, const QString &ATagName);
    virtual ~TSimpleHTMLNode();
    TSimpleHTMLNode(const TSimpleHTMLNode &) = delete;
    TSimpleHTMLNode &operator=(const TSimpleHTMLNode &) = delete;

    QString TagName() const { return fTagName; }
    QString Text() const { return fText; }
    void SetText(const QString &text) { fText = text; }
    TSimpleHTMLNode *Parent() const { return fParent; }
    TSimpleHTMLNode *Children(int index) const { return (*fChildren)[size_t(index)].get(); }
    int ChildCount() const { return fChildren ? int(fChildren->size()) : 0; }
    bool HasChildren() const { return ChildCount() > 0; }
    int Index() const;
    // Empty when absent; names without regard to case.
    QString Attributes(const QString &name) const;
    // An empty value removes the attribute.
    void SetAttributes(const QString &name, const QString &value);
    bool HasAttribute(const QString &name) const;
    int AttributeCount() const { return fAttributes ? int(fAttributes->size()) : 0; }
    QPair<QString, QString> AttributeAt(int index) const { return (*fAttributes)[size_t(index)]; }
    TSimpleHTML *Document();
    TSimpleHTMLNode *AddChild(const QString &ATagName);

    // Size in pixels on the canvas with this node's style.
    QSize Extend(THtmlCanvas &canvas);
    void Draw(THtmlCanvas &canvas, const QRect &rect);

    void ApplyStyle(THtmlCanvas &canvas) const;

protected:
    friend class TSimpleHTML;
    // Measures with the style already applied.
    QSize extendStyled(THtmlCanvas &canvas);
    // Draws and returns the width the parent moves by.
    int drawNode(THtmlCanvas &canvas, QRect rect);
    QSize imageSize(bool withSpaces);
    int collectNodeLinks(THtmlCanvas &canvas, QRect &rect, TSimpleLinks &links);

    TSimpleHTMLNode *fParent = nullptr;
    QString fTagName;
    QString fText;
    std::unique_ptr<std::vector<std::unique_ptr<TSimpleHTMLNode>>> fChildren;
    std::unique_ptr<std::vector<QPair<QString, QString>>> fAttributes;
};

class TSimpleHTML : public TSimpleHTMLNode {
public:
    // Sender, image source, picture to fill.
    using TGetImageEvent = std::function<void(TSimpleHTML *Sender, const QString &URI, QImage &Image)>;
    // The wait of a DUR element, in milliseconds.
    using TPauseEvent = std::function<void(int milliseconds)>;

    explicit TSimpleHTML(const QString &HTML, const simplehtml::SystemColorTable &systemColors = {});
    ~TSimpleHTML() override;

    bool IsValid() const { return fParsed; }

    QImage GetImage(const QString &source);
    void SetOnGetImage(TGetImageEvent handler) { fOnGetImage = std::move(handler); }
    // Empty handler = no wait.
    void SetPause(TPauseEvent handler) { fPause = std::move(handler); }
    void Pause(int seconds, int milliseconds);

    const simplehtml::SystemColorTable &SystemColors() const { return fSystemColors; }

    int CollectLinks(THtmlCanvas &canvas, const QRect &rect, TSimpleLinks &links);

    // The default wait: until the clock reaches now + the time; the UI thread keeps
    // processing events meanwhile.
    static void DefaultPause(int milliseconds);

private:
    bool ParseHTML(const QString &text);

    bool fParsed = false;
    std::map<QString, QImage> fImages;
    TGetImageEvent fOnGetImage;
    TPauseEvent fPause;
    simplehtml::SystemColorTable fSystemColors;
};
