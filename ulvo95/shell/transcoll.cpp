/*
 * Answers from two saved queries on the shared database, counting the networks only when the
 * option is on, and passes any error on.
 */
#include "ulvo95/shell/transcoll.h"

#include "ulvo95/shell/sharedstate.h"

namespace ulvo {

bool Rq740Main::GetTransColl()
{
    Database &db = shared().gDatabase;
    const QString option = QStringLiteral("qryGetTransColl_Option");
    QSqlQuery q = db.prepare(option);
    if (Database::scalar(q, option).toInt() == 0)
        return false;
    const QString networks = QStringLiteral("qryGetTransColl_Networks");
    QSqlQuery n = db.prepare(networks);
    return Database::scalar(n, networks).toInt() > 0;
}

} // namespace ulvo
