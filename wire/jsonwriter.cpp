#include "jsonwriter.h"

#include <charconv>
#include <cmath>

namespace wire::detail {

namespace {

const char hexDigits[] = "0123456789abcdef";

// The escape of an ASCII character a JSON string cannot hold as it is.
char *escapeAscii(char *o, char16_t c)
{
    char e = 0;
    switch (c) {
    case u'"':
        e = '"';
        break;
    case u'\\':
        e = '\\';
        break;
    case u'\n':
        e = 'n';
        break;
    case u'\r':
        e = 'r';
        break;
    case u'\t':
        e = 't';
        break;
    case u'\b':
        e = 'b';
        break;
    case u'\f':
        e = 'f';
        break;
    default:
        *o++ = '\\';
        *o++ = 'u';
        *o++ = hexDigits[c >> 12];
        *o++ = hexDigits[(c >> 8) & 15];
        *o++ = hexDigits[(c >> 4) & 15];
        *o++ = hexDigits[c & 15];
        return o;
    }
    *o++ = '\\';
    *o++ = e;
    return o;
}

// Length of the valid UTF-8 sequence at p (lead byte >= 0x80), or 0.
int utf8Sequence(const unsigned char *p, const unsigned char *end)
{
    const unsigned char c = *p;
    int n = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF)
        n = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0)
            lo = 0xA0;
        else if (c == 0xED)
            hi = 0x9F; // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0)
            lo = 0x90;
        else if (c == 0xF4)
            hi = 0x8F;
    } else
        return 0;
    if (end - p < n || p[1] < lo || p[1] > hi)
        return 0;
    for (int i = 2; i < n; ++i)
        if (p[i] < 0x80 || p[i] > 0xBF)
            return 0;
    return n;
}

} // namespace

// UTF-16 straight to escaped UTF-8, without a temporary per string: room for the worst
// case (every unit escaped as \uXXXX) is made once, then the bytes go through a pointer.
void writeString(QByteArray &out, const QString &text)
{
    const qsizetype start = out.size();
    out.resize(start + 2 + text.size() * 6);
    char *const base = out.data();
    char *o = base + start;
    *o++ = '"';
    const char16_t *p = reinterpret_cast<const char16_t *>(text.constData());
    const char16_t *const end = p + text.size();
    while (p < end) {
        const char16_t c = *p++;
        if (c < 0x80) {
            if (c >= 0x20 && c != u'"' && c != u'\\')
                *o++ = char(c);
            else
                o = escapeAscii(o, c);
            continue;
        }
        char32_t cp = c;
        if (c >= 0xD800 && c <= 0xDBFF && p < end && *p >= 0xDC00 && *p <= 0xDFFF)
            cp = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(*p++) - 0xDC00);
        else if (c >= 0xD800 && c <= 0xDFFF) {
            o = escapeAscii(o, c); // a lone surrogate has no UTF-8 form; the escape keeps it
            continue;
        }
        if (cp < 0x800) {
            *o++ = char(0xC0 | (cp >> 6));
            *o++ = char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            *o++ = char(0xE0 | (cp >> 12));
            *o++ = char(0x80 | ((cp >> 6) & 0x3F));
            *o++ = char(0x80 | (cp & 0x3F));
        } else {
            *o++ = char(0xF0 | (cp >> 18));
            *o++ = char(0x80 | ((cp >> 12) & 0x3F));
            *o++ = char(0x80 | ((cp >> 6) & 0x3F));
            *o++ = char(0x80 | (cp & 0x3F));
        }
    }
    *o++ = '"';
    out.resize(o - base);
}

bool writeUtf8(QByteArray &out, const char *text, qsizetype size)
{
    const qsizetype start = out.size();
    out.resize(start + 2 + size * 6);
    char *const base = out.data();
    char *o = base + start;
    *o++ = '"';
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
    const unsigned char *const end = p + size;
    while (p < end) {
        const unsigned char c = *p;
        if (c >= 0x80) {
            const int n = utf8Sequence(p, end);
            if (!n) {
                out.resize(start);
                return false;
            }
            for (int i = 0; i < n; ++i)
                *o++ = char(*p++);
            continue;
        }
        if (c >= 0x20 && c != '"' && c != '\\')
            *o++ = char(c);
        else
            o = escapeAscii(o, c);
        ++p;
    }
    *o++ = '"';
    out.resize(o - base);
    return true;
}

void writeInt(QByteArray &out, qint64 v)
{
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, res.ptr - buf);
}

// JSON has no NaN or infinity; such a value travels as null. Otherwise the shortest text
// that reads back to the same double.
void writeDouble(QByteArray &out, double v)
{
    if (!std::isfinite(v)) {
        out.append("null", 4);
        return;
    }
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, res.ptr - buf);
}

void writeDescriptor(QByteArray &out, const ColumnInfo &info)
{
    out.append('[');
    writeString(out, info.name);
    out.append(',');
    out.append(QByteArray::number(int(info.type)));
    out.append(",0,0,0,");
    out.append(QByteArray::number(info.size));
    out.append(",0,0,");
    out.append(info.nullable ? "true" : "false");
    out.append(",false,0,false,false]");
}

} // namespace wire::detail
