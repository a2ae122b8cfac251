/*
 * Keeps texts as UTF-8 in one std::string, each cell an offset and size into it. A text that UTF-8
 * cannot carry, or whose bytes would pass the offset or size limits, is kept as a QString in m_odd
 * and marked by a negative size. Replaced and erased bytes stay in the buffer and are counted in
 * m_garbage. compactIfWasteful rebuilds the buffer when they dominate, keeping the sharing that
 * pushRepeat creates.
 */
#include "textcolumn.h"

#include <QStringEncoder>
#include <algorithm>
#include <limits>

namespace wire {

QString TextColumn::at(size_t i) const
{
    const Cell &c = m_cells[i];
    // Size -k points at m_odd[k-1], so size -1 is index 0.
    if (c.size < 0)
        return m_odd[size_t(-qint64(c.size) - 1)];
    return QString::fromUtf8(m_bytes.data() + c.offset, qsizetype(c.size));
}

bool TextColumn::utf8(size_t i, std::string_view &out) const
{
    const Cell &c = m_cells[i];
    if (c.size < 0)
        return false;
    out = std::string_view(m_bytes.data() + c.offset, size_t(c.size));
    return true;
}

size_t TextColumn::longestCell() const
{
    qint64 longest = 0;
    for (const Cell &c : m_cells)
        longest =
            std::max(longest, c.size < 0 ? qint64(m_odd[size_t(-qint64(c.size) - 1)].size()) * 3 : qint64(c.size));
    return size_t(longest);
}

namespace {

constexpr size_t maxBytes = std::numeric_limits<quint32>::max();

bool fits(size_t offset, size_t size)
{
    // The size must fit Cell's qint32, and the end must stay within the quint32 offset range.
    return size <= size_t(std::numeric_limits<qint32>::max()) && offset + size <= maxBytes;
}

} // namespace

TextColumn::Cell TextColumn::keepAside(const QString &text)
{
    m_odd.push_back(text);
    // The first text kept aside gets size -1.
    return {0, -qint32(m_odd.size())};
}

TextColumn::Cell TextColumn::store(QStringView text)
{
    if (text.isEmpty())
        return {0, 0};
    const size_t offset = m_bytes.size();
    // The limit is checked against the worst case of 3 bytes per unit, so a text may be kept aside
    // even when its actual encoding would fit.
    if (!text.isValidUtf16() || !fits(offset, size_t(text.size()) * 3))
        return keepAside(text.toString());
    // At most three bytes per UTF-16 unit; written in place, then cut to what was written.
    m_bytes.resize(offset + size_t(text.size()) * 3);
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    char *const begin = m_bytes.data() + offset;
    char *const end = encoder.appendToBuffer(begin, text);
    m_bytes.resize(offset + size_t(end - begin));
    return {quint32(offset), qint32(end - begin)};
}

void TextColumn::push_back(const QString &text)
{
    m_cells.push_back(store(text));
}

void TextColumn::pushUtf8(std::string_view validUtf8)
{
    const size_t offset = m_bytes.size();
    if (!fits(offset, validUtf8.size())) {
        m_cells.push_back(keepAside(QString::fromUtf8(validUtf8.data(), qsizetype(validUtf8.size()))));
        return;
    }
    m_bytes.append(validUtf8);
    m_cells.push_back({quint32(offset), qint32(validUtf8.size())});
}

void TextColumn::pushRepeat()
{
    m_cells.push_back(m_cells.empty() ? Cell{0, 0} : m_cells.back());
}

void TextColumn::set(size_t i, const QString &text)
{
    const Cell old = m_cells[i];
    m_cells[i] = store(text);
    // Only positive sizes add garbage; a replaced m_odd entry stays until compaction. The min
    // keeps the bound within the buffer, since shared bytes may be counted more than once.
    if (old.size > 0)
        m_garbage = std::min(m_bytes.size(), m_garbage + size_t(old.size));
    compactIfWasteful();
}

void TextColumn::erase(size_t i)
{
    if (m_cells[i].size > 0)
        m_garbage = std::min(m_bytes.size(), m_garbage + size_t(m_cells[i].size));
    m_cells.erase(m_cells.begin() + std::ptrdiff_t(i));
    compactIfWasteful();
}

void TextColumn::pop_back()
{
    erase(m_cells.size() - 1);
}

void TextColumn::clear()
{
    m_bytes.clear();
    m_cells.clear();
    m_odd.clear();
    m_garbage = 0;
}

// Edits leave the bytes they replaced behind; once those are most of the buffer, the live
// cells are copied into a fresh one (cells that shared bytes go on sharing them).
void TextColumn::compactIfWasteful()
{
    // Compaction needs at least 4096 dead bytes that are also half the buffer or more: 5000 of
    // 9000 compacts, but 5000 of 12000 does not.
    if (m_garbage < 4096 || m_garbage * 2 < m_bytes.size())
        return;
    std::string bytes;
    bytes.reserve(m_bytes.size() - m_garbage);
    std::vector<QString> odd;
    Cell previousOld{0, 0};
    Cell previousNew{0, 0};
    for (Cell &c : m_cells) {
        const Cell old = c;
        if (old.size == 0)
            continue;
        // Only a cell equal to the previous non-empty cell, as pushRepeat makes, keeps sharing;
        // other duplicates are copied.
        if (old.offset == previousOld.offset && old.size == previousOld.size) {
            c = previousNew;
            continue;
        }
        if (old.size < 0) {
            // m_odd entries no cell uses are dropped, and the kept ones are numbered again from
            // -1.
            odd.push_back(m_odd[size_t(-qint64(old.size) - 1)]);
            c = {0, -qint32(odd.size())};
        } else {
            c = {quint32(bytes.size()), old.size};
            bytes.append(m_bytes, old.offset, size_t(old.size));
        }
        previousOld = old;
        previousNew = c;
    }
    m_bytes = std::move(bytes);
    m_odd = std::move(odd);
    m_garbage = 0;
}

} // namespace wire
