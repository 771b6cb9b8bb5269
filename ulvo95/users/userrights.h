#pragma once
// Which functions (menu rights) a user holds, from the rights table; the
// items each right governs are the main window's (ulvo95/shell/menurights.h).
#include "dbaccess/database.h"
#include "dbaccess/namedqueries.h"
#include "ulvo95/shell/menurights.h"
#include <QString>

#include <span>

namespace ulvo::users {

namespace UserRights {
// The saved queries it runs, registered under their names.
std::span<const NamedQuery> queries();

// True for the administrator (exact letter case) without reading the
// database; otherwise when the rights table grants the key to the login.
bool UserHasFunction(Database &db, const QString &login, const QString &key);
}

} // namespace ulvo::users
