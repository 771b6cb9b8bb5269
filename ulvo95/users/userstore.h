#pragma once
// The users who may log in and the functions each may use. The administrator
// holds every function without rows, so none are ever written for it.
#include "dbaccess/database.h"
#include "dbaccess/namedqueries.h"
#include <QList>
#include <QString>

#include <optional>

namespace ulvo::users {

struct UserRow
{
    QString login;
    QString description;
};

struct FunctionRow
{
    int code = 0;
    QString description;
};

// A user as the users window saves it.
struct UserEdit
{
    QString login;
    QString description;
    // The new password, hashed before it is stored; std::nullopt keeps the
    // stored one. A new user always gets one (the empty text included).
    std::optional<QString> password;
    QList<int> functions;  // codes of the granted functions
};

namespace UserStore {
// The saved queries it runs, registered under their names.
std::span<const NamedQuery> queries();


// Every user in browsing order.
QList<UserRow> users(Database &db);
// The grantable functions by ascending code.
QList<FunctionRow> functions(Database &db);
// The codes granted to login; every code for the administrator.
QList<int> userFunctions(Database &db, const QString &login);

// Adds the user (isNew) or changes the stored one, with its functions, in
// one transaction. A login that exists already is refused by the database.
// Throws DbError (and std::runtime_error when the hash cannot be made).
void save(Database &db, const UserEdit &user, bool isNew);
// Deletes the user and its functions in one transaction. Throws DbError.
void remove(Database &db, const QString &login);

bool isAdministrator(const QString &login);

} // namespace UserStore

} // namespace ulvo::users
