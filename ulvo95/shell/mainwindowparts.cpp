#include "ulvo95/shell/mainwindowparts.h"

#include "ulvo95/core/guard.h"
#include "ulvo95/shell/frmabout.h"
#include "ulvo95/shell/frmopzioni.h"
#include "ulvo95/shell/mdiformmain.h"
#include "ulvo95/shell/scambostart.h"
#include "ulvo95/shell/storeactions.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace ulvo::shell {

namespace {

// The rights of these items are the menu tree's own (governedMenuItems).
const MDIFormMain::ChildWindow kWindows[] = {
    {"frmOpzioni", [](MDIFormMain &) { return new frmOpzioni; }},
};

const MDIFormMain::MenuAction kActions[] = {
    // The store items, shown only in multi-store mode.
    {"mnuFile(0)", nullptr, [](MDIFormMain &main) { guarded([&main] { StoreActions::NuovoEsercente(&main); }); }},
    {"mnuFile(1)", nullptr, [](MDIFormMain &main) { guarded([&main] { StoreActions::ApriEsercente(&main); }); }},
    // Scambo's import, export and keyboard jobs, by their command lines.
    {"mnuFile(3)", nullptr, [](MDIFormMain &) { guarded([] { Scambo::Start(65531); }); }},
    {"mnuFile(4)", nullptr, [](MDIFormMain &) { guarded([] { Scambo::Start(65530); }); }},
    {"mnuFile(5)", nullptr, [](MDIFormMain &) { guarded([] { Scambo::Start(65529); }); }},
    {"mnuComunicazione(4)", nullptr, [](MDIFormMain &) { guarded([] { Scambo::Start(65510); }); }},
    {"mnuHelp(2)", nullptr,
     [](MDIFormMain &main) {
         frmAbout about(&main);
         about.exec();
     }},
};

} // namespace

void registerMainWindow(MDIFormMain &main)
{
    main.addWindows(kWindows);
    main.addMenuActions(kActions);
}

} // namespace ulvo::shell
