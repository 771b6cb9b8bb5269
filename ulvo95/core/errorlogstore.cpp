/*
 * Holds the statements of the ErrorLog table and runs them by name. Each function prepares its
 * query under a name from kQueries and passes the same name on when it runs it, so a name changed
 * in the table must change in the function too.
 */
#include "ulvo95/core/errorlogstore.h"

#include "ulvo95/core/ulvoconstant.h"

#include <QSqlQuery>

namespace ulvo::ErrorLogStore {

namespace {

const NamedQuery kQueries[] = {
    {"qryErrorLog_Add",
     "INSERT INTO ErrorLog (IdDate, Error, Command, Message) VALUES (:IdDate, :Error, :Command, :Message)"},
    {"qryErrorLog_Count", "SELECT COUNT(*) FROM ErrorLog"},
    {"qryErrorLog_Clear", "DELETE FROM ErrorLog"},
};

} // namespace

std::span<const NamedQuery> queries()
{
    return kQueries;
}

void append(Database &db, const ErrorLogRow &row)
{
    const QString name = QStringLiteral("qryErrorLog_Add");
    QSqlQuery q = db.prepare(name);
    // Year first and zero-padded, this text sorts in time order, which the IdDate >= :P_Moment
    // test of _ErrorNow needs.
    q.bindValue(QStringLiteral(":IdDate"), UlvoConstant::DbDateTime(row.idDate));
    // _ErrorNow finds failures by Error <> 0.
    q.bindValue(QStringLiteral(":Error"), row.error ? 1 : 0);
    q.bindValue(QStringLiteral(":Command"), row.command);
    q.bindValue(QStringLiteral(":Message"), row.message);
    Database::exec(q, name);
}

qint64 count(Database &db)
{
    const QString name = QStringLiteral("qryErrorLog_Count");
    QSqlQuery q = db.prepare(name);
    return Database::scalar(q, name).toLongLong();
}

void clear(Database &db)
{
    const QString name = QStringLiteral("qryErrorLog_Clear");
    QSqlQuery q = db.prepare(name);
    Database::exec(q, name);
}

} // namespace ulvo::ErrorLogStore
