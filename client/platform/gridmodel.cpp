/*
 * Holds the grid's table model: it turns the records of the view's dataset into display rows,
 * after applying the header filter, the sort column and an optional group column. rebuild makes
 * the whole row list from scratch inside a model reset. updateRecord handles one changed record
 * with row insert, remove and move signals, and its result must match what a rebuild would show.
 * Three structures stay in step: filtered holds the shown record indices, laid out group by group
 * when grouping; groups holds each group's records and key; entries holds the rows, each a data
 * row, group header or group footer. Placement works out where a record belongs among its
 * neighbours.
 */
#include "gridmodel.h"

#include "clientdataset.h"

#include <algorithm>

namespace gridview_detail {

// Builds the comparable key for one record. A missing field or a null value returns the default
// key untouched, and only a present value is marked non-null.
SortKey sortKey(const TField *f, int record)
{
    SortKey k;
    if (!f || f->IsNullAt(record))
        return k;
    k.isNull = false;
    switch (f->DataType()) {
    case TFieldType::String:
    case TFieldType::Blob:
        k.text = f->AsStringAt(record);
        break;
    // Reading these types through AsLargeIntAt gives a number, so they compare numerically like
    // integers.
    case TFieldType::Date:     // stored as day numbers and zone-less milliseconds,
    case TFieldType::DateTime: // which order as the dates do
    case TFieldType::Boolean:
    case TFieldType::Integer:
    case TFieldType::LargeInt:
        k.number = double(f->AsLargeIntAt(record));
        break;
    default:
        k.number = f->AsFloatAt(record);
    }
    return k;
}

bool keyLess(const SortKey &a, const SortKey &b)
{
    // Nulls sort before every value. If either key has text, the pair is compared as text,
    // locale-aware, otherwise by number.
    if (a.isNull != b.isNull)
        return a.isNull; // nulls first
    if (!a.text.isEmpty() || !b.text.isEmpty())
        return a.text.localeAwareCompare(b.text) < 0;
    return a.number < b.number;
}

// Where one record belongs among the shown records: by the sort key when sorting, then by
// record index, which is how the stable sort of a rebuild leaves ties.
class GridModel::Placement {
public:
    // The record's own key is computed once here, while compare recomputes the other record's key
    // on each call. sortField is null when no sort column is set or it has no bound field, and
    // then only record indices decide.
    Placement(const GridModel &m, int record)
        : record(record), desc(m.sortOrder == Qt::DescendingOrder),
          sortField(m.sortColumn ? m.field(m.sortColumn->Index()) : nullptr),
          key(sortField ? sortKey(sortField, record) : SortKey())
    {
    }

    // Negative when the record goes before `other`, positive when after.
    int compare(int other) const
    {
        // Descending order flips only the key comparison, so equal keys stay in ascending record
        // index both ways, matching a stable sort of the ascending filtered list.
        if (sortField) {
            const SortKey k = sortKey(sortField, other);
            if (keyLess(key, k))
                return desc ? 1 : -1;
            if (keyLess(k, key))
                return desc ? -1 : 1;
        }
        return record < other ? -1 : record > other ? 1 : 0;
    }
    bool fits(const std::vector<int> &list, int at) const
    {
        // The list holds the record at `at`, and it fits when it sorts after its left neighbour
        // and before its right one. The first and last positions have only one neighbour to check.
        return (at == 0 || compare(list[size_t(at - 1)]) > 0) &&
               (size_t(at) + 1 == list.size() || compare(list[size_t(at) + 1]) < 0);
    }
    // Position in `list` (ordered, without the record) where the record goes.
    int insertionPoint(const std::vector<int> &list) const
    {
        // Binary search that relies on `list` being ordered by compare. With no sort field and
        // list {2, 5, 9}, record 6 compares above 2 and 5 and below 9, which gives position 2.
        return int(std::partition_point(list.begin(), list.end(), [&](int other) { return compare(other) > 0; }) -
                   list.begin());
    }
    // The same for a list holding the record at `at`, as if it were not there.
    int insertionPointWithout(const std::vector<int> &list, int at) const
    {
        // Searches a virtual list of size minus one with index `at` skipped. Indices below `at`
        // map to themselves, the rest to the next element. lo may reach the virtual end, size - 1,
        // meaning the last place.
        int lo = 0, hi = int(list.size()) - 1;
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            // Example: list {7, 3, 4, 8} with record 7 at index 0 and a new key above those of 3
            // and 4 but below 8. The virtual list is {3, 4, 8}, so the result is 2, and rotating
            // record 7 to index 2 gives {3, 4, 7, 8}.
            if (compare(list[size_t(mid < at ? mid : mid + 1)]) > 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    }

    const int record;

private:
    const bool desc;
    const TField *const sortField;
    const SortKey key;
};

GridModel::GridModel(TGridView *view, const ColumnList &columns) : QAbstractTableModel(view), v(view), columns(columns)
{
    // The pixmap cost is counted in KiB at 4 bytes per pixel (see pixmap), so this bounds the
    // cache at roughly 96 MiB of decoded images.
    pixmaps.setMaxCost(96 * 1024);
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

int GridModel::rowOf(Kind kind, int index) const
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].kind == kind && entries[i].index == index)
            return int(i);
    return -1;
}

QString GridModel::displayText(int row, int column, platform::TextBuffer *buffer) const
{
    // Out-of-range rows or columns give empty text rather than failing. The checks let callers
    // pass any row or column.
    if (row < 0 || size_t(row) >= entries.size() || column < 0 || size_t(column) >= columns.size())
        return {};
    const Entry &e = entries[size_t(row)];
    const TGridColumn *col = this->column(column);
    // Group header rows and footer rows take their text from the group, not from a record field.
    if (e.kind == Kind::GroupHeader)
        return groupText(e.index);
    if (e.kind == Kind::GroupFooter)
        return v->SummaryText(col, col->GroupSummary(), groups[size_t(e.index)].records);
    TField *f = field(column);
    if (!f)
        return {};
    // Check box and image cells draw their value through other roles, so they show no text. An
    // image combo shows the matched item's description only when the column asks for descriptions.
    switch (col->Kind()) {
    case TCellKind::CheckBox:
    case TCellKind::Image:
        return {};
    case TCellKind::ImageCombo: {
        const TImageComboItem *item = imageItem(e.index, column);
        return item && col->ShowDescriptions() ? item->Description : QString();
    }
    default:
        return buffer ? f->DisplayTextAt(e.index, *buffer) : f->DisplayTextAt(e.index);
    }
}

QString GridModel::groupText(int group) const
{
    const Group &g = groups[size_t(group)];
    // Example: group column caption "City", group text "Ankara", one column with a Count summary
    // over 3 records gives "City : Ankara (Adet = 3)".
    QString text = groupColumn->Caption() + QStringLiteral(" : ") + g.text;
    // The group's summaries also ride on its row, so a collapsed group still tells them.
    QStringList parts;
    for (const auto &c : columns) {
        const TGridColumn *col = c.get();
        const QString value = v->SummaryText(col, col->GroupSummary(), g.records);
        switch (col->GroupSummary()) {
        case TSummaryKind::Count:
            parts << QStringLiteral("Adet = ") + value;
            break;
        case TSummaryKind::Sum:
            parts << col->Caption() + QStringLiteral(" Toplam = ") + value;
            break;
        case TSummaryKind::Average:
            parts << col->Caption() + QStringLiteral(" Ortalama = ") + value;
            break;
        case TSummaryKind::None:
            break;
        }
    }
    if (!parts.isEmpty())
        text += QStringLiteral(" (") + parts.join(QStringLiteral(", ")) + u')';
    return text;
}

const TImageComboItem *GridModel::imageItem(int record, int column) const
{
    TField *f = field(column);
    return this->column(column)->ImageComboItemFor(f ? f->ValueAt(record) : QVariant());
}

bool GridModel::checked(int record, int column) const
{
    TField *f = field(column);
    if (!f || f->IsNullAt(record))
        return false;
    // A value counts as checked only when its string form equals the column's CheckedValue as a
    // string. Null and unbound values are unchecked.
    return f->AsStringAt(record) == this->column(column)->CheckedValue().toString();
}

QPixmap GridModel::pixmap(int record, int column) const
{
    TField *f = field(column);
    if (!f || f->IsNullAt(record))
        return {};
    // One cache key per cell; keys stay distinct as long as the column index is below 1024.
    const qint64 key = qint64(record) * 1024 + column;
    if (QPixmap *cached = pixmaps.object(key))
        return *cached;
    QPixmap pm;
    // Unknown or corrupt bytes give a null pixmap: the cell stays empty.
    pm.loadFromData(f->AsBytesAt(record));
    // The cache takes ownership of the copy. The cost is at least 1, so empty or tiny images still
    // count against the limit.
    pixmaps.insert(key, new QPixmap(pm), qMax(1, int(qint64(pm.width()) * pm.height() * 4 / 1024)));
    return pm;
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    // checkIndex guards the unchecked entries[] access below.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const int row = index.row(), column = index.column();
    const Entry &e = entries[size_t(row)];
    const TGridColumn *col = this->column(column);
    switch (role) {
    case Qt::DisplayRole:
        return displayText(row, column);
    case Qt::EditRole:
        if (e.kind == Kind::Data && field(column))
            return field(column)->ValueAt(e.index);
        return {};
    case Qt::CheckStateRole:
        if (e.kind == Kind::Data && col->Kind() == TCellKind::CheckBox)
            return int(checked(e.index, column) ? Qt::Checked : Qt::Unchecked);
        return {};
    case Qt::DecorationRole:
        if (e.kind != Kind::Data)
            return {};
        if (col->Kind() == TCellKind::ImageCombo) {
            const TImageComboItem *item = imageItem(e.index, column);
            return item ? QVariant(item->Image) : QVariant();
        }
        if (col->Kind() == TCellKind::Image) {
            const QPixmap pm = pixmap(e.index, column);
            return pm.isNull() ? QVariant() : QVariant(pm);
        }
        return {};
    case Qt::TextAlignmentRole:
        return int(col->Alignment());
    case RecordRole:
        // Lets callers map any row back to its dataset record; header and footer rows have none.
        return e.kind == Kind::Data ? e.index : -1;
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && size_t(section) < columns.size()) {
        if (role == Qt::DisplayRole)
            return column(section)->Caption();
        if (role == Qt::TextAlignmentRole)
            return int(column(section)->HeaderAlignment());
    }
    return {};
}

void GridModel::forgetColumns()
{
    // Everything here points at or is indexed by columns, so it is cleared together. collapsed is
    // kept because it is keyed by group text.
    filters.clear();
    sortColumn = nullptr;
    groupColumn = nullptr;
    entries.clear();
    groups.clear();
    filtered.clear();
    fields.clear();
}

bool GridModel::passes(int record) const
{
    // Same rule as the filter pass inside rebuild: a record passes only if every filtered column's
    // text is in that column's picked set. An unbound column compares as the empty string.
    for (auto it = filters.cbegin(); it != filters.cend(); ++it) {
        const TField *f = field(it.key()->Index());
        if (!it.value().contains(f ? f->AsStringAt(record) : QString()))
            return false;
    }
    return true;
}

void GridModel::rebuild()
{
    // Every structure is rebuilt between the reset signals, so views never see the partly filled
    // lists. With no dataset or an inactive one, the model ends up empty.
    beginResetModel();
    pixmaps.clear();
    footerCache.clear();
    entries.clear();
    groups.clear();
    filtered.clear();
    fields.assign(columns.size(), nullptr);
    groupColumn = nullptr;
    ds = v->DataSet();
    if (ds && ds->Active()) {
        for (size_t c = 0; c < columns.size(); ++c) {
            const TGridColumn *col = columns[c].get();
            // Fields are looked up by name once per rebuild and cached by column position. An
            // empty or unknown name leaves the column unbound.
            fields[c] = col->FieldName().isEmpty() ? nullptr : ds->FindField(col->FieldName());
            // The first bound column in column order with a GroupIndex of 0 or more becomes the
            // group column, whatever its GroupIndex value.
            if (col->GroupIndex() >= 0 && !groupColumn && fields[c])
                groupColumn = col;
        }
        const int n = ds->RecordCount();
        // Header filter: per column, the record's text must be one of the picked values.
        std::vector<std::pair<TField *, const QSet<QString> *>> active;
        for (auto it = filters.cbegin(); it != filters.cend(); ++it) {
            const int c = it.key()->Index();
            active.emplace_back(fields[size_t(c)], &it.value());
        }
        // Filtering runs in ascending record order, so filtered starts sorted by record index. The
        // stable sort below keeps that order for equal keys.
        filtered.reserve(size_t(n));
        for (int r = 0; r < n; ++r) {
            bool pass = true;
            for (const auto &[f, values] : active) {
                if (!values->contains(f ? f->AsStringAt(r) : QString())) {
                    pass = false;
                    break;
                }
            }
            if (pass)
                filtered.push_back(r);
        }
        if (sortColumn && field(sortColumn->Index())) {
            const TField *f = field(sortColumn->Index());
            // Keys are indexed by record number and computed only for the filtered records, so
            // each key is computed once rather than on each comparison.
            std::vector<SortKey> keys(static_cast<size_t>(n));
            for (int r : filtered)
                keys[size_t(r)] = sortKey(f, r);
            const bool desc = sortOrder == Qt::DescendingOrder;
            std::stable_sort(filtered.begin(), filtered.end(), [&](int a, int b) {
                // Descending order swaps the arguments instead of inverting the result, so the
                // comparison stays a strict ordering and ties remain stable.
                return desc ? keyLess(keys[size_t(b)], keys[size_t(a)]) : keyLess(keys[size_t(a)], keys[size_t(b)]);
            });
        }
        if (groupColumn) {
            const TField *gf = field(groupColumn->Index());
            QHash<QString, int> byKey;
            for (int r : filtered) {
                const QString keyText = gf->AsStringAt(r);
                auto it = byKey.find(keyText);
                if (it == byKey.end()) {
                    it = byKey.insert(keyText, int(groups.size()));
                    // A group's display text and sort key come from its first record in the
                    // current (possibly sorted) order. refreshGroupHead keeps the same rule for
                    // single updates.
                    groups.push_back({gf->DisplayTextAt(r), keyText, sortKey(gf, r), {}});
                }
                groups[size_t(*it)].records.push_back(r);
            }
            std::vector<int> order(groups.size());
            for (size_t i = 0; i < order.size(); ++i)
                order[i] = int(i);
            // Groups are ordered by key. Groups with equal keys keep their order of first
            // appearance, which updateGrouped cannot reproduce and so answers with a rebuild.
            std::stable_sort(order.begin(), order.end(),
                             [&](int a, int b) { return keyLess(groups[size_t(a)].key, groups[size_t(b)].key); });
            std::vector<Group> sorted;
            sorted.reserve(groups.size());
            filtered.clear();
            for (int i : order) {
                sorted.push_back(std::move(groups[size_t(i)]));
                // filtered is laid out again group by group, which groupOffset depends on.
                filtered.insert(filtered.end(), sorted.back().records.begin(), sorted.back().records.end());
            }
            groups = std::move(sorted);
            for (size_t g = 0; g < groups.size(); ++g) {
                entries.push_back({Kind::GroupHeader, int(g)});
                // A collapsed group, found by its key text, keeps its header and footer rows but
                // not its data rows.
                if (!collapsed.contains(groups[g].keyText))
                    for (int r : groups[g].records)
                        entries.push_back({Kind::Data, r});
                if (groupFooters)
                    entries.push_back({Kind::GroupFooter, int(g)});
            }
        } else {
            entries.reserve(filtered.size());
            for (int r : filtered)
                entries.push_back({Kind::Data, r});
        }
    }
    endResetModel();
}

// ---- one changed record ----
//
// The outcome must equal what a rebuild would show. Row signals are sent with the
// bookkeeping of records (groups, filtered) already updated, so neighbouring group rows
// read the same before and after each insertion, removal or move.

GridModel::Change GridModel::updateRecord(int record)
{
    // A dataset swapped since the last rebuild needs a rebuild. An inactive or absent one with no
    // swap changes nothing.
    if (!ds || ds != v->DataSet() || !ds->Active())
        return ds == v->DataSet() ? Change::None : Change::Rebuild;
    if (record < 0 || record >= ds->RecordCount())
        return Change::None;
    // Drops this record's cached images in every column and all footer totals, since the record's
    // values may have changed.
    for (size_t c = 0; c < columns.size(); ++c)
        pixmaps.remove(qint64(record) * 1024 + qint64(c));
    footerCache.clear();
    const Placement place(*this, record);
    const bool shown = passes(record);
    return groupColumn ? updateGrouped(record, shown, place) : updateUngrouped(record, shown, place);
}

GridModel::Change GridModel::updateUngrouped(int record, bool shown, const Placement &place)
{
    // Without groups the rows are the filtered records, one to one.
    const auto found = std::find(filtered.begin(), filtered.end(), record);
    // Without groups the index in filtered is the row number, so `at` serves for both lists.
    const int at = found == filtered.end() ? -1 : int(found - filtered.begin());
    if (at < 0 && !shown)
        return Change::None;
    if (at < 0) {
        const int to = place.insertionPoint(filtered);
        beginInsertRows({}, to, to);
        filtered.insert(filtered.begin() + to, record);
        entries.insert(entries.begin() + to, {Kind::Data, record});
        endInsertRows();
        return Change::Rows;
    }
    if (!shown) {
        beginRemoveRows({}, at, at);
        filtered.erase(filtered.begin() + at);
        entries.erase(entries.begin() + at);
        endRemoveRows();
        return Change::Rows;
    }
    // Still in order: only the row's cells are refreshed, with no row movement.
    if (place.fits(filtered, at)) {
        emitRowChanged(at);
        return Change::Cells;
    }
    const int to = place.insertionPointWithout(filtered, at);
    // Qt's move destination is the row before which the row lands, counted before the move. When
    // moving down it is one past the final position, for example at=1 and to=3 gives 4.
    beginMoveRows({}, at, at, {}, to > at ? to + 1 : to);
    const auto move = [&](auto &list) {
        if (to > at)
            std::rotate(list.begin() + at, list.begin() + at + 1, list.begin() + to + 1);
        else
            std::rotate(list.begin() + to, list.begin() + at, list.begin() + at + 1);
    };
    move(filtered);
    move(entries);
    endMoveRows();
    emitRowChanged(to);
    return Change::Rows;
}

GridModel::Change GridModel::updateGrouped(int record, bool shown, const Placement &place)
{
    const TField *gf = field(groupColumn->Index());
    // Finds the record's current group and position by a linear search over the groups.
    int from = -1, fromAt = -1; // the record's group and place in it now
    for (size_t g = 0; g < groups.size() && from < 0; ++g) {
        const auto &records = groups[g].records;
        const auto found = std::find(records.begin(), records.end(), record);
        if (found != records.end())
            from = int(g), fromAt = int(found - records.begin());
    }
    if (from < 0 && !shown)
        return Change::None;
    // A hidden record gets no key text, so it never matches its old group and goes down the
    // leaving path below.
    const QString keyText = shown ? gf->AsStringAt(record) : QString();

    // Same group: the record stays, or only moves within the group.
    if (from >= 0 && shown && groups[size_t(from)].keyText == keyText) {
        // Same group: the record keeps its place or moves within the group.
        std::vector<int> &records = groups[size_t(from)].records;
        if (place.fits(records, fromAt)) {
            if (expanded(from))
                emitRowChanged(rowOf(Kind::GroupHeader, from) + 1 + fromAt);
            emitGroupChanged(from);
            return Change::Cells;
        }
        // filtered and entries are moved with the same rotation, offset by where the group starts
        // in each.
        const int to = place.insertionPointWithout(records, fromAt);
        const int base = groupOffset(from);
        const auto move = [](auto &list, int at, int to) {
            if (to > at)
                std::rotate(list.begin() + at, list.begin() + at + 1, list.begin() + to + 1);
            else
                std::rotate(list.begin() + to, list.begin() + at, list.begin() + at + 1);
        };
        move(records, fromAt, to);
        move(filtered, base + fromAt, base + to);
        // The record may now be first in its group, so the group's text and key are taken again.
        refreshGroupHead(from);
        if (!expanded(from)) {
            emitGroupChanged(from);
            return Change::Cells;
        }
        const int first = rowOf(Kind::GroupHeader, from) + 1;
        beginMoveRows({}, first + fromAt, first + fromAt, {}, first + (to > fromAt ? to + 1 : to));
        move(entries, first + fromAt, first + to);
        endMoveRows();
        emitRowChanged(first + to);
        emitGroupChanged(from);
        return Change::Rows;
    }

    // The record changes group, joins one, or leaves the shown rows.
    int into = -1;
    if (shown) {
        for (size_t g = 0; g < groups.size() && into < 0; ++g)
            if (groups[g].keyText == keyText)
                into = int(g);
        if (into < 0) {
            const SortKey key = sortKey(gf, record);
            // Finds where a new group's key falls among the ordered groups.
            const int at = int(std::partition_point(groups.begin(), groups.end(),
                                                    [&](const Group &g) { return keyLess(g.key, key); }) -
                               groups.begin());
            // Distinct keys that compare equal keep the order of a full pass over the data.
            if (size_t(at) < groups.size() && !keyLess(key, groups[size_t(at)].key))
                return Change::Rebuild;
            // The new group's header goes where the group now at that index starts, or at the end.
            const int row = size_t(at) < groups.size() ? rowOf(Kind::GroupHeader, at) : int(entries.size());
            // Header and footer entries from the insertion index on are shifted before the new
            // group takes that index. from is shifted to match.
            renumberGroups(at, 1);
            groups.insert(groups.begin() + at, Group{gf->DisplayTextAt(record), keyText, key, {}});
            if (from >= at)
                ++from;
            into = at;
            // The empty group's header, and its footer if shown, are inserted first so the data
            // row can then join it as for an existing group.
            beginInsertRows({}, row, row + (groupFooters ? 1 : 0));
            entries.insert(entries.begin() + row, {Kind::GroupHeader, at});
            if (groupFooters)
                entries.insert(entries.begin() + row + 1, {Kind::GroupFooter, at});
            endInsertRows();
        }
    }

    // Bookkeeping first, then the data row's own move, insertion or removal.
    const int sourceRow = from >= 0 && expanded(from) ? rowOf(Kind::GroupHeader, from) + 1 + fromAt : -1;
    if (from >= 0) {
        // groupOffset still counts the record in its old group, so this erases exactly its entry
        // in filtered.
        filtered.erase(filtered.begin() + groupOffset(from) + fromAt);
        groups[size_t(from)].records.erase(groups[size_t(from)].records.begin() + fromAt);
        refreshGroupHead(from);
    }
    int targetRow = -1; // row before which the record's row goes, counted with the row still in place
    if (into >= 0) {
        std::vector<int> &records = groups[size_t(into)].records;
        const int at = place.insertionPoint(records);
        records.insert(records.begin() + at, record);
        filtered.insert(filtered.begin() + groupOffset(into) + at, record);
        refreshGroupHead(into);
        if (expanded(into)) {
            // The target is the row of the record that will follow it in the group, else the
            // group's footer, else the next group's header, else the end. All are read while the
            // moved row is still in entries.
            if (size_t(at) + 1 < records.size())
                targetRow = rowOf(Kind::Data, records[size_t(at) + 1]);
            else if (groupFooters)
                targetRow = rowOf(Kind::GroupFooter, into);
            else if (size_t(into) + 1 < groups.size())
                targetRow = rowOf(Kind::GroupHeader, into + 1);
            else
                targetRow = int(entries.size());
        }
    }
    if (sourceRow >= 0 && targetRow >= 0) {
        // A target equal to the source row or the one after it leaves the row where it is, and Qt
        // rejects such a move.
        if (targetRow != sourceRow && targetRow != sourceRow + 1) {
            beginMoveRows({}, sourceRow, sourceRow, {}, targetRow);
            const Entry moved = entries[size_t(sourceRow)];
            entries.erase(entries.begin() + sourceRow);
            // Once the row is erased, a target after the source is one lower.
            entries.insert(entries.begin() + (targetRow > sourceRow ? targetRow - 1 : targetRow), moved);
            endMoveRows();
        }
    } else if (sourceRow >= 0) {
        beginRemoveRows({}, sourceRow, sourceRow);
        entries.erase(entries.begin() + sourceRow);
        endRemoveRows();
    } else if (targetRow >= 0) {
        beginInsertRows({}, targetRow, targetRow);
        entries.insert(entries.begin() + targetRow, {Kind::Data, record});
        endInsertRows();
    }

    // A group left empty goes with its rows.
    if (from >= 0 && groups[size_t(from)].records.empty()) {
        // The data row is already gone, so only the header and the optional footer remain for this
        // group.
        const int row = rowOf(Kind::GroupHeader, from);
        beginRemoveRows({}, row, row + (groupFooters ? 1 : 0));
        entries.erase(entries.begin() + row, entries.begin() + row + (groupFooters ? 2 : 1));
        groups.erase(groups.begin() + from);
        // Renumbering runs after the erase so later groups' header and footer entries match their
        // new indices.
        renumberGroups(from + 1, -1);
        if (into > from)
            --into;
        endRemoveRows();
        from = -1;
    }
    // Refreshes the summaries of both groups involved and the moved record's row, if it is shown.
    if (from >= 0)
        emitGroupChanged(from);
    if (into >= 0) {
        emitGroupChanged(into);
        const int row = rowOf(Kind::Data, record);
        if (row >= 0)
            emitRowChanged(row);
    }
    return Change::Rows;
}

int GridModel::groupOffset(int group) const
{
    // Because filtered is laid out group by group, the sizes of earlier groups sum to where this
    // group starts in filtered.
    size_t offset = 0;
    for (int g = 0; g < group; ++g)
        offset += groups[size_t(g)].records.size();
    return int(offset);
}

void GridModel::renumberGroups(int from, int delta)
{
    // Only header and footer entries carry group indices; data entries carry record indices and
    // are left alone.
    for (Entry &e : entries)
        if (e.kind != Kind::Data && e.index >= from)
            e.index += delta;
}

void GridModel::refreshGroupHead(int group)
{
    // A group shows the key of its first record, as a rebuild would take it.
    Group &g = groups[size_t(group)];
    if (g.records.empty())
        return;
    const TField *gf = field(groupColumn->Index());
    g.text = gf->DisplayTextAt(g.records.front());
    g.key = sortKey(gf, g.records.front());
}

void GridModel::emitRowChanged(int row)
{
    // Without columns there is no valid index to report, so nothing is sent.
    if (!columns.empty())
        Q_EMIT dataChanged(index(row, 0), index(row, int(columns.size()) - 1));
}

void GridModel::emitGroupChanged(int group)
{
    // The group's summaries are on its header row and its footer row.
    emitRowChanged(rowOf(Kind::GroupHeader, group));
    // Footer rows exist only when groupFooters is on. Otherwise only the header carries the
    // summaries.
    if (groupFooters)
        emitRowChanged(rowOf(Kind::GroupFooter, group));
}

} // namespace gridview_detail
