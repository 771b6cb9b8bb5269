/*
 * Ties a database transaction to an object's lifetime: the constructor begins it, and destruction
 * without a commit() rolls it back.
 */
#include "ulvo95/core/dbtransaction.h"

#include "ulvo95/core/database.h"

#include <QSqlError>

namespace ulvo {

DbTransaction::DbTransaction(Database &db)
    : m_db(db)
{
    QSqlDatabase connection = m_db.connection();
    if (!connection.transaction())
        throw DbError(QStringLiteral("BEGIN"), connection.lastError().text());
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
        // Kept before the rollback, which may replace the connection's last error.
        const QString text = connection.lastError().text();
        connection.rollback();
        m_open = false;
        throw DbError(QStringLiteral("COMMIT"), text);
    }
    m_open = false;
}

} // namespace ulvo
