/*
 * Runs the substitute server as a child process for the method tests and gives tests their ways
 * into it. Server::start picks SQLite in the temporary directory or a PostgreSQL cluster, then
 * launches the binary on ports chosen at start. After that, connect, proxy, session and database
 * reach the running server or its store. MethodsTest starts one Server and keeps the demo
 * customer's session. The free helpers compare columns, read single values and turn thrown
 * platform exceptions into text.
 */
#include "methodsfixture.h"

#include <QSqlQuery>
#include <QUuid>
#include <baglantiu.h>
#include <demologin.h>
#include <exception.h>
#include <pgcluster.h>
#include <proxim.h>
#include <sqlconnection.h>

namespace methodstest {

Server::Server() = default;

Server::~Server()
{
    // The proxy holds a raw pointer to m_connection, so it goes first. The process is stopped
    // before the cluster holding its database is dropped.
    m_proxy.reset();
    m_connection.reset();
    if (m_process.isRunning())
        m_process.stop();
    m_cluster.reset();
    // Same name that database() registers, so the connection opened there is removed with the
    // fixture.
    const QString name = QStringLiteral("methods-") + m_dir.path();
    if (QSqlDatabase::contains(name))
        QSqlDatabase::removeDatabase(name);
}

bool Server::start(QString *error, const QStringList &arguments)
{
    // Only the value 1 selects PostgreSQL; unset or any other value keeps SQLite.
    return start(error, arguments, qEnvironmentVariableIntValue("KORVEL_METHODS_ON_POSTGRES") == 1);
}

bool Server::startOnPostgres(QString *error, const QStringList &arguments)
{
    return start(error, arguments, true);
}

bool Server::start(QString *error, const QStringList &extraArguments, bool postgres)
{
    const QString program = QString::fromUtf8(KORVEL_SERVER_BIN);
    // An empty build-time path means no server binary to run.
    if (program.isEmpty()) {
        *error = QStringLiteral("the substitute server is not part of this build");
        return false;
    }
    QString location = m_dir.filePath(QStringLiteral("b2b.sqlite"));
    if (postgres) {
        m_cluster = std::make_unique<PgCluster>();
        *error = m_cluster->start(&m_postgresMissing);
        if (!error->isEmpty())
            return false;
        location = m_cluster->createDatabase(error);
        if (location.isEmpty() || !error->isEmpty())
            return false;
        // The last path segment of the location is the database name that database() later opens,
        // e.g. a location ending in "/abc" gives "abc".
        m_pgDatabase = location.section(QLatin1Char('/'), -1);
    }
    // Port 0 for both listeners lets the system pick free ports, read back later through port()
    // and webPort(). The demo data is seeded with fixed values so every run sees the same records.
    QStringList arguments{QStringLiteral("--db"),       location,
                          QStringLiteral("--port"),     QStringLiteral("0"),
                          QStringLiteral("--web-port"), QStringLiteral("0"),
                          QStringLiteral("--demo"),     QStringLiteral("--demo-stock"),
                          QStringLiteral("400"),        QStringLiteral("--demo-accounts"),
                          QStringLiteral("10"),         QStringLiteral("--seed"),
                          QStringLiteral("11")};
    arguments += extraArguments;
    if (!m_process.start(program, arguments)) {
        *error = m_process.errorString();
        return false;
    }
    return true;
}

int Server::stop(int graceMs)
{
    // The cached proxy and its connection are dropped so a later proxy() opens a fresh connection
    // instead of reusing one to the stopped process.
    m_proxy.reset();
    m_connection.reset();
    return m_process.stop(graceMs);
}

std::unique_ptr<platform::TSQLConnection> Server::connect(const QString &user) const
{
    auto connection = std::make_unique<platform::TSQLConnection>();
    connection->SetHostName(QStringLiteral("127.0.0.1"));
    connection->SetPort(QString::number(m_process.port()));
    if (!user.isEmpty()) {
        // Credentials come from the running server for the demo computer name
        // "KORVEL-DEMO-<user>".
        const testsupport::Login login = testsupport::demoLogin(port(), QStringLiteral("KORVEL-DEMO-") + user);
        connection->SetAuthentication(login.user, login.password);
    }
    connection->Open();
    return connection;
}

TServerMethods1Client &Server::proxy()
{
    if (!m_proxy) {
        // connect() with its default user, the staff member MURAT.
        m_connection = connect();
        m_proxy = std::make_unique<TServerMethods1Client>(m_connection.get());
    }
    return *m_proxy;
}

std::unique_ptr<TSonucBilgisi> Server::session(const QString &user) const
{
    // Asked without credentials, as a login would; a null answer from BuyukGetir gives null here.
    auto connection = connect(QString());
    TServerMethods1Client proxy(connection.get());
    const std::unique_ptr<TSonucBilgisi> record = proxy.BuyukGetir(QStringLiteral("KORVEL-DEMO-") + user);
    return record ? copyOf(*record) : nullptr;
}

QSqlDatabase Server::database() const
{
    // Named after the temporary directory, so each fixture gets its own connection and repeat
    // calls reuse it.
    const QString name = QStringLiteral("methods-") + m_dir.path();
    if (QSqlDatabase::contains(name))
        return QSqlDatabase::database(name);
    QSqlDatabase db;
    if (m_cluster) {
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(m_cluster->port());
        db.setUserName(QStringLiteral("postgres"));
        db.setDatabaseName(m_pgDatabase);
    } else {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(m_dir.filePath(QStringLiteral("b2b.sqlite")));
        // Reads wait up to 15 seconds while the server holds the file locked instead of failing at
        // once.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=15000"));
    }
    db.open();
    return db;
}

MethodsTest::MethodsTest() = default;
MethodsTest::~MethodsTest() = default;

QString MethodsTest::startServer()
{
    QString error;
    if (!m_server.start(&error))
        return error;
    m_proxy = &m_server.proxy();
    m_customer = m_server.session(customer);
    // Succeeds only when the session record exists and Varmi() reports it as present.
    return m_customer && m_customer->Varmi() ? QString() : QStringLiteral("no session for ") + customer;
}

std::unique_ptr<TSonucBilgisi> copyOf(const TSonucBilgisi &record)
{
    auto copy = std::make_unique<TSonucBilgisi>();
    copy->Kopyala(record);
    return copy;
}

QString checkColumns(const wire::Table &table, const ColumnList &columns)
{
    QStringList problems;
    // Each wanted pair is checked. A missing column adds "<name> missing"; a wrong type adds both
    // type codes as plain integers. The notes are joined with "; ".
    for (const auto &[name, type] : columns) {
        const int c = table.indexOf(name);
        if (c < 0)
            problems.append(QStringLiteral("%1 missing").arg(name));
        else if (table.column(c).type != type)
            problems.append(QStringLiteral("%1 has type %2, expected %3")
                                .arg(name)
                                .arg(int(table.column(c).type))
                                .arg(int(type)));
    }
    return problems.join(QStringLiteral("; "));
}

QVariant scalar(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next())
        return QVariant();
    return q.value(0);
}

QVariant cell(const wire::Table &table, int row, const QString &column)
{
    const int c = table.indexOf(column);
    // An unknown column name gives an invalid value; the row index is passed on unchecked.
    return c < 0 ? QVariant() : table.value(row, c);
}

QString failureOf(const std::function<void()> &work)
{
    try {
        work();
    } catch (const platform::Exception &e) {
        // An empty message is replaced so a caller can tell it apart from the empty result that
        // means nothing was thrown. Exceptions of other types are not caught.
        return e.Message().isEmpty() ? QStringLiteral("(empty message)") : e.Message();
    }
    return QString();
}

} // namespace methodstest
