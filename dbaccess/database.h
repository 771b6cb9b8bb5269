#pragma once
// The one database connection of a program: the application database
// ("ScaleApp.mdb") is the main schema and the data database ("Scale.mdb") is
// attached to it, so that an unqualified name reaches either file's tables and
// one transaction covers both. Opening never creates a file: a missing
// database is an error.
#include "platform/filelock.h"
#include "dbaccess/dberror.h"
#include "dbaccess/namedqueries.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

namespace ulvo {

class Database
{
public:
    // Schema name under which the data database is attached.
    static constexpr const char *kDataSchema = "dati";
    // A writer waiting for another program's lock gives up after this many
    // milliseconds rather than waiting for ever.
    static constexpr int kBusyTimeoutMs = 5000;

    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens appPath with dataPath attached and the views of the registry
    // created; an open connection is closed first. Throws DbError.
    void open(const QString &appPath, const QString &dataPath) { open(appPath, dataPath, NamedQueries::global()); }
    void open(const QString &appPath, const QString &dataPath, const NamedQueries &registry);
    // Attaches another data database in place of the current one (relinking).
    // A data database that has a table or view under the name of one of the
    // application database (in any case) is refused: an unqualified name
    // would reach the application database's in every query.
    void attachData(const QString &dataPath);
    void close();

    // Holds the data database alone, so that no other program opens it
    // meanwhile: false (and why in error) when another program has it open.
    // releaseDataExclusive() goes back to the shared hold.
    bool claimDataExclusive(QString *error);
    void releaseDataExclusive();

    bool isOpen() const;
    // Why the files SQLite keeps beside the database at path (its journal)
    // cannot be used: one that is no regular file would hold the open for
    // ever. Empty when they can, or are not there. Every open checks it.
    static QString unusableBeside(const QString &path);
    // Whether the attached data database has a table of that name (any
    // case). Throws DbError naming the data database.
    bool hasDataTable(const QString &name) const;
    QString appPath() const { return m_appPath; }
    QString dataPath() const { return m_dataPath; }
    QSqlDatabase connection() const;

    // A saved query of the registry, prepared for its values to be bound.
    QSqlQuery prepare(const QString &name) const;
    // A statement of the program itself (never text from outside), prepared.
    QSqlQuery prepareSql(const QString &sql) const;
    // Runs a statement without values.
    QSqlQuery execSql(const QString &sql) const;

    // Runs a prepared query; a failure throws DbError naming the operation.
    static void exec(QSqlQuery &query, const QString &operation);
    // The single value of the first row; a null value when there is no row.
    static QVariant scalar(QSqlQuery &query, const QString &operation);

private:
    // Throws DbError when the two files hold a table or view of one name.
    void refuseSharedNames() const;

    QString m_connectionName;
    QString m_appPath;
    QString m_dataPath;
    // Held while the data database is attached: a store switch of another
    // program must not replace the file under this connection.
    platform::FileLock m_dataInUse;
    const NamedQueries *m_registry = nullptr;
};

} // namespace ulvo
