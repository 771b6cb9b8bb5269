#pragma once
// Which menu items of the main window a user may use. A right is keyed by the
// control name of the menu item it governs ("mnuFile(3)"); the administrator
// holds every right without rows in the rights table.
#include "ulvo95/core/namedqueries.h"
#include <QString>

#include <span>

namespace ulvo {

inline constexpr char kAdministrator[] = "Amministratore";

struct GovernedItem
{
    const char *item;  // the menu item's control name
    const char *key;   // the function key that governs it
};

// The 45 governed items in the order they are set (44 distinct keys: the
// "Utilità" menu follows the command editor's right).
std::span<const GovernedItem> governedMenuItems();

namespace UserRights {
// The saved queries it runs, registered under their names.
std::span<const NamedQuery> queries();

// True for the administrator (exact letter case) without reading the
// database; otherwise when the rights table grants the key to the login.
bool UserHasFunction(const QString &login, const QString &key);
}

} // namespace ulvo
