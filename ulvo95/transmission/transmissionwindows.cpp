// The windows of the transmission concern in the main window.
#include "ulvo95/shell/mdiformmain.h"
#include "ulvo95/totals/rq740kl_rx.h"
#include "ulvo95/transmission/frmlogtrasm.h"

namespace ulvo::transmission {

void registerMainWindow(MDIFormMain &main);

namespace {

// The menu item's right is the menu tree's own ("mnuStrumenti(3)").
const MDIFormMain::ChildWindow kWindows[] = {
    {"frmLogTrasm",
     [](MDIFormMain &) {
         auto *window = new frmLogTrasm;
         window->setNetworkTest(&Rq740Kl_Rx::CheckNetwork);
         return window;
     }},
};

} // namespace

void registerMainWindow(MDIFormMain &main)
{
    main.addWindows(kWindows);
}

} // namespace ulvo::transmission
