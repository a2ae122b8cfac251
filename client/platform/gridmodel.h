#pragma once
// The grid's model: the shown rows over the dataset (header filter, sorting, grouping with
// group rows and group footer rows), one model column per view column. Hidden columns stay
// in the model and are hidden in the header. Internal to the grid (see gridview_p.h).
#include "gridview_p.h"

#include <QAbstractTableModel>
#include <QCache>
#include <QHash>
#include <QPixmap>
#include <QSet>

namespace gridview_detail {

constexpr int RecordRole = Qt::UserRole + 1;

// Typed sort key: numbers, booleans and dates by value, everything else as text.
struct SortKey {
    bool isNull = true;
    double number = 0;
    QString text;
};
SortKey sortKey(const TField *f, int record);
bool keyLess(const SortKey &a, const SortKey &b);

class GridModel : public QAbstractTableModel {
public:
    enum class Kind : quint8 { Data, GroupHeader, GroupFooter };
    struct Entry {
        Kind kind;
        int index; // record for data rows, group for the others
    };
    struct Group {
        QString text;    // display text of the key
        QString keyText; // text identity (expanded state survives reloads)
        SortKey key;     // orders the groups
        std::vector<int> records;
    };
    // What a change of one record did to the rows.
    enum class Change { None, Cells, Rows, Rebuild };

    GridModel(TGridView *view, const ColumnList &columns);

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(entries.size()); }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(columns.size());
    }
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    void rebuild();
    void beginStructure() { beginResetModel(); }
    void endStructure() { endResetModel(); }
    // Drops everything that refers to the columns; between begin/endStructure.
    void forgetColumns();
    // Brings the rows up to date with one changed record: its cells, or its place when the
    // filter, the sort or the grouping says it moves, appears or goes. Rebuild means the
    // caller must rebuild (nothing was changed or signalled).
    Change updateRecord(int record);

    const TGridColumn *column(int c) const { return columns[size_t(c)].get(); }
    TField *field(int column) const { return size_t(column) < fields.size() ? fields[size_t(column)] : nullptr; }
    int recordAt(int row) const
    {
        if (row < 0 || size_t(row) >= entries.size())
            return -1;
        const Entry &e = entries[size_t(row)];
        return e.kind == Kind::Data ? e.index : -1;
    }
    bool isKind(int row, Kind kind) const
    {
        return row >= 0 && size_t(row) < entries.size() && entries[size_t(row)].kind == kind;
    }
    int rowOf(Kind kind, int index) const; // -1 when not shown
    bool expanded(int group) const { return !collapsed.contains(groups[size_t(group)].keyText); }
    // With a buffer, a data cell's number is written into it and the text refers to it
    // (see TField::DisplayTextAt): what painting and measuring use.
    QString displayText(int row, int column, platform::TextBuffer *buffer = nullptr) const;
    QPixmap pixmap(int record, int column) const;
    const TImageComboItem *imageItem(int record, int column) const;
    bool checked(int record, int column) const;
    QString groupText(int group) const;

    TClientDataSet *ds = nullptr;
    std::vector<Entry> entries;
    std::vector<Group> groups;
    std::vector<int> filtered; // records passing the filter, in shown order
    QHash<const TGridColumn *, QSet<QString>> filters;
    QSet<QString> collapsed;
    const TGridColumn *sortColumn = nullptr;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
    const TGridColumn *groupColumn = nullptr;
    bool groupFooters = false;
    mutable QHash<const TGridColumn *, QVariant> footerCache;

private:
    class Placement;
    bool passes(int record) const;
    Change updateUngrouped(int record, bool shown, const Placement &place);
    Change updateGrouped(int record, bool shown, const Placement &place);
    int groupOffset(int group) const;
    void renumberGroups(int from, int delta);
    void refreshGroupHead(int group);
    void emitRowChanged(int row);
    void emitGroupChanged(int group);

    TGridView *v;
    const ColumnList &columns;
    std::vector<TField *> fields;
    mutable QCache<qint64, QPixmap> pixmaps;
};

} // namespace gridview_detail
