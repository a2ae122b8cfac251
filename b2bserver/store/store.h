#pragma once
// The server's database: an SQLite file (WAL) or a PostgreSQL database, reached through
// Qt SQL with the same schema and the same statements. Every thread that touches the
// store gets a connection of its own, opened on first use and closed when the thread ends.
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <stdexcept>

namespace store {

enum class Backend { Sqlite, Postgres };

class StoreError : public std::runtime_error {
public:
    explicit StoreError(const QString &message, const QString &code = QString());
    QString message() const;
    // The database's own error code (SQLSTATE on PostgreSQL), when there is one.
    QString code() const { return m_code; }

private:
    QString m_code;
};

// Where the data lives: a file path, or postgresql://user[:password]@host[:port]/name.
struct Location {
    Backend backend = Backend::Sqlite;
    QString path;  // SQLite file
    QString user, password, host, database;
    int port = 5432;

    static Location parse(const QString &text);  // throws StoreError on a malformed URL
    QString display() const;                     // for logs; never shows the password
};

class Store {
public:
    explicit Store(const Location &location);
    ~Store();
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    // Connects from the calling thread and brings the schema up to date.
    void open();
    Backend backend() const { return m_location.backend; }
    const Location &location() const { return m_location; }

    // The calling thread's connection, opened on first use.
    QSqlDatabase database();

    // Runs `work` inside one transaction on this thread's connection: committed when it
    // returns, rolled back when it throws (the exception is passed on). Writers run one
    // after the other, so a read-then-write inside `work` never loses an update: on
    // SQLite the transaction takes the write lock at its start; on PostgreSQL it takes a
    // transaction-wide advisory lock shared by every server on the database.
    void write(const std::function<void(QSqlDatabase &)> &work);
    // Runs `work` on this thread's connection without a transaction (single reads).
    void read(const std::function<void(QSqlDatabase &)> &work);

    int schemaVersion();
    // True when no user exists yet (a fresh database the demo generator may fill).
    bool isEmpty();

    // Closes this thread's connection (other threads close theirs when they end).
    void closeThreadConnection();

    // Default demo database in the user's data folder.
    static QString defaultDemoPath();

private:
    QString connectionName() const;
    QSqlDatabase openConnection(const QString &name);

    Location m_location;
    quint64 m_id;
};

} // namespace store

namespace store {

// Search key of a code or word: upper case, Turkish letters folded to Latin ones (as the
// client's search box types them), everything but A-Z and 0-9 removed.
QString searchKey(const QString &text);
// Names folded the same way, with single blanks kept between words.
QString searchText(const QString &text);

} // namespace store
