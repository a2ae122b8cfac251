/*
 * Splits text into lines, joins items into a comma text with double-quote quoting and reads that
 * form back, and checks a mail address by plain character rules. textLines produces the items that
 * commaText joins, and splitCommaText is its reader, so changes to the quoting in commaText must
 * be mirrored in splitCommaText. isMailAddress shares no state with the rest and works on its own
 * trimmed copy.
 */
#include "mailtext.h"

namespace wire {

QStringList textLines(const QString &text)
{
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            // A "\r\n" pair counts as one break; skipping the '\n' here keeps it from ending a
            // second, empty line, so "a\r\nb" gives ["a","b"], not ["a","","b"].
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            lines.append(line);
            line.clear();
        } else {
            line.append(c);
        }
    }
    // Only a non-empty last line is added, so "a\n" gives ["a"], while "a\n\n" gives ["a",""]
    // because the second break ends an empty line.
    if (!line.isEmpty())
        lines.append(line);
    return lines;
}

namespace {

bool needsQuotes(const QString &item)
{
    if (item.isEmpty())
        return true;
    for (const QChar c : item) {
        // The test <= u' ' covers the blank and every control character; quoting them lets
        // splitCommaText return such items unchanged.
        if (c.unicode() <= u' ' || c == u',' || c == u'"')
            return true;
    }
    return false;
}

} // namespace

QString commaText(const QStringList &items)
{
    QString out;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0)
            out.append(u',');
        const QString &item = items.at(i);
        if (needsQuotes(item)) {
            QString quoted = item;
            // Inner quotes are doubled, so a"b is written as "a""b".
            quoted.replace(u'"', QLatin1String("\"\""));
            out.append(u'"').append(quoted).append(u'"');
        } else {
            out.append(item);
        }
    }
    return out;
}

QStringList splitCommaText(const QString &text)
{
    QStringList items;
    // An empty text gives no items, while commaText of one empty item is "\"\"", which reads back
    // as [""], so the two cases stay apart.
    if (text.isEmpty())
        return items;
    QString item;
    qsizetype i = 0;
    while (true) {
        if (i < text.size() && text.at(i) == u'"') {
            ++i;
            while (i < text.size()) {
                if (text.at(i) == u'"') {
                    // Inside quotes, a doubled quote stands for one quote character; a single
                    // quote closes the quoted part.
                    if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                        item.append(u'"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item.append(text.at(i++));
            }
        }
        // Takes everything up to the next comma, which holds unquoted items and any text after a
        // closing quote.
        while (i < text.size() && text.at(i) != u',')
            item.append(text.at(i++));
        items.append(item);
        item.clear();
        if (i >= text.size())
            break;
        ++i; // the comma; a comma at the very end is followed by one more (empty) item
    }
    return items;
}

namespace {

bool isAsciiAlnum(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

bool isLocalSign(QChar c)
{
    return QStringView(u"!#$%&'*+/=?^_`{|}~-").contains(c);
}

} // namespace

bool isMailAddress(const QString &text)
{
    const QString address = text.trimmed();
    if (address.isEmpty() || address.size() > maxMailAddressLength)
        return false;
    const qsizetype at = address.indexOf(u'@');
    // at <= 0 rejects both a missing "@" (-1) and an empty local part (0); the second search
    // rejects a second "@".
    if (at <= 0 || address.indexOf(u'@', at + 1) >= 0)
        return false;
    const QString local = address.left(at);
    const QString domain = address.mid(at + 1);
    if (local.size() > 64)
        return false;
    // Empty parts are kept by split, so a leading, trailing or doubled dot in the local part fails
    // here.
    for (const QString &part : local.split(u'.')) {
        if (part.isEmpty())
            return false;
        for (const QChar c : part) {
            if (!isAsciiAlnum(c) && !isLocalSign(c))
                return false;
        }
    }
    const QStringList labels = domain.split(u'.');
    // Two or more labels means the domain holds a dot; "example." still fails below because its
    // last label is empty.
    if (labels.size() < 2)
        return false;
    for (const QString &label : labels) {
        if (label.isEmpty() || label.size() > 63 || label.startsWith(u'-') || label.endsWith(u'-'))
            return false;
        for (const QChar c : label) {
            if (!isAsciiAlnum(c) && c != u'-')
                return false;
        }
    }
    return true;
}

} // namespace wire
