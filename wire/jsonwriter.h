#pragma once
// Internal: the JSON text forms the wire writes (strings, numbers, column descriptors),
// shared by the table, record and value writers so all of them write the same bytes.
#include "table.h"

#include <QByteArray>
#include <QString>

namespace wire::detail {

void writeString(QByteArray &out, const QString &text);
// UTF-8 text as a JSON string, escaped like writeString. False, with nothing written,
// when the bytes are not valid UTF-8.
bool writeUtf8(QByteArray &out, const char *text, qsizetype size);
void writeInt(QByteArray &out, qint64 v);
void writeDouble(QByteArray &out, double v);
void writeDescriptor(QByteArray &out, const ColumnInfo &info);

} // namespace wire::detail
