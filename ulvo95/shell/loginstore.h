#pragma once
// The users table as the login sees it: a login and a password against the
// stored Argon2id hash.
#include "dbaccess/database.h"
#include "dbaccess/namedqueries.h"
#include <QString>

namespace ulvo::shell::LoginStore {
// The saved queries it runs, registered under their names.
std::span<const NamedQuery> queries();


// True when a user with that login (the database's text comparison) has a
// stored Argon2id hash that the password matches; a hash of weaker parameters
// than today's is then replaced by a new one. Database errors are thrown.
bool checkPassword(Database &db, const QString &login, const QString &password);

// The same check against the users of a store that is not the working one:
// its own data database at dataFile, read only (nothing is rehashed there).
bool checkPasswordIn(const QString &dataFile, const QString &login, const QString &password);

// The administrator's stored hash in the working database; empty when the
// store has no administrator.
QString administratorHash(Database &db);
// Gives the administrator of the data database at dataFile (a store not in
// use) that stored hash, so that a new store opens to no one who does not
// know the administrator's password.
void setAdministratorHash(const QString &dataFile, const QString &hash);

}
