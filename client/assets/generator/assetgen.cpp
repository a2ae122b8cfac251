// Draws the client's pictures: logo, icons, status pictures and the animated GIFs.
// Run once after a change of the drawings: assetgen <client/assets directory>.
#include "gifencoder.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>
#include <cstdio>
#include <map>
#include <unordered_map>
#include <vector>

namespace {

// The palette of the "dividoro" look.
const QColor Slate(61, 65, 74);
const QColor SlateDark(42, 45, 52);
const QColor Amber(232, 160, 40);
const QColor AmberDark(196, 118, 22);
const QColor Paper(244, 245, 247);
const QColor Green(46, 160, 67);
const QColor Red(208, 52, 44);
const QColor Blue(40, 110, 200);
const QColor Purple(122, 82, 184);
const QColor Teal(24, 150, 150);
const QColor Magenta(196, 48, 140);

// Set by main before any drawing; every saved PNG and GIF path is built from it.
QString g_outDir;

// Premultiplied ARGB is the format QPainter draws into most directly. The default fill leaves
// every pixel fully transparent, so icons and badges keep clear corners. The GIF makers pass Paper
// instead to get opaque frames.
QImage canvas(int w, int h, const QColor &fill = Qt::transparent)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(fill);
    return img;
}

// Writes PNG whatever the name says. A failed write is only reported on stderr; the run goes on,
// and main still returns 0.
void save(const QImage &img, const QString &name)
{
    const QString path = g_outDir + u'/' + name;
    if (!img.save(path, "PNG"))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

// ---------------------------------------------------------------- GIF writer

// Reduces the frames to one shared palette (popularity) and hands them to the server's
// giflib writer.
class GifWriter {
public:
    // The size is fixed here. Every frame added later must be at least this large, because the
    // pixel loops read m_w × m_h pixels from each frame.
    GifWriter(int w, int h) : m_w(w), m_h(h) {}

    // Frames are converted to straight ARGB32 so the channels read later are the real colours and
    // each scan line can be read as QRgb words. The delay is in hundredths of a second, so 8 means
    // 80 ms.
    void addFrame(const QImage &frame, int delayCs) { m_frames.push_back({frame.convertToFormat(QImage::Format_ARGB32), delayCs}); }

    // The palette must be built over all frames before any frame is mapped, because nearest() and
    // the transparent index depend on it. Each frame is then mapped to indices into that single
    // palette. False comes back when the encoder yields nothing, the file cannot be opened, or
    // fewer bytes are written than were encoded.
    bool write(const QString &path)
    {
        buildPalette();
        QList<store::IndexedGifFrame> frames;
        for (const Frame &f : m_frames)
            frames.append({indices(f.image), f.delay});
        const QByteArray out = store::writeGif(frames, {m_palette, m_transparent, true});
        QFile file(path);
        return !out.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(out) == out.size();
    }

private:
    struct Frame {
        QImage image;
        int delay;
    };

    // Alpha below 128 counts as see-through; anything from 128 up is drawn fully opaque, since a
    // GIF pixel is either transparent or not.
    static bool clearPixel(QRgb c) { return qAlpha(c) < 128; }
    // Drops alpha, so a half-covered edge pixel such as qRgba(232,160,40,200) is counted and
    // matched as plain (232,160,40).
    static QRgb opaque(QRgb c) { return qRgb(qRed(c), qGreen(c), qBlue(c)); }

    // The 255 most frequent colours (one entry kept for transparency when needed).
    void buildPalette()
    {
        // Counts each opaque colour over every pixel of every frame, and notes whether any clear
        // pixel exists at all.
        std::unordered_map<QRgb, int> counts;
        bool anyClear = false;
        for (const Frame &f : m_frames) {
            for (int y = 0; y < m_h; ++y) {
                const auto *line = reinterpret_cast<const QRgb *>(f.image.constScanLine(y));
                for (int x = 0; x < m_w; ++x) {
                    if (clearPixel(line[x]))
                        anyClear = true;
                    else
                        ++counts[opaque(line[x])];
                }
            }
        }
        std::vector<std::pair<int, QRgb>> byCount;
        for (auto [c, n] : counts)
            byCount.push_back({n, c});
        // Most frequent colours come first. Equal counts are ordered by colour value, so the
        // palette does not depend on the hash map's iteration order and repeated runs write the
        // same file.
        std::sort(byCount.begin(), byCount.end(), [](auto a, auto b) { return a.first != b.first ? a.first > b.first : a.second < b.second; });
        // With transparency, index 0 is reserved and holds a magenta placeholder that no opaque
        // pixel is mapped to, leaving 255 slots. Otherwise all 256 go to colours. Colours beyond
        // the limit are dropped here and later fall to their nearest kept entry.
        const size_t room = anyClear ? 255 : 256;
        if (anyClear) {
            m_transparent = 0;
            m_palette.push_back(qRgb(255, 0, 255));
        }
        for (size_t i = 0; i < byCount.size() && i < room; ++i)
            m_palette.push_back(byCount[i].second);
    }

    // Picks the palette entry with the smallest weighted squared distance, weighting red, green
    // and blue 3:4:2. For entry (232,160,40) and colour (196,118,22): 36²·3 + 42²·4 + 18²·2 = 3888
    // + 7056 + 648 = 11592. Results are cached per colour because the same few colours repeat over
    // many pixels.
    int nearest(QRgb c)
    {
        if (auto it = m_cache.find(c); it != m_cache.end())
            return it->second;
        int best = 0;
        long bestD = -1;
        // Starts at 1 when index 0 is the transparent slot, so opaque pixels never land on it. If
        // only that slot exists, this method is never reached, because every pixel was clear.
        for (int i = m_transparent >= 0 ? 1 : 0; i < int(m_palette.size()); ++i) {
            const QRgb p = m_palette[i];
            const long dr = qRed(p) - qRed(c), dg = qGreen(p) - qGreen(c), db = qBlue(p) - qBlue(c);
            const long d = dr * dr * 3 + dg * dg * 4 + db * db * 2;
            if (bestD < 0 || d < bestD) {
                bestD = d;
                best = i;
            }
        }
        m_cache[c] = best;
        return best;
    }

    QImage indices(const QImage &img)
    {
        // One byte per pixel, each byte an index into m_palette.
        QImage idx(m_w, m_h, QImage::Format_Indexed8);
        for (int y = 0; y < m_h; ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
            uchar *out = idx.scanLine(y);
            for (int x = 0; x < m_w; ++x)
                out[x] = uchar(clearPixel(line[x]) ? m_transparent : nearest(opaque(line[x])));
        }
        return idx;
    }

    int m_w, m_h;
    std::vector<Frame> m_frames;
    QList<QRgb> m_palette;
    int m_transparent = -1;
    // Maps an opaque colour to its chosen index; the entries hold only for the palette they were
    // computed against.
    std::map<QRgb, int> m_cache;
};

// ---------------------------------------------------------------- drawings

void prepare(QPainter &p)
{
    // Smooths the curved edges and text; the GIF palette later keeps the blended edge colours that
    // are common enough.
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
}

// A wheel rim with five spokes, the brand's mark.
void drawWheel(QPainter &p, QPointF c, qreal r, qreal angleDeg, const QColor &tyre, const QColor &rim)
{
    // Draws in a system centred on c; save and restore hand the caller back its transform, pen and
    // brush. Three discs are stacked: tyre, rim at 0.72 r and hub at 0.22 r. Then five
    // tyre-coloured holes of radius 0.15 r are placed 0.47 r from the centre, 72° apart.
    p.save();
    p.translate(c);
    p.setPen(Qt::NoPen);
    p.setBrush(tyre);
    p.drawEllipse(QPointF(0, 0), r, r);
    p.setBrush(rim);
    p.drawEllipse(QPointF(0, 0), r * 0.72, r * 0.72);
    p.setBrush(tyre);
    p.drawEllipse(QPointF(0, 0), r * 0.22, r * 0.22);
    // The turn is applied once before the loop, so angleDeg moves the whole hole pattern. With
    // five holes, a turn of 72° gives the same picture again.
    p.rotate(angleDeg);
    for (int i = 0; i < 5; ++i) {
        p.save();
        p.rotate(i * 72.0);
        p.setBrush(tyre);
        p.drawEllipse(QPointF(0, -r * 0.47), r * 0.15, r * 0.15);
        p.restore();
    }
    p.restore();
}

void makeLogo()
{
    // The wheel, of radius 40 and centred at (48, 48), leaves 8 px above and below in the 96 px
    // height. The text starts at x 100, right of the wheel.
    QImage img = canvas(360, 96);
    QPainter p(&img);
    prepare(p);
    drawWheel(p, QPointF(48, 48), 40, 0, Slate, Amber);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(40);
    p.setFont(f);
    p.setPen(Slate);
    p.drawText(QRectF(100, 6, 260, 50), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("KORVEL"));
    // The same bold font is reused, smaller and with 3 px extra between letters, for the second
    // line.
    f.setPixelSize(18);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    p.setFont(f);
    p.setPen(AmberDark);
    p.drawText(QRectF(102, 54, 260, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("OTO YEDEK PARÇA"));
    p.end();
    save(img, QStringLiteral("logo.png"));
}

// Header picture: the wheel turning beside "B2B".
void makeHeaderGif()
{
    const int w = 150, h = 90;
    GifWriter gif(w, h);
    // 18 frames of 4° each add up to 72°, exactly one hole step, so the last frame leads smoothly
    // back into the first. At 8 cs a frame, one cycle lasts 1.44 s.
    for (int i = 0; i < 18; ++i) {
        // The Paper fill makes every frame opaque, so the GIF gets no transparent slot and all 256
        // palette entries go to colours.
        QImage img = canvas(w, h, Paper);
        QPainter p(&img);
        prepare(p);
        drawWheel(p, QPointF(45, 45), 36, i * 4.0, Slate, Amber);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setBold(true);
        f.setPixelSize(30);
        p.setFont(f);
        // Runs one full sine period across the 18 frames: 0.5 at frame 0, about 0.99 at frame 4
        // (sin 80° ≈ 0.985) and about 0.01 at frame 13. The text colour is then mixed linearly
        // from Slate toward Amber by this amount.
        const qreal glow = 0.5 + 0.5 * std::sin(i * 2 * M_PI / 18);
        QColor c = Slate;
        c = QColor::fromRgbF(Slate.redF() + (Amber.redF() - Slate.redF()) * glow,
                             Slate.greenF() + (Amber.greenF() - Slate.greenF()) * glow,
                             Slate.blueF() + (Amber.blueF() - Slate.blueF()) * glow);
        p.setPen(c);
        p.drawText(QRectF(84, 0, 66, h), Qt::AlignCenter, QStringLiteral("B2B"));
        p.end();
        gif.addFrame(img, 8);
    }
    gif.write(g_outDir + QStringLiteral("/ustresim.gif"));
}

// The busy animation: twelve dots, one bright, running round.
void makeBusyGif()
{
    // The centre falls at (14, 13.5); dots reach 9.5 + 2.2 = 11.7 px from it, which fits inside
    // both the width and the height.
    const int w = 28, h = 27;
    GifWriter gif(w, h);
    for (int i = 0; i < 12; ++i) {
        QImage img = canvas(w, h, Paper);
        QPainter p(&img);
        prepare(p);
        p.translate(w / 2.0, h / 2.0);
        p.setPen(Qt::NoPen);
        for (int k = 0; k < 12; ++k) {
            // Adding 12 keeps the remainder non-negative: frame 0 and dot 11 give 1, not -11. The
            // age is how many places a dot lies behind the bright one.
            const int age = (i - k + 12) % 12;
            QColor c = age == 0 ? AmberDark : age < 4 ? Amber : Slate;
            // Age 0 is dark amber at full alpha, and ages 1 to 3 are amber at 0.73, 0.61 and 0.49.
            // All other dots are slate at 0.25. The paper behind them makes every pixel opaque.
            c.setAlphaF(age == 0 ? 1.0 : age < 4 ? 0.85 - age * 0.12 : 0.25);
            p.setBrush(c);
            // Dots sit 30° apart on a 9.5 px circle with dot 0 at the top and later dots following
            // clockwise (x = sin, y = −cos). The bright dot therefore moves one place clockwise
            // per frame, and 12 frames close the loop.
            const qreal a = k * 30.0 * M_PI / 180.0;
            p.drawEllipse(QPointF(std::sin(a) * 9.5, -std::cos(a) * 9.5), 2.2, 2.2);
        }
        p.end();
        gif.addFrame(img, 8);
    }
    gif.write(g_outDir + QStringLiteral("/bekle.gif"));
}

// Icons: 32 px, slate line drawings with an amber accent.
using Draw = void (*)(QPainter &);

// Drawings work on a 32-unit grid, and the scale lets the same drawing serve other sizes; a 48 px
// icon would scale by 1.5. The pen set here colours only what a drawing strokes before it replaces
// the pen.
void icon(const QString &name, Draw draw, int size = 32, const QColor &pen = Slate)
{
    QImage img = canvas(size, size);
    QPainter p(&img);
    prepare(p);
    p.scale(size / 32.0, size / 32.0);
    p.setPen(QPen(pen, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    draw(p);
    p.end();
    save(img, name);
}

void accent(QPainter &p)
{
    // Changes only the colour and keeps the width and caps. It stays set for the rest of the
    // drawing, so slate strokes must come before this call.
    p.setPen(QPen(Amber, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

void drawSearch(QPainter &p)
{
    p.drawEllipse(QPointF(13, 13), 8.5, 8.5);
    accent(p);
    // The handle gets a thicker stroke than the ring so it stands out at 32 px.
    p.setPen(QPen(Amber, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(19.5, 19.5), QPointF(27, 27));
}

void drawClear(QPainter &p)
{
    p.drawLine(QPointF(8, 8), QPointF(24, 24));
    p.drawLine(QPointF(24, 8), QPointF(8, 24));
}

void drawMenu(QPainter &p)
{
    for (int y : {9, 16, 23})
        p.drawLine(QPointF(6, y), QPointF(26, y));
}

void drawList(QPainter &p)
{
    for (int y : {8, 16, 24}) {
        p.drawRect(QRectF(5, y - 2.5, 5, 5));
        p.drawLine(QPointF(14, y), QPointF(27, y));
    }
}

void drawCart(QPainter &p)
{
    QPainterPath path;
    path.moveTo(3, 6);
    path.lineTo(7, 6);
    path.lineTo(10, 21);
    path.lineTo(25, 21);
    path.lineTo(28, 10);
    // The path is left open: it runs from the handle along the basket and ends at (8.2, 10) on the
    // slanted side instead of closing back to its start.
    path.lineTo(8.2, 10);
    p.drawPath(path);
    accent(p);
    p.drawEllipse(QPointF(12, 26), 2, 2);
    p.drawEllipse(QPointF(23, 26), 2, 2);
}

void drawClock(QPainter &p)
{
    p.drawEllipse(QPointF(16, 16), 11.5, 11.5);
    accent(p);
    p.drawLine(QPointF(16, 16), QPointF(16, 9));
    p.drawLine(QPointF(16, 16), QPointF(21, 19));
}

void drawDocument(QPainter &p)
{
    QPainterPath path;
    path.moveTo(7, 4);
    path.lineTo(19, 4);
    path.lineTo(25, 10);
    path.lineTo(25, 28);
    path.lineTo(7, 28);
    path.closeSubpath();
    p.drawPath(path);
    accent(p);
    for (int y : {14, 19, 24})
        p.drawLine(QPointF(11, y), QPointF(21, y));
}

// Ten points 36° apart alternate between the outer and inner radius. The first is at −90°, so the
// top point is (c.x, c.y − outer); closing the path gives a five-pointed star.
QPainterPath starPath(QPointF c, qreal outer, qreal inner)
{
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const qreal r = i % 2 ? inner : outer;
        const qreal a = (i * 36.0 - 90.0) * M_PI / 180.0;
        const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
    return path;
}

void drawStar(QPainter &p)
{
    // The amber fill goes inside, and the outline takes the icon's pen, which is white where this
    // drawing is used.
    p.setBrush(Amber);
    p.drawPath(starPath(QPointF(16, 17), 12.5, 5.5));
}

void drawTag(QPainter &p)
{
    QPainterPath path;
    path.moveTo(4, 6);
    path.lineTo(15, 6);
    path.lineTo(28, 19);
    path.lineTo(17, 30);
    path.lineTo(4, 17);
    path.closeSubpath();
    p.drawPath(path);
    accent(p);
    p.drawLine(QPointF(12, 22), QPointF(20, 14));
    p.drawEllipse(QPointF(12.5, 15), 1.4, 1.4);
    p.drawEllipse(QPointF(19.5, 21), 1.4, 1.4);
}

void drawMegaphone(QPainter &p)
{
    QPainterPath path;
    path.moveTo(5, 12);
    path.lineTo(12, 12);
    path.lineTo(24, 5);
    path.lineTo(24, 27);
    path.lineTo(12, 20);
    path.lineTo(5, 20);
    path.closeSubpath();
    p.drawPath(path);
    accent(p);
    p.drawLine(QPointF(9, 20), QPointF(11, 27));
    // Qt arc angles are in sixteenths of a degree; −60° to +60° spans the right side of the
    // rectangle, away from the horn.
    p.drawArc(QRectF(22, 11, 8, 10), -60 * 16, 120 * 16);
}

void drawScale(QPainter &p)
{
    p.drawLine(QPointF(16, 5), QPointF(16, 27));
    p.drawLine(QPointF(9, 27), QPointF(23, 27));
    p.drawLine(QPointF(6, 9), QPointF(26, 9));
    accent(p);
    // Starting at 180° and sweeping 180° counter-clockwise passes 270°, so each arc is the lower
    // half of its rectangle and forms a pan. The four lines that follow hang the pans from the
    // ends of the beam.
    p.drawArc(QRectF(2, 12, 10, 8), 180 * 16, 180 * 16);
    p.drawArc(QRectF(20, 12, 10, 8), 180 * 16, 180 * 16);
    p.drawLine(QPointF(2, 16), QPointF(6, 9));
    p.drawLine(QPointF(12, 16), QPointF(6, 9));
    p.drawLine(QPointF(20, 16), QPointF(26, 9));
    p.drawLine(QPointF(30, 16), QPointF(26, 9));
}

void drawCard(QPainter &p)
{
    p.drawRoundedRect(QRectF(3, 7, 26, 18), 3, 3);
    accent(p);
    // A thicker amber pen with Qt's default caps draws the card's stripe just inside the rounded
    // border, which runs from x 3 to 29.
    p.setPen(QPen(Amber, 3.5));
    p.drawLine(QPointF(4.5, 12.5), QPointF(27.5, 12.5));
    // This last stroke is slate whatever pen colour icon() was given.
    p.setPen(QPen(Slate, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(7, 20), QPointF(14, 20));
}

// Picture buttons of the opening advertisement: a filled amber disc with a white mark.
void drawDisc(QPainter &p)
{
    // Ends with a white 3.2 pen and no brush, so the caller's mark is drawn white on the disc; the
    // pen given to icon() is overwritten.
    p.setPen(Qt::NoPen);
    p.setBrush(Amber);
    p.drawEllipse(QPointF(16, 16), 14, 14);
    p.setPen(QPen(Qt::white, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
}

void drawPrevious(QPainter &p)
{
    drawDisc(p);
    p.drawPolyline(QPolygonF({QPointF(18.5, 9), QPointF(11.5, 16), QPointF(18.5, 23)}));
}

void drawNext(QPainter &p)
{
    drawDisc(p);
    p.drawPolyline(QPolygonF({QPointF(13.5, 9), QPointF(20.5, 16), QPointF(13.5, 23)}));
}

void drawClose(QPainter &p)
{
    p.drawLine(QPointF(9, 9), QPointF(23, 23));
    p.drawLine(QPointF(23, 9), QPointF(9, 23));
}

// Status pictures: 16 px filled badges, one colour each.
void badge(const QString &name, const QColor &colour, void (*mark)(QPainter &))
{
    // Badges are drawn at their real 16 px size without scaling. The 0.5 inset keeps the
    // antialiased rim inside the image.
    QImage img = canvas(16, 16);
    QPainter p(&img);
    prepare(p);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    // Each mark is drawn with this white pen on the 16-unit grid unless it sets its own.
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    mark(p);
    p.end();
    save(img, name);
}

void markCheck(QPainter &p)
{
    QPainterPath path;
    path.moveTo(4.5, 8.5);
    path.lineTo(7, 11);
    path.lineTo(11.5, 5.5);
    p.drawPath(path);
}

void markCross(QPainter &p)
{
    p.drawLine(QPointF(5, 5), QPointF(11, 11));
    p.drawLine(QPointF(11, 5), QPointF(5, 11));
}

void markExclamation(QPainter &p)
{
    p.drawLine(QPointF(8, 4), QPointF(8, 9));
    // With the round cap set in badge, a single point comes out as a 1.8 px dot.
    p.drawPoint(QPointF(8, 12));
}

void markPhone(QPainter &p)
{
    QPainterPath path;
    path.moveTo(5, 4.5);
    path.cubicTo(3.5, 8, 8, 12.5, 11.5, 11);
    p.drawPath(path);
    p.drawLine(QPointF(5, 4.5), QPointF(6.5, 6.5));
    p.drawLine(QPointF(11.5, 11), QPointF(9.5, 9.5));
}

void markTruck(QPainter &p)
{
    // The truck is drawn filled in white with a thinner outline instead of the badge's stroke.
    p.setPen(QPen(Qt::white, 1.3));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3, 5.5, 6, 4.5));
    p.drawRect(QRectF(9.5, 7, 3, 3));
    p.drawEllipse(QPointF(5.5, 11.3), 1.1, 1.1);
    p.drawEllipse(QPointF(11, 11.3), 1.1, 1.1);
}

void markHourglass(QPainter &p)
{
    QPainterPath path;
    // Going from the top edge to the opposite bottom corner makes the closed path cross itself as
    // a bow-tie, which reads as an hourglass.
    path.moveTo(5, 4);
    path.lineTo(11, 4);
    path.lineTo(5, 12);
    path.lineTo(11, 12);
    path.closeSubpath();
    p.drawPath(path);
}

void markStar(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(starPath(QPointF(8, 8.4), 5.6, 2.4));
}

void markPicture(QPainter &p)
{
    p.drawRect(QRectF(4, 5, 8, 6.5));
    p.drawLine(QPointF(5, 10.5), QPointF(7.5, 8));
    p.drawLine(QPointF(7.5, 8), QPointF(11, 10.5));
}

} // namespace

int main(int argc, char *argv[])
{
    // The GUI application must exist before fonts and text drawing are used by the drawings below.
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: assetgen <output directory>\n");
        return 2;
    }
    g_outDir = QString::fromLocal8Bit(argv[1]);
    // Creates any missing parent directories. If this fails, the problem shows up later as
    // cannot-write messages from the saves.
    QDir().mkpath(g_outDir);

    // Each drawing writes its own file, so they do not depend on each other; they only need
    // g_outDir to be set.
    makeLogo();
    makeHeaderGif();
    makeBusyGif();

    icon(QStringLiteral("ara.png"), drawSearch);
    icon(QStringLiteral("temizle.png"), drawClear, 32, Red);
    icon(QStringLiteral("menu.png"), drawMenu);
    // The tab icons are white line drawings. Their amber accents come from accent(), so only the
    // strokes drawn before it are white.
    icon(QStringLiteral("sekme_stok.png"), drawList, 32, Qt::white);
    icon(QStringLiteral("sekme_sepet.png"), drawCart, 32, Qt::white);
    icon(QStringLiteral("sekme_onceki.png"), drawClock, 32, Qt::white);
    icon(QStringLiteral("sekme_ekstre.png"), drawDocument, 32, Qt::white);
    icon(QStringLiteral("sekme_yeni.png"), drawStar, 32, Qt::white);
    icon(QStringLiteral("sekme_kampanya.png"), drawTag, 32, Qt::white);
    icon(QStringLiteral("sekme_duyuru.png"), drawMegaphone, 32, Qt::white);
    icon(QStringLiteral("sekme_bakiye.png"), drawScale, 32, Qt::white);
    icon(QStringLiteral("sekme_sanalpos.png"), drawCard, 32, Qt::white);
    // The colours of these two icons come from drawDisc, not from the pen passed here.
    icon(QStringLiteral("onceki.png"), drawPrevious);
    icon(QStringLiteral("sonraki.png"), drawNext);
    icon(QStringLiteral("kapat.png"), drawClose, 32, Red);

    // Stock status pictures by DURUM value, plus the legend's critical level.
    badge(QStringLiteral("durum0_yok.png"), Red, markCross);
    badge(QStringLiteral("durum1_var.png"), Green, markCheck);
    badge(QStringLiteral("durum2_telefon.png"), Blue, markPhone);
    badge(QStringLiteral("durum3_yolda.png"), Purple, markTruck);
    badge(QStringLiteral("durum4_ozel.png"), Magenta, markStar);
    badge(QStringLiteral("durum5_tedarik.png"), Teal, markHourglass);
    badge(QStringLiteral("durum_kritik.png"), Amber, markExclamation);
    // Flag pictures of the stock lists.
    badge(QStringLiteral("evet.png"), Green, markCheck);
    // A neutral grey marks "no" so it is not read as the red "out of stock" badge.
    badge(QStringLiteral("hayir.png"), QColor(170, 174, 182), markCross);
    badge(QStringLiteral("resim.png"), Slate, markPicture);
    return 0;
}
