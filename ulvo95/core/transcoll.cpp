#include "ulvo95/core/transcoll.h"


namespace ulvo {

namespace {

// The saved queries this store runs.
const NamedQuery kQueries[] = {
    // The receipt-collection switch: the option, then the networks that collect.
    {"qryGetTransColl_Option", "SELECT bCollScon FROM Opzioni"},
    {"qryGetTransColl_Networks", "SELECT COUNT(*) AS IsTrans FROM Rete WHERE \"Transaction\" <> 0"},
};

} // namespace

bool GetTransColl(Database &db)
{
    const QString option = QStringLiteral("qryGetTransColl_Option");
    QSqlQuery q = db.prepare(option);
    if (Database::scalar(q, option).toInt() == 0)
        return false;
    const QString networks = QStringLiteral("qryGetTransColl_Networks");
    QSqlQuery n = db.prepare(networks);
    return Database::scalar(n, networks).toInt() > 0;
}

} // namespace ulvo

std::span<const ulvo::NamedQuery> ulvo::transCollQueries()
{
    return kQueries;
}
