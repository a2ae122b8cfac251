/*
 * Carries a server-method call over the connection as JSON. Each TDBXParameter keeps its value as
 * JSON text in m_json, parses it into a QJsonValue only when first read, and holds any table,
 * stream or record a Get decoded from it. TDBXCommand splits its text into class and method, joins
 * the assigned inputs into a "_parameters" array and posts it. It then stores each value of the
 * answer as a Result parameter after the inputs, and any decoding failure becomes a
 * platform::Exception.
 */
#include "dbxcommand.h"

#include "exception.h"
#include "sqlconnection.h"

#include <QBuffer>
#include <QLocale>
#include <cmath>
#include <codec.h>
#include <limits>
#include <record.h>
#include <table.h>

namespace platform {

namespace {

const QString ServerMethodType = QStringLiteral("DataSnap.ServerMethod");

[[noreturn]] void wrongKind(int ordinal, const char *wanted, const QJsonValue &value)
{
    static const char *const names[] = {"null", "mantıksal değer", "sayı", "metin", "dizi", "nesne", "tanımsız"};
    // QJsonValue's type enumerators from Null to Object index the names in order. Undefined lies
    // far outside that run, so it is mapped to the last entry, and qBound keeps any other value
    // inside the table.
    const int t = value.type() == QJsonValue::Undefined ? 6 : int(value.type());
    throw Exception(
        QStringLiteral("Sunucu yanıtı çözümlenemedi: %1. değer %2 olmalıyken %3 geldi.")
            .arg(QLocale().toString(ordinal), QString::fromUtf8(wanted), QString::fromUtf8(names[qBound(0, t, 6)])));
}

[[noreturn]] void undecodable(const QString &detail)
{
    throw Exception(QStringLiteral("Sunucu yanıtı çözümlenemedi: %1").arg(detail));
}

// An integral JSON number within [lo, hi]; doubles beyond 2^53 are not integral here.
qint64 integralValue(const QJsonValue &value, int ordinal, const char *wanted, qint64 lo, qint64 hi)
{
    if (!value.isDouble())
        wrongKind(ordinal, wanted, value);
    const double d = value.toDouble();
    // Rejects NaN, infinities, fractions and values outside [lo, hi]. For GetInt32, 3.5 and
    // 2147483648 both fail here, while 7.0 passes and comes back as 7.
    if (!std::isfinite(d) || d != std::floor(d) || d < double(lo) || d > double(hi))
        undecodable(QStringLiteral("%1. değer %2 aralığında bir tam sayı değil.")
                        .arg(QLocale().toString(ordinal), QString::fromUtf8(wanted)));
    return value.toInteger();
}

} // namespace

TDBXParameter::TDBXParameter() = default;
TDBXParameter::~TDBXParameter() = default;

// Pointers that earlier Get calls handed out become invalid here, so any Set, clear or new
// execution ends them.
void TDBXParameter::releaseOwned()
{
    m_table.reset();
    m_stream.reset();
    m_record.reset();
}

// Returns the parameter to Unassigned. ExecuteUpdate does this to earlier results so that they
// neither linger nor count as inputs.
void TDBXParameter::clear()
{
    releaseOwned();
    m_json.clear();
    m_scalar = QJsonValue();
    m_scalarParsed = false;
    m_state = State::Unassigned;
}

void TDBXParameter::SetInt32(qint32 value)
{
    SetJSONValue(QJsonValue(value));
}

void TDBXParameter::SetDouble(double value)
{
    // QJson would quietly write NaN and infinities as null.
    if (!std::isfinite(value))
        throw Exception(
            QStringLiteral("%1. parametre geçerli bir sayı değil; gönderilemez.").arg(QLocale().toString(m_ordinal)));
    SetJSONValue(QJsonValue(value));
}

void TDBXParameter::SetWideString(const QString &value)
{
    SetJSONValue(QJsonValue(value));
}

void TDBXParameter::SetNull()
{
    SetJSONValue(QJsonValue(QJsonValue::Null));
}

void TDBXParameter::SetRecord(const wire::Record *record)
{
    // The byte form keeps the fields in declared order.
    QByteArray json = wire::recordToJsonBytes(record);
    releaseOwned();
    m_json = std::move(json);
    m_scalarParsed = false;
    m_state = State::Input;
}

void TDBXParameter::SetJSONValue(const QJsonValue &value)
{
    releaseOwned();
    m_json = wire::valueToJsonBytes(value);
    m_scalar = value;
    m_scalarParsed = true;
    m_state = State::Input;
}

void TDBXParameter::requireValue() const
{
    if (m_state == State::Unassigned)
        throw Exception(QStringLiteral("%1. parametrenin değeri yok.").arg(QLocale().toString(m_ordinal)));
}

// Parses once and caches the result; the cache members are mutable so const getters can fill them.
// If parsing fails the flag stays false, so the next call parses again.
const QJsonValue &TDBXParameter::scalar() const
{
    requireValue();
    if (!m_scalarParsed) {
        try {
            m_scalar = wire::valueFromJsonBytes(m_json);
        } catch (const wire::DecodeError &e) {
            undecodable(e.message());
        }
        m_scalarParsed = true;
    }
    return m_scalar;
}

bool TDBXParameter::IsNull() const
{
    requireValue();
    // Compares the raw text instead of parsing it, so the check also works for values meant as
    // tables, streams or records.
    return m_json.trimmed() == "null";
}

qint32 TDBXParameter::GetInt32() const
{
    return qint32(integralValue(scalar(), m_ordinal, "tam sayı", std::numeric_limits<qint32>::min(),
                                std::numeric_limits<qint32>::max()));
}

qint64 TDBXParameter::GetInt64() const
{
    // Up to 2^53 every integer is exactly representable as a double; beyond it neighbouring
    // integers share one double, so they could not arrive intact.
    constexpr qint64 maxExact = qint64(1) << 53;
    return integralValue(scalar(), m_ordinal, "tam sayı", -maxExact, maxExact);
}

double TDBXParameter::GetDouble() const
{
    const QJsonValue &v = scalar();
    if (!v.isDouble())
        wrongKind(m_ordinal, "sayı", v);
    return v.toDouble();
}

bool TDBXParameter::GetBoolean() const
{
    const QJsonValue &v = scalar();
    if (!v.isBool())
        wrongKind(m_ordinal, "mantıksal değer", v);
    return v.toBool();
}

QString TDBXParameter::GetWideString() const
{
    const QJsonValue &v = scalar();
    if (!v.isString())
        wrongKind(m_ordinal, "metin", v);
    return v.toString();
}

QJsonValue TDBXParameter::GetJSONValue() const
{
    return scalar();
}

wire::Table TDBXParameter::decodeTable() const
{
    requireValue();
    if (IsNull())
        return wire::Table();
    try {
        return wire::tableFromJsonBytes(m_json);
    } catch (const wire::DecodeError &e) {
        undecodable(e.message());
    }
}

std::unique_ptr<QBuffer> TDBXParameter::decodeStream() const
{
    requireValue();
    QByteArray bytes;
    if (!IsNull()) {
        try {
            bytes = wire::streamFromJsonBytes(m_json);
        } catch (const wire::DecodeError &e) {
            undecodable(e.message());
        }
    }
    auto stream = std::make_unique<QBuffer>();
    stream->setData(bytes);
    stream->open(QIODevice::ReadOnly);
    return stream;
}

const wire::Table *TDBXParameter::GetTable()
{
    if (!m_table)
        m_table = std::make_unique<wire::Table>(decodeTable());
    return m_table.get();
}

QBuffer *TDBXParameter::GetStream()
{
    if (!m_stream)
        m_stream = decodeStream();
    return m_stream.get();
}

wire::Table TDBXParameter::TakeTable()
{
    // Copying a table already decoded is cheaper than decoding it again.
    return m_table ? *m_table : decodeTable();
}

std::unique_ptr<QBuffer> TDBXParameter::TakeStream()
{
    if (!m_stream)
        return decodeStream();
    auto stream = std::make_unique<QBuffer>();
    stream->setData(m_stream->data()); // shares the bytes
    stream->open(QIODevice::ReadOnly);
    return stream;
}

// Reuses the held record when the requested type has the same typeName, so repeated GetRecord<T>
// calls return one object. For a different type it decodes into blank, a default-constructed T,
// which then replaces the stored record.
wire::Record *TDBXParameter::adoptRecord(std::unique_ptr<wire::Record> blank)
{
    if (m_record && m_record->typeName() == blank->typeName())
        return m_record.get();
    std::unique_ptr<wire::Record> record = takeRecord(std::move(blank));
    if (!record)
        return nullptr;
    m_record = std::move(record);
    return m_record.get();
}

std::unique_ptr<wire::Record> TDBXParameter::takeRecord(std::unique_ptr<wire::Record> blank)
{
    if (scalar().isNull())
        return nullptr;
    try {
        wire::recordFromJson(scalar(), *blank);
    } catch (const wire::DecodeError &e) {
        undecodable(e.message());
    }
    return blank;
}

TDBXCommand::TDBXCommand(TSQLConnection *connection) : m_connection(connection)
{
    if (!connection)
        throw Exception(QStringLiteral("Komut bir bağlantı olmadan oluşturulamaz."));
}

TDBXCommand::~TDBXCommand() = default;

void TDBXCommand::SetCommandType(const QString &type)
{
    m_commandType = type;
    m_prepared = false;
}

void TDBXCommand::SetText(const QString &text)
{
    m_text = text;
    m_prepared = false;
}

void TDBXCommand::Prepare()
{
    if (m_commandType != ServerMethodType)
        throw Exception(QStringLiteral("Desteklenmeyen komut türü: \"%1\".").arg(m_commandType));
    // The first dot splits the text: "Orders.Load" gives Orders and Load. "Orders.Load.X" leaves
    // "Load.X", which the name check rejects, and a leading dot or no dot gives empty names.
    const qsizetype dot = m_text.indexOf(QLatin1Char('.'));
    const QString className = dot > 0 ? m_text.left(dot) : QString();
    const QString method = dot > 0 ? m_text.mid(dot + 1) : QString();
    auto isName = [](const QString &s) {
        if (s.isEmpty())
            return false;
        for (QChar c : s) {
            if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_'))
                return false;
        }
        return true;
    };
    if (!isName(className) || !isName(method))
        throw Exception(QStringLiteral("Geçersiz sunucu metodu adı: \"%1\".").arg(m_text));
    m_className = className;
    m_method = method;
    m_prepared = true;
}

TDBXParameter &TDBXCommand::Parameter(int ordinal)
{
    if (ordinal < 0)
        throw Exception(QStringLiteral("Geçersiz parametre sırası: %1.").arg(QLocale().toString(ordinal)));
    // On an empty list, Parameter(3) creates ordinals 0 to 3, and each one records its own ordinal
    // for error messages.
    while (int(m_params.size()) <= ordinal) {
        m_params.push_back(std::make_unique<TDBXParameter>());
        m_params.back()->m_ordinal = int(m_params.size()) - 1;
    }
    return *m_params[size_t(ordinal)];
}

// Trailing Unassigned parameters are dropped, so merely reaching a parameter through Parameter
// does not grow the count. Gaps below the last assigned one are still counted.
int TDBXCommand::ParameterCount() const
{
    int count = int(m_params.size());
    while (count > 0 && m_params[size_t(count - 1)]->m_state == TDBXParameter::State::Unassigned)
        --count;
    return count;
}

void TDBXCommand::ExecuteUpdate()
{
    // What the previous execution handed out ends here, whatever happens next.
    for (auto &p : m_params) {
        // This has to happen before ParameterCount. Old results sit after the inputs and, left in
        // place, would be counted as inputs and then rejected for not being Input.
        if (p->m_state == TDBXParameter::State::Result)
            p->clear();
    }

    if (!m_prepared)
        Prepare();
    if (!m_connection)
        throw Exception(QStringLiteral("Komutun bağlantısı artık yok."));

    const int inputs = ParameterCount();
    // Inputs are pasted as their stored JSON text: inputs 5 and "a" give {"_parameters":[5,"a"]}.
    QByteArray body = "{\"_parameters\":[";
    for (int i = 0; i < inputs; ++i) {
        const TDBXParameter &p = *m_params[size_t(i)];
        if (p.m_state != TDBXParameter::State::Input)
            throw Exception(QStringLiteral("%1 için %2. parametre atanmadı.").arg(m_text, QLocale().toString(i)));
        if (i > 0)
            body += ',';
        body += p.m_json;
    }
    body += "]}";

    // %22 is a percent-encoded double quote, so the text "Orders.Load" posts to Orders/%22Load%22.
    const QString path = m_className + QLatin1String("/%22") + m_method + QLatin1String("%22");
    const QByteArray answer = m_connection->post(path, body);

    QList<QByteArray> values;
    try {
        values = wire::splitResultArray(answer);
    } catch (const wire::DecodeError &e) {
        undecodable(e.message());
    }
    for (qsizetype i = 0; i < values.size(); ++i) {
        // Results take the ordinals just after the inputs. With two inputs and three returned
        // values they land at 2, 3 and 4, all Unassigned until now, so their parse caches are
        // stale-free.
        TDBXParameter &p = Parameter(inputs + int(i));
        p.m_state = TDBXParameter::State::Result;
        p.m_json = std::move(values[i]);
    }
}

} // namespace platform
