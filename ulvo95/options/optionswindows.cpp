// The options window in the main window, and the File menu's store items.
#include "ulvo95/core/guard.h"
#include "ulvo95/options/frmopzioni.h"
#include "ulvo95/options/storeactions.h"
#include "ulvo95/shell/mdiformmain.h"

namespace ulvo::options {

using shell::MDIFormMain;

void registerMainWindow(MDIFormMain &main);

namespace {

// The rights of these items are the menu tree's own (governedMenuItems).
const MDIFormMain::ChildWindow kWindows[] = {
    {"frmOpzioni", [](MDIFormMain &) { return new frmOpzioni; }},
};

const MDIFormMain::MenuAction kActions[] = {
    // The store items, shown only in multi-store mode.
    {"mnuFile(0)", nullptr, [](MDIFormMain &main) { guarded([&main] { options::StoreActions::NuovoEsercente(main); }); }},
    {"mnuFile(1)", nullptr, [](MDIFormMain &main) { guarded([&main] { options::StoreActions::ApriEsercente(main); }); }},
};

} // namespace

void registerMainWindow(MDIFormMain &main)
{
    main.addWindows(kWindows);
    main.addMenuActions(kActions);
}

} // namespace ulvo::options
