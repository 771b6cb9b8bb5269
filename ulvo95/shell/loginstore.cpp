#include "ulvo95/shell/loginstore.h"

#include "ulvo95/core/passwordhash.h"
#include "ulvo95/core/sharedstate.h"

namespace ulvo {

namespace {

// The saved queries this store runs.
const NamedQuery kQueries[] = {
    // The user row of a login (the password is checked against its hash).
    {"qryFrmUtente_CheckPwd", "SELECT UserLogin, UserPassword FROM Utente WHERE UserLogin = :P_Userlogin"},
};

} // namespace

bool LoginStore::checkPassword(const QString &login, const QString &password)
{
    const QString query = QStringLiteral("qryFrmUtente_CheckPwd");
    QSqlQuery q = shared().gDatabase.prepare(query);
    q.bindValue(QStringLiteral(":P_Userlogin"), login);
    Database::exec(q, query);
    while (q.next()) {
        const QString hash = q.value(QStringLiteral("UserPassword")).toString();
        if (!VerifyPassword(hash, password))
            continue;
        // A hash of weaker parameters gives way to one of today's.
        if (NeedsRehash(hash)) {
            const QString update = QStringLiteral("qryFrmUtente_UpdPassword");
            QSqlQuery u = shared().gDatabase.prepare(update);
            u.bindValue(QStringLiteral(":P_Password"), HashPassword(password));
            u.bindValue(QStringLiteral(":P_Login"), q.value(QStringLiteral("UserLogin")));
            Database::exec(u, update);
        }
        return true;
    }
    return false;
}

} // namespace ulvo

std::span<const ulvo::NamedQuery> ulvo::LoginStore::queries()
{
    return kQueries;
}
