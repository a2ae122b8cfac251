/*
 * Takes a JSON request for a named server method, checks it, runs the registered handler and
 * encodes the handler's answer as JSON with an HTTP status. Value holds one typed parameter or
 * result. Call hands the decoded inputs to a handler, and Reply collects its outputs and result,
 * which values() checks against the method catalogue before encoding. MethodTable accepts handlers
 * only for names the catalogue lists. dispatchCall finds the method, checks credentials unless the
 * access rule is open, decodes the inputs, authorises them against the rule's targets, checks the
 * quota and then runs the handler; the second overload skips the credential, authorisation and
 * quota steps.
 */
#include "dispatch.h"

#include "codec.h"
#include "record.h"
#include "table.h"

#include "serverlog.h"
#include "store.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <variant>

namespace methods {

// The message is stored as UTF-8 by toStdString, and message() reads it back with fromStdString,
// so Turkish letters survive the round trip.
MethodError::MethodError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

QString MethodError::message() const
{
    return QString::fromStdString(what());
}

// ---- values ---------------------------------------------------------------------------

Value Value::integer(qint32 v)
{
    // Each factory sets only the kind and the one member that kind uses. toJson later reads the
    // member chosen by the kind, so the kind and member must always be set together.
    Value x;
    x.m_kind = wire::ValueKind::Integer;
    x.m_int = v;
    return x;
}

Value Value::int64(qint64 v)
{
    Value x;
    x.m_kind = wire::ValueKind::Int64;
    x.m_int = v;
    return x;
}

Value Value::real(double v)
{
    Value x;
    x.m_kind = wire::ValueKind::Double;
    x.m_real = v;
    return x;
}

Value Value::text(const QString &v)
{
    Value x;
    x.m_kind = wire::ValueKind::String;
    x.m_text = v;
    return x;
}

Value Value::boolean(bool v)
{
    Value x;
    x.m_kind = wire::ValueKind::Boolean;
    // Boolean shares m_int with the integer kinds and is stored as 1 or 0; toJson turns it back
    // into true or false.
    x.m_int = v ? 1 : 0;
    return x;
}

Value Value::record(wire::ValueKind kind, std::shared_ptr<wire::Record> v)
{
    Value x;
    x.m_kind = kind;
    x.m_record = std::move(v);
    return x;
}

Value Value::table(wire::Table &&v, wire::ValueKind kind)
{
    Value x;
    x.m_kind = kind;
    // The rows are moved into shared ownership rather than copied.
    x.m_table = std::make_shared<wire::Table>(std::move(v));
    return x;
}

Value Value::stream(const QByteArray &bytes)
{
    Value x;
    x.m_kind = wire::ValueKind::Stream;
    x.m_bytes = bytes;
    return x;
}

namespace {

// Each byte becomes a decimal number in a JSON array, so bytes 07 FF 00 give [7,255,0] and an
// empty stream gives []. The reservation allows up to three digits and a comma per byte, plus the
// two brackets.
QByteArray streamJson(const QByteArray &bytes)
{
    QByteArray out;
    out.reserve(bytes.size() * 4 + 2);
    out.append('[');
    char digits[4];
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i)
            out.append(',');
        // The cast through unsigned char makes bytes above 127 come out as 128 to 255 instead of
        // negative numbers.
        unsigned v = static_cast<unsigned char>(bytes[i]);
        int n = 0;
        // Digits are produced lowest first into the three-place buffer and then written in
        // reverse, so 255 is stored as '5','5','2' and written out as "255". The do-while makes a
        // zero byte still write "0".
        do {
            digits[n++] = char('0' + v % 10);
            v /= 10;
        } while (v);
        while (n)
            out.append(digits[--n]);
    }
    out.append(']');
    return out;
}

} // namespace

QByteArray Value::toJson() const
{
    using K = wire::ValueKind;
    switch (m_kind) {
    case K::None: return QByteArrayLiteral("null");
    case K::Integer:
    case K::Int64: return QByteArray::number(m_int);
    case K::Double:
        // JSON has no form for NaN or infinity. Such a result is refused with a MethodError, whose
        // message reaches the caller with status 500.
        if (!std::isfinite(m_real))
            throw MethodError(QStringLiteral("Sonuç sayı değil."));
        return wire::valueToJsonBytes(QJsonValue(m_real));
    case K::String: return wire::valueToJsonBytes(QJsonValue(m_text));
    case K::Boolean: return m_int ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
    case K::DataPacket:
    case K::Reader: return wire::tableToJsonBytes(*m_table);
    case K::Stream: return streamJson(m_bytes);
    // Every kind not named above is treated as a record kind and encoded from m_record.
    default: return wire::recordToJsonBytes(m_record.get());
    }
}

// ---- call and reply -------------------------------------------------------------------

Call::Call(const wire::MethodInfo &info, store::Store &store, const ServerSettings &settings, std::vector<Value> &&in)
    : m_info(info), m_store(store), m_settings(settings), m_in(std::move(in))
{
}

// Outputs are sized to the catalogue's list, and a parallel flag per slot lets values() tell a
// slot that was never set from one set to an empty Value.
Reply::Reply(const wire::MethodInfo &info)
    : m_info(info), m_out(size_t(info.out.size())), m_outSet(size_t(info.out.size()), false)
{
}

void Reply::setOut(int i, Value value)
{
    // An index outside the catalogue's outputs is reported as a MethodError naming the method.
    if (i < 0 || i >= int(m_out.size()))
        throw MethodError(QStringLiteral("%1: %2 numaralı çıkış parametresi yok.").arg(m_info.name).arg(i));
    m_out[size_t(i)] = std::move(value);
    m_outSet[size_t(i)] = true;
}

void Reply::setResult(Value value)
{
    m_result = std::move(value);
    m_hasResult = true;
}

const Value *Reply::out(int i) const
{
    // Gives null both for an index out of range and for an output not yet set.
    return i >= 0 && i < int(m_out.size()) && m_outSet[size_t(i)] ? &m_out[size_t(i)] : nullptr;
}

std::vector<const Value *> Reply::values() const
{
    std::vector<const Value *> all;
    for (int i = 0; i < int(m_out.size()); ++i) {
        // The outputs come in catalogue order and the result goes last. Each output must be set
        // and must match its declared kind exactly; a handler that forgets setOut(0) fails here
        // instead of sending a short answer.
        if (!m_outSet[size_t(i)] || m_out[size_t(i)].kind() != m_info.out[i].kind)
            throw MethodError(QStringLiteral("%1: '%2' çıkış değeri eksik ya da yanlış türde.")
                                  .arg(m_info.name, m_info.out[i].name));
        all.push_back(&m_out[size_t(i)]);
    }
    // The result is added only when the catalogue declares one; a result set for a method declared
    // with none is left out.
    if (m_info.result != wire::ValueKind::None) {
        if (!m_hasResult || m_result.kind() != m_info.result)
            throw MethodError(QStringLiteral("%1: sonuç değeri eksik ya da yanlış türde.").arg(m_info.name));
        all.push_back(&m_result);
    }
    return all;
}

// ---- table ----------------------------------------------------------------------------

void MethodTable::add(const QString &name, Handler handler)
{
    // Only names the catalogue lists are accepted, and only once each, so every listed method has
    // at most one handler. replace() is the only way to swap a handler.
    if (!wire::findMethod(name))
        throw std::logic_error("handler for a method the catalogue does not list: " + name.toStdString());
    if (m_handlers.contains(name))
        throw std::logic_error("method registered twice: " + name.toStdString());
    m_handlers.insert(name, std::move(handler));
}

void MethodTable::replace(const QString &name, Handler handler)
{
    if (!m_handlers.contains(name))
        throw std::logic_error("no handler to replace: " + name.toStdString());
    // Inserting on an existing key overwrites the old handler.
    m_handlers.insert(name, std::move(handler));
}

const Handler *MethodTable::find(const QString &name) const
{
    const auto it = m_handlers.constFind(name);
    return it == m_handlers.constEnd() ? nullptr : &it.value();
}

QStringList MethodTable::names() const
{
    QStringList list = m_handlers.keys();
    // The names are sorted so the list comes out in name order, whatever order the container keeps
    // them in.
    list.sort();
    return list;
}

// ---- dispatch -------------------------------------------------------------------------

QByteArray errorBody(const QString &message)
{
    // Every error answer has the form {"error": message}.
    QJsonObject o;
    o.insert(QStringLiteral("error"), message);
    return wire::valueToJsonBytes(o);
}

namespace {

// Kept apart from MethodError so that faults in the request map to status 400 rather than 500.
class BadRequest : public std::runtime_error {
public:
    explicit BadRequest(const QString &message) : std::runtime_error(message.toStdString()) {}
};

Value decodeParameter(const wire::MethodParam &param, const QJsonValue &json, int ordinal)
{
    using K = wire::ValueKind;
    auto wrong = [&](const QString &expected) {
        // The ordinal is zero-based, so the message shows it plus one.
        return BadRequest(QStringLiteral("%1. parametre (%2) %3 olmalı.").arg(ordinal + 1).arg(param.name, expected));
    };
    switch (param.kind) {
    case K::Integer: {
        if (!json.isDouble())
            throw wrong(QStringLiteral("tamsayı"));
        const double d = json.toDouble();
        // JSON numbers arrive as doubles. An integer must be whole and within the qint32 range:
        // 3.0 becomes 3, while 3.5 or 2147483648 is refused.
        if (d != std::floor(d) || d < double(std::numeric_limits<qint32>::min()) ||
            d > double(std::numeric_limits<qint32>::max()))
            throw wrong(QStringLiteral("32 bitlik tamsayı"));
        return Value::integer(qint32(d));
    }
    case K::Double: {
        if (!json.isDouble() || !std::isfinite(json.toDouble()))
            throw wrong(QStringLiteral("sayı"));
        return Value::real(json.toDouble());
    }
    case K::String:
        if (!json.isString())
            throw wrong(QStringLiteral("metin"));
        return Value::text(json.toString());
    default:
        break;
    }
    if (wire::isRecordKind(param.kind)) {
        // A JSON null gives a record Value that holds no record.
        if (json.isNull())
            return Value::record(param.kind, nullptr);
        std::shared_ptr<wire::Record> record = wire::createRecord(wire::valueKindName(param.kind));
        if (!record)
            throw BadRequest(QStringLiteral("Bilinmeyen kayıt türü: %1").arg(wire::valueKindName(param.kind)));
        try {
            wire::recordFromJson(json, *record);
        } catch (const wire::DecodeError &e) {
            throw BadRequest(QStringLiteral("%1. parametre (%2): %3").arg(ordinal + 1).arg(param.name, e.message()));
        }
        return Value::record(param.kind, std::move(record));
    }
    // Only integer, double, text and record kinds can be inputs; any other declared kind is
    // refused.
    throw BadRequest(QStringLiteral("%1. parametre (%2) giriş olarak kullanılamaz.").arg(ordinal + 1).arg(param.name));
}

} // namespace

namespace {

// True when `value` holds, at any depth, a text with half of a surrogate pair: it cannot
// be stored or shown as it stands.
bool hasLoneSurrogate(const QJsonValue &value)
{
    if (value.isString()) {
        const QString text = value.toString();
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                ++i;
            else if (c.isSurrogate())
                return true;
        }
        return false;
    }
    // Arrays and objects are searched recursively, so a lone surrogate in a nested record field is
    // found too.
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        return std::any_of(array.begin(), array.end(), [](const QJsonValue &v) { return hasLoneSurrogate(v); });
    }
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        return std::any_of(object.begin(), object.end(), [](const QJsonValue &v) { return hasLoneSurrogate(v); });
    }
    return false;
}

std::vector<Value> decodeInputs(const wire::MethodInfo &info, const QByteArray &body)
{
    QJsonObject request;
    try {
        request = wire::parseObject(body);
    } catch (const wire::DecodeError &e) {
        throw BadRequest(QStringLiteral("İstek çözülemedi: %1").arg(e.message()));
    }
    const QJsonValue params = request.value(QStringLiteral("_parameters"));
    if (!params.isArray())
        throw BadRequest(QStringLiteral("İstekte _parameters dizisi yok."));
    const QJsonArray array = params.toArray();
    // The count must match the catalogue exactly, because the loop below indexes info.in by the
    // array position.
    if (array.size() != info.in.size())
        throw BadRequest(
            QStringLiteral("%1 %2 parametre bekler, %3 geldi.").arg(info.name).arg(info.in.size()).arg(array.size()));
    // The whole array is checked before any parameter is decoded.
    if (hasLoneSurrogate(array))
        throw BadRequest(QStringLiteral("İstekteki bir metin geçersiz karakter içeriyor."));
    std::vector<Value> in;
    in.reserve(size_t(array.size()));
    for (int i = 0; i < array.size(); ++i)
        in.push_back(decodeParameter(info.in[i], array[i], i));
    return in;
}

// An answer that tells the caller no more than a number to quote; the detail is logged.
CallResult internalError(const QString &method, const QByteArray &detail)
{
    // The number links the answer the caller sees to the log line; the exception text itself is
    // never sent to the caller.
    const QString id = newErrorId();
    logLine("hata " + id.toLatin1() + ' ' + escapeForLog(method) + ": " + escapeForLog(detail));
    return {500, errorBody(QStringLiteral("Sunucuda beklenmeyen bir hata oluştu (hata no: %1).").arg(id))};
}

CallResult run(const wire::MethodInfo &info, const Handler &handler, store::Store &store,
               const ServerSettings &settings, std::vector<Value> &&in, const std::optional<Caller> &caller,
               const std::function<void(const QString &)> &beforeHandler)
{
    try {
        // beforeHandler runs inside the try block, so its exceptions are answered like a
        // handler's.
        if (beforeHandler)
            beforeHandler(info.name);
        Call call(info, store, settings, std::move(in));
        if (caller)
            call.setCaller(*caller);
        Reply reply(info);
        handler(call, reply);
        QList<QByteArray> entries;
        // values() can also throw when outputs are missing or of the wrong kind. That is caught
        // below, so a partly filled reply is never sent.
        for (const Value *v : reply.values())
            entries.append(v->toJson());
        return {200, wire::resultToJsonBytes(entries)};
    } catch (const MethodError &e) {
        // A MethodError's message goes to the caller as it stands; every other exception is
        // replaced by a logged error number.
        return {500, errorBody(e.message())};
    } catch (const std::exception &e) {
        return internalError(info.name, e.what());
    } catch (...) {
        return internalError(info.name, "unknown exception");
    }
}

// Checks the credentials of a call; the caller, or the refusal to answer.
std::variant<Caller, CallResult> checkCredentials(store::Store &store, const CallOrigin &origin)
{
    const QString unauthorised = QStringLiteral("Bu işlem için kullanıcı adı ve şifre gerekli.");
    // A call without credentials is refused before the throttle or the store is consulted.
    if (!origin.credentials)
        return CallResult{401, errorBody(unauthorised)};
    const Credentials &given = *origin.credentials;
    if (origin.throttle) {
        const auto wait = origin.throttle->wait(origin.address, given.user);
        // No password is checked while a wait is due. The wait is rounded up to whole seconds, so
        // 1 ms becomes 1 s and 1500 ms becomes 2 s.
        if (wait.count() > 0)
            return CallResult{429, errorBody(QStringLiteral("Çok fazla hatalı giriş denemesi. Lütfen %1 saniye sonra "
                                                             "tekrar deneyin.")
                                                  .arg((wait.count() + 999) / 1000))};
    }
    std::optional<Caller> caller;
    try {
        // A database failure during the check becomes a 500 logged under "kimlik", not a refusal
        // of the credentials.
        store.read([&](QSqlDatabase &db) { caller = authenticate(db, given); });
    } catch (const std::exception &e) {
        return internalError(QStringLiteral("kimlik"), e.what());
    }
    if (caller) {
        if (origin.throttle)
            origin.throttle->succeeded(origin.address, given.user);
        return *caller;
    }
    // A failure is recorded with the throttle, and the delay it gives is only logged. The same
    // message is answered whether the user name or the password was wrong.
    const auto delay = origin.throttle ? origin.throttle->failed(origin.address, given.user)
                                       : std::chrono::milliseconds(0);
    logLine("hatalı şifre: adres " + escapeForLog(origin.address) + " kullanıcı " + escapeForLog(given.user) +
            (delay.count() > 0 ? " bekleme " + QByteArray::number(qint64(delay.count())) + " ms" : QByteArray()));
    return CallResult{401, errorBody(QStringLiteral("Kullanıcı adı ya da şifre hatalı."))};
}

} // namespace

CallResult dispatchCall(const MethodTable &table, store::Store &store, const ServerSettings &settings,
                        const QString &method, const QByteArray &body, const CallOrigin &origin,
                        const std::function<void(const QString &)> &beforeHandler)
{
    const wire::MethodInfo *info = wire::findMethod(method);
    const Handler *handler = table.find(method);
    if (!info || !handler)
        return {404, errorBody(QStringLiteral("Bilinmeyen sunucu yöntemi: %1").arg(method))};

    const AccessRule &rule = accessRule(method);
    std::optional<Caller> caller;
    // An open rule skips credentials entirely, and the caller stays empty.
    if (!rule.open) {
        auto checked = checkCredentials(store, origin);
        if (auto *refused = std::get_if<CallResult>(&checked))
            return *refused;
        caller = std::get<Caller>(checked);
    }

    std::vector<Value> in;
    try {
        in = decodeInputs(*info, body);
    } catch (const BadRequest &e) {
        return {400, errorBody(QString::fromStdString(e.what()))};
    }
    // Authorisation needs the decoded inputs, so it runs after decoding, and only when there is a
    // caller and the rule names targets.
    if (caller && !rule.targets.isEmpty()) {
        std::optional<Refusal> refusal;
        try {
            store.read([&](QSqlDatabase &db) { refusal = authorise(db, rule, *caller, in); });
        } catch (const std::exception &e) {
            return internalError(method, e.what());
        }
        if (refusal)
            return {refusal->status, errorBody(refusal->message)};
    }
    QString overQuota;
    // The quota applies only when both the rule and the origin ask for it.
    const bool counted = rule.quota && origin.quota;
    if (counted && !origin.quota->allows(origin.address, &overQuota))
        return {429, errorBody(overQuota)};
    CallResult result = run(*info, *handler, store, settings, std::move(in), caller, beforeHandler);
    // Only a successful call is counted, so refused or failed calls use none of the quota.
    if (counted && result.status == 200)
        origin.quota->count(origin.address); // refused input stored nothing
    return result;
}

// Runs a method with no credentials, authorisation or quota, and the handler sees no caller.
CallResult dispatchCall(const MethodTable &table, store::Store &store, const ServerSettings &settings,
                        const QString &method, const QByteArray &body,
                        const std::function<void(const QString &)> &beforeHandler)
{
    const wire::MethodInfo *info = wire::findMethod(method);
    const Handler *handler = table.find(method);
    if (!info || !handler)
        return {404, errorBody(QStringLiteral("Bilinmeyen sunucu yöntemi: %1").arg(method))};
    std::vector<Value> in;
    try {
        in = decodeInputs(*info, body);
    } catch (const BadRequest &e) {
        return {400, errorBody(QString::fromStdString(e.what()))};
    }
    return run(*info, *handler, store, settings, std::move(in), std::nullopt, beforeHandler);
}

} // namespace methods
