#pragma once
// Fault injection for the client's failure tests (--fault, repeatable):
//   refuse=N              the first N connections to the call port are reset at once
//   delay=MS              every remote call waits MS milliseconds before it runs
//   fail=Method:message   the method answers 500 with {"error": message}
//   truncate=Method[:N]   the method's stream result is cut to N bytes (half when N is
//                         missing) while its size out value still gives the full length
//   garble=Method         the method answers 200 with a body that is not valid JSON
//   webstatus=PATH:CODE   the web path answers CODE with an empty body
//   webtruncate=PATH[:N]  the web path announces its full length, sends N bytes (half
//                         when N is missing) and closes the connection
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>

namespace methods {
class MethodTable;
}

namespace http {

class FaultPlan {
public:
    // Throws OptionError for a malformed fault description.
    static FaultPlan parse(const QStringList &specs);

    FaultPlan() = default;
    FaultPlan(const FaultPlan &other);
    FaultPlan &operator=(const FaultPlan &other);

    // True while connections are still to be refused; each call uses up one.
    bool takeRefusal();
    int refusalsLeft() const { return m_refuse.load(); }
    int delayMs() const { return m_delayMs; }
    bool garbles(const QString &method) const { return m_garble.contains(method); }
    // The status forced on a web path, or 0.
    int webStatus(const QString &path) const { return m_webStatus.value(path, 0); }
    // True when the web path's body is to be cut; *bytes then holds the bytes to send (-1: half).
    bool webTruncates(const QString &path, qint64 *bytes) const
    {
        const auto it = m_webTruncate.constFind(path);
        if (it == m_webTruncate.constEnd())
            return false;
        *bytes = it.value();
        return true;
    }
    // Wraps the handlers of failing and truncated methods.
    void apply(methods::MethodTable &table) const;
    bool isEmpty() const;

private:
    std::atomic<int> m_refuse{0};
    int m_delayMs = 0;
    QHash<QString, QString> m_fail;
    QHash<QString, int> m_truncate;  // -1: half
    QSet<QString> m_garble;
    QHash<QString, int> m_webStatus;
    QHash<QString, qint64> m_webTruncate; // -1: half
};

} // namespace http
