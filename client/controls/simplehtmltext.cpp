/*
 * Holds the free helpers of the simplehtml namespace: entity decoding, colour parsing, ASCII
 * upper-casing, the palette snapshot of system colours and the bounded loading of picture files.
 * DecodeEntities scans attribute text and hands each run between '&' and ';' to DecodeEntity,
 * which reads a decimal "#" code or looks the name up in a fixed table. ParseColor tries hex forms
 * first, then the words none and default, then the fixed colour names, and last an optional table
 * built earlier by CurrentSystemColors on the UI thread. LoadPictureFile checks the file's type
 * and size before reading it and decodes the bytes with QImage::fromData.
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

namespace simplehtml {

namespace {

// The code is one UTF-16 unit, so every entity decodes to a single QChar.
struct Entity {
    const char *name;
    char16_t code;
};

const Entity kEntities[] = {
    {"nbsp", 160},    {"copy", 169},    {"reg", 174},     {"trade", 8482}, {"sup1", 185},    {"sup2", 178},
    {"sup3", 179},    {"quot", 34},     {"amp", 38},      {"lt", 60},      {"gt", 62},       {"ndash", 8211},
    {"mdash", 8212},  {"lsquo", 8216},  {"rsquo", 8217},  {"ldquo", 8220}, {"rdquo", 8221},  {"bull", 8226},
    {"dagger", 8224}, {"Dagger", 8225}, {"prime", 8242},  {"Prime", 8243}, {"lsaquo", 8249}, {"rsaquo", 8250},
    {"tilde", 732},   {"circ", 710},    {"spades", 9824}, {"clubs", 9827}, {"hearts", 9829}, {"diams", 9830},
    {"loz", 9674},    {"larr", 8592},   {"rarr", 8594},   {"uarr", 8593},  {"darr", 8595},   {"harr", 8596},
    {"not", 172},     {"frac14", 188},  {"frac12", 189},  {"frac34", 190}, {"plusmn", 177},  {"laquo", 171},
    {"raquo", 187},   {"deg", 176},     {"ordf", 170},    {"ordm", 186},   {"iexcl", 161},   {"iquest", 191},
    {"euro", 8364},   {"cent", 162},    {"pound", 163},   {"yen", 165},    {"curren", 164},  {"sect", 167},
    {"para", 182},    {"macr", 175},    {"middot", 183},  {"micro", 181},  {"times", 215},   {"divide", 247},
};
// Fails the build if an entry is added or removed without this count changing with it.
static_assert(sizeof(kEntities) / sizeof(kEntities[0]) == 60);
// Length of the longest names in the table; DecodeEntity rejects longer names before scanning, so
// a longer entry added later would never match.
constexpr qsizetype kLongestEntityName = 6;

struct NamedColor {
    const char *name;
    QRgb rgb;
};

// ParseColor compares these against a lower-cased name, so entries must be lower case; the first
// match wins.
const NamedColor kNamedColors[] = {
    {"black", 0x000000},  {"maroon", 0x800000},     {"green", 0x008000},   {"olive", 0x808000},   {"navy", 0x000080},
    {"purple", 0x800080}, {"teal", 0x008080},       {"gray", 0x808080},    {"silver", 0xC0C0C0},  {"red", 0xFF0000},
    {"lime", 0x00FF00},   {"yellow", 0xFFFF00},     {"blue", 0x0000FF},    {"fuchsia", 0xFF00FF}, {"aqua", 0x00FFFF},
    {"white", 0xFFFFFF},  {"moneygreen", 0xC0DCC0}, {"skyblue", 0xA6CAF0}, {"cream", 0xFFFBF0},   {"medgray", 0xA0A0A4},
};

// Value 0 to 15 of an ASCII hex digit in either case; any other character, including non-ASCII
// digits, gives -1.
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

// A snapshot taken once; later palette changes need a new call. Keys are lower case because
// ParseColor folds the name to lower case before its lookup.
SystemColorTable CurrentSystemColors()
{
    const QPalette pal = QGuiApplication::palette();
    auto c = [&](QPalette::ColorRole role, QPalette::ColorGroup group = QPalette::Active) {
        return pal.color(group, role);
    };
    // Names without a role of their own take the nearest one, given after the arrow.
    SystemColorTable t;
    t.insert("activeborder", c(QPalette::Window));     // → window
    t.insert("activecaption", c(QPalette::Highlight)); // → highlight
    t.insert("appworkspace", c(QPalette::Dark));       // → dark
    t.insert("background", c(QPalette::Window));       // desktop → window
    t.insert("btnface", c(QPalette::Button));
    t.insert("btnhighlight", c(QPalette::Light));
    t.insert("btnshadow", c(QPalette::Dark));
    t.insert("btntext", c(QPalette::ButtonText));
    t.insert("captiontext", c(QPalette::HighlightedText)); // → highlighted text
    t.insert("gradientactivecaption", c(QPalette::Highlight));
    t.insert("gradientinactivecaption", c(QPalette::Highlight, QPalette::Inactive));
    t.insert("graytext", c(QPalette::Text, QPalette::Disabled));
    t.insert("highlight", c(QPalette::Highlight));
    t.insert("highlighttext", c(QPalette::HighlightedText));
    t.insert("hotlight", c(QPalette::Link));
    t.insert("inactiveborder", c(QPalette::Window)); // → window
    t.insert("inactivecaption", c(QPalette::Highlight, QPalette::Inactive));
    t.insert("inactivecaptiontext", c(QPalette::HighlightedText, QPalette::Inactive));
    t.insert("infobk", c(QPalette::ToolTipBase));
    t.insert("infotext", c(QPalette::ToolTipText));
    t.insert("menu", c(QPalette::Window));    // → window
    t.insert("menubar", c(QPalette::Window)); // → window
    t.insert("menuhighlight", c(QPalette::Highlight));
    t.insert("menutext", c(QPalette::WindowText));
    t.insert("scrollbar", c(QPalette::Midlight)); // → midlight
    t.insert("3ddkshadow", c(QPalette::Shadow));
    t.insert("3dlight", c(QPalette::Midlight));
    t.insert("window", c(QPalette::Base));
    t.insert("windowframe", c(QPalette::Shadow)); // → shadow
    t.insert("windowtext", c(QPalette::Text));
    return t;
}

QImage LoadPictureFile(const QString &fileName)
{
    if (fileName.isEmpty())
        return {};
#ifdef Q_OS_UNIX
    // Opened without blocking and checked on the open descriptor, so a pipe or device put in
    // the file's place between a check and the open is never read.
    const QByteArray path = QFile::encodeName(fileName);
    // O_NONBLOCK keeps the open of a named pipe from hanging when no writer exists, and O_NOCTTY
    // keeps a terminal from becoming the controlling one.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray data;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= MaxPictureFileBytes) {
        data.resize(qsizetype(st.st_size));
        qsizetype got = 0;
        // Reads until the size seen by fstat; EINTR retries, while end of file or an error stops
        // early. If the file shrank, for example 1000 bytes reported but only 600 read before 0,
        // truncate keeps just the 600.
        while (got < data.size()) {
            const ssize_t n = ::read(fd, data.data() + got, size_t(data.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += n;
        }
        data.truncate(got);
    }
    ::close(fd);
#else
    // Checks by path and then opens; reading at most the limit keeps a file that grew after the
    // check within 16 MiB.
    QFileInfo info(fileName);
    if (!info.isFile() || info.size() > MaxPictureFileBytes)
        return {};
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.read(MaxPictureFileBytes);
#endif
    // Covers a zero-byte file and every rejected case on Unix, where data was never resized.
    if (data.isEmpty())
        return {};
    return QImage::fromData(data);
}

int DecodeEntity(QStringView name)
{
    if (name.isEmpty())
        return -1;
    if (name[0] == u'#') {
        if (name.size() < 2)
            return -1;
        unsigned code = 0;
        for (qsizetype i = 1; i < name.size(); ++i) {
            const char16_t u = name[i].unicode();
            if (u < u'0' || u > u'9')
                return -1;
            // The masking works modulo 65536, so "#65601" yields 65 and "#65536" yields 0.
            code = (code * 10 + (u - u'0')) & 0xFFFFu; // kept in 16 bits while read
        }
        // A zero result, from "#0" or a wrapped value, counts as unknown.
        return code == 0 ? -1 : int(code);
    }
    if (name.size() > kLongestEntityName)
        return -1;
    for (const Entity &e : kEntities) {
        // Case-sensitive, so "Dagger" and "dagger" are different entities.
        if (name == QLatin1StringView(e.name))
            return e.code;
    }
    return -1;
}

QString DecodeEntities(const QString &value)
{
    if (!value.contains(u'&'))
        return value;
    QString out;
    out.reserve(value.size());
    qsizetype semicolon = -1;
    qsizetype i = 0;
    while (i < value.size()) {
        const QChar c = value[i];
        if (c != u'&') {
            out += c;
            ++i;
            continue;
        }
        // Looks for the next ';' again only when the last one found is not past this '&'.
        if (semicolon <= i)
            semicolon = value.indexOf(u';', i + 1);
        // With no ';' anywhere after it, the '&' is copied as literal text.
        if (semicolon < 0) {
            out += c;
            ++i;
            continue;
        }
        // Everything between '&' and ';' is one name; an unknown name is dropped with its
        // delimiters, so "x&y;z" becomes "xz".
        const int code = DecodeEntity(QStringView(value).mid(i + 1, semicolon - i - 1));
        if (code >= 0)
            out += QChar(char16_t(code));
        i = semicolon + 1;
    }
    return out;
}

// Only a to z are changed; every other character, such as the dotless ı, is copied unchanged.
QString AsciiUpper(QStringView text)
{
    QString out = text.toString();
    for (QChar &c : out) {
        if (c.unicode() >= u'a' && c.unicode() <= u'z')
            c = QChar(char16_t(c.unicode() - 32));
    }
    return out;
}

QColor ParseColor(const QString &text, const QColor &fallback, const QColor &defaultColor,
                  const SystemColorTable *systemColors)
{
    // Hex text is not trimmed, so "#fff " has four digits and gives fallback.
    if (text.startsWith(u'#')) {
        const QStringView digits = QStringView(text).mid(1);
        if (digits.size() != 6 && digits.size() != 3)
            return fallback;
        int v[6];
        for (qsizetype i = 0; i < digits.size(); ++i) {
            v[i] = hexDigit(digits[i]);
            if (v[i] < 0)
                return fallback;
        }
        if (digits.size() == 3)
            return QColor(v[0] * 17, v[1] * 17, v[2] * 17);
        return QColor(v[0] * 16 + v[1], v[2] * 16 + v[3], v[4] * 16 + v[5]);
    }
    // Colour names go without regard to case; only ASCII letters are folded so that no
    // locale rule (Turkish dotted i) gets in the way.
    QString name = text.trimmed();
    for (QChar &c : name) {
        if (c.unicode() >= u'A' && c.unicode() <= u'Z')
            c = QChar(char16_t(c.unicode() + 32));
    }
    // An invalid colour means no colour, which callers can tell apart from fallback.
    if (name == u"none")
        return QColor();
    // An invalid defaultColor falls back to fallback rather than giving no colour.
    if (name == u"default")
        return defaultColor.isValid() ? defaultColor : fallback;
    for (const NamedColor &n : kNamedColors) {
        if (name == QLatin1StringView(n.name))
            return QColor::fromRgb(n.rgb);
    }
    // System colours are looked up only after the fixed names, so a fixed name wins if both tables
    // hold it.
    if (systemColors) {
        const auto it = systemColors->constFind(name);
        if (it != systemColors->constEnd())
            return *it;
    }
    return fallback;
}

} // namespace simplehtml
