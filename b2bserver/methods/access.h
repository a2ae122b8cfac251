#pragma once
// Who may call what. Every remote call but the few a computer makes before its user has
// logged in carries the user's name and password (HTTP Basic); the call is then limited
// to what that user may see: customers their own account, staff (kinds 1 and 2) any.
//
// The rules live in one table (access.cpp), one row per method: whether it answers
// without credentials, and which of its inputs name an account or a record that belongs
// to one. A method without a row needs credentials and is checked for nothing else, so
// a new method that takes an account number or an id must get its row.
#include <QHash>
#include <QList>
#include <QString>

#include <chrono>
#include <mutex>
#include <optional>
#include <vector>

class QSqlDatabase;

namespace store {
class Store;
}

namespace methods {

class Value;

// What an input of a method names.
enum class Target {
    Account,        // an account number (carino)
    AccountOrZero,  // an account number, 0 meaning "any" (a further target narrows the call)
    SessionAccount, // the CARINO of a session record
    CartLine,       // sepet.sirano
    OrderLine,      // siparis_satirlari.sirano
    Order,          // siparisler.idno
    Invoice,        // faturalar.idno
    Receipt,        // tahsilatlar.idno
    PosSlip,        // sanalpos_fisleri.sirano
    OwnStaffNumber, // the caller's own user number; staff only
    OwnCard,        // a user number whose card is asked for: 0 or the caller's own
    OwnComputer,    // a computer identifier: unknown or the caller's own
};

struct AccessTarget {
    int input; // ordinal of the input
    Target target;
};

struct AccessRule {
    bool open = false; // answers before login, without credentials
    QList<AccessTarget> targets;
    bool quota = false; // a write that counts against the address's write quota
};

// The rule of `method` (a method without a row: credentials needed, nothing else).
const AccessRule &accessRule(const QString &method);
// Every method with a row, for the tests that walk the rules.
const QHash<QString, AccessRule> &accessRules();

struct Credentials {
    QString user;
    QString password;
};

// The user the credentials belong to.
struct Caller {
    int sirano = 0;
    int kind = 0;    // MusteriTipi
    int account = 0; // the user's own account
    QString name;
    bool isStaff() const { return kind == 1 || kind == 2; }
};

// A refused call: the HTTP status and the Turkish message.
struct Refusal {
    int status = 0;
    QString message;
};

// The caller of `credentials` (active user, exact name and password), or nothing.
std::optional<Caller> authenticate(QSqlDatabase &db, const Credentials &credentials);
// Checks the decoded inputs of a call against the rule for `caller`; a refusal (400 for
// a negative number, 403 for another's account) or nothing.
std::optional<Refusal> authorise(QSqlDatabase &db, const AccessRule &rule, const Caller &caller,
                                 const std::vector<Value> &inputs);

// Failed password checks slow down by address and by user name: after `freeFailures`
// failures each further one doubles the wait (from `firstDelay`, at most `maxDelay`)
// during which every check of that address or name is refused. A success clears both.
class LoginThrottle {
public:
    using Clock = std::chrono::steady_clock;
    struct Settings {
        int freeFailures = 3;
        std::chrono::milliseconds firstDelay{1000};
        std::chrono::milliseconds maxDelay{5 * 60 * 1000};
    };
    LoginThrottle() = default;
    explicit LoginThrottle(const Settings &settings) : m_settings(settings) {}

    // How long the address or the user still has to wait (zero: may try now).
    std::chrono::milliseconds wait(const QString &address, const QString &user, Clock::time_point now = Clock::now());
    // Records a failure; returns the delay it started (zero while failures are free).
    std::chrono::milliseconds failed(const QString &address, const QString &user, Clock::time_point now = Clock::now());
    void succeeded(const QString &address, const QString &user);

private:
    struct Entry {
        int failures = 0;
        Clock::time_point until;
    };
    std::chrono::milliseconds bump(Entry &entry, Clock::time_point now);
    void prune(Clock::time_point now);

    Settings m_settings;
    std::mutex m_mutex;
    QHash<QString, Entry> m_byAddress;
    QHash<QString, Entry> m_byUser;
};

// Parses an "Authorization: Basic ..." header value; nothing when it is not one.
std::optional<Credentials> parseBasicAuthorization(const QByteArray &header);

} // namespace methods
