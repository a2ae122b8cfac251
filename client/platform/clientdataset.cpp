// The dataset: its fields, loading and giving out tables, the cursor, editing and the
// notifications to its data sources.
#include "clientdataset_p.h"
#include "exception.h"

#include <QHash>
#include <QStringList>
#include <limits>

using namespace datasetdetail;

// ---------------------------------------------------------------------------------------

TClientDataSet::TClientDataSet(QObject *parent) : QObject(parent), FStore(std::make_unique<Store>()) {}

TClientDataSet::~TClientDataSet() = default;

// Adding a column drops every stored row in all columns, so fields are defined before data
// arrives; the new field is last in FFields.
TField *TClientDataSet::AddField(const QString &name, TFieldType type, int size)
{
    if (Active())
        throw platform::Exception(QStringLiteral("%1: açık veri kümesine alan eklenemez").arg(name));
    // Names compare without case, as in FindField.
    if (FindField(name))
        throw platform::Exception(QStringLiteral("%1 alanı zaten var").arg(name));
    wire::ColumnData column;
    column.info.name = name;
    column.info.type = columnTypeOf(type);
    column.info.size = size;
    FStore->columns.push_back(std::move(column));
    FStore->types.push_back(type);
    FStore->rows = 0;
    for (auto &c : FStore->columns) {
        c.ints.clear(), c.reals.clear(), c.texts.clear(), c.blobs.clear(), c.nulls.clear();
    }
    rebuildFields();
    return FFields.back().get();
}

// Opens with the columns defined so far; an open dataset is closed first, which empties its rows,
// so reopening always starts empty.
void TClientDataSet::CreateDataSet()
{
    if (Active())
        Close();
    FState = TDataSetState::Browse;
    resetCursor();
    notifyDataSet();
}

namespace {

// Checks a table against what the dataset can hold; returns the field types or throws.
std::vector<TFieldType> validateTable(const wire::Table &table)
{
    std::vector<TFieldType> types;
    types.reserve(size_t(table.columnCount()));
    const size_t rows = size_t(table.rowCount());
    for (int c = 0; c < table.columnCount(); ++c) {
        const wire::ColumnData &d = table.columnData(c);
        TFieldType type;
        if (!fieldTypeOf(d.info.type, type))
            throw platform::Exception(
                QStringLiteral("%1 sütununun türü (%2) desteklenmiyor").arg(d.info.name).arg(int(d.info.type)));
        // Each column needs one null flag and one value per row in the storage its type uses, so
        // later indexing by row stays in range.
        if (d.nulls.size() != rows || storageSize(d, storageOf(type)) != rows)
            throw platform::Exception(QStringLiteral("%1 sütununun satır sayısı tabloyla uyuşmuyor").arg(d.info.name));
        if (type == TFieldType::Integer) {
            for (size_t r = 0; r < rows; ++r) {
                const qint64 v = d.ints[r];
                // Null rows are skipped; present values must fit 32 bits because storedValue
                // narrows Integer values to int.
                if (!d.nulls[r] && (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max()))
                    throw platform::Exception(
                        QStringLiteral("%1 sütununda 32 bitlik tamsayıya sığmayan değer: %2").arg(d.info.name).arg(v));
            }
        } else if (type == TFieldType::Date || type == TFieldType::DateTime) {
            for (size_t r = 0; r < rows; ++r) {
                if (d.nulls[r])
                    continue;
                // Day arithmetic only: building a local QDateTime per row would cost more
                // than the whole rest of the load.
                qint64 day = d.ints[r];
                if (type == TFieldType::DateTime)
                    day = day / msPerDay - (day % msPerDay < 0 ? 1 : 0) + epochJulianDay;
                // Only the day is checked; the time within it is not validated here.
                const bool ok = QDate::fromJulianDay(day).isValid();
                if (!ok)
                    throw platform::Exception(QStringLiteral("%1 sütununda geçersiz tarih").arg(d.info.name));
            }
        }
        types.push_back(type);
    }
    return types;
}

// Packets may repeat a column name (joins); later copies get "_1", "_2", ... so every field
// stays reachable by name.
void uniqueNames(std::vector<wire::ColumnData> &columns)
{
    QHash<QString, int> seen;
    for (auto &c : columns) {
        QString name = c.info.name;
        // Names match without case: columns ID, id, ID become ID, id_1, ID_2, and a later column
        // named id_1 then becomes id_1_1.
        for (int n = 1; seen.contains(name.toUpper()); ++n)
            name = c.info.name + u'_' + QString::number(n);
        seen.insert(name.toUpper(), 1);
        c.info.name = name;
    }
}

} // namespace

void TClientDataSet::LoadFromTable(wire::Table &&table)
{
    // The new store is filled and checked before replaceContent, so a table that fails validation
    // throws and leaves the current content and fields untouched.
    auto store = std::make_unique<Store>();
    store->types = validateTable(table);
    store->rows = table.rowCount();
    store->columns.reserve(size_t(table.columnCount()));
    for (int c = 0; c < table.columnCount(); ++c)
        store->columns.push_back(std::move(table.columnData(c)));
    table = wire::Table();
    uniqueNames(store->columns);
    replaceContent(std::move(store));
}

// Copying form of the moving overload above: same steps, every column copied.
void TClientDataSet::LoadFromTable(const wire::Table &table)
{
    auto store = std::make_unique<Store>();
    store->types = validateTable(table);
    store->rows = table.rowCount();
    for (int c = 0; c < table.columnCount(); ++c)
        store->columns.push_back(table.columnData(c));
    uniqueNames(store->columns);
    replaceContent(std::move(store));
}

void TClientDataSet::CopyFromReader(const wire::Table &reader)
{
    LoadFromTable(reader);
}

wire::Table TClientDataSet::ToTable() const
{
    wire::Table table;
    // When closed, all columns are handed over with a row count of 0.
    std::vector<wire::ColumnData> columns = FStore->columns;
    table.adoptColumns(std::move(columns), Active() ? FStore->rows : 0);
    return table;
}

void TClientDataSet::replaceContent(std::unique_ptr<Store> store)
{
    // A pending Edit or Insert buffer is dropped without posting; state becomes Browse either way.
    FBuffer.clear();
    FStore = std::move(store);
    rebuildFields();
    FState = TDataSetState::Browse;
    resetCursor();
    notifyDataSet();
}

void TClientDataSet::rebuildFields()
{
    // Every field object is recreated, so TField pointers taken before a load or AddField no
    // longer point to live fields.
    FFields.clear();
    FFields.reserve(FStore->columns.size());
    for (size_t i = 0; i < FStore->columns.size(); ++i) {
        const wire::ColumnInfo &info = FStore->columns[i].info;
        const TFieldType type = FStore->types[i];
        const int index = int(i);
        std::unique_ptr<TField> f;
        switch (type) {
        case TFieldType::String:
            f.reset(new TStringField(this, info.name, type, info.size, index));
            break;
        case TFieldType::Integer:
            f.reset(new TIntegerField(this, info.name, type, info.size, index));
            break;
        case TFieldType::LargeInt:
            f.reset(new TLargeintField(this, info.name, type, info.size, index));
            break;
        case TFieldType::Boolean:
            f.reset(new TBooleanField(this, info.name, type, info.size, index));
            break;
        case TFieldType::Float:
            f.reset(new TFloatField(this, info.name, type, info.size, index));
            break;
        case TFieldType::Currency:
            f.reset(new TCurrencyField(this, info.name, type, info.size, index));
            break;
        case TFieldType::BCD:
            f.reset(new TBCDField(this, info.name, type, info.size, index));
            break;
        case TFieldType::Date:
            f.reset(new TDateField(this, info.name, type, info.size, index));
            break;
        case TFieldType::DateTime:
            f.reset(new TDateTimeField(this, info.name, type, info.size, index));
            break;
        case TFieldType::Blob:
            f.reset(new TBlobField(this, info.name, type, info.size, index));
            break;
        }
        FFields.push_back(std::move(f));
    }
}

void TClientDataSet::SetActive(bool active)
{
    if (active == Active())
        return;
    if (active)
        CreateDataSet();
    else
        Close();
}

// Rows are cleared but columns and fields stay, so CreateDataSet can reopen the same structure.
void TClientDataSet::Close()
{
    if (!Active())
        return;
    FBuffer.clear();
    for (auto &c : FStore->columns)
        c.ints.clear(), c.reals.clear(), c.texts.clear(), c.blobs.clear(), c.nulls.clear();
    FStore->rows = 0;
    FState = TDataSetState::Inactive;
    resetCursor();
    notifyDataSet();
}

// Unlike Close, keeps the dataset open in Browse, discarding any edit in progress.
void TClientDataSet::EmptyDataSet()
{
    requireActive();
    FBuffer.clear();
    for (auto &c : FStore->columns)
        c.ints.clear(), c.reals.clear(), c.texts.clear(), c.blobs.clear(), c.nulls.clear();
    FStore->rows = 0;
    FState = TDataSetState::Browse;
    resetCursor();
    notifyDataSet();
}

int TClientDataSet::RecordCount() const
{
    // A closed dataset reports 0 rows whatever the store holds.
    return Active() ? FStore->rows : 0;
}

TField *TClientDataSet::Fields(int index) const
{
    if (index < 0 || index >= FieldCount())
        throw platform::Exception(QStringLiteral("Alan sırası geçersiz: %1").arg(index));
    return FFields[size_t(index)].get();
}

TField *TClientDataSet::FindField(const QString &name) const
{
    // Linear, case-insensitive search; AddField and uniqueNames keep names distinct without case,
    // so the first match is the only one.
    for (const auto &f : FFields)
        if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

TField *TClientDataSet::FieldByName(const QString &name) const
{
    if (TField *f = FindField(name))
        return f;
    throw platform::Exception(QStringLiteral("%1: alan bulunamadı").arg(name));
}

QStringList TClientDataSet::FieldNames() const
{
    QStringList names;
    for (const auto &f : FFields)
        names << f->FieldName();
    return names;
}

void TClientDataSet::requireActive() const
{
    if (!Active())
        throw platform::Exception(QStringLiteral("Veri kümesi kapalı"));
}

// Empty data gives FRecord -1 with both Bof and Eof; otherwise the first row with Bof set and Eof
// clear.
void TClientDataSet::resetCursor()
{
    FRecord = RecordCount() > 0 ? 0 : -1;
    FBof = true;
    FEof = RecordCount() == 0;
}

void TClientDataSet::First()
{
    requireActive();
    // Every cursor move here posts a pending edit or insert first.
    if (FState != TDataSetState::Browse)
        Post();
    resetCursor();
}

void TClientDataSet::Last()
{
    requireActive();
    if (FState != TDataSetState::Browse)
        Post();
    // On an empty dataset FRecord becomes -1 and both flags are set.
    FRecord = RecordCount() - 1;
    FEof = true;
    FBof = RecordCount() == 0;
}

void TClientDataSet::Next()
{
    requireActive();
    if (FState != TDataSetState::Browse)
        Post();
    FBof = false;
    // At the last row the cursor stays put and only Eof is set: with 3 rows and FRecord 2, Next
    // leaves FRecord 2; Bof is cleared even so.
    if (FRecord + 1 < RecordCount())
        ++FRecord;
    else
        FEof = true;
}

void TClientDataSet::Prior()
{
    requireActive();
    if (FState != TDataSetState::Browse)
        Post();
    FEof = false;
    // Mirror of Next: at row 0 the cursor stays and only Bof is set.
    if (FRecord > 0)
        --FRecord;
    else
        FBof = true;
}

void TClientDataSet::SetRecNo(int recNo)
{
    requireActive();
    // recNo is 1-based: 1 to RecordCount maps to rows 0 to RecordCount-1.
    if (recNo < 1 || recNo > RecordCount())
        throw platform::Exception(QStringLiteral("Kayıt numarası geçersiz: %1").arg(recNo));
    if (FState != TDataSetState::Browse)
        Post();
    FRecord = recNo - 1;
    FBof = FEof = false;
}

bool TClientDataSet::Locate(const QString &fieldName, const QVariant &value, TLocateOptions options)
{
    requireActive();
    TField *f = FieldByName(fieldName);
    if (FState != TDataSetState::Browse)
        Post();
    const int n = RecordCount();
    // An invalid or null QVariant searches for the first null row.
    const bool wantNull = !value.isValid() || value.isNull();
    const Qt::CaseSensitivity cs =
        options.testFlag(TLocateOption::CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const bool partial = options.testFlag(TLocateOption::PartialKey);

    // Numbers compare as numbers ("42" finds 42.0); everything else compares as text.
    bool numeric = false;
    double wanted = 0;
    if (!wantNull && f->IsNumeric()) {
        const bool isText = value.typeId() == QMetaType::QString;
        // Text goes through parseNumber; other variants count as numeric only when convertible to
        // double; if neither succeeds the value is compared as text below.
        numeric =
            isText ? parseNumber(value.toString(), wanted) : (wanted = value.toDouble(), value.canConvert<double>());
    }
    QString wantedText;
    if (!wantNull && !numeric) {
        // Dates are converted and formatted the field's own way, so the wanted text and each row's
        // formatted value compare like for like; a value that cannot be converted finds nothing.
        if (f->DataType() == TFieldType::Date || f->DataType() == TFieldType::DateTime) {
            try {
                const QVariant c = f->Converted(value);
                wantedText = f->FormatValue(c);
            } catch (const platform::ConvertError &) {
                return false;
            }
        } else {
            wantedText = value.toString();
        }
    }
    const bool isDate = f->DataType() == TFieldType::Date || f->DataType() == TFieldType::DateTime;
    for (int r = 0; r < n; ++r) {
        const bool isNull = f->IsNullAt(r);
        bool match;
        if (wantNull)
            match = isNull;
        else if (isNull)
            match = false;
        else if (numeric)
            match = f->AsFloatAt(r) == wanted;
        else {
            // Date rows are formatted from the stored value, matching how wantedText was built.
            const QString text = isDate ? f->FormatValue(storedValue(f->Index(), r)) : f->AsStringAt(r);
            // PartialKey matches a prefix, so "ab" finds "abc"; case sensitivity comes from the
            // options.
            match = partial ? text.startsWith(wantedText, cs) : text.compare(wantedText, cs) == 0;
        }
        if (match) {
            // Only a match moves the cursor; a failed search leaves it where it was after any
            // post.
            FRecord = r;
            FBof = FEof = false;
            return true;
        }
    }
    return false;
}

QVariant TClientDataSet::storedValue(int field, int record) const
{
    const wire::ColumnData &d = FFields[size_t(field)]->checkedColumn(record);
    const size_t r = size_t(record);
    // A null flag wins over whatever the storage vector holds at that row.
    if (d.nulls[r])
        return {};
    switch (FStore->types[size_t(field)]) {
    case TFieldType::String:
        return d.texts.at(r);
    case TFieldType::Integer:
        return int(d.ints[r]);
    case TFieldType::LargeInt:
        return d.ints[r];
    case TFieldType::Boolean:
        return d.ints[r] != 0;
    case TFieldType::Float:
    case TFieldType::Currency:
    case TFieldType::BCD:
        return d.reals[r];
    case TFieldType::Date:
        // Date columns hold a Julian day, returned as midnight of that day.
        return QDateTime(QDate::fromJulianDay(d.ints[r]), QTime(0, 0));
    case TFieldType::DateTime:
        return fromStoredDateTime(d.ints[r]);
    case TFieldType::Blob:
        return d.blobs[r];
    }
    return {};
}

const QVariant *TClientDataSet::bufferedValue(int field) const
{
    // While editing, reads come from the buffer, so unposted changes are visible.
    if (FState == TDataSetState::Edit || FState == TDataSetState::Insert)
        return &FBuffer[size_t(field)];
    requireActive();
    // No current record reads as null, as on an empty dataset.
    static const QVariant none;
    // nullptr tells the caller to read the stored row at FRecord.
    return FRecord < 0 ? &none : nullptr;
}

void TClientDataSet::writeBuffer(int field, const QVariant &value)
{
    if (FState != TDataSetState::Edit && FState != TDataSetState::Insert)
        throw platform::Exception(QStringLiteral("Veri kümesi düzenleme durumunda değil"));
    FBuffer[size_t(field)] = value;
}

void TClientDataSet::Edit()
{
    requireActive();
    // Calling Edit while already in Edit or Insert keeps the existing buffer.
    if (FState != TDataSetState::Browse)
        return;
    if (FRecord < 0)
        throw platform::Exception(QStringLiteral("Veri kümesinde düzenlenecek kayıt yok"));
    // The buffer starts as a full copy of the current row, so Post writes unchanged columns back
    // as they were.
    FBuffer.assign(FFields.size(), QVariant());
    for (size_t i = 0; i < FFields.size(); ++i)
        FBuffer[i] = storedValue(int(i), FRecord);
    FState = TDataSetState::Edit;
}

void TClientDataSet::Append()
{
    requireActive();
    if (FState != TDataSetState::Browse)
        Post();
    // No row exists until Post, which appends it at the end; the cursor does not move until then.
    FBuffer.assign(FFields.size(), QVariant());
    FState = TDataSetState::Insert;
}

void TClientDataSet::Post()
{
    if (FState != TDataSetState::Edit && FState != TDataSetState::Insert)
        return;
    const bool inserting = FState == TDataSetState::Insert;
    Store &s = *FStore;
    // Inserting first adds a placeholder value and a null flag to every column, so the row exists
    // in all storage vectors before the buffer is written into it.
    if (inserting) {
        for (size_t c = 0; c < s.columns.size(); ++c) {
            wire::ColumnData &d = s.columns[c];
            switch (storageOf(s.types[c])) {
            case Storage::Ints:
                d.ints.push_back(0);
                break;
            case Storage::Reals:
                d.reals.push_back(0);
                break;
            case Storage::Texts:
                d.texts.emplace_back();
                break;
            case Storage::Blobs:
                d.blobs.emplace_back();
                break;
            }
            d.nulls.push_back(true);
        }
        // The new row index is the old row count: with 5 rows, FRecord becomes 5 and rows 6.
        FRecord = s.rows++;
    }
    const size_t r = size_t(FRecord);
    for (size_t c = 0; c < s.columns.size(); ++c) {
        wire::ColumnData &d = s.columns[c];
        const QVariant &v = FBuffer[c];
        // Nullness is taken from isValid alone, so a buffer entry never set stays a default
        // QVariant and writes a null.
        const bool isNull = !v.isValid();
        d.nulls[r] = isNull;
        const TFieldType type = s.types[c];
        switch (storageOf(type)) {
        case Storage::Ints:
            if (type == TFieldType::Date)
                d.ints[r] = isNull ? 0 : v.toDateTime().date().toJulianDay();
            else if (type == TFieldType::DateTime)
                d.ints[r] = isNull ? 0 : toStoredDateTime(v.toDateTime());
            else
                d.ints[r] = isNull ? 0 : v.toLongLong();
            break;
        case Storage::Reals:
            d.reals[r] = isNull ? 0 : v.toDouble();
            break;
        case Storage::Texts:
            d.texts.set(r, v.toString());
            break;
        case Storage::Blobs:
            d.blobs[r] = v.toByteArray();
            break;
        }
    }
    FBuffer.clear();
    FState = TDataSetState::Browse;
    FBof = FEof = false;
    // An insert changes the row count, so the whole dataset is announced; an edit announces only
    // its record.
    if (inserting)
        notifyDataSet();
    else
        notifyRecord(FRecord);
}

void TClientDataSet::Cancel()
{
    if (FState != TDataSetState::Edit && FState != TDataSetState::Insert)
        return;
    // Only the buffer is dropped: an insert has added no row yet, and the cursor stays where it
    // was.
    FBuffer.clear();
    FState = TDataSetState::Browse;
}

void TClientDataSet::Delete()
{
    requireActive();
    // Deleting during Insert just abandons the unposted row.
    if (FState == TDataSetState::Insert) {
        Cancel();
        return;
    }
    // A pending edit is discarded, not posted, before the row is removed.
    Cancel();
    if (FRecord < 0)
        throw platform::Exception(QStringLiteral("Veri kümesinde silinecek kayıt yok"));
    const size_t r = size_t(FRecord);
    for (auto &d : FStore->columns) {
        // A column's values sit only in the vector its type uses, so each vector's length is
        // checked before erasing from it.
        if (r < d.ints.size())
            d.ints.erase(d.ints.begin() + qsizetype(r));
        if (r < d.reals.size())
            d.reals.erase(d.reals.begin() + qsizetype(r));
        if (r < d.texts.size())
            d.texts.erase(r);
        if (r < d.blobs.size())
            d.blobs.erase(d.blobs.begin() + qsizetype(r));
        d.nulls.erase(d.nulls.begin() + qsizetype(r));
    }
    --FStore->rows;
    // Deleting the last row moves the cursor to the new last row: with 3 rows and FRecord 2, it
    // becomes 1; deleting the only row gives -1 with Bof and Eof set.
    if (FRecord >= FStore->rows)
        FRecord = FStore->rows - 1;
    FEof = FStore->rows == 0;
    FBof = FStore->rows == 0;
    notifyDataSet();
}

void TClientDataSet::DisableControls()
{
    // Calls nest: notifications resume only when each DisableControls has been matched by
    // EnableControls.
    ++FDisableCount;
}

void TClientDataSet::EnableControls()
{
    if (FDisableCount == 0)
        return;
    // The final EnableControls sends one DataSetChanged, even if nothing changed, in place of any
    // notifications held back meanwhile.
    if (--FDisableCount == 0)
        Q_EMIT DataSetChanged();
}

void TClientDataSet::notifyDataSet()
{
    if (FDisableCount == 0)
        Q_EMIT DataSetChanged();
}

void TClientDataSet::notifyRecord(int record)
{
    if (FDisableCount == 0)
        Q_EMIT RecordChanged(record);
}
