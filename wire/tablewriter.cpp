/*
 * Builds a table's JSON text column by column. cell() hands out the current column's buffer, adds
 * a separating comma when needed, and moves the column and row counters on. The add methods each
 * write one JSON value into that buffer. finish() joins the descriptors and the buffers, so cells
 * must arrive row by row in column order.
 */
#include "tablewriter.h"

#include "jsonwriter.h"

namespace wire {

using namespace detail;

TableTextWriter::TableTextWriter(std::vector<ColumnInfo> columns)
    : m_columns(std::move(columns)), m_values(m_columns.size())
{
}

void TableTextWriter::reserve(int rows, int bytesPerRow)
{
    // The row total is split evenly over the columns: 1000 rows of 300 bytes over 3 columns
    // reserves 100000 + 64 bytes each. With no columns, 0 avoids dividing by zero.
    const qsizetype perColumn = m_columns.empty() ? 0 : qsizetype(rows) * bytesPerRow / qsizetype(m_columns.size());
    for (QByteArray &v : m_values)
        v.reserve(perColumn + 64);
}

QByteArray &TableTextWriter::cell()
{
    QByteArray &out = m_values[m_col];
    // m_rows counts finished rows, so each column's row-0 value gets no comma and every later
    // value does.
    if (m_rows)
        out.append(',');
    if (++m_col == m_columns.size()) {
        m_col = 0;
        ++m_rows;
    }
    return out;
}

void TableTextWriter::addInt(qint64 v)
{
    writeInt(cell(), v);
}

void TableTextWriter::addReal(double v)
{
    writeDouble(cell(), v);
}

void TableTextWriter::addText(const QString &v)
{
    writeString(cell(), v);
}

void TableTextWriter::addUtf8(const char *text, qsizetype size)
{
    QByteArray &out = cell();
    // Bytes that writeUtf8 refuses go through QString::fromUtf8, which replaces invalid sequences.
    if (!writeUtf8(out, text, size))
        writeString(out, QString::fromUtf8(text, size));
}

void TableTextWriter::addNull()
{
    cell().append("null", 4);
}

QByteArray TableTextWriter::finish() const
{
    // Besides the values, each column costs its descriptor, guessed at 96 bytes, and its name
    // twice, once in the descriptor and once as the key.
    qsizetype size = 64;
    for (size_t c = 0; c < m_columns.size(); ++c)
        size += m_values[c].size() + 96 + m_columns[c].name.size() * 2;
    QByteArray out;
    out.reserve(size);
    out.append("{\"table\":[");
    for (size_t c = 0; c < m_columns.size(); ++c) {
        if (c)
            out.append(',');
        writeDescriptor(out, m_columns[c]);
    }
    out.append(']');
    for (size_t c = 0; c < m_columns.size(); ++c) {
        out.append(',');
        writeString(out, m_columns[c].name);
        out.append(":[");
        out.append(m_values[c]);
        out.append(']');
    }
    out.append('}');
    return out;
}

} // namespace wire
