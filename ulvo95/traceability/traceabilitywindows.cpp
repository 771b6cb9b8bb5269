// The windows of the traceability concern in the main window: the six
// Non-Preset text tables and the Preset carcass windows.
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/reports/programreports.h"
#include "ulvo95/shell/mdiformmain.h"
#include "ulvo95/traceability/frmcarcassaformato.h"
#include "ulvo95/traceability/frmcarcassamsg.h"
#include "ulvo95/traceability/frmcarcassaolmodel.h"
#include "ulvo95/traceability/frmcarcassaoltab.h"
#include "ulvo95/traceability/frmcarcassaonline.h"

#include <vector>

namespace ulvo::traceability {

using shell::MDIFormMain;

void registerMainWindow(MDIFormMain &main);

void registerMainWindow(MDIFormMain &main)
{
    std::vector<MDIFormMain::ChildWindow> windows;
    for (const CarcassKind &kind : carcassKinds()) {
        windows.push_back({kind.windowName, [&kind](MDIFormMain &) -> QWidget * {
                               return new frmCarcassaMsg(kind, shared().gDatabase, reports::programContext());
                           }});
    }
    // The Preset carcasses, their model and the dynamic lists of their lines.
    windows.push_back({"frmCarcassaOnLine", [](MDIFormMain &) -> QWidget * {
                           return new frmCarcassaOnLine(shared().gDatabase, reports::programContext());
                       }});
    windows.push_back({"frmCarcassaOLModel",
                       [](MDIFormMain &) -> QWidget * { return new frmCarcassaOLModel(shared().gDatabase); }});
    windows.push_back({"frmCarcassaOLTab", [](MDIFormMain &) -> QWidget * {
                           return new frmCarcassaOLTab(shared().gDatabase, reports::programContext());
                       }});
    windows.push_back({"frmCarcassaFormato", [](MDIFormMain &) -> QWidget * {
                           return new frmCarcassaFormato(shared().gDatabase, reports::programContext());
                       }});
    main.addWindows(windows);
}

} // namespace ulvo::traceability
