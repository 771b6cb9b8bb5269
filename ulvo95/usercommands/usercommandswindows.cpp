// The command window in the main window, and the user commands its
// "Utilità" menu lists and runs.
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/shell/mdiformmain.h"
#include "ulvo95/usercommands/commandstore.h"
#include "ulvo95/usercommands/frmcommand.h"

namespace ulvo::usercommands {

using shell::MDIFormMain;

void registerMainWindow(MDIFormMain &main);

namespace {

// The rights of these items are the menu tree's own (governedMenuItems).
const MDIFormMain::ChildWindow kWindows[] = {
    {"frmCommand", [](MDIFormMain &main) { return new frmCommand(main.mdiArea()); }},
};

QStringList descriptions()
{
    QStringList all;
    for (const CommandHeader &command : CommandStore::list(shared().gDatabase))
        all.append(command.description);
    return all;
}

} // namespace

void registerMainWindow(MDIFormMain &main)
{
    main.addWindows(kWindows);
    main.setUserCommands(descriptions, [&main](const QString &description) {
        frmCommand::RunMenuCommand(main.mdiArea(), description);
    });
}

} // namespace ulvo::usercommands
