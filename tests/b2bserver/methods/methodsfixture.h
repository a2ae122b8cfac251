#pragma once
// The substitute server for the server tests: started on ephemeral loopback ports over a
// fresh SQLite file (or a throwaway PostgreSQL cluster) with small deterministic demo data.
// Sessions are what BuyukGetir answers for the demo computers ("KORVEL-DEMO-<user>").
#include <QList>
#include <QObject>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <childprocess.h>
#include <memory>
#include <table.h>

class PgCluster;
class TSonucBilgisi;
class TServerMethods1Client;

namespace platform {
class TSQLConnection;
}

namespace methodstest {

class Server {
public:
    Server();
    ~Server();

    // False with *error set when the server does not come up. `arguments` are added to the
    // command line (faults, registered computers, versions). KORVEL_METHODS_ON_POSTGRES=1 in
    // the environment puts every server on PostgreSQL.
    bool start(QString *error, const QStringList &arguments = {});
    // The same on a throwaway PostgreSQL cluster of the server's own; postgresMissing() tells
    // after a failure whether PostgreSQL is not installed, the one reason to skip.
    bool startOnPostgres(QString *error, const QStringList &arguments = {});
    bool postgresMissing() const { return m_postgresMissing; }
    // SIGTERM, then a kill after graceMs: the exit code, -1 when killed.
    int stop(int graceMs = 5000);
    int port() const { return m_process.port(); }
    int webPort() const { return m_process.webPort(); }

    // A new, opened connection with the credentials of demo user `user` (each thread of a
    // test uses its own). Empty `user`: no credentials.
    std::unique_ptr<platform::TSQLConnection> connect(const QString &user = QStringLiteral("MURAT")) const;
    // A proxy on a connection of the fixture's own, opened on first use. It logs in as
    // staff, who may act for every account, so that the session records the tests pass
    // decide what a call may do.
    TServerMethods1Client &proxy();
    // The session record of a demo user, as the login gets it.
    std::unique_ptr<TSonucBilgisi> session(const QString &user) const;
    // A look straight into the store (SQLite only), for checks of what a method wrote.
    QSqlDatabase database() const;

    bool onPostgres() const { return m_cluster != nullptr; }

private:
    bool start(QString *error, const QStringList &arguments, bool postgres);

    QTemporaryDir m_dir;
    std::unique_ptr<PgCluster> m_cluster;
    QString m_pgDatabase;
    bool m_postgresMissing = false;
    testsupport::ChildProcess m_process;
    std::unique_ptr<platform::TSQLConnection> m_connection;
    std::unique_ptr<TServerMethods1Client> m_proxy;
};

// Base of the method test classes: one server for the whole executable, a proxy on it and
// the demo customer's session.
class MethodsTest : public QObject {
    Q_OBJECT
public:
    MethodsTest();
    ~MethodsTest() override;

protected:
    // For initTestCase: empty when the server is up, the proxy open and the customer logged
    // in; otherwise why not.
    QString startServer();

    Server m_server;
    TServerMethods1Client *m_proxy = nullptr;
    std::unique_ptr<TSonucBilgisi> m_customer;
};

std::unique_ptr<TSonucBilgisi> copyOf(const TSonucBilgisi &record);

// Demo users: two of the staff, customers of kinds 0, 3 and 4, and a withdrawn customer.
inline const QString staffWithPrices = QStringLiteral("MURAT");  // kind 2
inline const QString staff = QStringLiteral("SELIN");            // kind 1
inline const QString customer = QStringLiteral("BAYI1001");      // kind 0, account 1001
inline const QString otherCustomer = QStringLiteral("BAYI1002"); // kind 0, account 1002
inline const QString kind4Customer = QStringLiteral("BAYI1008"); // kind 4

using ColumnList = QList<QPair<QString, wire::ColumnType>>;
// Empty when every named column is present with its type; otherwise what is wrong.
QString checkColumns(const wire::Table &table, const ColumnList &columns);
// The first value a query answers; invalid when it fails or answers no row.
QVariant scalar(QSqlDatabase db, const QString &sql);
// The value of a column of a row, by name.
QVariant cell(const wire::Table &table, int row, const QString &column);
// Runs `work` and returns the platform exception's message (empty when nothing was thrown).
QString failureOf(const std::function<void()> &work);

} // namespace methodstest
