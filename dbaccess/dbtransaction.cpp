#include "dbaccess/dbtransaction.h"
#include "dbaccess/dbjoinedtransaction.h"

#include "dbaccess/database.h"
#include "dbaccess/sqlitestatement.h"

#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

namespace ulvo {

DbTransaction::DbTransaction(Database &db, Files files)
    : m_db(db)
{
    // Every transaction here writes: it takes the write lock as it begins,
    // waiting for another program's within the busy time-out. A deferred one
    // would ask for it at its first write, holding a read lock; SQLite then
    // refuses at once, since waiting could never end while the other writer
    // waits for that read lock to go.
    QSqlQuery begin(m_db.connection());
    if (files == Files::Both) {
        if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
            throw DbError(QStringLiteral("BEGIN"), begin.lastError());
        return;
    }
    // BEGIN IMMEDIATE locks every file of the connection. The data file's
    // lock alone is taken by a first statement that writes it and nothing
    // else, before anything is read: the incremental vacuum, which changes
    // nothing in a file that keeps no free-page map (ours keep none), waits
    // as BEGIN IMMEDIATE does.
    if (!begin.exec(QStringLiteral("BEGIN")))
        throw DbError(QStringLiteral("BEGIN"), begin.lastError());
    QSqlQuery lock(m_db.connection());
    if (!lock.exec(QStringLiteral("PRAGMA %1.incremental_vacuum").arg(QLatin1String(Database::kDataSchema)))) {
        const QSqlError error = lock.lastError();
        lock.finish();
        m_db.connection().rollback();
        throw DbError(QStringLiteral("BEGIN"), error);
    }
}

DbTransaction::~DbTransaction()
{
    if (m_open)
        m_db.connection().rollback();
}

void DbTransaction::commit()
{
    QSqlDatabase connection = m_db.connection();
    if (!connection.commit()) {
        const QSqlError error = connection.lastError();
        connection.rollback();
        m_open = false;
        throw DbError(QStringLiteral("COMMIT"), error);
    }
    m_open = false;
}

DbJoinedTransaction::DbJoinedTransaction(Database &db)
{
    if (sqlite3_get_autocommit(sqliteHandle(db)) != 0)
        m_own.emplace(db);
}

void DbJoinedTransaction::commit()
{
    if (m_own)
        m_own->commit();
}

} // namespace ulvo
