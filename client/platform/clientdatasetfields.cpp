// Copying a reader into fields declared by code: the declared types stay, whatever types the
// reader's columns have.
#include "clientdataset_p.h"
#include "exception.h"

#include <table.h>

namespace {

using wire::ColumnType;

// True when a reader column of type a can be copied as it is into a declared column of type b: the
// same type, both integer widths, or Double with Currency. Boolean, Date, DateTime, String and
// Binary match only themselves.
bool sameStorage(ColumnType a, ColumnType b)
{
    const auto ints = [](ColumnType t) { return t == ColumnType::Int32 || t == ColumnType::Int64; };
    const auto reals = [](ColumnType t) { return t == ColumnType::Double || t == ColumnType::Currency; };
    return a == b || (ints(a) && ints(b)) || (reals(a) && reals(b));
}

// Finds the reader column for a field name: an exact match first, then the first column in order
// whose name matches ignoring case. Returns -1 when neither is found, and CopyIntoFields then
// throws.
int readerColumn(const wire::Table &reader, const QString &name)
{
    const int exact = reader.indexOf(name);
    if (exact >= 0)
        return exact;
    for (int c = 0; c < reader.columnCount(); ++c) {
        if (reader.column(c).name.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

// One value, already converted by the field, into the column's storage.
void store(wire::ColumnData &d, const QVariant &v)
{
    const bool isNull = !v.isValid();
    // Each value adds one null flag and one slot in its type's storage vector, with a zero or
    // empty placeholder for null, so the vectors stay the same length as the row count.
    d.nulls.push_back(isNull);
    switch (d.info.type) {
    case ColumnType::Int32:
    case ColumnType::Int64:
    case ColumnType::Boolean:
        d.ints.push_back(isNull ? 0 : v.toLongLong());
        break;
    case ColumnType::Date:
        // A date is kept as the Julian day number itself, not as days since 1970, which matches
        // how the value readers rebuild dates.
        d.ints.push_back(isNull ? 0 : v.toDateTime().date().toJulianDay());
        break;
    case ColumnType::DateTime: {
        constexpr qint64 msPerDay = 86400000, epochJulianDay = 2440588;
        const QDateTime dt = v.toDateTime();
        // Zone-less milliseconds since 1970-01-01T00:00: for 1970-01-02T00:00:01 this gives
        // (2440589 - 2440588) * 86400000 + 1000 = 86401000.
        d.ints.push_back(
            isNull ? 0 : (dt.date().toJulianDay() - epochJulianDay) * msPerDay + dt.time().msecsSinceStartOfDay());
        break;
    }
    case ColumnType::Double:
    case ColumnType::Currency:
        d.reals.push_back(isNull ? 0.0 : v.toDouble());
        break;
    case ColumnType::Binary:
        d.blobs.push_back(isNull ? QByteArray() : v.toByteArray());
        break;
    case ColumnType::String:
        d.texts.push_back(isNull ? QString() : v.toString());
        break;
    }
}

} // namespace

void TClientDataSet::CopyIntoFields(const wire::Table &reader)
{
    if (FieldCount() == 0)
        throw platform::Exception(QStringLiteral("Veri kümesinde tanımlı alan yok"));
    const int rows = reader.rowCount();
    std::vector<wire::ColumnData> columns;
    columns.reserve(size_t(FieldCount()));
    // Every column is built before anything is loaded, so a throw in this loop happens before the
    // dataset is touched.
    for (int i = 0; i < FieldCount(); ++i) {
        const TField &f = *Fields(i);
        const int from = readerColumn(reader, f.FieldName());
        if (from < 0)
            throw platform::Exception(QStringLiteral("%1 sütunu gelen veride yok").arg(f.FieldName()));
        wire::ColumnInfo info;
        info.name = f.FieldName();
        info.type = datasetdetail::columnTypeOf(f.DataType());
        info.size = f.Size();
        const wire::ColumnData &source = reader.columnData(from);
        if (sameStorage(source.info.type, info.type)) {
            // Same storage: the column as it is, under the declared name and type (the load
            // below still checks the range of 32-bit integers).
            wire::ColumnData copy = source;
            copy.info = info;
            columns.push_back(std::move(copy));
            continue;
        }
        wire::ColumnData d;
        d.info = info;
        d.nulls.reserve(size_t(rows));
        // Any other storage goes through the field's own Converted, so a text such as '12' can
        // fill an Integer field. A value that Converted rejects throws ConvertError.
        for (int r = 0; r < rows; ++r)
            store(d, f.Converted(reader.value(r, from)));
        columns.push_back(std::move(d));
    }
    wire::Table table;
    // The table carries the declared names, types and sizes, so the load recreates the fields with
    // the same layout.
    table.adoptColumns(std::move(columns), rows);
    LoadFromTable(std::move(table));
}
