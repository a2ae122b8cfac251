#pragma once
// A table's JSON text, the same bytes tableToJsonBytes writes, made row by row without a
// wire::Table in between: each column gathers its values in a buffer of its own, and
// finish() puts the buffers behind the column descriptors. For large answers read
// straight from a database, where a Table of QStrings would cost an allocation per cell.
#include "table.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace wire {

class TableTextWriter {
public:
    explicit TableTextWriter(std::vector<ColumnInfo> columns);

    // Room for this many rows of about `bytesPerRow` bytes in all.
    void reserve(int rows, int bytesPerRow);
    // The cells of a row in column order; writing the last column ends the row. The
    // caller keeps to each column's type.
    void addInt(qint64 v);
    void addReal(double v);
    void addText(const QString &v);
    void addUtf8(const char *text, qsizetype size); // invalid UTF-8 is replaced as QString::fromUtf8 does
    void addNull();
    int rowCount() const { return m_rows; }

    QByteArray finish() const;

private:
    QByteArray &cell();

    std::vector<ColumnInfo> m_columns;
    std::vector<QByteArray> m_values;
    size_t m_col = 0;
    int m_rows = 0;
};

} // namespace wire
