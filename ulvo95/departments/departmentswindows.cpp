// The windows of the departments concern in the main window.
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/departments/frmreparto.h"
#include "ulvo95/departments/frmrete.h"
#include "ulvo95/departments/frmretereparto.h"
#include "ulvo95/departments/frmsettore.h"
#include "ulvo95/reports/programreports.h"
#include "ulvo95/shell/mdiformmain.h"

namespace ulvo::departments {

using shell::MDIFormMain;

void registerMainWindow(MDIFormMain &main);

namespace {

// The lambdas capture nothing and read shared() only when called, so building this table touches
// neither the database nor the report context. Each call creates a new window and hands over the
// bare pointer; the main window passed in is not used as its parent.
const MDIFormMain::ChildWindow kWindows[] = {
    {"frmSettore", [](MDIFormMain &) { return new frmSettore(shared().gDatabase, reports::programContext()); }},
    {"frmReparto", [](MDIFormMain &) { return new frmReparto(shared().gDatabase, reports::programContext()); }},
    {"frmRete", [](MDIFormMain &) { return new frmRete; }},
    {"frmReteReparto", [](MDIFormMain &) { return new frmReteReparto; }},
};

} // namespace

void registerMainWindow(MDIFormMain &main)
{
    main.addWindows(kWindows);
}

} // namespace ulvo::departments
