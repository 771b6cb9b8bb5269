#include "ulvo95/shell/loginstore.h"

#include "ulvo95/shell/passwordhash.h"
#include "ulvo95/shell/sharedstate.h"

namespace ulvo {

bool LoginStore::checkPassword(const QString &login, const QString &password)
{
    const QString query = QStringLiteral("qryFrmUtente_CheckPwd");
    QSqlQuery q = shared().gDatabase.prepare(query);
    q.bindValue(QStringLiteral(":P_Userlogin"), login);
    Database::exec(q, query);
    while (q.next()) {
        if (VerifyPassword(q.value(QStringLiteral("UserPassword")).toString(), password))
            return true;
    }
    return false;
}

} // namespace ulvo
