// Who may call what, over raw HTTP against the real server: every method that names an
// account or a record of one, called without credentials, with a wrong password, for the
// caller's own account, for another customer's and by staff; refusals write nothing.
// Then the password throttle, errors that keep their detail to the log, and input that
// is refused before any method runs.
#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <access.h>
#include <baglantiu.h>
#include <codec.h>
#include <demologin.h>
#include <methods.h>
#include <proxim.h>
#include <testmain.h>

#include <httplib.h>

#include "methodsfixture.h"

using namespace methodstest;
using methods::Target;

namespace {

// The caller kinds. Nobody sends no credentials, WrongPassword sends the customer's name with a
// wrong password, and Staff logs in as staffWithPrices. Own and OtherCustomer both log in as the
// customer and differ only in whose records the arguments name.
enum class Who { Nobody, WrongPassword, Own, OtherCustomer, Staff };

// status stays 0 when no HTTP answer came. error is the answer's JSON "error" text, empty when
// there is none.
struct Answer {
    int status = 0;
    QString error;
};

// One SHA-256 over every value of the five tables that methods write, each value followed by '|'.
// Comparing it before and after a call shows whether anything was written. A table whose query
// fails adds nothing.
QByteArray digestOfWrites(QSqlDatabase db)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const char *table : {"sepet", "siparisler", "siparis_satirlari", "bakiye_islemleri", "mail_kutusu"}) {
        QSqlQuery q(db);
        // Ordering by the first column keeps the digest independent of row order in the store.
        q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(QLatin1String(table)));
        while (q.next())
            for (int c = 0; c < q.record().count(); ++c)
                hash.addData(QByteArray(q.value(c).toString().toUtf8() + '|'));
    }
    return hash.result();
}

// These targets name the caller's own staff number, card or computer, not something of the account
// owner's.
bool personal(Target t)
{
    return t == Target::OwnStaffNumber || t == Target::OwnCard || t == Target::OwnComputer;
}

} // namespace

class AccessRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_server.start(&error), qPrintable(error));
        for (const QString &user : {customer, otherCustomer, staffWithPrices}) {
            m_logins.insert(user, testsupport::demoLogin(m_server.port(), QStringLiteral("KORVEL-DEMO-") + user));
            // Stored as shared_ptr because QHash values must be copyable.
            m_sessions.insert(user, std::shared_ptr<TSonucBilgisi>(m_server.session(user).release()));
            QVERIFY(!m_logins[user].password.isEmpty());
        }
    }

    // Every kind of record the rules resolve exists for both customers.
    void init()
    {
        // Runs before every test row, so each customer always has a cart line and a POS slip for
        // idOf to find. An id of 0 means none exists yet.
        for (const QString &user : {customer, otherCustomer}) {
            const TSonucBilgisi &session = *m_sessions[user];
            const int account = session.CARINO();
            if (idOf(Target::CartLine, account) == 0)
                m_server.proxy().SepetEkle2(copyOf(session), account, 100020, QStringLiteral("B"), QStringLiteral("A"), 1,
                                            20, 10, 0, session.Sirano(), 0, 0, 0, 0);
            if (idOf(Target::PosSlip, account) == 0) {
                QSqlQuery q(m_server.database());
                QVERIFY(q.exec(QStringLiteral("INSERT INTO sanalpos_fisleri (carino, tarih, tutar) "
                                              "VALUES (%1, '2026-11-01', 100)")
                                   .arg(account)));
            }
        }
    }

    // A failure inside the store answers a number to quote, never the statement or the
    // database's words; the log has them under that number.
    void storeFailureKeepsItsDetail()
    {
        if (m_server.onPostgres())
            QSKIP("the fault is planted with an SQLite trigger");
        QSqlQuery q(m_server.database());
        QVERIFY(q.exec(QStringLiteral("CREATE TRIGGER tst_fail BEFORE UPDATE ON sepet "
                                      "BEGIN SELECT RAISE(ABORT, 'constraint failed: sepet.sec'); END")));
        // The first cart line of account 1001, the customer's account. Updating it fires the
        // planted trigger.
        const int line = scalar(m_server.database(), QStringLiteral("SELECT MIN(sirano) FROM sepet WHERE carino = 1001"))
                             .toInt();
        const Answer a = call(QStringLiteral("SepetSecimGuncelle"), {line, 1}, Who::Own);
        // Dropped before any comparison, because a failing QCOMPARE leaves the function and would
        // leave the trigger behind for later tests.
        QVERIFY(q.exec(QStringLiteral("DROP TRIGGER tst_fail")));
        QCOMPARE(a.status, 500);
        QVERIFY2(a.error.contains(QStringLiteral("hata no:")), qPrintable(a.error));
        // None of the statement's or the planted message's words may reach the caller.
        for (const char *detail : {"UPDATE", "sepet", "constraint", "SQL"})
            QVERIFY2(!a.error.contains(QLatin1String(detail), Qt::CaseInsensitive), qPrintable(a.error));
    }

    // A full outbox stores nothing more, and the sender is told so.
    void fullOutboxStoresNothing()
    {
        if (m_server.onPostgres())
            QSKIP("the outbox is filled with SQLite statements");
        QSqlDatabase db = m_server.database();
        const int before = scalar(db, QStringLiteral("SELECT COUNT(*) FROM mail_kutusu")).toInt();
        QSqlQuery q(db);
        // A recursive count adds 10000 rows to fill the outbox. They are deleted again before the
        // checks, for the same reason as the trigger above.
        QVERIFY(q.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
                                      "INSERT INTO mail_kutusu (tarih, tur, baslik) SELECT '2026-11-30', 'mail', 'x' FROM n")));
        const Answer a = call(QStringLiteral("MailGonserCari"), mailArguments(), Who::Own);
        QVERIFY(q.exec(QStringLiteral("DELETE FROM mail_kutusu WHERE baslik = 'x'")));
        QCOMPARE(a.status, 500);
        QVERIFY2(a.error.contains(QStringLiteral("kaydedilmedi")), qPrintable(a.error));
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM mail_kutusu")).toInt(), before);
    }

    void everyGuardedMethod_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("who");
        // Refusals first: they must leave the data as it is for the calls that follow.
        const struct {
            Who who;
            const char *name;
        } cases[] = {{Who::Nobody, "no credentials"},
                     {Who::WrongPassword, "wrong password"},
                     {Who::OtherCustomer, "another customer's"},
                     {Who::Own, "own account"},
                     {Who::Staff, "staff for a customer"}};
        // Rows are added caller kind by caller kind, so all refusal rows run before the calls that
        // may write.
        for (const auto &c : cases)
            for (const wire::MethodInfo &m : wire::serverMethods()) {
                const methods::AccessRule &rule = methods::accessRule(m.name);
                // Open methods get no rows. A method with no targets gets only the no-credentials
                // row: anyone logged in may call it, but not without a login.
                if (rule.open || (rule.targets.isEmpty() && c.who != Who::Nobody))
                    continue;
                QTest::addRow("%s %s", qPrintable(m.name), c.name) << m.name << int(c.who);
            }
    }

    void everyGuardedMethod()
    {
        QFETCH(QString, method);
        QFETCH(int, who);
        const Who caller = Who(who);
        const methods::AccessRule &rule = methods::accessRule(method);
        // A rule with an OwnStaffNumber target is for staff only, so even the customer's own call
        // must then be refused.
        const bool mayNotBeCustomer = std::any_of(rule.targets.begin(), rule.targets.end(),
                                                  [](const auto &t) { return t.target == Target::OwnStaffNumber; });
        const QString login = caller == Who::Staff ? staffWithPrices : customer;
        // Staff act for the other customer, so the Staff rows test acting for an account not their
        // own.
        const QString target = caller == Who::Own ? customer : otherCustomer;

        // The digest is only taken on SQLite; on PostgreSQL the write check below is skipped.
        const QByteArray before = m_server.onPostgres() ? QByteArray() : digestOfWrites(m_server.database());
        const Answer a = call(method, arguments(method, target, login), caller);
        switch (caller) {
        case Who::Nobody:
        case Who::WrongPassword:
            QCOMPARE(a.status, 401);
            break;
        case Who::OtherCustomer:
            QCOMPARE(a.status, 403);
            QCOMPARE(a.error, QStringLiteral("Bu hesaba erişim yetkiniz yok."));
            break;
        case Who::Own:
            QCOMPARE(a.status == 403, mayNotBeCustomer);
            QVERIFY2(a.status != 401 && a.status != 400, qPrintable(a.error));
            break;
        case Who::Staff:
            // Staff are never refused, but the harmless argument values may still make the method
            // fail inside with 500.
            QVERIFY2(a.status == 200 || a.status == 500, qPrintable(QString::number(a.status) + a.error));
            break;
        }
        // Every refusal must carry a message and leave all five tables exactly as they were.
        if (a.status == 401 || a.status == 403) {
            QVERIFY(!a.error.isEmpty());
            if (!m_server.onPostgres())
                QCOMPARE(digestOfWrites(m_server.database()), before);
        }
    }

    // A new method that takes an account number or a document id without a rule would
    // answer for every account: the catalogue's names of such inputs must all be guarded.
    void accountAndIdInputsAreGuarded()
    {
        // Input names that carry an account number or a document id. Any such input, and any
        // session-record input, of a method that is not open must be covered by a rule target.
        const QStringList named{"carino", "_carino", "cario", "idnosu", "siranosu", "sirano", "satirno",
                                "_sepetsirano", "sepetsirano", "idno", "_idsi"};
        for (const wire::MethodInfo &m : wire::serverMethods()) {
            const methods::AccessRule &rule = methods::accessRule(m.name);
            for (int i = 0; i < m.in.size(); ++i) {
                const bool guarded = std::any_of(rule.targets.begin(), rule.targets.end(),
                                                 [i](const auto &t) { return t.input == i; });
                const bool session = m.in[i].kind == wire::ValueKind::SonucBilgisi;
                if ((named.contains(m.in[i].name) || session) && !rule.open)
                    QVERIFY2(guarded, qPrintable(m.name + QLatin1Char('.') + m.in[i].name));
            }
        }
    }

    void badInputIsRefused_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<int>("status");
        QTest::newRow("negative account") << "CariEkstreVer" << QByteArray(R"({"_parameters":[-1]})")
                                          << QByteArray("application/json") << 400;
        QTest::newRow("negative id") << "FaturaAltGetir" << QByteArray(R"({"_parameters":[-5]})")
                                     << QByteArray("application/json") << 400;
        QTest::newRow("lone high surrogate in a text")
            << "MailGonserCari" << QByteArray(R"({"_parameters":["\ud800","b","","","","","","","","","","","","","",""]})")
            << QByteArray("application/json") << 400;
        // Bodies are only accepted as JSON; other content types get 415 before the method runs.
        QTest::newRow("form post") << "CariEkstreVer" << QByteArray(R"({"_parameters":[1001]})")
                                   << QByteArray("application/x-www-form-urlencoded") << 415;
        QTest::newRow("plain text") << "CariEkstreVer" << QByteArray(R"({"_parameters":[1001]})")
                                    << QByteArray("text/plain") << 415;
    }

    void badInputIsRefused()
    {
        QFETCH(QString, method);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(int, status);
        // Posted by hand rather than through call(), so the body and content type reach the server
        // exactly as given.
        httplib::Client client("127.0.0.1", m_server.port());
        testsupport::addCredentials(client, m_logins[customer]);
        const auto res = client.Post(QStringLiteral("/datasnap/rest/TServerMethods1/%22%1%22").arg(method).toStdString(),
                                     body.constData(), size_t(body.size()), contentType.constData());
        QVERIFY(res);
        QCOMPARE(res->status, status);
    }

    // One address may send only a few mails a minute: then 429, and nothing is stored.
    void mailsOfOneAddressAreLimited()
    {
        const int before = scalar(m_server.database(), QStringLiteral("SELECT COUNT(*) FROM mail_kutusu")).toInt();
        int stored = 0;
        Answer a;
        // At most 10 mails. The loop stops at the first answer other than 200, and stored counts
        // the ones that went through.
        for (int i = 0; i < 10; ++i) {
            a = call(QStringLiteral("MailGonserCari"), mailArguments(), Who::Own);
            if (a.status != 200)
                break;
            ++stored;
        }
        QCOMPARE(a.status, 429);
        QVERIFY2(a.error.contains(QStringLiteral("kaydedilmedi")), qPrintable(a.error));
        // Only the accepted mails were stored; the refused one added nothing.
        QCOMPARE(scalar(m_server.database(), QStringLiteral("SELECT COUNT(*) FROM mail_kutusu")).toInt(), before + stored);
    }

    // Wrong passwords soon have to wait (429, the right password too); once the wait is
    // over the right password is accepted and clears the count.
    void wrongPasswordsSlowDown()
    {
        const QString user = otherCustomer;
        auto tryWith = [&](const QString &password) {
            httplib::Client client("127.0.0.1", m_server.port());
            testsupport::addCredentials(client, {user, password});
            const QByteArray body = R"({"_parameters":[0]})";
            const auto res = client.Post("/datasnap/rest/TServerMethods1/%22KargolarVer%22", body.constData(),
                                         size_t(body.size()), "application/json");
            return res ? res->status : 0;
        };
        int status = 0;
        int attempts = 0;
        // Up to 20 wrong passwords, stopping at the first answer that is not 401; the throttle
        // must have cut in by then.
        while ((status = tryWith(QStringLiteral("YANLIS"))) == 401 && ++attempts < 20) {
        }
        QCOMPARE(status, 429);
        QCOMPARE(tryWith(m_logins[user].password), 429);
        int answered = 429;
        // Polls every 50 ms, 600 times, so the wait may last about 30 seconds before the test
        // fails.
        for (int i = 0; i < 600 && answered == 429; ++i) {
            QThread::msleep(50);
            answered = tryWith(m_logins[user].password);
        }
        QCOMPARE(answered, 200);
        // The accepted right password cleared the count, so a single wrong one is a plain 401
        // again, not a wait.
        QCOMPARE(tryWith(QStringLiteral("YANLIS")), 401);
        QCOMPARE(tryWith(m_logins[user].password), 200);
    }

private:
    // The inputs of `method`: what names an account or a record of one is `owner`'s
    // (the caller's own for the personal ones), the rest harmless values of their kind.
    QJsonArray arguments(const QString &method, const QString &owner, const QString &caller)
    {
        const wire::MethodInfo *info = wire::findMethod(method);
        const methods::AccessRule &rule = methods::accessRule(method);
        const TSonucBilgisi &ownerSession = *m_sessions[owner];
        const TSonucBilgisi &callerSession = *m_sessions[caller];
        const int account = ownerSession.CARINO();
        QJsonArray args;
        for (int i = 0; i < info->in.size(); ++i) {
            const auto t = std::find_if(rule.targets.begin(), rule.targets.end(),
                                        [i](const auto &x) { return x.input == i; });
            const wire::MethodParam &p = info->in[i];
            // A session input is the caller's own record, with its account changed to the owner's.
            // The record thus claims the target account.
            if (p.kind == wire::ValueKind::SonucBilgisi) {
                TSonucBilgisi record;
                record.Kopyala(callerSession);
                record.SetCARINO(account);
                args.append(wire::recordToJson(&record));
                continue;
            }
            // Inputs outside the rule get harmless values: strings "X", inputs named tarih… 46000,
            // tarih2 30 more at 46030, and everything else 1.
            if (t == rule.targets.end()) {
                if (p.kind == wire::ValueKind::String)
                    args.append(QStringLiteral("X"));
                else if (p.name.startsWith(QLatin1String("tarih")))
                    args.append(46000 + (p.name == QLatin1String("tarih2") ? 30 : 0));
                else
                    args.append(1);
                continue;
            }
            // Personal targets use the caller's own session only when the caller is staff. With
            // the customer logged in they come from the owner. So in the other-customer rows they
            // are the other customer's numbers.
            const TSonucBilgisi &self = personal(t->target) && caller != customer ? callerSession : ownerSession;
            switch (t->target) {
            case Target::Account:
            case Target::AccountOrZero: args.append(account); break;
            case Target::OwnStaffNumber:
            case Target::OwnCard: args.append(self.Sirano()); break;
            case Target::OwnComputer: args.append(self.BILGISAYARID()); break;
            // Any other target kind gets the owner's smallest record id of that kind from idOf.
            default: args.append(idOf(t->target, account)); break;
            }
        }
        return args;
    }

    QJsonArray mailArguments()
    {
        // Sixteen inputs: the customer's computer id, a title, then fourteen texts, with an
        // address at index 14 and "alan" in the rest.
        QJsonArray args{m_sessions[customer]->BILGISAYARID(), QStringLiteral("Başlık")};
        for (int i = 2; i < 16; ++i)
            args.append(i == 14 ? QStringLiteral("bayi@ornek.example") : QStringLiteral("alan"));
        return args;
    }

    int idOf(Target target, int account)
    {
        const char *sql = nullptr;
        switch (target) {
        // MIN over no rows is NULL, which toInt() turns into 0. So 0 means the account has no such
        // record, as init() relies on.
        case Target::CartLine: sql = "SELECT MIN(sirano) FROM sepet WHERE carino = %1"; break;
        case Target::OrderLine: sql = "SELECT MIN(sirano) FROM siparis_satirlari WHERE carino = %1"; break;
        case Target::Order: sql = "SELECT MIN(idno) FROM siparisler WHERE carino = %1"; break;
        case Target::Invoice: sql = "SELECT MIN(idno) FROM faturalar WHERE carino = %1"; break;
        case Target::Receipt: sql = "SELECT MIN(idno) FROM tahsilatlar WHERE carino = %1"; break;
        case Target::PosSlip: sql = "SELECT MIN(sirano) FROM sanalpos_fisleri WHERE carino = %1"; break;
        default: return 0;
        }
        // Kinds without a query here return 0 before any lookup.
        const int id = scalar(m_server.database(), QString::fromLatin1(sql).arg(account)).toInt();
            return id;
    }

    Answer call(const QString &method, const QJsonArray &args, Who who)
    {
        httplib::Client client("127.0.0.1", m_server.port());
        // Waits up to 60 seconds for an answer.
        client.set_read_timeout(60, 0);
        const QString user = who == Who::Staff ? staffWithPrices : customer;
        if (who == Who::WrongPassword)
            testsupport::addCredentials(client, {user, QStringLiteral("YANLIS")});
        else if (who != Who::Nobody)
            testsupport::addCredentials(client, m_logins[user]);
        const QByteArray body =
            QJsonDocument(QJsonObject{{QStringLiteral("_parameters"), args}}).toJson(QJsonDocument::Compact);
        const auto res = client.Post(QStringLiteral("/datasnap/rest/TServerMethods1/%22%1%22").arg(method).toStdString(),
                                     body.constData(), size_t(body.size()), "application/json");
        Answer a;
        if (!res)
            return a;
        a.status = res->status;
        // A body that is not a JSON object leaves error empty.
        a.error = QJsonDocument::fromJson(QByteArray::fromStdString(res->body))
                      .object()
                      .value(QLatin1String("error"))
                      .toString();
        if (who == Who::WrongPassword) {
            // A right password clears the count, so the wrong ones of this table never
            // make the address wait.
            httplib::Client good("127.0.0.1", m_server.port());
            testsupport::addCredentials(good, m_logins[user]);
            good.Post("/datasnap/rest/TServerMethods1/%22TeslimVer%22", "{\"_parameters\":[]}", "application/json");
        }
        return a;
    }

    Server m_server;
    QHash<QString, testsupport::Login> m_logins;
    QHash<QString, std::shared_ptr<TSonucBilgisi>> m_sessions;
};

KORVEL_TEST_MAIN(AccessRules)
#include "tst_access.moc"
