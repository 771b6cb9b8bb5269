#pragma once
// The users table as the login sees it: a login and a password against the
// stored Argon2id hash.
#include <QString>

namespace ulvo::LoginStore {

// True when a user with that login (the database's text comparison) has a
// stored hash that the password matches. Database errors are thrown.
bool checkPassword(const QString &login, const QString &password);

}
