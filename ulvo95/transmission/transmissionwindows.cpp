// The windows of the transmission concern in the main window.
#include "ulvo95/shell/mdiformmain.h"
#include "ulvo95/transmission/frmlogtrasm.h"

namespace ulvo::transmission {

void registerMainWindow(MDIFormMain &main);

namespace {

// The menu item's right is the menu tree's own ("mnuStrumenti(3)").
const MDIFormMain::ChildWindow kWindows[] = {
    {"frmLogTrasm", [](MDIFormMain &) { return new frmLogTrasm; }},
};

} // namespace

void registerMainWindow(MDIFormMain &main)
{
    main.addWindows(kWindows);
}

} // namespace ulvo::transmission
