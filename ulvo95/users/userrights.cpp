#include "ulvo95/users/userrights.h"


namespace ulvo::users {

namespace {

// The saved queries this store runs.
const NamedQuery kQueries[] = {
    // A row when the user holds the function whose key is the menu item's name.
    {"qryFrmUtente_SearchUserFunction",
     "SELECT uf.UserLogin FROM Utente_Funzione uf JOIN Funzione f ON f.CodFunzione = uf.CodFunzione "
     "WHERE uf.UserLogin = :P_UserLogin AND f.ChiaveMenu = :P_Function"},
};
} // namespace

bool UserRights::UserHasFunction(Database &db, const QString &login, const QString &key)
{
    if (login == QLatin1String(shell::kAdministrator))
        return true;
    const QString query = QStringLiteral("qryFrmUtente_SearchUserFunction");
    QSqlQuery q = db.prepare(query);
    q.bindValue(QStringLiteral(":P_UserLogin"), login);
    q.bindValue(QStringLiteral(":P_Function"), key);
    Database::exec(q, query);
    return q.next();
}

} // namespace ulvo::users

std::span<const ulvo::NamedQuery> ulvo::users::UserRights::queries()
{
    return kQueries;
}
