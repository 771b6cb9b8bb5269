#pragma once
// A statement run through SQLite's own interface on the program's one
// connection, for the paths where the volume is (a send's rows, a closing's
// or an import's inserts): values bound and read straight, with no QVariant
// per value. It shares the connection, so it runs inside the transaction
// that DbTransaction holds; the statement is prepared once and reused, row
// after row.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;
class QSqlDatabase;

namespace ulvo {

class Database;

class SqliteStatement
{
public:
    // The kind of a value read, as SQLite stores it.
    enum class Kind { Integer = 1, Real = 2, Text = 3, Blob = 4, Null = 5 };

    // Prepares sql (a statement of the program itself) on the open database;
    // operation names it in a DbError.
    SqliteStatement(const Database &db, const QString &sql, const QString &operation);
    // The same on a Qt connection to a database of the program (a report's).
    SqliteStatement(const QSqlDatabase &connection, const QString &sql, const QString &operation);
    // A saved query of the program's registry, by its name.
    static SqliteStatement named(const Database &db, const QString &name);
    ~SqliteStatement();
    SqliteStatement(SqliteStatement &&other) noexcept;
    SqliteStatement &operator=(SqliteStatement &&) = delete;
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    // The position of a ":Name" placeholder (from 1); throws DbError when
    // the statement has none of that name.
    int parameter(const char *name) const;
    // Whether the statement has a ":Name" placeholder of that name.
    bool names(const char *name) const;
    void bind(int parameter, qint64 value);
    void bind(int parameter, int value) { bind(parameter, qint64(value)); }
    void bind(int parameter, double value);
    void bind(int parameter, const QString &value);
    // Text already in UTF-8, the database's own encoding: stored as it is.
    // kept: the bytes stay as they are until the statement has run, so
    // SQLite reads them there rather than copying them first.
    void bindUtf8(int parameter, QByteArrayView value, bool kept = false);
    void bindNull(int parameter);
    // As QSqlQuery binds it: a null value as Null, numbers as numbers,
    // anything else as its text.
    void bind(int parameter, const QVariant &value);

    // Runs a statement without rows (an insert, an update) and makes it ready
    // for the next values; throws DbError on failure, with the text Qt's own
    // query gives for it.
    void run();
    // The rows the last insert, update or delete of the connection changed.
    qint64 changes() const;
    // Steps to the next row: false at the end. Throws DbError on failure.
    bool next();
    // Back to the start, keeping the values bound.
    void reset();

    // The values of the current row, by column (from 0).
    Kind kind(int column) const;
    bool isNull(int column) const { return kind(column) == Kind::Null; }
    qint64 integer(int column) const;
    double real(int column) const;
    QString text(int column) const;
    // The value as text in the database's UTF-8, valid until the next step.
    QByteArrayView utf8(int column) const;
    // The value as QSqlQuery gives it, for the rare value a fast path does
    // not take (a number stored as text, a Null with its message).
    QVariant value(int column) const;
    QString columnName(int column) const;
    // The position of the column of that name (in any case), -1 when there
    // is none.
    int column(const char *name) const;

private:
    void prepare(const QString &sql);
    [[noreturn]] void fail(int rc) const;
    // A failed step: resets the statement for its next use and throws.
    [[noreturn]] void failStep(int rc);

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_statement = nullptr;
    QString m_operation;
};

// The SQLite connection under the database's Qt connection.
sqlite3 *sqliteHandle(const Database &db);
// The SQLite connection under a Qt connection; null when it is none.
sqlite3 *sqliteHandle(const QSqlDatabase &connection);

} // namespace ulvo
