/*
 * Reads and writes the users and the functions granted to them. Each operation prepares saved
 * queries by name, so queries() must have been registered before any of them is called. Saving and
 * removing put the user row and its grants in one transaction, so that the two change together.
 * The administrator is a special case throughout: its grants are not written, and reading them
 * gives every function.
 */
#include "ulvo95/users/userstore.h"

#include "dbaccess/dbtransaction.h"
#include "dbaccess/passwordhash.h"
#include "ulvo95/users/userrights.h"

namespace ulvo::users {

namespace {

// The saved queries this store runs.
const NamedQuery kQueries[] = {
    // Users in the order the users window browses them; the password hash
    // is never read back into a window.
    {"qryFrmUtenteIn", "SELECT UserLogin, UserDesc FROM Utente ORDER BY UserLogin"},
    {"qryFrmUtente_AddUser",
     "INSERT INTO Utente (UserLogin, UserPassword, UserDesc) VALUES (:P_Login, :P_Password, :P_Desc)"},
    {"qryFrmUtente_UpdUser", "UPDATE Utente SET UserDesc = :P_Desc WHERE UserLogin = :P_Login"},
    {"qryFrmUtente_UpdPassword", "UPDATE Utente SET UserPassword = :P_Password WHERE UserLogin = :P_Login"},
    {"qryFrmUtente_DelUser", "DELETE FROM Utente WHERE UserLogin = :P_Login"},
    // The grantable functions by code, and the functions of one user.
    {"qryFrmUtente_Function", "SELECT CodFunzione, DesFunzione FROM Funzione ORDER BY CodFunzione"},
    {"qryFrmUtente_UserFunction", "SELECT CodFunzione FROM Utente_Funzione WHERE UserLogin = :P_UserLogin"},
    {"qryFrmUtente_DelUserFunction", "DELETE FROM Utente_Funzione WHERE UserLogin = :P_Login"},
    {"qryFrmUtente_AddUserFunction",
     "INSERT INTO Utente_Funzione (UserLogin, CodFunzione) VALUES (:P_Login, :P_Function)"},
};

// These repeat the names in kQueries letter for letter; a name changed in one place must be
// changed in the other.
const QString kUsers = QStringLiteral("qryFrmUtenteIn");
const QString kFunctions = QStringLiteral("qryFrmUtente_Function");
const QString kUserFunctions = QStringLiteral("qryFrmUtente_UserFunction");
const QString kDelUserFunctions = QStringLiteral("qryFrmUtente_DelUserFunction");
const QString kAddUserFunction = QStringLiteral("qryFrmUtente_AddUserFunction");
const QString kAddUser = QStringLiteral("qryFrmUtente_AddUser");
const QString kUpdUser = QStringLiteral("qryFrmUtente_UpdUser");
const QString kUpdPassword = QStringLiteral("qryFrmUtente_UpdPassword");
const QString kDelUser = QStringLiteral("qryFrmUtente_DelUser");

// Opens no transaction of its own: save and remove call it inside theirs. A user without functions
// simply has no rows to delete.
void deleteFunctions(Database &db, const QString &login)
{
    QSqlQuery q = db.prepare(kDelUserFunctions);
    q.bindValue(QStringLiteral(":P_Login"), login);
    Database::exec(q, kDelUserFunctions);
}

// Replaces the grants instead of comparing them: going from 1 and 3 to 3 and 4 deletes two rows
// and inserts two. For the administrator it returns at once, as userFunctions does not read stored
// grants for that login.
void writeFunctions(Database &db, const QString &login, const QList<int> &codes)
{
    if (UserStore::isAdministrator(login))
        return;
    deleteFunctions(db, login);
    // Prepared once and bound again for each code.
    QSqlQuery q = db.prepare(kAddUserFunction);
    for (const int code : codes) {
        q.bindValue(QStringLiteral(":P_Login"), login);
        q.bindValue(QStringLiteral(":P_Function"), code);
        Database::exec(q, kAddUserFunction);
    }
}

} // namespace

// The comparison is case-sensitive, like the one in UserRights::UserHasFunction. The two must
// agree, or a login could have all rights in one place and not in the other.
bool UserStore::isAdministrator(const QString &login)
{
    return login == QLatin1String(shell::kAdministrator);
}

QList<UserRow> UserStore::users(Database &db)
{
    QSqlQuery q = db.prepare(kUsers);
    Database::exec(q, kUsers);
    QList<UserRow> rows;
    // Columns are read by position, so the SELECT must keep the order of the fields in UserRow.
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toString()});
    return rows;
}

// The order by code matters to the caller: the users window finds a function's row in its list by
// its code.
QList<FunctionRow> UserStore::functions(Database &db)
{
    QSqlQuery q = db.prepare(kFunctions);
    Database::exec(q, kFunctions);
    QList<FunctionRow> rows;
    while (q.next())
        rows.append({q.value(0).toInt(), q.value(1).toString()});
    return rows;
}

QList<int> UserStore::userFunctions(Database &db, const QString &login)
{
    QList<int> codes;
    // No grants are stored for the administrator, so the answer is built from the whole function
    // table.
    if (isAdministrator(login)) {
        for (const FunctionRow &f : functions(db))
            codes.append(f.code);
        return codes;
    }
    QSqlQuery q = db.prepare(kUserFunctions);
    q.bindValue(QStringLiteral(":P_UserLogin"), login);
    Database::exec(q, kUserFunctions);
    while (q.next())
        codes.append(q.value(0).toInt());
    return codes;
}

void UserStore::save(Database &db, const UserEdit &user, bool isNew)
{
    // Hashing takes a moment and may fail: done before anything is written.
    std::optional<QString> hash;
    // A new user always gets a hash, of an empty string if no password was given. For a stored
    // user an unset password leaves hash empty and the password update below is skipped.
    if (isNew || user.password)
        hash = HashPassword(user.password.value_or(QString()));

    // Commit is the last step, so an exception from any query leaves the function before it.
    DbTransaction transaction(db);
    if (isNew) {
        QSqlQuery q = db.prepare(kAddUser);
        q.bindValue(QStringLiteral(":P_Login"), user.login);
        q.bindValue(QStringLiteral(":P_Password"), *hash);
        q.bindValue(QStringLiteral(":P_Desc"), user.description);
        Database::exec(q, kAddUser);
    } else {
        QSqlQuery q = db.prepare(kUpdUser);
        q.bindValue(QStringLiteral(":P_Login"), user.login);
        q.bindValue(QStringLiteral(":P_Desc"), user.description);
        Database::exec(q, kUpdUser);
        // The password has its own query, so that changing just the description or the functions
        // does not touch the stored hash.
        if (hash) {
            QSqlQuery p = db.prepare(kUpdPassword);
            p.bindValue(QStringLiteral(":P_Login"), user.login);
            p.bindValue(QStringLiteral(":P_Password"), *hash);
            Database::exec(p, kUpdPassword);
        }
    }
    // Comes after the user row is written, so the grants refer to a login that exists.
    writeFunctions(db, user.login, user.functions);
    transaction.commit();
}

// Removes the user and its grants together, so a later user with the same login does not inherit
// them. A login that is not stored matches no rows, which is not an error.
void UserStore::remove(Database &db, const QString &login)
{
    DbTransaction transaction(db);
    QSqlQuery q = db.prepare(kDelUser);
    q.bindValue(QStringLiteral(":P_Login"), login);
    Database::exec(q, kDelUser);
    deleteFunctions(db, login);
    transaction.commit();
}

} // namespace ulvo::users

// The span points into kQueries, which lives as long as the program, so the caller may keep it.
// Though defined outside the namespace block, the body still finds kQueries, because its names are
// looked up through ulvo::users.
std::span<const ulvo::NamedQuery> ulvo::users::UserStore::queries()
{
    return kQueries;
}
