#include "ulvo95/shell/mainwindowparts.h"

#include "ulvo95/shell/frmabout.h"
#include "ulvo95/shell/frmcommand.h"
#include "ulvo95/shell/frmopzioni.h"
#include "ulvo95/shell/frmtrova.h"
#include "ulvo95/shell/frmusers.h"
#include "ulvo95/shell/mdiformmain.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace ulvo::shell {

namespace {

// The rights of these items are the menu tree's own (governedMenuItems).
const MDIFormMain::ChildWindow kWindows[] = {
    {"frmOpzioni", [](MDIFormMain &) { return new frmOpzioni; }},
    {"frmUsers", [](MDIFormMain &) { return new frmUsers; }},
    {"frmCommand", [](MDIFormMain &main) { return new frmCommand(main.mdiArea()); }},
};

const MDIFormMain::MenuAction kActions[] = {
    {"mnuModifica(0)", nullptr,
     [](MDIFormMain &main) {
         const QMdiSubWindow *active = main.mdiArea()->activeSubWindow();
         frmTrova::Open(&main, active ? active->widget() : nullptr);
     }},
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
    main.setCommandRunner([&main](const QString &description) {
        frmCommand::RunMenuCommand(main.mdiArea(), description);
    });
}

} // namespace ulvo::shell
