// Field values: how each field type is stored, converted and read, per record and for the
// current record with its edit buffer.
#include "clientdataset_p.h"
#include "displayformat.h"
#include "exception.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace datasetdetail {

// For example, 1970-01-02T00:00:01 gives (2440589 - 2440588) * 86400000 + 1000 = 86401000. Dates
// before 1970 give negative values, and the time zone of dt plays no part.
qint64 toStoredDateTime(const QDateTime &dt)
{
    return (dt.date().toJulianDay() - epochJulianDay) * msPerDay + dt.time().msecsSinceStartOfDay();
}

QDateTime fromStoredDateTime(qint64 ms)
{
    // C++ division truncates toward zero, so a negative remainder moves days down by one to get
    // floor division. For ms = -1: days becomes -1 and rest becomes 86399999, which is 1969-12-31
    // 23:59:59.999.
    qint64 days = ms / msPerDay;
    if (ms % msPerDay < 0)
        --days;
    const qint64 rest = ms - days * msPerDay;
    return QDateTime(QDate::fromJulianDay(days + epochJulianDay), QTime::fromMSecsSinceStartOfDay(int(rest)));
}

// Picks which of the column's vectors holds a field type. Booleans, dates and date-times share the
// integer vector, and String is the only type that falls through to Texts.
Storage storageOf(TFieldType type)
{
    switch (type) {
    case TFieldType::Integer:
    case TFieldType::LargeInt:
    case TFieldType::Boolean:
    case TFieldType::Date:
    case TFieldType::DateTime:
        return Storage::Ints;
    case TFieldType::Float:
    case TFieldType::Currency:
    case TFieldType::BCD:
        return Storage::Reals;
    case TFieldType::Blob:
        return Storage::Blobs;
    case TFieldType::String:
        break;
    }
    return Storage::Texts;
}

// Maps a wire column type to the field type a loaded dataset creates for it. A value outside the
// listed cases leaves out unchanged and returns false.
bool fieldTypeOf(wire::ColumnType type, TFieldType &out)
{
    switch (type) {
    case wire::ColumnType::Int32:
        out = TFieldType::Integer;
        return true;
    case wire::ColumnType::Int64:
        out = TFieldType::LargeInt;
        return true;
    case wire::ColumnType::Double:
        out = TFieldType::Float;
        return true;
    case wire::ColumnType::Currency:
        out = TFieldType::Currency;
        return true;
    case wire::ColumnType::String:
        out = TFieldType::String;
        return true;
    case wire::ColumnType::Date:
        out = TFieldType::Date;
        return true;
    case wire::ColumnType::DateTime:
        out = TFieldType::DateTime;
        return true;
    case wire::ColumnType::Boolean:
        out = TFieldType::Boolean;
        return true;
    case wire::ColumnType::Binary:
        out = TFieldType::Blob;
        return true;
    }
    return false;
}

// Maps a field type back to its wire type. BCD becomes Double, so that table maps it back to Float
// and not to BCD.
wire::ColumnType columnTypeOf(TFieldType type)
{
    switch (type) {
    case TFieldType::Integer:
        return wire::ColumnType::Int32;
    case TFieldType::LargeInt:
        return wire::ColumnType::Int64;
    case TFieldType::Boolean:
        return wire::ColumnType::Boolean;
    case TFieldType::Float:
    case TFieldType::BCD:
        return wire::ColumnType::Double;
    case TFieldType::Currency:
        return wire::ColumnType::Currency;
    case TFieldType::Date:
        return wire::ColumnType::Date;
    case TFieldType::DateTime:
        return wire::ColumnType::DateTime;
    case TFieldType::Blob:
        return wire::ColumnType::Binary;
    case TFieldType::String:
        break;
    }
    return wire::ColumnType::String;
}

// The number of values held in the vector that storage s uses. This is 0 for the other three
// vectors of the same column.
size_t storageSize(const wire::ColumnData &d, Storage s)
{
    switch (s) {
    case Storage::Ints:
        return d.ints.size();
    case Storage::Reals:
        return d.reals.size();
    case Storage::Texts:
        return d.texts.size();
    case Storage::Blobs:
        return d.blobs.size();
    }
    return 0;
}

// Uses the current locale's digits but no group separator, so 1234567 comes out without thousands
// grouping, as a plain integer field shows it.
QString plainInteger(qint64 v)
{
    QLocale plain;
    plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
    return plain.toString(v);
}

QString defaultDateText(const QDate &d)
{
    return QLocale().toString(d, QLocale::ShortFormat);
}

QString defaultDateTimeText(const QDateTime &dt)
{
    // At exactly midnight only the date is shown, so a date-only value stored in a DateTime field
    // reads like a date.
    if (dt.time() == QTime(0, 0))
        return defaultDateText(dt.date());
    return defaultDateText(dt.date()) + u' ' + dt.time().toString(QStringLiteral("HH:mm:ss"));
}

// Surrounding spaces are ignored. When the current locale rejects the text, the C locale is tried,
// so a '.' decimal point is still accepted. Infinite and NaN results count as failures, even if
// they parsed.
bool parseNumber(const QString &text, double &out)
{
    const QString t = text.trimmed();
    bool ok = false;
    out = QLocale().toDouble(t, &ok);
    if (!ok)
        out = QLocale::c().toDouble(t, &ok);
    return ok && std::isfinite(out);
}

} // namespace datasetdetail

using namespace datasetdetail;

// ---------------------------------------------------------------------------------------

TField::TField(TClientDataSet *dataSet, const QString &name, TFieldType type, int size, int index)
    : FDataSet(dataSet), FFieldName(name), FDataType(type), FSize(size), FIndex(index)
{
}

TField::~TField() = default;

bool TField::IsNumeric() const
{
    switch (FDataType) {
    case TFieldType::Integer:
    case TFieldType::LargeInt:
    case TFieldType::Float:
    case TFieldType::Currency:
    case TFieldType::BCD:
        return true;
    default:
        return false;
    }
}

const wire::ColumnData &TField::checkedColumn(int record) const
{
    // RecordCount is 0 on a closed dataset, so every per-record read there throws. The message
    // gives the number counted from 1, as RecNo does.
    if (record < 0 || record >= FDataSet->RecordCount())
        throw platform::Exception(QStringLiteral("%1: kayıt numarası geçersiz: %2").arg(FFieldName).arg(record + 1));
    return FDataSet->FStore->columns[size_t(FIndex)];
}

bool TField::IsNullAt(int record) const
{
    return checkedColumn(record).nulls[size_t(record)];
}

QVariant TField::ValueAt(int record) const
{
    return FDataSet->storedValue(FIndex, record);
}

qint64 TField::AsLargeIntAt(int record) const
{
    const wire::ColumnData &d = checkedColumn(record);
    // A null reads as 0 before any conversion, whatever the field type.
    if (d.nulls[size_t(record)])
        return 0;
    switch (storageOf(FDataType)) {
    case Storage::Ints:
        return d.ints[size_t(record)];
    case Storage::Reals:
        // Real storage is rounded half away from zero: 2.5 gives 3 and -2.5 gives -3. Ints storage
        // returns the stored number as it is, which for dates is the Julian day or the
        // milliseconds.
        return qint64(std::llround(d.reals[size_t(record)]));
    default:
        break;
    }
    double v = 0;
    // Text and blob fields must hold a whole number: '12' and '12.0' give 12, while '12.5' or
    // 'abc' throw ConvertError.
    if (!parseNumber(AsStringAt(record), v) || v != std::trunc(v))
        throw platform::ConvertError(
            QStringLiteral("'%1' geçerli bir tamsayı değil (%2)").arg(AsStringAt(record), FFieldName));
    return qint64(v);
}

double TField::AsFloatAt(int record) const
{
    const wire::ColumnData &d = checkedColumn(record);
    if (d.nulls[size_t(record)])
        return 0;
    switch (storageOf(FDataType)) {
    case Storage::Reals:
        return d.reals[size_t(record)];
    case Storage::Ints:
        // Dates do not return their raw stored number here. They go through their display text,
        // which must then parse as a number.
        if (FDataType == TFieldType::Date || FDataType == TFieldType::DateTime)
            break;
        return double(d.ints[size_t(record)]);
    default:
        break;
    }
    double v = 0;
    if (!parseNumber(AsStringAt(record), v))
        throw platform::ConvertError(
            QStringLiteral("'%1' geçerli bir sayı değil (%2)").arg(AsStringAt(record), FFieldName));
    return v;
}

QString TField::AsStringAt(int record) const
{
    const wire::ColumnData &d = checkedColumn(record);
    const size_t r = size_t(record);
    if (d.nulls[r])
        return {};
    switch (FDataType) {
    case TFieldType::String:
        // at() checks the index against the texts vector; the other cases index without a check.
        return d.texts.at(r);
    case TFieldType::Integer:
    case TFieldType::LargeInt:
        return plainInteger(d.ints[r]);
    case TFieldType::Boolean:
        return d.ints[r] ? QStringLiteral("True") : QStringLiteral("False");
    case TFieldType::Float:
    case TFieldType::Currency:
    case TFieldType::BCD:
        // Real fields use FormatFloat with no format, which is the text form without a display
        // format. DisplayText applies the display format instead.
        return platform::FormatFloat(QString(), d.reals[r]);
    case TFieldType::Date:
        return defaultDateText(QDate::fromJulianDay(d.ints[r]));
    case TFieldType::DateTime:
        return defaultDateTimeText(fromStoredDateTime(d.ints[r]));
    case TFieldType::Blob:
        return QString::fromUtf8(d.blobs[r]);
    }
    return {};
}

QByteArray TField::AsBytesAt(int record) const
{
    const wire::ColumnData &d = checkedColumn(record);
    if (d.nulls[size_t(record)])
        return {};
    if (FDataType == TFieldType::Blob)
        return d.blobs[size_t(record)];
    return AsStringAt(record).toUtf8();
}

QString TField::DisplayTextAt(int record) const
{
    // A null record shows as empty text before any formatter runs, so FormatValue overrides never
    // see a null.
    if (IsNullAt(record))
        return {};
    return FormatValue(FDataSet->storedValue(FIndex, record));
}

QString TField::FormatValue(const QVariant &value) const
{
    switch (FDataType) {
    case TFieldType::Boolean:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case TFieldType::Blob:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

QString TNumericField::FormatValue(const QVariant &value) const
{
    // A display format is applied to the double form of the value, including for integer fields.
    if (!DisplayFormat().isEmpty())
        return platform::FormatFloat(DisplayFormat(), value.toDouble());
    if (DataType() == TFieldType::Integer || DataType() == TFieldType::LargeInt)
        return plainInteger(value.toLongLong());
    return platform::FormatFloat(QString(), value.toDouble());
}

QString TCurrencyField::FormatValue(const QVariant &value) const
{
    // A currency field always formats with a pattern; with none set it uses "#,##0.00", so 1234.5
    // shows with two decimals and a group separator.
    return platform::FormatFloat(DisplayFormat().isEmpty() ? DefaultDisplayFormat() : DisplayFormat(),
                                 value.toDouble());
}

QString TDateTimeField::FormatValue(const QVariant &value) const
{
    const QDateTime dt = value.toDateTime();
    // The display format is a Qt date-time pattern used with the current locale. Without one, a
    // Date field shows only its date, and a DateTime field drops the time at midnight.
    if (!DisplayFormat().isEmpty())
        return QLocale().toString(dt, DisplayFormat());
    if (DataType() == TFieldType::Date)
        return defaultDateText(dt.date());
    return defaultDateTimeText(dt);
}

// Current-record forms: the edit buffer while editing, the stored record otherwise.
bool TField::IsNull() const
{
    // A non-null pointer from bufferedValue means this field has a value waiting to be posted, and
    // that value wins over the stored record.
    if (const QVariant *b = FDataSet->bufferedValue(FIndex))
        return !b->isValid();
    return IsNullAt(FDataSet->FRecord);
}

QVariant TField::Value() const
{
    if (const QVariant *b = FDataSet->bufferedValue(FIndex))
        return *b;
    return ValueAt(FDataSet->FRecord);
}

int TField::AsInteger() const
{
    const qint64 v = AsLargeInt();
    // The range check runs on the 64-bit value first, so 3000000000 throws instead of wrapping to
    // a negative int.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        throw platform::ConvertError(QStringLiteral("%1 alanının değeri 32 bitlik tamsayıya sığmıyor").arg(FFieldName));
    return int(v);
}

qint64 TField::AsLargeInt() const
{
    // Buffered values have already passed Converted, so they hold the field's own type: reals are
    // rounded the same way as stored ones, and plain integers and booleans are read directly.
    if (const QVariant *b = FDataSet->bufferedValue(FIndex)) {
        if (!b->isValid())
            return 0;
        if (storageOf(FDataType) == Storage::Reals)
            return qint64(std::llround(b->toDouble()));
        if (storageOf(FDataType) == Storage::Ints && FDataType != TFieldType::Date && FDataType != TFieldType::DateTime)
            return b->toLongLong();
        double v = 0;
        // Dates and texts in the buffer go through their text form and must parse as a whole
        // number, or a ConvertError is thrown.
        if (!parseNumber(b->toString(), v) || v != std::trunc(v))
            throw platform::ConvertError(
                QStringLiteral("'%1' geçerli bir tamsayı değil (%2)").arg(b->toString(), FFieldName));
        return qint64(v);
    }
    return AsLargeIntAt(FDataSet->FRecord);
}

double TField::AsFloat() const
{
    if (const QVariant *b = FDataSet->bufferedValue(FIndex)) {
        if (!b->isValid())
            return 0;
        // A buffered Boolean reads as 0 or 1. Dates and texts are parsed from their text form.
        if (IsNumeric() || FDataType == TFieldType::Boolean)
            return b->toDouble();
        double v = 0;
        if (!parseNumber(b->toString(), v))
            throw platform::ConvertError(
                QStringLiteral("'%1' geçerli bir sayı değil (%2)").arg(b->toString(), FFieldName));
        return v;
    }
    return AsFloatAt(FDataSet->FRecord);
}

QString TField::AsString() const
{
    if (const QVariant *b = FDataSet->bufferedValue(FIndex)) {
        if (!b->isValid())
            return {};
        // Each case matches the text AsStringAt gives for a stored value of the same type, so a
        // field reads the same before and after Post. String and Boolean go through FormatValue.
        switch (FDataType) {
        case TFieldType::Float:
        case TFieldType::Currency:
        case TFieldType::BCD:
            return platform::FormatFloat(QString(), b->toDouble());
        case TFieldType::Integer:
        case TFieldType::LargeInt:
            return plainInteger(b->toLongLong());
        case TFieldType::Date:
            return defaultDateText(b->toDate());
        case TFieldType::DateTime:
            return defaultDateTimeText(b->toDateTime());
        case TFieldType::Blob:
            return QString::fromUtf8(b->toByteArray());
        default:
            return FormatValue(*b);
        }
    }
    return AsStringAt(FDataSet->FRecord);
}

QDateTime TField::AsDateTime() const
{
    const QVariant v = Value();
    if (!v.isValid())
        return {};
    if (FDataType == TFieldType::Date || FDataType == TFieldType::DateTime)
        return v.toDateTime();
    // A non-date field's text is tried as ISO date-time with milliseconds, then as the locale's
    // short date-time, then as the locale's short date at midnight. If all three fail, a
    // ConvertError is thrown.
    const QString text = v.toString().trimmed();
    QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QLocale().toDateTime(text, QLocale::ShortFormat);
    if (!dt.isValid()) {
        const QDate d = QLocale().toDate(text, QLocale::ShortFormat);
        if (d.isValid())
            dt = QDateTime(d, QTime(0, 0));
    }
    if (!dt.isValid())
        throw platform::ConvertError(QStringLiteral("'%1' geçerli bir tarih değil (%2)").arg(text, FFieldName));
    return dt;
}

bool TField::AsBoolean() const
{
    const QVariant v = Value();
    if (!v.isValid())
        return false;
    if (FDataType == TFieldType::String) {
        const QString t = v.toString().trimmed().toUpper();
        // Matching is done on the trimmed, upper-cased text, so ' true ' and 't' both count as
        // true. An empty string counts as false rather than as an error.
        if (t == u"TRUE" || t == u"T" || t == u"1" || t == u"EVET")
            return true;
        if (t == u"FALSE" || t == u"F" || t == u"0" || t == u"HAYIR" || t.isEmpty())
            return false;
        throw platform::ConvertError(
            QStringLiteral("'%1' geçerli bir mantıksal değer değil (%2)").arg(v.toString(), FFieldName));
    }
    // Real fields count any non-zero value as true, so 0.1 gives true. Other fields compare their
    // integer form with zero.
    if (storageOf(FDataType) == Storage::Reals)
        return v.toDouble() != 0;
    return v.toLongLong() != 0;
}

QByteArray TField::AsBytes() const
{
    if (const QVariant *b = FDataSet->bufferedValue(FIndex))
        return FDataType == TFieldType::Blob ? b->toByteArray() : AsString().toUtf8();
    return AsBytesAt(FDataSet->FRecord);
}

QString TField::DisplayText() const
{
    if (const QVariant *b = FDataSet->bufferedValue(FIndex))
        return b->isValid() ? FormatValue(*b) : QString();
    return DisplayTextAt(FDataSet->FRecord);
}

QVariant TField::Converted(const QVariant &v) const
{
    // Both an invalid QVariant and a typed null become the invalid QVariant, which the dataset
    // stores as null.
    if (!v.isValid() || v.isNull())
        return {};
    // This only builds the exception; each failure point throws it, with the rejected text, the
    // reason and the field name.
    const auto fail = [&](const char *what) {
        return platform::ConvertError(
            QStringLiteral("'%1' %2 (%3)").arg(v.toString(), QString::fromUtf8(what), FFieldName));
    };
    const bool isText = v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray;
    switch (FDataType) {
    case TFieldType::String:
        return v.toString();
    case TFieldType::Blob:
        return v.toByteArray();
    case TFieldType::Integer:
    case TFieldType::LargeInt: {
        double d = 0;
        if (isText) {
            // Text must parse as a whole number: '12.0' is accepted and '12.5' throws. Other types
            // are rounded half away from zero, so a double 12.5 becomes 13.
            if (!parseNumber(v.toString(), d) || d != std::trunc(d))
                throw fail("geçerli bir tamsayı değil");
        } else {
            bool ok = false;
            d = v.toDouble(&ok);
            if (!ok)
                throw fail("geçerli bir tamsayı değil");
            d = std::round(d);
        }
        // An Integer field rejects values outside the 32-bit range here, so 3000000000 throws
        // instead of being cut down when stored.
        if (FDataType == TFieldType::Integer &&
            (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()))
            throw fail("32 bitlik tamsayıya sığmıyor");
        if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
            return v.toLongLong(); // exact, even beyond a double's 53 bits
        return qint64(d);
    }
    case TFieldType::Float:
    case TFieldType::Currency:
    case TFieldType::BCD: {
        double d = 0;
        bool ok = false;
        if (isText)
            ok = parseNumber(v.toString(), d);
        else
            d = v.toDouble(&ok);
        // A finite check also covers non-text input, so a double infinity or NaN is rejected here
        // as well.
        if (!ok || !std::isfinite(d))
            throw fail("geçerli bir sayı değil");
        return d;
    }
    case TFieldType::Boolean: {
        if (isText) {
            // Only TRUE, 1, EVET, FALSE, 0 and HAYIR are accepted here, after trimming and
            // upper-casing. Non-text values use QVariant's toBool.
            const QString t = v.toString().trimmed().toUpper();
            if (t == u"TRUE" || t == u"1" || t == u"EVET")
                return true;
            if (t == u"FALSE" || t == u"0" || t == u"HAYIR")
                return false;
            throw fail("geçerli bir mantıksal değer değil");
        }
        return v.toBool();
    }
    case TFieldType::Date:
    case TFieldType::DateTime: {
        QDateTime dt;
        if (v.typeId() == QMetaType::QDate)
            dt = QDateTime(v.toDate(), QTime(0, 0));
        else if (v.typeId() == QMetaType::QDateTime)
            dt = v.toDateTime();
        else if (isText) {
            const QString text = v.toString().trimmed();
            // Text is tried in this order: ISO date-time with milliseconds, ISO date at midnight,
            // the locale's short date-time, and finally the locale's short date at midnight.
            dt = QDateTime::fromString(text, Qt::ISODateWithMs);
            if (!dt.isValid()) {
                const QDate d = QDate::fromString(text, Qt::ISODate);
                dt = d.isValid() ? QDateTime(d, QTime(0, 0)) : QLocale().toDateTime(text, QLocale::ShortFormat);
            }
            if (!dt.isValid()) {
                const QDate d = QLocale().toDate(text, QLocale::ShortFormat);
                if (d.isValid())
                    dt = QDateTime(d, QTime(0, 0));
            }
        }
        // Variant types other than QDate, QDateTime and text leave dt invalid, so a number given
        // to a date field throws here.
        if (!dt.isValid())
            throw fail("geçerli bir tarih değil");
        // A Date field drops any time of day, so 2024-03-01T15:30 is kept as midnight on that day.
        if (FDataType == TFieldType::Date)
            dt.setTime(QTime(0, 0));
        return dt;
    }
    }
    return {};
}

void TField::SetValue(const QVariant &v)
{
    // The value is converted before the buffer is written, so a ConvertError leaves the buffer
    // holding its earlier value.
    FDataSet->writeBuffer(FIndex, Converted(v));
}
