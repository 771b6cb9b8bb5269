// The find window in the main window: Modifica > Trova over the active child.
#include "ulvo95/find/frmtrova.h"
#include "ulvo95/shell/mdiformmain.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace ulvo::find {

using shell::MDIFormMain;

void registerMainWindow(MDIFormMain &main);

namespace {

const MDIFormMain::MenuAction kActions[] = {
    {"mnuModifica(0)", nullptr,
     [](MDIFormMain &main) {
         const QMdiSubWindow *active = main.mdiArea()->activeSubWindow();
         frmTrova::Open(&main, active ? active->widget() : nullptr);
     }},
};

} // namespace

void registerMainWindow(MDIFormMain &main)
{
    main.addMenuActions(kActions);
}

} // namespace ulvo::find
