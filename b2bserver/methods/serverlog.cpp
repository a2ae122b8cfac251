#include "serverlog.h"

#include <QRandomGenerator>

#include <cstdio>

namespace methods {

void logLine(const QByteArray &line)
{
    const QByteArray whole = line + '\n';
    // One call: stdio locks the stream for it, so lines of several threads do not mix.
    std::fwrite(whole.constData(), 1, size_t(whole.size()), stderr);
    std::fflush(stderr);
}

QByteArray escapeForLog(const QByteArray &text)
{
    QByteArray out;
    out.reserve(text.size());
    static const char hex[] = "0123456789abcdef";
    for (const char c : text) {
        const auto u = uchar(c);
        if (u < 0x20 || u == 0x7f || c == '\\') {
            out += "\\x";
            out += hex[u >> 4];
            out += hex[u & 15];
        } else {
            out += c;
        }
    }
    return out;
}

QString newErrorId()
{
    return QString::number(QRandomGenerator::global()->bounded(0x10000000u, 0xffffffffu), 16).toUpper();
}

} // namespace methods
