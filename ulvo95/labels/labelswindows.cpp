// The windows of the labels concern in the main window.
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/labels/frmbarcodeetichetta.h"
#include "ulvo95/labels/frmbarcodescontrino.h"
#include "ulvo95/labels/frmetichetta.h"
#include "ulvo95/labels/frmmesetichetta.h"
#include "ulvo95/labels/frmscontrino.h"
#include "ulvo95/labels/frmtimeperiod.h"
#include "ulvo95/reports/programreports.h"
#include "ulvo95/shell/mdiformmain.h"

namespace ulvo::labels {

using shell::MDIFormMain;

void registerMainWindow(MDIFormMain &main);

namespace {

// Pairs each window's name with a function that creates it. Every call makes a new window without
// a parent, so the caller has to take it over. The database and report context are fetched at that
// moment, not when the table is set up, so both must be ready before a window is opened.
const MDIFormMain::ChildWindow kWindows[] = {
    // A print that fails is told to the user by the editor frame itself.
    {"frmBarCodeEtichetta",
     [](MDIFormMain &) { return new frmBarCodeEtichetta(shared().gDatabase, reports::programContext()); }},
    {"frmBarCodeScontrino",
     [](MDIFormMain &) { return new frmBarCodeScontrino(shared().gDatabase, reports::programContext()); }},
    {"frmTimePeriod",
     [](MDIFormMain &) { return new frmTimePeriod(shared().gDatabase, reports::programContext()); }},
    {"frmScontrino", [](MDIFormMain &) { return new frmScontrino(shared().gDatabase, reports::programContext()); }},
    {"frmMesEtichetta",
     [](MDIFormMain &) { return new frmMesEtichetta(shared().gDatabase, reports::programContext()); }},
    {"frmEtichetta",
     [](MDIFormMain &) { return new frmEtichetta(shared().gDatabase, reports::programContext()); }},
};

} // namespace

void registerMainWindow(MDIFormMain &main)
{
    // The table has static storage, so its entries stay valid for the whole run.
    main.addWindows(kWindows);
}

} // namespace ulvo::labels
