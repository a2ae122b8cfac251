/*
 * Turns --fault specs into a plan and applies it to a running server. parse validates method names
 * against wire::findMethod and throws OptionError on any malformed spec. takeRefusal counts
 * refused connections down across threads. apply rewrites a methods::MethodTable so that failing
 * methods throw MethodError and truncated methods cut their stream result.
 */
#include "faults.h"

#include "dispatch.h"
#include "methods.h"
#include "options.h"

namespace http {

// std::atomic cannot be copied, so the refusal count is read with load(); the copy gets a
// snapshot, not a shared counter.
FaultPlan::FaultPlan(const FaultPlan &other)
    : m_refuse(other.m_refuse.load()), m_delayMs(other.m_delayMs), m_fail(other.m_fail), m_truncate(other.m_truncate),
      m_garble(other.m_garble), m_webStatus(other.m_webStatus), m_webTruncate(other.m_webTruncate)
{
}

FaultPlan &FaultPlan::operator=(const FaultPlan &other)
{
    m_refuse = other.m_refuse.load();
    m_delayMs = other.m_delayMs;
    m_fail = other.m_fail;
    m_truncate = other.m_truncate;
    m_garble = other.m_garble;
    m_webStatus = other.m_webStatus;
    m_webTruncate = other.m_webTruncate;
    return *this;
}

// A repeated key overwrites the earlier value. A spec without '=' uses the whole text as its key
// with an empty value, so "refuse" alone fails toInt and is rejected.
FaultPlan FaultPlan::parse(const QStringList &specs)
{
    FaultPlan plan;
    for (const QString &spec : specs) {
        const int eq = spec.indexOf(QLatin1Char('='));
        const QString key = spec.left(eq);
        const QString value = eq < 0 ? QString() : spec.mid(eq + 1);
        // Builds the exception without throwing it, so each caller writes throw bad().
        auto bad = [&] { return OptionError(QStringLiteral("Geçersiz hata tanımı: %1").arg(spec)); };
        auto knownMethod = [&](const QString &name) {
            if (!wire::findMethod(name))
                throw OptionError(QStringLiteral("Hata tanımında bilinmeyen yöntem: %1").arg(name));
            return name;
        };
        bool ok = true;
        if (key == QLatin1String("refuse")) {
            const int n = value.toInt(&ok);
            if (!ok || n < 0)
                throw bad();
            plan.m_refuse = n;
        } else if (key == QLatin1String("delay")) {
            plan.m_delayMs = value.toInt(&ok);
            if (!ok || plan.m_delayMs < 0)
                throw bad();
        } else if (key == QLatin1String("fail")) {
            const int colon = value.indexOf(QLatin1Char(':'));
            // Rejects a missing colon and an empty method name. Only the first colon splits the
            // value, so "fail=M:a:b" gives the message "a:b", and the message may be empty.
            if (colon <= 0)
                throw bad();
            plan.m_fail.insert(knownMethod(value.left(colon)), value.mid(colon + 1));
        } else if (key == QLatin1String("truncate")) {
            const int colon = value.indexOf(QLatin1Char(':'));
            const QString method = colon < 0 ? value : value.left(colon);
            int bytes = -1;
            if (colon >= 0) {
                bytes = value.mid(colon + 1).toInt(&ok);
                if (!ok || bytes < 0)
                    throw bad();
            }
            const wire::MethodInfo *info = wire::findMethod(knownMethod(method));
            // Only methods whose result kind is Stream can be truncated.
            if (info->result != wire::ValueKind::Stream)
                throw OptionError(QStringLiteral("%1 akış döndürmez; kesilemez.").arg(method));
            plan.m_truncate.insert(method, bytes);
        } else if (key == QLatin1String("webstatus")) {
            // Splits on the last colon so the path may contain colons: "/a:b:503" gives the path
            // "/a:b" and the code 503.
            const int colon = value.lastIndexOf(QLatin1Char(':'));
            if (colon <= 0 || !value.startsWith(QLatin1Char('/')))
                throw bad();
            const int code = value.mid(colon + 1).toInt(&ok);
            if (!ok || code < 100 || code > 599)
                throw bad();
            plan.m_webStatus.insert(value.left(colon), code);
        } else if (key == QLatin1String("webtruncate")) {
            const int colon = value.lastIndexOf(QLatin1Char(':'));
            const QString path = colon < 0 ? value : value.left(colon);
            qint64 bytes = -1;
            if (colon >= 0) {
                bytes = value.mid(colon + 1).toLongLong(&ok);
                if (!ok || bytes < 0)
                    throw bad();
            }
            if (!path.startsWith(QLatin1Char('/')))
                throw bad();
            plan.m_webTruncate.insert(path, bytes);
        } else if (key == QLatin1String("garble")) {
            plan.m_garble.insert(knownMethod(value));
        } else {
            throw bad();
        }
    }
    return plan;
}

// compare_exchange_weak reloads left when it fails, so concurrent callers each take exactly one
// refusal. With a count of 1 and two threads, one gets true and the other sees 0 and gets false.
bool FaultPlan::takeRefusal()
{
    int left = m_refuse.load();
    while (left > 0) {
        if (m_refuse.compare_exchange_weak(left, left - 1))
            return true;
    }
    return false;
}

bool FaultPlan::isEmpty() const
{
    return m_refuse.load() == 0 && m_delayMs == 0 && m_fail.isEmpty() && m_truncate.isEmpty() && m_garble.isEmpty() &&
           m_webStatus.isEmpty() && m_webTruncate.isEmpty();
}

// Fail handlers are installed before truncation wrappers. A method listed under both therefore has
// its failing handler wrapped, and that handler throws before any truncation happens.
void FaultPlan::apply(methods::MethodTable &table) const
{
    for (auto it = m_fail.constBegin(); it != m_fail.constEnd(); ++it) {
        const QString message = it.value();
        if (table.find(it.key()))
            table.replace(it.key(), [message](methods::Call &, methods::Reply &) {
                throw methods::MethodError(message);
            });
        else
            table.add(it.key(), [message](methods::Call &, methods::Reply &) { throw methods::MethodError(message); });
    }
    for (auto it = m_truncate.constBegin(); it != m_truncate.constEnd(); ++it) {
        // Unlike fail, truncate skips methods that are not in the table.
        const methods::Handler *original = table.find(it.key());
        if (!original)
            continue;
        const int bytes = it.value();
        // The original handler is captured by copy before replace, so the wrapper does not refer
        // to the table's entry.
        table.replace(it.key(), [inner = *original, bytes](methods::Call &call, methods::Reply &reply) {
            inner(call, reply);
            const methods::Value *result = reply.result();
            if (!result)
                return;
            const QByteArray full = result->bytesValue();
            // With -1 the stream is halved, so 1000 bytes become 500. A count larger than the
            // stream leaves it whole.
            reply.setResult(methods::Value::stream(full.left(bytes < 0 ? full.size() / 2 : bytes)));
        });
    }
}

} // namespace http
