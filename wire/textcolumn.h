#pragma once
// A column of texts kept as UTF-8 in one buffer. A decoded answer copies each cell's bytes
// once instead of allocating a string per cell; a QString is made only when asked for.
#include <QString>
#include <string>
#include <string_view>
#include <vector>

namespace wire {

class TextColumn {
public:
    size_t size() const { return m_cells.size(); }
    bool empty() const { return m_cells.empty(); }

    QString at(size_t i) const;
    // The cell's UTF-8 bytes, valid until the column changes. False for the rare text UTF-8
    // cannot carry (a lone surrogate); at() gives that one.
    bool utf8(size_t i, std::string_view &out) const;
    // Bytes held for live cells, and the longest cell in bytes (a writer's worst case).
    size_t byteSize() const { return m_bytes.size() - m_garbage; }
    size_t longestCell() const;

    void push_back(const QString &text);
    void pushUtf8(std::string_view validUtf8); // the caller has checked the bytes
    void pushRepeat();                         // the previous cell again, sharing its bytes
    void emplace_back() { m_cells.push_back({0, 0}); }
    void set(size_t i, const QString &text);
    void erase(size_t i);
    void pop_back();
    void clear();
    void reserve(size_t cells) { m_cells.reserve(cells); }

private:
    // A negative size marks a text kept as a QString: index -size-1 in m_odd. So does a
    // text past the 4 GiB a cell's offset reaches.
    struct Cell {
        quint32 offset;
        qint32 size;
    };
    Cell store(QStringView text);
    Cell keepAside(const QString &text);
    void compactIfWasteful();

    std::string m_bytes;
    std::vector<Cell> m_cells;
    std::vector<QString> m_odd;
    size_t m_garbage = 0; // bytes no cell points at any more (an upper bound when cells share)
};

} // namespace wire
