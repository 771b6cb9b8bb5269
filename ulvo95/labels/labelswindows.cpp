// The windows of the labels concern in the main window.
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/labels/frmbarcodeetichetta.h"
#include "ulvo95/labels/frmbarcodescontrino.h"
#include "ulvo95/labels/frmmesetichetta.h"
#include "ulvo95/labels/frmscontrino.h"
#include "ulvo95/labels/frmtimeperiod.h"
#include "ulvo95/reports/programreports.h"
#include "ulvo95/shell/mdiformmain.h"

namespace ulvo::labels {

void registerMainWindow(MDIFormMain &main);

namespace {

// A print that fails (no printer, no report file) is told to the user.
QWidget *withReportErrors(ArchiveForm *window)
{
    window->report().setErrorHandler(reports::showReportError);
    return window;
}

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
    {"frmTimePeriod", [](MDIFormMain &) { return withReportErrors(new frmTimePeriod(shared().gDatabase, reports::programContext())); }},
    {"frmScontrino", [](MDIFormMain &) { return withReportErrors(new frmScontrino(shared().gDatabase, reports::programContext())); }},
    {"frmMesEtichetta",
     [](MDIFormMain &) { return withReportErrors(new frmMesEtichetta(shared().gDatabase, reports::programContext())); }},
};

} // namespace

void registerMainWindow(MDIFormMain &main)
{
    main.addWindows(kWindows);
}

} // namespace ulvo::labels
