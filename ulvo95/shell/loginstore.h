#pragma once
// The users table as the login sees it: a login and a password against the
// stored Argon2id hash.
#include "ulvo95/core/namedqueries.h"
#include <QString>

namespace ulvo::LoginStore {
// The saved queries it runs, registered under their names.
std::span<const NamedQuery> queries();


// True when a user with that login (the database's text comparison) has a
// stored Argon2id hash that the password matches; a hash of weaker parameters
// than today's is then replaced by a new one. Database errors are thrown.
bool checkPassword(const QString &login, const QString &password);

}
