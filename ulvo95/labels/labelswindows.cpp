// The windows of the labels concern in the main window.
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/labels/frmbarcodeetichetta.h"
#include "ulvo95/labels/frmbarcodescontrino.h"
#include "ulvo95/labels/frmetichetta.h"
#include "ulvo95/reports/programreports.h"
#include "ulvo95/shell/mdiformmain.h"

namespace ulvo::labels {

void registerMainWindow(MDIFormMain &main);

namespace {

const MDIFormMain::ChildWindow kWindows[] = {
    {"frmBarCodeEtichetta",
     [](MDIFormMain &) {
         auto *window = new frmBarCodeEtichetta(shared().gDatabase, reports::programContext());
         // A print that fails (no printer, no report file) is told to the user.
         window->report().setErrorHandler(reports::showReportError);
         return window;
     }},
    {"frmBarCodeScontrino",
     [](MDIFormMain &) { return new frmBarCodeScontrino(shared().gDatabase, reports::programContext()); }},
    {"frmEtichetta",
     [](MDIFormMain &) { return new frmEtichetta(shared().gDatabase, reports::programContext()); }},
};

} // namespace

void registerMainWindow(MDIFormMain &main)
{
    main.addWindows(kWindows);
}

} // namespace ulvo::labels
