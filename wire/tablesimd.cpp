#include "tablesimd.h"

#include <QHash>
#include <QString>
#include <cmath>
#include <cstring>
#include <limits>
#include <simdjson.h>
#include <string_view>
#include <utility>
#include <vector>

namespace wire::detail {

namespace {

namespace od = simdjson::ondemand;

constexpr int descriptorLength = 13;

// Any failure leaves the fast path; the strict reader then finds and names the fault.
struct Refused {};

template <class T> T take(simdjson::simdjson_result<T> &&r)
{
    T v{};
    if (std::move(r).get(v))
        throw Refused{};
    return v;
}

bool fastType(ColumnType t)
{
    switch (t) {
    case ColumnType::Int32:
    case ColumnType::Int64:
    case ColumnType::Boolean:
    case ColumnType::Double:
    case ColumnType::Currency:
    case ColumnType::String:
        return true;
    default:
        return false; // dates and bytes: the strict reader
    }
}

// Scalars of a descriptor the decoder does not use, read whole so they are checked.
void checkScalar(od::value v)
{
    switch (take(v.type())) {
    case od::json_type::number:
        take(v.get_double());
        return;
    case od::json_type::boolean:
        take(v.get_bool());
        return;
    case od::json_type::null:
        if (!take(v.is_null()))
            throw Refused{};
        return;
    case od::json_type::string:
        take(v.get_string());
        return;
    default:
        throw Refused{};
    }
}

ColumnInfo readDescriptor(od::value v)
{
    ColumnInfo info;
    int i = 0;
    for (auto item : take(v.get_array())) {
        od::value e = take(std::move(item));
        switch (i) {
        case 0: {
            const std::string_view name = take(e.get_string());
            info.name = QString::fromUtf8(name.data(), qsizetype(name.size()));
            if (info.name.isEmpty() || info.name == QLatin1String("table"))
                throw Refused{};
            break;
        }
        case 1: {
            const int64_t code = take(e.get_int64());
            if (code < 0 || code > 1000 || !isKnownColumnType(int(code)) || !fastType(ColumnType(code)))
                throw Refused{};
            info.type = ColumnType(code);
            break;
        }
        case 5: {
            const int64_t size = take(e.get_int64());
            if (size < 0 || size > std::numeric_limits<qint32>::max())
                throw Refused{};
            info.size = int(size);
            break;
        }
        case 8:
            info.nullable = take(e.get_bool());
            break;
        default:
            if (i >= descriptorLength)
                throw Refused{};
            checkScalar(e);
            break;
        }
        ++i;
    }
    if (i != descriptorLength)
        throw Refused{};
    return info;
}

// A cell is read as its column's type first; only when that fails is it checked for null,
// so the common cell costs one look at the parser.
template <class Read> void readCells(od::value v, ColumnData &d, Read read, void (*pushNull)(ColumnData &))
{
    for (auto item : take(v.get_array())) {
        od::value e = take(std::move(item));
        const simdjson::error_code error = read(e);
        if (!error) {
            d.nulls.push_back(false);
            continue;
        }
        if (error != simdjson::INCORRECT_TYPE || !take(e.is_null()))
            throw Refused{};
        d.nulls.push_back(true);
        pushNull(d);
    }
}

void readColumn(od::value v, ColumnData &d, size_t rowsHint)
{
    const ColumnType type = d.info.type;
    d.nulls.reserve(rowsHint);
    switch (type) {
    case ColumnType::Int32:
    case ColumnType::Int64:
    case ColumnType::Boolean:
        d.ints.reserve(rowsHint);
        readCells(
            v, d,
            [&d, type](od::value &e) {
                if (type == ColumnType::Boolean) {
                    bool b = false;
                    const auto error = e.get_bool().get(b);
                    if (!error)
                        d.ints.push_back(b ? 1 : 0);
                    return error;
                }
                int64_t n = 0;
                const auto error = e.get_int64().get(n);
                if (error)
                    return error;
                if (type == ColumnType::Int32 &&
                    (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max()))
                    throw Refused{};
                d.ints.push_back(n);
                return simdjson::SUCCESS;
            },
            [](ColumnData &c) { c.ints.push_back(0); });
        return;
    case ColumnType::Double:
    case ColumnType::Currency:
        d.reals.reserve(rowsHint);
        readCells(
            v, d,
            [&d](od::value &e) {
                // "-0" reads as the integer 0; the wire keeps the sign of a negative zero.
                const std::string_view raw = e.raw_json_token();
                double x = 0;
                const auto error = e.get_double().get(x);
                if (error)
                    return error;
                if (!std::isfinite(x))
                    throw Refused{};
                if (x == 0 && !raw.empty() && raw.front() == '-')
                    x = -0.0;
                d.reals.push_back(x);
                return simdjson::SUCCESS;
            },
            [](ColumnData &c) { c.reals.push_back(0); });
        return;
    default: {
        // Texts are gathered in this thread's buffer, kept between answers, and copied into
        // the column once at their exact size: growing the column step by step would touch
        // twice the memory and leave up to half of it unused.
        thread_local TextColumn gathered;
        gathered.clear();
        gathered.reserve(rowsHint);
        // simdjson has checked the UTF-8. A column often repeats its previous text (unit,
        // brand, group): that row shares the bytes, but never across a null.
        std::string_view previous;
        bool havePrevious = false;
        readCells(
            v, d,
            [&](od::value &e) {
                std::string_view text;
                const auto error = e.get_string().get(text);
                if (error) {
                    havePrevious = false;
                    return error;
                }
                if (havePrevious && text == previous)
                    gathered.pushRepeat();
                else
                    gathered.pushUtf8(text);
                havePrevious = true;
                previous = text;
                return simdjson::SUCCESS;
            },
            [](ColumnData &) { gathered.emplace_back(); });
        d.texts = gathered;
        return;
    }
    }
}

} // namespace

bool readTableFast(const QByteArray &json, Table &table)
{
    // simdjson reads up to SIMDJSON_PADDING bytes past the end: an answer with that much
    // spare room is read where it is, any other is copied into this thread's buffer, which
    // is kept so a large answer does not map fresh pages every time.
    thread_local std::vector<char> buffer;
    simdjson::padded_string_view input;
    const size_t size = size_t(json.size());
    if (json.capacity() - json.size() >= qsizetype(simdjson::SIMDJSON_PADDING))
        input = simdjson::padded_string_view(json.constData(), size, size_t(json.capacity()));
    else {
        if (buffer.size() < size + simdjson::SIMDJSON_PADDING)
            buffer.resize(size + simdjson::SIMDJSON_PADDING);
        std::memcpy(buffer.data(), json.constData(), size);
        std::memset(buffer.data() + size, 0, simdjson::SIMDJSON_PADDING);
        input = simdjson::padded_string_view(buffer.data(), size, buffer.size());
    }
    thread_local od::parser parser;
    try {
        od::document doc = take(parser.iterate(input));
        od::object object = take(doc.get_object());
        std::vector<ColumnData> columns;
        QHash<QString, int> index;
        std::vector<char> filled;
        bool haveDescriptors = false;
        size_t rowsHint = 0;
        for (auto member : object) {
            od::field field = take(std::move(member));
            const std::string_view key = take(field.unescaped_key());
            if (!haveDescriptors) {
                // Values before the descriptors, or none at all: the strict reader.
                if (key != "table")
                    throw Refused{};
                for (auto item : take(field.value().get_array())) {
                    ColumnData d;
                    d.info = readDescriptor(take(std::move(item)));
                    if (index.contains(d.info.name))
                        throw Refused{};
                    index.insert(d.info.name, int(columns.size()));
                    columns.push_back(std::move(d));
                }
                filled.assign(columns.size(), 0);
                haveDescriptors = true;
                continue;
            }
            // Unknown keys (their values unread here would go unchecked) and repeated ones.
            const int c = index.value(QString::fromUtf8(key.data(), qsizetype(key.size())), -1);
            if (c < 0 || filled[size_t(c)])
                throw Refused{};
            readColumn(field.value(), columns[size_t(c)], rowsHint);
            filled[size_t(c)] = 1;
            if (!rowsHint)
                rowsHint = columns[size_t(c)].nulls.size();
        }
        // Past the object the document must end.
        if (!haveDescriptors || doc.current_location().error() != simdjson::OUT_OF_BOUNDS)
            throw Refused{};
        size_t rows = 0;
        for (size_t c = 0; c < columns.size(); ++c) {
            if (!filled[c] || (c && columns[c].nulls.size() != rows))
                throw Refused{};
            rows = columns[c].nulls.size();
        }
        if (rows > size_t(std::numeric_limits<int>::max()))
            throw Refused{};
        table.adoptColumns(std::move(columns), int(rows));
        return true;
    } catch (const Refused &) {
        return false;
    }
}

} // namespace wire::detail
