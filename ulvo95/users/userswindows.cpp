// The users window in the main window, and the rights check its menu asks.
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/shell/mdiformmain.h"
#include "ulvo95/users/frmusers.h"
#include "ulvo95/users/userrights.h"

namespace ulvo::users {

using shell::MDIFormMain;

void registerMainWindow(MDIFormMain &main);

namespace {

// The rights of the item are the menu tree's own (governedMenuItems).
const MDIFormMain::ChildWindow kWindows[] = {
    {"frmUsers", [](MDIFormMain &) { return new frmUsers; }},
};

} // namespace

void registerMainWindow(MDIFormMain &main)
{
    main.addWindows(kWindows);
    main.setRightsCheck([](const QString &login, const QString &key) {
        return UserRights::UserHasFunction(shared().gDatabase, login, key);
    });
}

} // namespace ulvo::users
