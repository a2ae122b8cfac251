/*
 * Decides who may call each remote method. A table built once maps method names to rules that name
 * which inputs carry an account or a record. authenticate turns a user name and password into a
 * Caller read from kullanicilar. authorise then checks each named input of a decoded call against
 * that caller, looking up a record's owning account where needed. LoginThrottle keeps failure
 * counts by address and by user under one mutex: a caller asks wait() before checking a password,
 * then reports failed() or succeeded(). parseBasicAuthorization extracts the credentials that
 * these checks start from.
 */
#include "access.h"

#include "baglantiu.h"
#include "dispatch.h"
#include "sqlquery.h"

#include <QDateTime>
#include <QSqlDatabase>

#include <algorithm>

namespace methods {

using store::SqlQuery;

namespace {

using T = Target;

// Every row except BuyukGetir goes through `add`, so it needs credentials. Inputs are given by
// ordinal: SepetGuncelle2, for example, checks input 0 as a session record, input 1 as an account
// and input 10 as a cart line.
QHash<QString, AccessRule> buildRules()
{
    QHash<QString, AccessRule> r;
    auto add = [&r](const char *method, QList<AccessTarget> targets) {
        r.insert(QString::fromLatin1(method), AccessRule{false, std::move(targets)});
    };
    // The login asks for the session record of its computer before any user is known.
    r.insert(QStringLiteral("BuyukGetir"), AccessRule{true, {}});

    add("StokAraGetirQuelpa", {{1, T::SessionAccount}});
    add("SepetEkle2", {{0, T::SessionAccount}, {1, T::Account}});
    add("SepetGuncelle2", {{0, T::SessionAccount}, {1, T::Account}, {10, T::CartLine}});
    add("SepetVer2", {{0, T::Account}});
    add("SepetSatirSil", {{0, T::SessionAccount}, {1, T::CartLine}});
    add("SepetHepsiniSil", {{0, T::SessionAccount}});
    add("SepetSecimGuncelle", {{0, T::CartLine}});
    add("SiparisKaydet", {{0, T::SessionAccount}, {1, T::Account}});
    add("CariEkstreVer", {{0, T::Account}});
    add("OncekiSiparisler", {{0, T::Account}});
    add("SiparisAyrintisi2", {{0, T::Account}, {1, T::Order}});
    add("SiparisAytintisiDip", {{0, T::AccountOrZero}, {1, T::Order}});
    add("TumSiparislerVer", {{0, T::Account}});
    add("FaturaGetir", {{0, T::Account}, {1, T::Invoice}});
    add("FaturaAltGetir", {{0, T::Invoice}});
    add("Tahsilat", {{0, T::Receipt}});
    add("SanalposSiranoVer", {{0, T::Receipt}});
    add("SAnalPosPdfVer", {{0, T::PosSlip}});
    add("BakiyelerVer2", {{0, T::Account}});
    add("BakiyeDuzenle", {{0, T::SessionAccount}, {2, T::OrderLine}});
    add("BakiyeDegistir", {{0, T::SessionAccount}, {2, T::OrderLine}});
    add("BakiyeFiyatDegistir", {{0, T::SessionAccount}, {2, T::OrderLine}});
    add("StokHareketVer", {{0, T::Account}});
    add("RaporAlinanSiparisler", {{0, T::SessionAccount}});
    add("RaporEnCokSatilanStoklar", {{0, T::SessionAccount}});
    add("CariDurumVer", {{0, T::Account}});
    add("CariVadeGunGecmismiBul", {{0, T::Account}});
    add("CariAra", {{0, T::SessionAccount}});
    add("SepetSayisi", {{0, T::SessionAccount}});
    add("TusSonuclariVer", {{0, T::SessionAccount}});
    add("CariSepetVer", {{0, T::SessionAccount}});
    // Only staff pass input 2, and only with their own user number; input 3 may then be 0 or any
    // account.
    add("RaporGetir", {{2, T::OwnStaffNumber}, {3, T::AccountOrZero}});
    add("YenilerVer2", {{0, T::Account}});
    add("KampanyaliVer2", {{0, T::Account}});
    add("BalonGetir", {{0, T::SessionAccount}});
    // Input 0 may be 0 or the caller's own user number, and the computer in input 1 must be
    // unknown or registered to the caller.
    add("MobilCariBilgisiGetir", {{0, T::OwnCard}, {1, T::OwnComputer}});
    add("MailGonserCariNormal", {{0, T::OwnComputer}});
    add("MailGonserCari", {{0, T::OwnComputer}});
    // Set after `add` because the lambda always builds rules with quota false; operator[] finds
    // the rows just inserted, so it creates no empty row here.
    r[QStringLiteral("MailGonserCariNormal")].quota = true;
    r[QStringLiteral("MailGonserCari")].quota = true;
    return r;
}

// The account a record of `target` belongs to; nothing when there is no such record.
std::optional<int> ownerOf(QSqlDatabase &db, Target target, int id)
{
    // Only the six record targets have a query; any other target yields nothing.
    const char *sql = nullptr;
    switch (target) {
    case T::CartLine: sql = "SELECT carino FROM sepet WHERE sirano = ?"; break;
    case T::OrderLine: sql = "SELECT carino FROM siparis_satirlari WHERE sirano = ?"; break;
    case T::Order: sql = "SELECT carino FROM siparisler WHERE idno = ?"; break;
    case T::Invoice: sql = "SELECT carino FROM faturalar WHERE idno = ?"; break;
    case T::Receipt: sql = "SELECT carino FROM tahsilatlar WHERE idno = ?"; break;
    case T::PosSlip: sql = "SELECT carino FROM sanalpos_fisleri WHERE sirano = ?"; break;
    default: return std::nullopt;
    }
    const QVariant owner = SqlQuery(db, QString::fromLatin1(sql)).bind(id).scalar();
    // A missing row gives an invalid variant and a NULL carino gives a null one. Both count as no
    // owner, which authorise does not refuse.
    if (!owner.isValid() || owner.isNull())
        return std::nullopt;
    return owner.toInt();
}

// The single 403 that every ownership mismatch in authorise returns.
Refusal forbidden()
{
    return {403, QStringLiteral("Bu hesaba erişim yetkiniz yok.")};
}

} // namespace

const QHash<QString, AccessRule> &accessRules()
{
    // Built on first use; a function-local static is initialised once even when the first calls
    // are concurrent, and the table is only read afterwards.
    static const QHash<QString, AccessRule> rules = buildRules();
    return rules;
}

const AccessRule &accessRule(const QString &method)
{
    // A method without a row gets this default rule: not open, no targets, no quota. It therefore
    // needs credentials and nothing more.
    static const AccessRule loginOnly;
    const auto &rules = accessRules();
    const auto it = rules.constFind(method);
    return it == rules.constEnd() ? loginOnly : it.value();
}

std::optional<Caller> authenticate(QSqlDatabase &db, const Credentials &credentials)
{
    // An empty user name is refused before any query.
    if (credentials.user.isEmpty())
        return std::nullopt;
    // Only active users with exactly this name match; a NULL carino becomes account 0.
    SqlQuery q(db, QStringLiteral("SELECT sirano, musteritipi, COALESCE(carino, 0), adi, sifre "
                                  "FROM kullanicilar WHERE adi = ? AND aktif = 1"));
    q.bind(credentials.user).exec();
    if (!q.next())
        return std::nullopt;
    // Compared in full whatever the first difference, so the time taken tells nothing.
    const QByteArray stored = q.toString(4).toUtf8();
    const QByteArray given = credentials.password.toUtf8();
    // A length difference sets diff before the loop, so a matching prefix still fails. Stored
    // "abc" and given "ab" compare two equal bytes, but diff stays 1.
    unsigned diff = stored.size() == given.size() ? 0u : 1u;
    for (qsizetype i = 0, n = std::min(stored.size(), given.size()); i < n; ++i)
        diff |= unsigned(uchar(stored[i]) ^ uchar(given[i]));
    // An empty stored password never matches, not even an empty given one.
    if (diff != 0 || stored.isEmpty())
        return std::nullopt;
    // Columns 0 to 3 fill sirano, kind, account and name in Caller's order.
    return Caller{q.toInt(0), q.toInt(1), q.toInt(2), q.toString(3)};
}

std::optional<Refusal> authorise(QSqlDatabase &db, const AccessRule &rule, const Caller &caller,
                                 const std::vector<Value> &inputs)
{
    for (const AccessTarget &t : rule.targets) {
        // A target whose ordinal lies outside the decoded inputs is skipped, not refused.
        if (t.input < 0 || size_t(t.input) >= inputs.size())
            continue;
        const Value &in = inputs[size_t(t.input)];
        if (t.target == T::SessionAccount) {
            // The session's CARINO must be non-negative. Non-staff callers must match their own
            // account with it, while staff may name any account.
            const auto *session = dynamic_cast<const TSonucBilgisi *>(in.recordValue());
            if (!session)
                continue; // the method refuses a missing record itself
            if (session->CARINO() < 0)
                return Refusal{400, QStringLiteral("Geçersiz cari numarası.")};
            if (!caller.isStaff() && session->CARINO() != caller.account)
                return forbidden();
            continue;
        }
        if (t.target == T::OwnComputer) {
            // The computer's registered user number must be the caller's; an identifier not found
            // in bilgisayarlar is not refused.
            const QVariant owner = SqlQuery(db, QStringLiteral("SELECT sirano FROM bilgisayarlar WHERE bilgisayarid = ?"))
                                       .bind(in.textValue())
                                       .scalar();
            if (owner.isValid() && owner.toInt() != caller.sirano)
                return forbidden();
            continue;
        }
        // Every remaining target is a number. Negatives are refused with 400 before any ownership
        // test; the message names an account for the two account targets and a record for the
        // others.
        const qint64 number = in.integerValue();
        if (number < 0)
            return Refusal{400, t.target == T::Account || t.target == T::AccountOrZero
                                    ? QStringLiteral("Geçersiz cari numarası.")
                                    : QStringLiteral("Geçersiz kayıt numarası.")};
        switch (t.target) {
        case T::OwnStaffNumber:
            if (!caller.isStaff() || number != caller.sirano)
                return forbidden();
            break;
        case T::OwnCard:
            // 0 is accepted: a customer with sirano 7 may send 0 or 7, but not 8.
            if (number != 0 && number != caller.sirano)
                return forbidden();
            break;
        case T::Account:
        case T::AccountOrZero:
            // Staff pass any account. A customer with account 12 passes 12, and passes 0 only
            // where the target is AccountOrZero.
            if (caller.isStaff() || number == caller.account || (number == 0 && t.target == T::AccountOrZero))
                break;
            return forbidden();
        default:
            // Record targets: staff skip the lookup. For anyone else, the record's owning account
            // must be their own, and a record that is not found is not refused here.
            if (caller.isStaff())
                break;
            if (const std::optional<int> owner = ownerOf(db, t.target, int(number)); owner && *owner != caller.account)
                return forbidden();
            break;
        }
    }
    // Every applicable target passed.
    return std::nullopt;
}

// ---- throttle -------------------------------------------------------------------------

std::chrono::milliseconds LoginThrottle::wait(const QString &address, const QString &user, Clock::time_point now)
{
    // The later of the two deadlines wins, and it never comes before now, so the result is never
    // negative. ceil rounds up, so 1.2 ms remaining waits 2 ms.
    std::lock_guard<std::mutex> lock(m_mutex);
    Clock::time_point until = now;
    if (const auto it = m_byAddress.constFind(address); it != m_byAddress.constEnd())
        until = std::max(until, it->until);
    if (const auto it = m_byUser.constFind(user); it != m_byUser.constEnd())
        until = std::max(until, it->until);
    return std::chrono::ceil<std::chrono::milliseconds>(until - now);
}

std::chrono::milliseconds LoginThrottle::bump(Entry &entry, Clock::time_point now)
{
    // With the defaults (3 free, 1 s first, 5 min cap), the 4th failure waits 1 s, the 5th 2 s and
    // the 6th 4 s. The 12th waits 256 s, and from the 13th on the wait is 300 s, because one more
    // doubling would give 512 s.
    ++entry.failures;
    const int over = entry.failures - m_settings.freeFailures;
    if (over <= 0)
        return std::chrono::milliseconds(0);
    std::chrono::milliseconds delay = m_settings.firstDelay;
    // The doubling stops once delay reaches maxDelay, so large failure counts cannot overflow the
    // value.
    for (int i = 1; i < over && delay < m_settings.maxDelay; ++i)
        delay *= 2;
    delay = std::min(delay, m_settings.maxDelay);
    // The deadline is set from now, so a failure during a wait replaces the old deadline with the
    // new one.
    entry.until = now + delay;
    return delay;
}

std::chrono::milliseconds LoginThrottle::failed(const QString &address, const QString &user, Clock::time_point now)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Pruning happens here, before operator[] creates entries; this is the only method that grows
    // the tables.
    prune(now);
    const auto a = bump(m_byAddress[address], now);
    const auto u = bump(m_byUser[user], now);
    // Address and user are counted separately, and the caller gets the longer of the two delays.
    return std::max(a, u);
}

void LoginThrottle::succeeded(const QString &address, const QString &user)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A success drops both entries, so both counts restart at zero.
    m_byAddress.remove(address);
    m_byUser.remove(user);
}

// Forgets entries whose wait ended long ago, so guessed names cannot grow the tables
// without bound.
void LoginThrottle::prune(Clock::time_point now)
{
    // Nothing is pruned until the two tables together hold 10,000 entries.
    if (m_byAddress.size() + m_byUser.size() < 10000)
        return;
    // An entry is stale once its deadline passed more than maxDelay ago.
    const auto stale = [&](const Entry &e) { return e.until + m_settings.maxDelay < now; };
    m_byAddress.removeIf([&](auto it) { return stale(it.value()); });
    m_byUser.removeIf([&](auto it) { return stale(it.value()); });
}

std::optional<Credentials> parseBasicAuthorization(const QByteArray &header)
{
    const QByteArray value = header.trimmed();
    // The scheme name is matched without regard to case, so "BASIC x" is accepted; the six bytes
    // of "basic " must at least be present.
    if (value.size() < 6 || value.left(6).toLower() != "basic ")
        return std::nullopt;
    // Decoding aborts on a Base64 error, so malformed text yields nothing rather than partial
    // bytes.
    const auto decoded = QByteArray::fromBase64Encoding(value.mid(6).trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    const QByteArray &pair = decoded.decoded;
    // The first colon splits the pair, so the password may contain colons: "u:p:q" gives user "u"
    // and password "p:q". An empty user passes here and is refused by authenticate.
    const qsizetype colon = pair.indexOf(':');
    if (colon < 0)
        return std::nullopt;
    return Credentials{QString::fromUtf8(pair.left(colon)), QString::fromUtf8(pair.mid(colon + 1))};
}

} // namespace methods
