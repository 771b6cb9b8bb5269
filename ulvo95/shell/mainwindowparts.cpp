/*
 * Gives the main window the actions of five menu items through addMenuActions: four start Scambo
 * with a fixed number, inside guarded, and one opens the about box.
 */
#include "ulvo95/shell/mainwindowparts.h"

#include "ulvo95/core/guard.h"
#include "ulvo95/shell/frmabout.h"
#include "ulvo95/shell/mdiformmain.h"
#include "ulvo95/shell/scambostart.h"

namespace ulvo::shell {

namespace {

// No entry names a function key, so only the menu tree's own rights decide who may use these.
const MDIFormMain::MenuAction kActions[] = {
    // Scambo's import, export and keyboard jobs, by their command lines.
    {"mnuFile(3)", nullptr, [](MDIFormMain &) { guarded([] { shell::StartScambo(65531); }); }},
    {"mnuFile(4)", nullptr, [](MDIFormMain &) { guarded([] { shell::StartScambo(65530); }); }},
    {"mnuFile(5)", nullptr, [](MDIFormMain &) { guarded([] { shell::StartScambo(65529); }); }},
    {"mnuComunicazione(4)", nullptr, [](MDIFormMain &) { guarded([] { shell::StartScambo(65510); }); }},
    {"mnuHelp(2)", nullptr,
     [](MDIFormMain &main) {
         frmAbout about(&main);
         about.exec();
     }},
};

} // namespace

void registerMainWindow(MDIFormMain &main)
{
    main.addMenuActions(kActions);
}

} // namespace ulvo::shell
