/*
 * Holds a table column by column: each column has a null flag per row plus one typed store
 * (integers, reals, texts or blobs) picked from its column type, and every store of a column grows
 * and shrinks with the rows. Dates are kept as Julian day numbers and date-times as milliseconds
 * from 1970-01-01, built from the date and time fields with no time zone. Getters convert a cell
 * to the form asked for and give zero or an empty value for null; setters convert into the
 * column's store and clear the null flag, or set null where the value has no form in that column.
 * Columns must all be added before the first row is appended.
 */
#include "table.h"

#include <QTime>

#include <cmath>
#include <limits>

namespace wire {

namespace {

constexpr qint64 msPerDay = 86400000;
// Julian day of 1970-01-01, the zero point of stored date-times.
const qint64 epochJulianDay = QDate(1970, 1, 1).toJulianDay();

// Which vector of ColumnData holds a column's values.
enum class Store { Ints, Reals, Texts, Blobs };

// Every type not listed, that is Date, DateTime, Boolean, Int32 and Int64, lands in the integer
// store.
Store storeOf(ColumnType type)
{
    switch (type) {
    case ColumnType::Double:
    case ColumnType::Currency:
        return Store::Reals;
    case ColumnType::String:
        return Store::Texts;
    case ColumnType::Binary:
        return Store::Blobs;
    default:
        return Store::Ints;
    }
}

// Floor division keeps dates before 1970 on the right day.
qint64 floorDiv(qint64 a, qint64 b)
{
    // Worked case: -1 / 86400000 truncates to 0; the remainder is nonzero and the signs differ, so
    // q becomes -1, giving 1969-12-31 with 86399999 ms left, that is 23:59:59.999.
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

qint64 toStoredDateTime(const QDateTime &dt)
{
    // Takes the date and time fields as they stand, so the stored number ignores the value's time
    // zone and offset.
    const qint64 days = dt.date().toJulianDay() - epochJulianDay;
    return days * msPerDay + dt.time().msecsSinceStartOfDay();
}

QDateTime fromStoredDateTime(qint64 ms)
{
    const qint64 days = floorDiv(ms, msPerDay);
    // Because days is floored, rest is always in [0, msPerDay), which keeps the int cast and the
    // time in range.
    const qint64 rest = ms - days * msPerDay;
    return QDateTime(QDate::fromJulianDay(days + epochJulianDay), QTime::fromMSecsSinceStartOfDay(int(rest)));
}

// NaN and infinity give 0; values at or beyond the qint64 range are clamped to its limits, since
// converting them directly is undefined; the rest truncate toward zero, so -2.7 gives -2.
qint64 truncateToInt(double v)
{
    if (!std::isfinite(v))
        return 0;
    if (v >= 9.2233720368547758e18)
        return std::numeric_limits<qint64>::max();
    if (v <= -9.2233720368547758e18)
        return std::numeric_limits<qint64>::min();
    return qint64(v);
}

QString numberText(double v)
{
    // Shortest text that reads back to the same double, e.g. 0.1 gives "0.1".
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

} // namespace

bool isKnownColumnType(int code)
{
    // An int cast to the enum: a code matching none of the listed enumerators leaves the switch
    // and returns false.
    switch (ColumnType(code)) {
    case ColumnType::Date:
    case ColumnType::Boolean:
    case ColumnType::Int32:
    case ColumnType::Double:
    case ColumnType::DateTime:
    case ColumnType::Int64:
    case ColumnType::Currency:
    case ColumnType::String:
    case ColumnType::Binary:
        return true;
    }
    return false;
}

int Table::indexOf(const QString &name) const
{
    // Exact, case-sensitive comparison; with duplicate names the first column wins; -1 when no
    // column matches.
    for (size_t c = 0; c < m_columns.size(); ++c) {
        if (m_columns[c].info.name == name)
            return int(c);
    }
    return -1;
}

bool Table::isNull(int row, int col) const
{
    // No range check: row and col must be valid indices here and in every accessor below.
    return m_columns[size_t(col)].nulls[size_t(row)];
}

qint64 Table::intValue(int row, int col) const
{
    const ColumnData &d = m_columns[size_t(col)];
    if (d.nulls[size_t(row)])
        return 0;
    switch (storeOf(d.info.type)) {
    case Store::Ints:
        return d.ints[size_t(row)];
    case Store::Reals:
        return truncateToInt(d.reals[size_t(row)]);
    case Store::Texts:
        // Text is trimmed and parsed as a whole number; text that does not parse gives 0, e.g. "
        // 42 " gives 42 but "4.2" gives 0.
        return d.texts.at(size_t(row)).trimmed().toLongLong();
    case Store::Blobs:
        return 0;
    }
    return 0;
}

double Table::realValue(int row, int col) const
{
    const ColumnData &d = m_columns[size_t(col)];
    if (d.nulls[size_t(row)])
        return 0;
    switch (storeOf(d.info.type)) {
    case Store::Ints:
        return double(d.ints[size_t(row)]);
    case Store::Reals:
        return d.reals[size_t(row)];
    case Store::Texts:
        // Unparsable text gives 0, the same as a null cell.
        return d.texts.at(size_t(row)).trimmed().toDouble();
    case Store::Blobs:
        return 0;
    }
    return 0;
}

QString Table::text(int row, int col) const
{
    const ColumnData &d = m_columns[size_t(col)];
    const size_t r = size_t(row);
    if (d.nulls[r])
        return {};
    switch (d.info.type) {
    case ColumnType::Date:
        // Date cells hold the Julian day itself, unlike DateTime cells, which count from 1970.
        return QDate::fromJulianDay(d.ints[r]).toString(Qt::ISODate);
    case ColumnType::DateTime:
        return fromStoredDateTime(d.ints[r]).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    case ColumnType::Boolean:
        return d.ints[r] ? QStringLiteral("True") : QStringLiteral("False");
    case ColumnType::Int32:
    case ColumnType::Int64:
        return QString::number(d.ints[r]);
    case ColumnType::Double:
    case ColumnType::Currency:
        return numberText(d.reals[r]);
    case ColumnType::String:
        return d.texts.at(r);
    case ColumnType::Binary:
        // Each byte becomes one character, so the string always has the blob's length.
        return QString::fromLatin1(d.blobs[r]);
    }
    return {};
}

QDate Table::date(int row, int col) const
{
    const ColumnData &d = m_columns[size_t(col)];
    if (d.nulls[size_t(row)])
        return {};
    if (d.info.type == ColumnType::Date)
        return QDate::fromJulianDay(d.ints[size_t(row)]);
    if (d.info.type == ColumnType::DateTime)
        return fromStoredDateTime(d.ints[size_t(row)]).date();
    // String cells are parsed as ISO dates; text in another form gives an invalid date, as do all
    // other column types.
    if (d.info.type == ColumnType::String)
        return QDate::fromString(d.texts.at(size_t(row)), Qt::ISODate);
    return {};
}

QDateTime Table::dateTime(int row, int col) const
{
    const ColumnData &d = m_columns[size_t(col)];
    if (d.nulls[size_t(row)])
        return {};
    if (d.info.type == ColumnType::DateTime)
        return fromStoredDateTime(d.ints[size_t(row)]);
    // A Date cell becomes midnight of its day; String cells are not parsed here, unlike in date().
    if (d.info.type == ColumnType::Date)
        return QDateTime(QDate::fromJulianDay(d.ints[size_t(row)]), QTime(0, 0));
    return {};
}

QByteArray Table::blob(int row, int col) const
{
    const ColumnData &d = m_columns[size_t(col)];
    if (d.nulls[size_t(row)])
        return {};
    if (d.info.type == ColumnType::Binary)
        return d.blobs[size_t(row)];
    // String cells come back as their UTF-8 bytes.
    if (d.info.type == ColumnType::String)
        return d.texts.at(size_t(row)).toUtf8();
    return {};
}

QVariant Table::value(int row, int col) const
{
    const ColumnData &d = m_columns[size_t(col)];
    const size_t r = size_t(row);
    if (d.nulls[r])
        return {};
    switch (d.info.type) {
    case ColumnType::Date:
        return QDate::fromJulianDay(d.ints[r]);
    case ColumnType::DateTime:
        return fromStoredDateTime(d.ints[r]);
    case ColumnType::Boolean:
        return d.ints[r] != 0;
    case ColumnType::Int32:
        return int(d.ints[r]);
    case ColumnType::Int64:
        return d.ints[r];
    case ColumnType::Double:
    case ColumnType::Currency:
        return d.reals[r];
    case ColumnType::String:
        return d.texts.at(r);
    case ColumnType::Binary:
        return d.blobs[r];
    }
    return {};
}

int Table::addColumn(const ColumnInfo &info)
{
    // The assertion exists only in debug builds; a column added after rows would have stores
    // shorter than the row count.
    Q_ASSERT_X(m_rows == 0, "Table::addColumn", "columns are added before the first row");
    ColumnData d;
    d.info = info;
    m_columns.push_back(std::move(d));
    return int(m_columns.size()) - 1;
}

int Table::appendRow()
{
    for (ColumnData &d : m_columns) {
        // A new row starts null, with a zero or empty placeholder in the column's store, so each
        // store keeps exactly one entry per row.
        d.nulls.push_back(true);
        switch (storeOf(d.info.type)) {
        case Store::Ints:
            d.ints.push_back(0);
            break;
        case Store::Reals:
            d.reals.push_back(0);
            break;
        case Store::Texts:
            d.texts.emplace_back();
            break;
        case Store::Blobs:
            d.blobs.emplace_back();
            break;
        }
    }
    // Returns the index of the new row, the old row count.
    return m_rows++;
}

void Table::setNull(int row, int col)
{
    ColumnData &d = m_columns[size_t(col)];
    const size_t r = size_t(row);
    d.nulls[r] = true;
    // Drop the old value so a null cell never keeps a string or picture alive.
    switch (storeOf(d.info.type)) {
    case Store::Ints:
        d.ints[r] = 0;
        break;
    case Store::Reals:
        d.reals[r] = 0;
        break;
    case Store::Texts:
        d.texts.set(r, QString());
        break;
    case Store::Blobs:
        d.blobs[r] = QByteArray();
        break;
    }
}

void Table::setInt(int row, int col, qint64 v)
{
    ColumnData &d = m_columns[size_t(col)];
    const size_t r = size_t(row);
    switch (storeOf(d.info.type)) {
    case Store::Ints:
        // Boolean cells hold only 0 or 1, so setInt with 5 stores 1.
        d.ints[r] = d.info.type == ColumnType::Boolean ? (v != 0) : v;
        break;
    case Store::Reals:
        d.reals[r] = double(v);
        break;
    case Store::Texts:
        d.texts.set(r, QString::number(v));
        break;
    case Store::Blobs:
        d.blobs[r] = QByteArray::number(v);
        break;
    }
    d.nulls[r] = false;
}

void Table::setReal(int row, int col, double v)
{
    ColumnData &d = m_columns[size_t(col)];
    const size_t r = size_t(row);
    switch (storeOf(d.info.type)) {
    case Store::Ints:
        // Goes through setInt so Boolean is normalized too, e.g. 2.9 truncates to 2 and is stored
        // as 1; setInt clears the null flag, hence the early return.
        setInt(row, col, truncateToInt(v));
        return;
    case Store::Reals:
        d.reals[r] = v;
        break;
    case Store::Texts:
        d.texts.set(r, numberText(v));
        break;
    case Store::Blobs:
        d.blobs[r] = numberText(v).toLatin1();
        break;
    }
    d.nulls[r] = false;
}

void Table::setText(int row, int col, const QString &v)
{
    ColumnData &d = m_columns[size_t(col)];
    const size_t r = size_t(row);
    switch (d.info.type) {
    case ColumnType::String:
        d.texts.set(r, v);
        d.nulls[r] = false;
        return;
    case ColumnType::Binary:
        d.blobs[r] = v.toUtf8();
        d.nulls[r] = false;
        return;
    default:
        // Text into a typed column goes through the same conversion as a variant.
        setValue(row, col, QVariant(v));
        return;
    }
}

void Table::setDate(int row, int col, const QDate &v)
{
    // Straight from the day number: a local midnight does not exist on every day.
    ColumnData &d = m_columns[size_t(col)];
    const size_t r = size_t(row);
    // An invalid date makes the cell null in every column type.
    if (!v.isValid()) {
        setNull(row, col);
        return;
    }
    switch (d.info.type) {
    case ColumnType::Date:
        d.ints[r] = v.toJulianDay();
        break;
    case ColumnType::DateTime:
        // Midnight of that day: the days since 1970 times msPerDay.
        d.ints[r] = (v.toJulianDay() - epochJulianDay) * msPerDay;
        break;
    case ColumnType::String:
        d.texts.set(r, v.toString(Qt::ISODate));
        break;
    // Numeric, Boolean and Binary columns cannot hold a date, so the cell becomes null.
    default:
        setNull(row, col);
        return;
    }
    d.nulls[r] = false;
}

void Table::setDateTime(int row, int col, const QDateTime &v)
{
    ColumnData &d = m_columns[size_t(col)];
    const size_t r = size_t(row);
    // An invalid date-time, or one whose date is invalid, makes the cell null.
    if (!v.isValid() || !v.date().isValid()) {
        setNull(row, col);
        return;
    }
    switch (d.info.type) {
    case ColumnType::Date:
        // A Date column keeps only the day; the time of day is dropped.
        d.ints[r] = v.date().toJulianDay();
        break;
    case ColumnType::DateTime:
        d.ints[r] = toStoredDateTime(v);
        break;
    case ColumnType::String:
        // The same format text() uses for DateTime cells.
        d.texts.set(r, v.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
        break;
    default:
        setNull(row, col);
        return;
    }
    d.nulls[r] = false;
}

void Table::setBlob(int row, int col, const QByteArray &v)
{
    ColumnData &d = m_columns[size_t(col)];
    const size_t r = size_t(row);
    if (d.info.type == ColumnType::Binary) {
        d.blobs[r] = v;
        d.nulls[r] = false;
    } else if (d.info.type == ColumnType::String) {
        d.texts.set(r, QString::fromUtf8(v));
        d.nulls[r] = false;
    } else {
        // Any other column type cannot hold bytes, so the cell becomes null.
        setNull(row, col);
    }
}

void Table::setValue(int row, int col, const QVariant &v)
{
    // An invalid or null variant always nulls the cell, whatever the column type.
    if (!v.isValid() || v.isNull()) {
        setNull(row, col);
        return;
    }
    const ColumnType type = m_columns[size_t(col)].info.type;
    bool ok = true;
    switch (type) {
    case ColumnType::Boolean:
        // Strings are matched after trimming and lowering: " TRUE " gives 1, "0" gives 0, and any
        // other word, such as "yes", gives null; other variant kinds use toBool.
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed().toLower();
            if (s == QLatin1String("true") || s == QLatin1String("1"))
                setInt(row, col, 1);
            else if (s == QLatin1String("false") || s == QLatin1String("0"))
                setInt(row, col, 0);
            else
                setNull(row, col);
        } else {
            setInt(row, col, v.toBool() ? 1 : 0);
        }
        return;
    case ColumnType::Int32:
    case ColumnType::Int64: {
        // Floating values go through setReal and so truncate toward zero: 3.7 gives 3 and -3.7
        // gives -3.
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
            setReal(row, col, v.toDouble());
            return;
        }
        const qint64 i = v.toLongLong(&ok);
        // A variant that does not convert to an integer makes the cell null.
        ok ? setInt(row, col, i) : setNull(row, col);
        return;
    }
    case ColumnType::Double:
    case ColumnType::Currency: {
        const double x = v.toDouble(&ok);
        ok ? setReal(row, col, x) : setNull(row, col);
        return;
    }
    case ColumnType::Date:
        setDate(row, col, v.toDate());
        return;
    case ColumnType::DateTime:
        setDateTime(row, col, v.toDateTime());
        return;
    // A String column stores the text directly through setText.
    case ColumnType::String:
        setText(row, col, v.toString());
        return;
    case ColumnType::Binary:
        setBlob(row, col, v.toByteArray());
        return;
    }
}

void Table::removeRow(int row)
{
    const auto r = std::ptrdiff_t(row);
    for (ColumnData &d : m_columns) {
        // Every later row moves down by one in each store, so row indices above row shift.
        d.nulls.erase(d.nulls.begin() + r);
        switch (storeOf(d.info.type)) {
        case Store::Ints:
            d.ints.erase(d.ints.begin() + r);
            break;
        case Store::Reals:
            d.reals.erase(d.reals.begin() + r);
            break;
        case Store::Texts:
            d.texts.erase(size_t(r));
            break;
        case Store::Blobs:
            d.blobs.erase(d.blobs.begin() + r);
            break;
        }
    }
    --m_rows;
}

void Table::clearRows()
{
    // Columns and their types stay; only the rows go.
    for (ColumnData &d : m_columns) {
        d.nulls.clear();
        d.ints.clear();
        d.reals.clear();
        d.texts.clear();
        d.blobs.clear();
    }
    m_rows = 0;
}

void Table::reserve(int rows)
{
    // A negative count is treated as 0; only the null flags and the store in use are reserved.
    const size_t n = size_t(std::max(rows, 0));
    for (ColumnData &d : m_columns) {
        d.nulls.reserve(n);
        switch (storeOf(d.info.type)) {
        case Store::Ints:
            d.ints.reserve(n);
            break;
        case Store::Reals:
            d.reals.reserve(n);
            break;
        case Store::Texts:
            d.texts.reserve(n);
            break;
        case Store::Blobs:
            d.blobs.reserve(n);
            break;
        }
    }
}

// Takes columns filled elsewhere; each column's null flags and its store must already hold exactly
// rows entries. The debug check covers only the null flags.
void Table::adoptColumns(std::vector<ColumnData> &&columns, int rows)
{
#ifndef QT_NO_DEBUG
    for (const ColumnData &d : columns)
        Q_ASSERT(d.nulls.size() == size_t(rows));
#endif
    m_columns = std::move(columns);
    m_rows = rows;
}

} // namespace wire
