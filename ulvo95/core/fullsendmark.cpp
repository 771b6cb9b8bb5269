/*
 * Turns the full-send notes left in T422FullSend into ordinary pending marks on Plu, then removes
 * them. The early returns spare a transaction when there is no table or no note.
 */
#include "ulvo95/core/fullsendmark.h"

#include "dbaccess/database.h"
#include "dbaccess/dbtransaction.h"

namespace ulvo::FullSendMark {

void settle(Database &db)
{
    // A data database made without the T422 tables can hold no note.
    if (!db.hasDataTable(QStringLiteral("T422FullSend")))
        return;
    QSqlQuery noted = db.prepareSql(
        QStringLiteral("SELECT 1 FROM %1.T422FullSend LIMIT 1").arg(QLatin1String(Database::kDataSchema)));
    if (Database::scalar(noted, QStringLiteral("T422FullSend")).isNull())
        return;
    DbTransaction settling(db, DbTransaction::Files::Data);
    // This must run before the DELETE, since it takes the departments from the notes.
    db.execSql(QStringLiteral("UPDATE Plu SET fEdit = 1 WHERE CodReparto IN (SELECT CodReparto FROM T422FullSend) "
                              "AND " ULVO_FULL_SEND_ROW));
    db.execSql(QStringLiteral("DELETE FROM T422FullSend"));
    settling.commit();
}

} // namespace ulvo::FullSendMark
