#pragma once
// Shared inside the dataset's own files: how a field type is stored in a column, the
// conversions between field types, wire types and stored values, and the dataset's rows.
#include "clientdataset.h"

#include <QDateTime>
#include <QString>
#include <table.h>
#include <vector>

struct TClientDataSet::Store {
    std::vector<wire::ColumnData> columns;
    std::vector<TFieldType> types;
    int rows = 0;
};

namespace datasetdetail {

inline constexpr qint64 msPerDay = 86400000;
inline constexpr qint64 epochJulianDay = 2440588; // 1970-01-01

// Date-times are stored as zone-less milliseconds since 1970-01-01T00:00, as on the wire.
qint64 toStoredDateTime(const QDateTime &dt);
QDateTime fromStoredDateTime(qint64 ms);

enum class Storage { Ints, Reals, Texts, Blobs };
Storage storageOf(TFieldType type);
size_t storageSize(const wire::ColumnData &d, Storage s);

// False for a wire type no field holds.
bool fieldTypeOf(wire::ColumnType type, TFieldType &out);
wire::ColumnType columnTypeOf(TFieldType type);

QString plainInteger(qint64 v);
QString defaultDateText(const QDate &d);
QString defaultDateTimeText(const QDateTime &dt);
// The current locale's form first, then the C form; false unless finite.
bool parseNumber(const QString &text, double &out);

} // namespace datasetdetail
