// The windows of the transmission concern in the main window, and the sends
// the main window makes itself.
#include "resources/strings/ids/shell.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/core/guard.h"
#include "ulvo95/shell/mdiformmain.h"
#include "ulvo95/totals/receivedtotals.h"
#include "ulvo95/transmission/frmaggiornascale.h"
#include "ulvo95/transmission/frmlogtrasm.h"
#include "ulvo95/transmission/storetablesenders.h"
#include "ulvo95/transmission/tableupdate.h"
#include "ulvo95/widgets/formwait.h"
#include "ulvo95/core/sharedstate.h"

#include <QDateTime>

namespace ulvo::transmission {

using shell::MDIFormMain;

void registerMainWindow(MDIFormMain &main);

namespace {

// The menu item's right is the menu tree's own ("mnuStrumenti(3)").
const MDIFormMain::ChildWindow kWindows[] = {
    {"frmLogTrasm",
     [](MDIFormMain &) {
         auto *window = new frmLogTrasm;
         window->setNetworkTest(
             [](const QString &stamp) { return totals::CheckNetwork(shared().gDatabase, stamp); });
         return window;
     }},
    {"frmAggiornaScale", [](MDIFormMain &) { return new frmAggiornaScale; }},
};

using namespace ulvo::strings::shell;
// Every changed product of every department in use, under the wait window.
void AggiornaPlu(MDIFormMain &main)
{
    FormWait wait(&main);
    wait.StartForm();
    SendChangedProducts(shared().gDatabase, [&wait](const QString &text) { wait.Title(text); });
}

// The computer's date and time to every family in use, without a question;
// each send logs its own outcome.
void SendDateTimeWaiting(MDIFormMain &main)
{
    FormWait wait(&main);
    wait.StartForm();
    wait.Title(LoadResString(kStrDateTimeTitle)
               + QDateTime::currentDateTime().toString(QStringLiteral("dd-MM-yy HH:mm")));
    SendDateTime(shared().gDatabase);
}

const MDIFormMain::MenuAction kActions[] = {
    {"mnuComunicazione(0)", nullptr, [](MDIFormMain &main) { guarded([&main] { AggiornaPlu(main); }); }},
    {"mnuComunicazione(2)", nullptr, [](MDIFormMain &main) { guarded([&main] { SendDateTimeWaiting(main); }); }},
};

} // namespace

void registerMainWindow(MDIFormMain &main)
{
    main.addWindows(kWindows);
    main.addMenuActions(kActions);
}

} // namespace ulvo::transmission
