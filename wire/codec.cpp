/*
 * Converts Record objects to and from JSON, both as Qt QJsonValue trees and as bytes written or
 * scanned directly, and also handles byte streams, table text and the result envelope. Each record
 * exposes its fields as FieldRef entries, each a kind plus an untyped pointer, so writing,
 * decoding and copying all walk fields() and cast the pointer by kind. Nested RecordArray fields
 * recurse and share one id counter. Decoding fills a scratch record from createRecord and copies
 * it into the target only after every field has passed. The byte-level readers use JsonScanner,
 * and every failure is raised as DecodeError carrying a path or a text offset.
 */
#include "codec.h"

#include "baglantiu.h"
#include "jsonscanner.h"
#include "jsonwriter.h"
#include "mobilstokunit.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QVariant>

namespace wire {

using detail::JsonNumber;
using detail::JsonScanner;
using detail::writeDouble;
using detail::writeInt;
using detail::writeString;

// The message is stored as UTF-8 through toStdString, and message() decodes it with fromUtf8, so
// non-ASCII text survives the round trip through what().
DecodeError::DecodeError(const QString &message) : std::runtime_error(message.toStdString()) {}

QString DecodeError::message() const
{
    return QString::fromUtf8(what());
}

namespace {

// The path grows as decoding descends, for example type name, then ".field", then "[2]", so the
// message points at the exact nested value that failed.
[[noreturn]] void failRecord(const QString &path, const QString &what)
{
    throw DecodeError(QStringLiteral("Kayıt %1: %2").arg(path, what));
}

// ---- writing JSON text ---------------------------------------------------------------

// Any JSON value in the same number and string form as the table writer. QJsonDocument
// would write -0.0 as 0.
void writeValue(QByteArray &out, const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        out.append("null", 4);
        return;
    case QJsonValue::Bool:
        out.append(value.toBool() ? "true" : "false");
        return;
    case QJsonValue::Double: {
        // When toVariant reports LongLong, the number was held as an integer and is written with
        // exact digits through writeInt; every other number goes through writeDouble.
        const QVariant v = value.toVariant();
        if (v.typeId() == QMetaType::LongLong)
            writeInt(out, v.toLongLong());
        else
            writeDouble(out, value.toDouble());
        return;
    }
    case QJsonValue::String:
        writeString(out, value.toString());
        return;
    case QJsonValue::Array: {
        out.append('[');
        bool first = true;
        for (const QJsonValue &item : value.toArray()) {
            if (!first)
                out.append(',');
            first = false;
            writeValue(out, item);
        }
        out.append(']');
        return;
    }
    case QJsonValue::Object: {
        out.append('{');
        const QJsonObject obj = value.toObject();
        // Keys are emitted in QJsonObject iteration order, with a comma before every key except
        // the first.
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            if (it != obj.begin())
                out.append(',');
            writeString(out, it.key());
            out.append(':');
            writeValue(out, it.value());
        }
        out.append('}');
        return;
    }
    }
}

// Writes {"type":…,"id":N,"fields":{…}}. Ids are handed out in pre-order: a parent takes its id
// before its children. For example, the root is 1, its first child 2, that child's own child 3,
// and the root's second child 4.
void writeRecord(QByteArray &out, const Record &record, int &nextId)
{
    out.append("{\"type\":");
    writeString(out, record.typeName());
    out.append(",\"id\":");
    // The post-increment shares the counter with the recursive calls below, so ids stay unique
    // across the whole tree.
    out.append(QByteArray::number(nextId++));
    out.append(",\"fields\":{");
    bool first = true;
    for (const FieldRef &f : record.fields()) {
        if (!first)
            out.append(',');
        first = false;
        out.append('"');
        out.append(f.name);
        out.append("\":");
        switch (f.kind) {
        case FieldKind::String:
            writeString(out, *static_cast<const QString *>(f.value));
            break;
        case FieldKind::Integer:
            writeInt(out, *static_cast<const qint32 *>(f.value));
            break;
        case FieldKind::Double:
            // The double goes to writeDouble unchanged here, while recordObject turns non-finite
            // values into null.
            writeDouble(out, *static_cast<const double *>(f.value));
            break;
        case FieldKind::Boolean:
            out.append(*static_cast<const bool *>(f.value) ? "true" : "false");
            break;
        case FieldKind::RecordArray: {
            const auto *items = static_cast<const RecordArrayAccess *>(f.value);
            out.append('[');
            for (int i = 0; i < items->count(); ++i) {
                if (i)
                    out.append(',');
                writeRecord(out, items->at(i), nextId);
            }
            out.append(']');
            break;
        }
        }
    }
    out.append("}}");
}

// Builds the same shape and the same id numbering as writeRecord, but as a QJsonObject.
QJsonObject recordObject(const Record &record, int &nextId)
{
    QJsonObject fields;
    // The id is taken before the fields are walked, which keeps the pre-order numbering identical
    // to writeRecord.
    QJsonObject obj{{QStringLiteral("type"), record.typeName()}, {QStringLiteral("id"), nextId++}};
    for (const FieldRef &f : record.fields()) {
        const QString name = QString::fromLatin1(f.name);
        switch (f.kind) {
        case FieldKind::String:
            fields.insert(name, *static_cast<const QString *>(f.value));
            break;
        case FieldKind::Integer:
            fields.insert(name, *static_cast<const qint32 *>(f.value));
            break;
        case FieldKind::Double: {
            const double v = *static_cast<const double *>(f.value);
            // Non-finite doubles are stored as JSON null, so NaN or infinity never becomes a
            // number value.
            fields.insert(name, std::isfinite(v) ? QJsonValue(v) : QJsonValue());
            break;
        }
        case FieldKind::Boolean:
            fields.insert(name, *static_cast<const bool *>(f.value));
            break;
        case FieldKind::RecordArray: {
            const auto *items = static_cast<const RecordArrayAccess *>(f.value);
            QJsonArray list;
            for (int i = 0; i < items->count(); ++i)
                list.append(recordObject(items->at(i), nextId));
            fields.insert(name, list);
            break;
        }
        }
    }
    obj.insert(QStringLiteral("fields"), fields);
    return obj;
}

// ---- reading records -----------------------------------------------------------------

QString kindName(const QJsonValue &v)
{
    // Used only to name the offending JSON kind in error messages. Undefined, which is what a
    // missing key yields, falls through to the final return.
    switch (v.type()) {
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Bool: return QStringLiteral("mantıksal değer");
    case QJsonValue::Double: return QStringLiteral("sayı");
    case QJsonValue::String: return QStringLiteral("metin");
    case QJsonValue::Array: return QStringLiteral("dizi");
    case QJsonValue::Object: return QStringLiteral("nesne");
    case QJsonValue::Undefined: break;
    }
    return QStringLiteral("hiçbir şey");
}

// Fills a freshly created record; the caller throws it away on error.
void decodeInto(const QJsonValue &value, Record &target, const QString &path)
{
    // The envelope must be an object whose "type" string equals target.typeName() and whose
    // "fields" is an object. The "id" member is never read.
    if (!value.isObject())
        failRecord(path, QStringLiteral("kayıt nesnesi bekleniyordu, %1 geldi").arg(kindName(value)));
    const QJsonObject obj = value.toObject();
    const QJsonValue type = obj.value(QLatin1String("type"));
    if (!type.isString())
        failRecord(path, QStringLiteral("'type' metni eksik"));
    if (type.toString() != target.typeName())
        failRecord(path, QStringLiteral("'%1' türü bekleniyordu, '%2' geldi").arg(target.typeName(), type.toString()));
    const QJsonValue fieldsValue = obj.value(QLatin1String("fields"));
    if (!fieldsValue.isObject())
        failRecord(path, QStringLiteral("'fields' nesnesi eksik"));
    const QJsonObject fields = fieldsValue.toObject();

    // The loop walks the target's declared fields, not the JSON keys, so extra keys in "fields"
    // are ignored and every declared field must be present.
    for (const FieldRef &f : target.fields()) {
        const QString name = QString::fromLatin1(f.name);
        const QJsonValue v = fields.value(name);
        const QString where = path + QLatin1Char('.') + name;
        if (v.isUndefined())
            failRecord(where, QStringLiteral("alan eksik"));
        switch (f.kind) {
        case FieldKind::String:
            if (!v.isString())
                failRecord(where, QStringLiteral("metin bekleniyordu, %1 geldi").arg(kindName(v)));
            *static_cast<QString *>(f.value) = v.toString();
            break;
        case FieldKind::Integer: {
            if (!v.isDouble())
                failRecord(where, QStringLiteral("tamsayı bekleniyordu, %1 geldi").arg(kindName(v)));
            const double d = v.toDouble();
            // Rejects fractions such as 1.5. A whole double such as 3.0 passes as 3.
            if (std::trunc(d) != d)
                failRecord(where, QStringLiteral("tamsayı bekleniyordu, kesirli sayı geldi"));
            // The bounds are the qint32 limits, so -2147483648 is accepted while 2147483648 fails.
            if (d < -2147483648.0 || d > 2147483647.0)
                failRecord(where, QStringLiteral("sayı 32 bit tamsayı aralığının dışında"));
            *static_cast<qint32 *>(f.value) = qint32(d);
            break;
        }
        case FieldKind::Double:
            if (!v.isDouble())
                failRecord(where, QStringLiteral("sayı bekleniyordu, %1 geldi").arg(kindName(v)));
            if (!std::isfinite(v.toDouble()))
                failRecord(where, QStringLiteral("sayı aralık dışında"));
            *static_cast<double *>(f.value) = v.toDouble();
            break;
        case FieldKind::Boolean:
            if (!v.isBool())
                failRecord(where, QStringLiteral("true ya da false bekleniyordu, %1 geldi").arg(kindName(v)));
            *static_cast<bool *>(f.value) = v.toBool();
            break;
        case FieldKind::RecordArray: {
            if (!v.isArray())
                failRecord(where, QStringLiteral("kayıt dizisi bekleniyordu, %1 geldi").arg(kindName(v)));
            auto *items = static_cast<RecordArrayAccess *>(f.value);
            // Clearing first makes the decoded list replace the scratch record's contents rather
            // than add to them.
            items->clear();
            const QJsonArray list = v.toArray();
            for (qsizetype i = 0; i < list.size(); ++i)
                decodeInto(list.at(i), items->append(), where + QStringLiteral("[%1]").arg(i));
            break;
        }
        }
    }
}

// Pairs fields by position and casts by the source's kind, so both records must list the same
// fields in the same order and kinds. Only the count is asserted.
void copyFields(const Record &source, Record &target)
{
    const QList<FieldRef> from = source.fields();
    const QList<FieldRef> to = target.fields();
    Q_ASSERT(from.size() == to.size());
    for (qsizetype i = 0; i < from.size(); ++i) {
        switch (from[i].kind) {
        case FieldKind::String:
            *static_cast<QString *>(to[i].value) = *static_cast<const QString *>(from[i].value);
            break;
        case FieldKind::Integer:
            *static_cast<qint32 *>(to[i].value) = *static_cast<const qint32 *>(from[i].value);
            break;
        case FieldKind::Double:
            *static_cast<double *>(to[i].value) = *static_cast<const double *>(from[i].value);
            break;
        case FieldKind::Boolean:
            *static_cast<bool *>(to[i].value) = *static_cast<const bool *>(from[i].value);
            break;
        case FieldKind::RecordArray: {
            const auto *src = static_cast<const RecordArrayAccess *>(from[i].value);
            auto *dst = static_cast<RecordArrayAccess *>(to[i].value);
            // Nested arrays are cleared and rebuilt element by element, so the target ends with
            // exactly the source's items.
            dst->clear();
            for (int k = 0; k < src->count(); ++k)
                copyFields(src->at(k), dst->append());
            break;
        }
        }
    }
}

} // namespace

// ---- public API ------------------------------------------------------------------------

std::unique_ptr<Record> createRecord(const QString &typeName)
{
    // Returns an empty pointer for any type name not listed; recordFromJson turns that into a
    // DecodeError.
    if (typeName == QLatin1String("baglantiu.TSonucBilgisi"))
        return std::make_unique<TSonucBilgisi>();
    if (typeName == QLatin1String("baglantiu.TSiparisDipAyrinti"))
        return std::make_unique<TSiparisDipAyrinti>();
    if (typeName == QLatin1String("baglantiu.TTusSonuclari"))
        return std::make_unique<TTusSonuclari>();
    if (typeName == QLatin1String("mobilstokunit.TMobilCariBilgisi"))
        return std::make_unique<TMobilCariBilgisi>();
    if (typeName == QLatin1String("mobilstokunit.TAcilisEkran"))
        return std::make_unique<TAcilisEkran>();
    if (typeName == QLatin1String("mobilstokunit.TAcilisEkranlariki"))
        return std::make_unique<TAcilisEkranlariki>();
    return {};
}

QJsonValue recordToJson(const Record *record)
{
    // A null record becomes JSON null.
    if (!record)
        return QJsonValue(QJsonValue::Null);
    // Ids restart at 1 on every call.
    int nextId = 1;
    return recordObject(*record, nextId);
}

QByteArray recordToJsonBytes(const Record *record)
{
    // A null record becomes the literal text null, matching recordToJson.
    if (!record)
        return QByteArrayLiteral("null");
    QByteArray out;
    int nextId = 1;
    writeRecord(out, *record, nextId);
    return out;
}

void recordFromJson(const QJsonValue &value, Record &target)
{
    // Decode into a scratch record and copy only when everything was good.
    std::unique_ptr<Record> scratch = createRecord(target.typeName());
    if (!scratch)
        throw DecodeError(QStringLiteral("Kayıt: bilinmeyen kayıt türü '%1'").arg(target.typeName()));
    // The path starts as the type name, so messages read like "<type>.field".
    decodeInto(value, *scratch, target.typeName());
    // Reached only when decodeInto returned without throwing, so a bad document leaves the target
    // as it was.
    copyFields(*scratch, target);
}

Table tableFromJson(const QJsonValue &value)
{
    // Anything other than an object is rejected here, before any text is produced.
    if (!value.isObject())
        throw DecodeError(QStringLiteral("Tablo: tablo nesnesi bekleniyordu, %1 geldi").arg(kindName(value)));
    // One reader for both entry points keeps their rules identical.
    QByteArray json;
    writeValue(json, value);
    return tableFromJsonBytes(json);
}

QJsonArray streamToJson(const QByteArray &bytes)
{
    QJsonArray array;
    // The uchar cast maps every byte to 0–255, so byte 0xFF becomes 255, not -1.
    for (const char b : bytes)
        array.append(int(uchar(b)));
    return array;
}

QByteArray streamFromJson(const QJsonValue &value)
{
    if (!value.isArray())
        throw DecodeError(QStringLiteral("Akış: bayt dizisi bekleniyordu, %1 geldi").arg(kindName(value)));
    const QJsonArray array = value.toArray();
    QByteArray bytes;
    bytes.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QJsonValue v = array.at(i);
        // A non-number yields -1 and is rejected by the isDouble check. The message index is
        // 1-based.
        const double d = v.toDouble(-1);
        // Accepts whole numbers from 0 to 255, so 12.0 becomes 12, while 256, -1 and 1.5 are
        // rejected.
        if (!v.isDouble() || d < 0 || d > 255 || std::trunc(d) != d)
            throw DecodeError(QStringLiteral("Akış: %1. öğe 0-255 aralığında bir bayt değil").arg(i + 1));
        bytes.append(char(int(d)));
    }
    return bytes;
}

QByteArray streamFromJsonBytes(const QByteArray &json)
{
    JsonScanner s(json.constData(), json.constData() + json.size());
    // Checking the first character gives a stream-specific message instead of the scanner's
    // generic one.
    if (s.peek() != '[')
        throw DecodeError(QStringLiteral("Akış: bayt dizisi bekleniyordu"));
    s.expect('[');
    QByteArray bytes;
    // Each byte takes at least two characters of text ("0,").
    bytes.reserve(json.size() / 2 + 1);
    if (!s.consume(']')) {
        do {
            const char c = s.peek();
            // Strings, null and other non-numbers get a message naming the element before
            // readNumber could fail on them. bytes.size()+1 is the 1-based index of the element
            // being read.
            if (c != '-' && (c < '0' || c > '9'))
                throw DecodeError(QStringLiteral("Akış: %1. öğe bayt değeri değil").arg(bytes.size() + 1));
            const JsonNumber n = s.readNumber();
            // readNumber marks integral exponent forms as integers, so "1e2" is accepted as 100
            // and "-0" as 0, while "1.5" is rejected.
            if (!n.isInteger || n.integer < 0 || n.integer > 255)
                throw DecodeError(QStringLiteral("Akış: %1. öğe 0-255 aralığında değil").arg(bytes.size() + 1));
            bytes.append(char(n.integer));
        } while (s.consume(','));
        s.expect(']');
    }
    // Any text after the closing bracket is rejected.
    s.expectEnd();
    return bytes;
}

QJsonObject parseObject(const QByteArray &json)
{
    QJsonParseError error;
    // Uses Qt's own parser; the failure offset and message go into the error text.
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        throw DecodeError(
            QStringLiteral("Geçersiz JSON (konum %1): %2").arg(error.offset).arg(error.errorString()));
    if (!doc.isObject())
        throw DecodeError(QStringLiteral("JSON nesnesi bekleniyordu"));
    return doc.object();
}

QJsonValue valueFromJsonBytes(const QByteArray &json)
{
    // Check the syntax ourselves first: wrapped in brackets, "1,2" would pass as two values.
    JsonScanner s(json.constData(), json.constData() + json.size());
    s.skipValue();
    s.expectEnd();
    QJsonParseError error;
    // Wrapping the text in brackets lets QJsonDocument accept a scalar top-level value, and the
    // preceding scan has already ensured the text is one value.
    const QJsonDocument doc = QJsonDocument::fromJson('[' + json + ']', &error);
    // Exactly one element must come back; anything else is reported as invalid JSON.
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        throw DecodeError(QStringLiteral("Geçersiz JSON: %1").arg(error.errorString()));
    return doc.array().at(0);
}

QByteArray valueToJsonBytes(const QJsonValue &value)
{
    QByteArray out;
    writeValue(out, value);
    return out;
}

// Scans the top-level object and returns each element of its "result" array as raw JSON text,
// without decoding it. Other keys are syntax-checked and skipped. An empty array yields an empty
// list, a second "result" key is an error, and so is having none.
QList<QByteArray> splitResultArray(const QByteArray &answer)
{
    JsonScanner s(answer.constData(), answer.constData() + answer.size());
    if (s.peek() != '{')
        throw DecodeError(QStringLiteral("Cevap JSON nesnesi değil"));
    s.expect('{');
    QList<QByteArray> entries;
    bool found = false;
    if (!s.consume('}')) {
        do {
            if (s.peek() != '"')
                s.fail(QStringLiteral("anahtar bekleniyordu"));
            const QString key = s.readString();
            s.expect(':');
            if (key != QLatin1String("result")) {
                s.skipValue();
                // Inside a do-while, continue jumps to the consume(',') condition, so scanning
                // moves on to the next key.
                continue;
            }
            if (found)
                throw DecodeError(QStringLiteral("Cevapta 'result' iki kez geçiyor"));
            found = true;
            if (s.peek() != '[')
                throw DecodeError(QStringLiteral("Cevaptaki 'result' dizi değil"));
            s.expect('[');
            if (!s.consume(']')) {
                do {
                    // peek skips leading whitespace, so begin lands on the element's first
                    // character. Because skipValue stops right after the value, each slice carries
                    // no surrounding whitespace.
                    s.peek();
                    const char *begin = s.position();
                    s.skipValue();
                    entries.append(QByteArray(begin, s.position() - begin));
                } while (s.consume(','));
                s.expect(']');
            }
        } while (s.consume(','));
        s.expect('}');
    }
    s.expectEnd();
    if (!found)
        throw DecodeError(QStringLiteral("Cevapta 'result' yok"));
    return entries;
}

QByteArray resultToJsonBytes(const QList<QByteArray> &entries)
{
    // 13 is the length of {"result":[ (11) plus ]} (2), and each entry adds one more for its
    // separating comma.
    qsizetype size = 13;
    for (const QByteArray &e : entries)
        size += e.size() + 1;
    QByteArray out;
    out.reserve(size);
    out.append("{\"result\":[");
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (i)
            out.append(',');
        // Entries are inserted verbatim, so this rebuilds what splitResultArray split, minus the
        // whitespace.
        out.append(entries[i]);
    }
    out.append("]}");
    return out;
}

} // namespace wire
