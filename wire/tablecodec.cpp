// Tables on the wire: the descriptor array and one value array per column, read by the
// strict reader (or simdjson's on-demand parser for the usual shape) and written as text.
#include "codec.h"

#include "jsonscanner.h"
#include "jsonwriter.h"
#include "tablesimd.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QTime>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace wire {

using detail::JsonNumber;
using detail::JsonScanner;
using detail::writeDescriptor;
using detail::writeDouble;
using detail::writeInt;
using detail::writeString;
using detail::writeUtf8;

namespace {

// Each column descriptor is an array of exactly this many items. The reader takes the name from
// position 0, the type code from 1, the size from 5 and the nullable flag from 8, and skips the
// rest; both writers emit the same length.
constexpr int descriptorLength = 13;
// The same object holds the descriptors under this key and each column's values under the column's
// name, so no column may use this name.
const QString tableKey = QStringLiteral("table");
constexpr qint64 msPerDay = 86400000;

// Julian day of the epoch, computed once on first use. It is the offset between a julian day and
// the DateTime millisecond count in both the parser and the writer.
qint64 epochJulianDay()
{
    static const qint64 day = QDate(1970, 1, 1).toJulianDay();
    return day;
}

// Must agree with the storage split described for ColumnData. readCell and readColumn use this and
// usesReals to choose which vector gets the null placeholder or the reservation.
bool usesInts(ColumnType t)
{
    return t == ColumnType::Int32 || t == ColumnType::Int64 || t == ColumnType::Boolean || t == ColumnType::Date
        || t == ColumnType::DateTime;
}

bool usesReals(ColumnType t)
{
    return t == ColumnType::Double || t == ColumnType::Currency;
}

// Reads exactly count decimal digits starting at pos and returns -1 on any non-digit, so "0042"
// gives 42 and "4x" gives -1. The caller must have checked that the string is long enough.
int digitsAt(const QString &s, int pos, int count)
{
    int v = 0;
    for (int i = pos; i < pos + count; ++i) {
        const char16_t c = s.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// "YYYY-MM-DD" -> julian day, or false.
bool parseDate(const QString &s, qint64 &julianDay)
{
    // Only the first ten characters are checked, so longer strings pass; parseDateTime relies on
    // this, and a Date cell checks for length 10 itself.
    if (s.size() < 10 || s.at(4) != u'-' || s.at(7) != u'-')
        return false;
    const int y = digitsAt(s, 0, 4), m = digitsAt(s, 5, 2), d = digitsAt(s, 8, 2);
    // A -1 from digitsAt fails these checks, and QDate::isValid rejects month 0, day 0 and days
    // past the month's end. Year 0 is refused because the writer only emits years 1-9999.
    if (y < 1 || m < 0 || d < 0 || !QDate::isValid(y, m, d))
        return false;
    julianDay = QDate(y, m, d).toJulianDay();
    return true;
}

// "YYYY-MM-DD HH:MM:SS[.zzz]" -> ms since 1970-01-01T00:00 on the same wall clock.
bool parseDateTime(const QString &s, qint64 &ms)
{
    qint64 jd = 0;
    // Only two lengths are accepted: 19 without milliseconds and 23 with ".zzz".
    if ((s.size() != 19 && s.size() != 23) || !parseDate(s, jd))
        return false;
    if (s.at(10) != u' ' || s.at(13) != u':' || s.at(16) != u':')
        return false;
    const int h = digitsAt(s, 11, 2), mi = digitsAt(s, 14, 2), sec = digitsAt(s, 17, 2);
    int milli = 0;
    if (s.size() == 23) {
        if (s.at(19) != u'.')
            return false;
        milli = digitsAt(s, 20, 3);
    }
    if (h < 0 || mi < 0 || sec < 0 || milli < 0 || !QTime::isValid(h, mi, sec, milli))
        return false;
    // No time zone is applied. For example, a text one day and one hour past the epoch with .500
    // gives 1 * 86400000 + 3600000 + 500 = 90000500. The time-of-day part stays below 86400000, so
    // int arithmetic is enough.
    ms = (jd - epochJulianDay()) * msPerDay + ((h * 60 + mi) * 60 + sec) * 1000 + milli;
    return true;
}

// Writes value as exactly width zero-padded digits, filled from the right, so (7, 2) gives "07".
// The value must be non-negative, and width must fit the 8-byte buffer; the callers use 2, 3 and
// 4.
void appendDigits(QByteArray &out, int value, int width)
{
    char buf[8];
    for (int i = width - 1; i >= 0; --i) {
        buf[i] = char('0' + value % 10);
        value /= 10;
    }
    out.append(buf, width);
}

// Dates outside years 1-9999 have no wire form; the writer sends them as null.
bool appendDate(QByteArray &out, qint64 julianDay)
{
    // On a year outside 1-9999 this returns false before appending anything. writeCell depends on
    // that when it replaces its opening quote.
    int y, m, d;
    QDate::fromJulianDay(julianDay).getDate(&y, &m, &d);
    if (y < 1 || y > 9999)
        return false;
    appendDigits(out, y, 4);
    out.append('-');
    appendDigits(out, m, 2);
    out.append('-');
    appendDigits(out, d, 2);
    return true;
}

bool appendDateTime(QByteArray &out, qint64 ms)
{
    // C++ division truncates toward zero, so a negative ms leaves a negative remainder that is
    // moved into the previous day. For example, ms = -1 gives days -1 and rest 86399999, which is
    // written as 23:59:59.999.
    qint64 days = ms / msPerDay;
    qint64 rest = ms % msPerDay;
    if (rest < 0) {
        rest += msPerDay;
        --days;
    }
    // The date is checked before any time digits are written, so on failure this call has appended
    // nothing.
    if (!appendDate(out, days + epochJulianDay()))
        return false;
    // rest is in [0, 86400000), so the hour is 0-23 and the int cast is exact.
    const int r = int(rest);
    out.append(' ');
    appendDigits(out, r / 3600000, 2);
    out.append(':');
    appendDigits(out, r / 60000 % 60, 2);
    out.append(':');
    appendDigits(out, r / 1000 % 60, 2);
    out.append('.');
    appendDigits(out, r % 1000, 3);
    return true;
}

// Reads one table object in a single pass. Descriptors and value arrays may arrive in any key
// order. m_index maps a name to its column position, and m_filled marks the columns whose values
// have been read. m_rowsHint is the length of the first column read and is used to reserve the
// others. read() moves the columns out, so each reader serves one table.
class TableReader {
public:
    Table read(JsonScanner &s);

private:
    void readDescriptors(JsonScanner &s);
    ColumnInfo readDescriptor(JsonScanner &s, int position);
    void readColumn(JsonScanner &s, int c);
    void readCell(JsonScanner &s, ColumnData &d);
    [[noreturn]] void failCell(const ColumnData &d, const QString &what) const;

    std::vector<ColumnData> m_columns;
    QHash<QString, int> m_index;
    std::vector<char> m_filled;
    bool m_haveDescriptors = false;
    size_t m_rowsHint = 0;
};

[[noreturn]] void failTable(const QString &what)
{
    throw DecodeError(QStringLiteral("Tablo: %1").arg(what));
}

// The row shown is 1-based and equals nulls.size() + 1, because nulls receives one entry only
// after a cell has been read completely.
void TableReader::failCell(const ColumnData &d, const QString &what) const
{
    throw DecodeError(
        QStringLiteral("Tablo sütunu '%1', satır %2: %3").arg(d.info.name).arg(d.nulls.size() + 1).arg(what));
}

// The peek checks before each read produce a descriptor-specific message instead of the scanner's
// generic one. Skipped positions accept any JSON value. An empty array is refused up front, since
// the do-loop would otherwise try to read a first item.
ColumnInfo TableReader::readDescriptor(JsonScanner &s, int position)
{
    const QString where = QStringLiteral("%1. sütun tanımı").arg(position + 1);
    s.expect('[');
    ColumnInfo info;
    int i = 0;
    if (s.consume(']'))
        failTable(where + QStringLiteral(" boş"));
    do {
        switch (i) {
        case 0:
            if (s.peek() != '"')
                failTable(where + QStringLiteral(": ad metin olmalı"));
            info.name = s.readString();
            if (info.name.isEmpty() || info.name == tableKey)
                failTable(where + QStringLiteral(": geçersiz sütun adı '%1'").arg(info.name));
            break;
        case 1: {
            if (s.peek() != '-' && (s.peek() < '0' || s.peek() > '9'))
                failTable(where + QStringLiteral(": tür kodu sayı olmalı"));
            const JsonNumber n = s.readNumber();
            // Bounding the code to 0-1000 keeps the int cast exact. The message shows n.real, so a
            // non-integer code is still printed.
            if (!n.isInteger || n.integer < 0 || n.integer > 1000 || !isKnownColumnType(int(n.integer)))
                failTable(where + QStringLiteral(": bilinmeyen sütun türü %1").arg(n.real));
            info.type = ColumnType(n.integer);
            break;
        }
        case 5: {
            if (s.peek() != '-' && (s.peek() < '0' || s.peek() > '9'))
                failTable(where + QStringLiteral(": boyut sayı olmalı"));
            const JsonNumber n = s.readNumber();
            if (!n.isInteger || n.integer < 0 || n.integer > std::numeric_limits<qint32>::max())
                failTable(where + QStringLiteral(": geçersiz boyut"));
            info.size = int(n.integer);
            break;
        }
        case 8:
            if (s.peek() != 't' && s.peek() != 'f')
                failTable(where + QStringLiteral(": 'nullable' true ya da false olmalı"));
            info.nullable = s.readBool();
            break;
        default:
            // A 14th item is refused as it is reached, so an overlong descriptor is never read to
            // its end.
            if (i >= descriptorLength)
                failTable(where + QStringLiteral(": %1 öğeden fazla").arg(descriptorLength));
            s.skipValue();
            break;
        }
        ++i;
    } while (s.consume(','));
    s.expect(']');
    // Catches descriptors that are too short; an overlong one has already failed inside the loop.
    if (i != descriptorLength)
        failTable(where + QStringLiteral(": %1 öğe bekleniyordu, %2 geldi").arg(descriptorLength).arg(i));
    return info;
}

// A duplicate name is refused because m_index can map a name to only one position. An empty array
// is valid and yields a table with no columns. m_filled is sized only once all columns are known.
void TableReader::readDescriptors(JsonScanner &s)
{
    if (s.peek() != '[')
        failTable(QStringLiteral("'table' sütun tanımları dizisi olmalı"));
    s.expect('[');
    if (!s.consume(']')) {
        do {
            ColumnInfo info = readDescriptor(s, int(m_columns.size()));
            if (m_index.contains(info.name))
                failTable(QStringLiteral("'%1' sütunu iki kez tanımlı").arg(info.name));
            m_index.insert(info.name, int(m_columns.size()));
            ColumnData d;
            d.info = std::move(info);
            m_columns.push_back(std::move(d));
        } while (s.consume(','));
        s.expect(']');
    }
    m_filled.assign(m_columns.size(), 0);
    m_haveDescriptors = true;
}

// null is accepted in every column; the nullable flag is not consulted. A placeholder is pushed
// into the typed vector so that its index stays equal to the row index in nulls.
void TableReader::readCell(JsonScanner &s, ColumnData &d)
{
    const char c = s.peek();
    if (c == 'n') {
        if (!s.consumeLiteral("null"))
            s.fail(QStringLiteral("geçersiz değer"));
        d.nulls.push_back(true);
        if (usesInts(d.info.type))
            d.ints.push_back(0);
        else if (usesReals(d.info.type))
            d.reals.push_back(0);
        else if (d.info.type == ColumnType::String)
            d.texts.emplace_back();
        else
            d.blobs.emplace_back();
        return;
    }
    // Checking the first character before reading lets a value of the wrong kind fail with a
    // message that names the column and row.
    const bool numberStart = c == '-' || (c >= '0' && c <= '9');
    switch (d.info.type) {
    case ColumnType::Int32:
    case ColumnType::Int64: {
        if (!numberStart)
            failCell(d, QStringLiteral("tamsayı bekleniyordu"));
        const JsonNumber n = s.readNumber();
        // A number not marked integral gets the fractional message. An integral one without
        // isInteger, or an Int32 value outside the qint32 range, gets the range message.
        if (!n.integral)
            failCell(d, QStringLiteral("tamsayı bekleniyordu, kesirli sayı geldi"));
        if (!n.isInteger
            || (d.info.type == ColumnType::Int32
                && (n.integer < std::numeric_limits<qint32>::min() || n.integer > std::numeric_limits<qint32>::max())))
            failCell(d, QStringLiteral("sayı sütun türünün aralığı dışında"));
        d.ints.push_back(n.integer);
        break;
    }
    case ColumnType::Boolean:
        if (c != 't' && c != 'f')
            failCell(d, QStringLiteral("true ya da false bekleniyordu"));
        d.ints.push_back(s.readBool() ? 1 : 0);
        break;
    case ColumnType::Double:
    case ColumnType::Currency:
        if (!numberStart)
            failCell(d, QStringLiteral("sayı bekleniyordu"));
        d.reals.push_back(s.readNumber().real);
        break;
    case ColumnType::String:
        if (c != '"')
            failCell(d, QStringLiteral("metin bekleniyordu"));
        d.texts.push_back(s.readString());
        break;
    case ColumnType::Date: {
        if (c != '"')
            failCell(d, QStringLiteral("tarih metni bekleniyordu"));
        const QString text = s.readString();
        qint64 jd = 0;
        // The exact length check is needed because parseDate alone accepts longer text.
        if (text.size() != 10 || !parseDate(text, jd))
            failCell(d, QStringLiteral("geçersiz tarih '%1' (YYYY-AA-GG bekleniyordu)").arg(text.left(40)));
        d.ints.push_back(jd);
        break;
    }
    case ColumnType::DateTime: {
        if (c != '"')
            failCell(d, QStringLiteral("tarih-saat metni bekleniyordu"));
        const QString text = s.readString();
        qint64 ms = 0;
        if (!parseDateTime(text, ms))
            failCell(d, QStringLiteral("geçersiz tarih-saat '%1'").arg(text.left(40)));
        d.ints.push_back(ms);
        break;
    }
    case ColumnType::Binary: {
        // Every element must be an integer from 0 to 255. [] gives an empty blob, which stays
        // distinct from null.
        if (c != '[')
            failCell(d, QStringLiteral("bayt dizisi bekleniyordu"));
        s.expect('[');
        QByteArray bytes;
        if (!s.consume(']')) {
            do {
                const char b = s.peek();
                if (b != '-' && (b < '0' || b > '9'))
                    failCell(d, QStringLiteral("bayt değeri bekleniyordu"));
                const JsonNumber n = s.readNumber();
                if (!n.isInteger || n.integer < 0 || n.integer > 255)
                    failCell(d, QStringLiteral("bayt değeri 0-255 aralığında değil"));
                bytes.append(char(n.integer));
            } while (s.consume(','));
            s.expect(']');
        }
        d.blobs.push_back(std::move(bytes));
        break;
    }
    }
    // Pushed last, after the typed value, so failCell's row number still points at this cell while
    // it is being read.
    d.nulls.push_back(false);
}

// The first column read sets m_rowsHint, and later columns reserve that many entries. A mismatch
// in lengths is only reported by read() afterwards.
void TableReader::readColumn(JsonScanner &s, int c)
{
    ColumnData &d = m_columns[size_t(c)];
    if (s.peek() != '[')
        failTable(QStringLiteral("'%1' sütununun değerleri dizi olmalı").arg(d.info.name));
    s.expect('[');
    if (m_rowsHint) {
        d.nulls.reserve(m_rowsHint);
        if (usesInts(d.info.type))
            d.ints.reserve(m_rowsHint);
        else if (usesReals(d.info.type))
            d.reals.reserve(m_rowsHint);
        else if (d.info.type == ColumnType::String)
            d.texts.reserve(m_rowsHint);
        else
            d.blobs.reserve(m_rowsHint);
    }
    if (!s.consume(']')) {
        do {
            readCell(s, d);
        } while (s.consume(','));
        s.expect(']');
    }
    m_filled[size_t(c)] = 1;
    if (!m_rowsHint)
        m_rowsHint = d.nulls.size();
}

// Cells cannot be parsed without their column's type. Values whose key comes before "table" are
// therefore saved as raw byte ranges and re-scanned once the descriptors are known. Keys that name
// no column are skipped, whether they came before or after the descriptors.
Table TableReader::read(JsonScanner &s)
{
    struct Pending {
        QString key;
        const char *begin;
        const char *end;
    };
    std::vector<Pending> pending;
    QSet<QString> keys;

    if (s.peek() != '{')
        failTable(QStringLiteral("tablo nesnesi bekleniyordu"));
    s.expect('{');
    if (!s.consume('}')) {
        do {
            if (s.peek() != '"')
                s.fail(QStringLiteral("anahtar bekleniyordu"));
            QString key = s.readString();
            s.expect(':');
            // Every key may occur once, including keys that name no column, so a column can never
            // be filled twice.
            if (keys.contains(key))
                failTable(QStringLiteral("'%1' anahtarı iki kez geçiyor").arg(key));
            keys.insert(key);
            if (key == tableKey) {
                readDescriptors(s);
                // Value arrays that came before the descriptors are read now.
                for (const Pending &p : pending) {
                    const int c = m_index.value(p.key, -1);
                    if (c < 0)
                        continue;
                    // A fresh scanner over the saved range. expectEnd makes sure the range held
                    // exactly one value.
                    JsonScanner sub(p.begin, p.end);
                    readColumn(sub, c);
                    sub.expectEnd();
                }
                pending.clear();
            } else if (m_haveDescriptors) {
                const int c = m_index.value(key, -1);
                if (c >= 0)
                    readColumn(s, c);
                else
                    s.skipValue();
            } else {
                s.peek();
                const char *begin = s.position();
                s.skipValue();
                pending.push_back({std::move(key), begin, s.position()});
            }
        } while (s.consume(','));
        s.expect('}');
    }
    s.expectEnd();

    // After the object: the descriptors must be present, every column must have values, and all
    // lengths must equal column 0's. With no columns the row count is 0.
    if (!m_haveDescriptors)
        failTable(QStringLiteral("'table' sütun tanımları eksik"));
    size_t rows = 0;
    for (size_t c = 0; c < m_columns.size(); ++c) {
        if (!m_filled[c])
            failTable(QStringLiteral("'%1' sütununun değerleri eksik").arg(m_columns[c].info.name));
        const size_t n = m_columns[c].nulls.size();
        if (c == 0)
            rows = n;
        else if (n != rows)
            failTable(QStringLiteral("sütunların uzunlukları farklı: '%1' %2 değer, '%3' %4 değer")
                          .arg(m_columns[0].info.name)
                          .arg(rows)
                          .arg(m_columns[c].info.name)
                          .arg(n));
    }
    // Table counts rows as int, so a longer column cannot be adopted.
    if (rows > size_t(std::numeric_limits<int>::max()))
        failTable(QStringLiteral("çok fazla satır"));
    Table table;
    table.adoptColumns(std::move(m_columns), int(rows));
    return table;
}

Table readTable(const char *begin, const char *end)
{
    JsonScanner s(begin, end);
    TableReader reader;
    return reader.read(s);
}

// Writes the column's stored UTF-8 bytes when utf8() provides them and writeUtf8 accepts them;
// otherwise it writes the QString through writeString.
void writeText(QByteArray &out, const TextColumn &texts, size_t r)
{
    std::string_view bytes;
    if (!texts.utf8(r, bytes) || !writeUtf8(out, bytes.data(), qsizetype(bytes.size())))
        writeString(out, texts.at(r));
}

// Writes one cell as JSON text, in the form readCell accepts back. Null cells become the literal
// null whatever the column type.
void writeCell(QByteArray &out, const ColumnData &d, size_t r)
{
    if (d.nulls[r]) {
        out.append("null", 4);
        return;
    }
    switch (d.info.type) {
    case ColumnType::Int32:
    case ColumnType::Int64:
        writeInt(out, d.ints[r]);
        return;
    case ColumnType::Boolean:
        out.append(d.ints[r] ? "true" : "false");
        return;
    case ColumnType::Double:
    case ColumnType::Currency:
        writeDouble(out, d.reals[r]);
        return;
    case ColumnType::String:
        writeText(out, d.texts, r);
        return;
    case ColumnType::Date:
    case ColumnType::DateTime: {
        out.append('"');
        const bool ok = d.info.type == ColumnType::Date ? appendDate(out, d.ints[r]) : appendDateTime(out, d.ints[r]);
        if (ok) {
            out.append('"');
        } else {
            // Removes the opening quote; the append function wrote nothing, so a date outside
            // years 1-9999 goes out as a bare null.
            out.chop(1);
            out.append("null", 4);
        }
        return;
    }
    case ColumnType::Binary: {
        out.append('[');
        const QByteArray &b = d.blobs[r];
        for (qsizetype i = 0; i < b.size(); ++i) {
            if (i)
                out.append(',');
            writeInt(out, uchar(b[i]));
        }
        out.append(']');
        return;
    }
    }
}

// The QJsonValue counterpart of writeCell. Non-finite reals become null here because QJsonValue
// cannot carry them, while writeCell passes them to writeDouble.
QJsonValue cellValue(const ColumnData &d, size_t r)
{
    if (d.nulls[r])
        return QJsonValue(QJsonValue::Null);
    switch (d.info.type) {
    case ColumnType::Int32:
    case ColumnType::Int64:
        return QJsonValue(d.ints[r]);
    case ColumnType::Boolean:
        return QJsonValue(d.ints[r] != 0);
    case ColumnType::Double:
    case ColumnType::Currency:
        return std::isfinite(d.reals[r]) ? QJsonValue(d.reals[r]) : QJsonValue(QJsonValue::Null);
    case ColumnType::String:
        return QJsonValue(d.texts.at(r));
    case ColumnType::Date:
    case ColumnType::DateTime: {
        QByteArray text;
        const bool ok = d.info.type == ColumnType::Date ? appendDate(text, d.ints[r]) : appendDateTime(text, d.ints[r]);
        return ok ? QJsonValue(QString::fromLatin1(text)) : QJsonValue(QJsonValue::Null);
    }
    case ColumnType::Binary:
        return streamToJson(d.blobs[r]);
    }
    // Reached only for a type value outside the enumerators handled above.
    return QJsonValue(QJsonValue::Null);
}

} // namespace

// Each descriptor array has descriptorLength items. Name, type code, size and nullable sit at
// positions 0, 1, 5 and 8, and the other positions are filled with 0 or false.
QJsonObject tableToJson(const Table &table)
{
    QJsonObject obj;
    QJsonArray descriptors;
    for (int c = 0; c < table.columnCount(); ++c) {
        const ColumnInfo &info = table.column(c);
        descriptors.append(QJsonArray{info.name, int(info.type), 0, 0, 0, info.size, 0, 0, info.nullable, false, 0,
                                      false, false});
        const ColumnData &d = table.columnData(c);
        QJsonArray values;
        for (int r = 0; r < table.rowCount(); ++r)
            values.append(cellValue(d, size_t(r)));
        obj.insert(info.name, values);
    }
    obj.insert(tableKey, descriptors);
    return obj;
}

// The estimate counts 96 bytes plus twice the name length per column. String columns add their
// bytes, a quarter more, and 3 per cell; Binary columns add 4 per byte plus 3 per cell; other
// columns add 8 per row, or 12 for reals. An Int32 column of 1000 rows adds 8000.
QByteArray tableToJsonBytes(const Table &table)
{
    // Sized close to the result up front: a multi-MB answer grown step by step is copied
    // again at each step.
    qsizetype estimate = 64;
    qsizetype longest = 0;
    for (int c = 0; c < table.columnCount(); ++c) {
        const ColumnData &d = table.columnData(c);
        estimate += 96 + d.info.name.size() * 2;
        if (d.info.type == ColumnType::String) {
            estimate += qsizetype(d.texts.byteSize() + d.texts.byteSize() / 4 + d.texts.size() * 3);
            longest = std::max(longest, qsizetype(d.texts.longestCell()));
        } else if (d.info.type == ColumnType::Binary) {
            for (const QByteArray &b : d.blobs)
                estimate += b.size() * 4 + 3;
        } else {
            estimate += qsizetype(table.rowCount()) * (usesReals(d.info.type) ? 12 : 8);
        }
    }
    QByteArray out;
    out.reserve(estimate + longest * 6); // the string writer's room for its worst case
    // The descriptors are written first, because readTableFast refuses any value that appears
    // before the "table" key.
    out.append("{\"table\":[");
    for (int c = 0; c < table.columnCount(); ++c) {
        if (c)
            out.append(',');
        writeDescriptor(out, table.column(c));
    }
    out.append(']');
    for (int c = 0; c < table.columnCount(); ++c) {
        const ColumnData &d = table.columnData(c);
        out.append(',');
        writeString(out, d.info.name);
        out.append(":[");
        for (int r = 0; r < table.rowCount(); ++r) {
            if (r)
                out.append(',');
            writeCell(out, d, size_t(r));
        }
        out.append(']');
    }
    out.append('}');
    return out;
}

// readTableFast touches the table only on success, so after a refusal the strict reader parses the
// same bytes and reports the fault.
Table tableFromJsonBytes(const QByteArray &json)
{
    Table fast;
    if (detail::fastTablesRun() && detail::readTableFast(json, fast))
        return fast;
    return readTable(json.constData(), json.constData() + json.size());
}

} // namespace wire
