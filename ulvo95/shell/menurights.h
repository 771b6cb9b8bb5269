#pragma once
// Which menu items of the main window a right governs. A right is keyed by
// the control name of the menu item it governs ("mnuFile(3)"); the
// administrator holds every right without rows in the rights table. Whether a
// user holds a right is the users concern's, which the main window asks
// through its rights check (MDIFormMain::setRightsCheck).
#include <span>

namespace ulvo::shell {

inline constexpr char kAdministrator[] = "Amministratore";

struct GovernedItem
{
    const char *item;  // the menu item's control name
    const char *key;   // the function key that governs it
};

// The 45 governed items in the order they are set (44 distinct keys: the
// "Utilità" menu follows the command editor's right).
std::span<const GovernedItem> governedMenuItems();

} // namespace ulvo::shell
