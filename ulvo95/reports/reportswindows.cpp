// The report windows the main window opens.
#include "ulvo95/core/notifier.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/reports/frmlistaarchivi.h"
#include "ulvo95/reports/reportswindows.h"
#include "ulvo95/shell/mdiformmain.h"
#include "ulvo95/widgets/ulvomainwindows.h"
#include "resources/strings/stringtable.h"

namespace ulvo::reports {

// The values are read from the shared state on each call, so a context holds the currency and
// connection of the moment it was made. The printer goes in as a function, not as its result.
ReportContext programContext()
{
    const SharedState &s = shared();
    return {s.gDatabase.connection(), s.gReportD, s.gDBApp, int(s.gValutaRif), &MDIFormMain::printer()};
}

namespace {

void toNotifier(const QString &text)
{
    Notifier::current().message(Notifier::Kind::Warning, text, LoadResString(65523));
}

const MDIFormMain::ChildWindow kWindows[] = {
    {"frmListaArchivi",
     [](MDIFormMain &) {
         // The context is read when this function runs, not when the table is set up.
         auto *window = new frmListaArchivi(programContext());
         window->setMessageHandler(toNotifier);
         // The report control reports errors through a handler of its own, so it gets the same one
         // as the window.
         window->rptReport().setErrorHandler(toNotifier);
         UlvoMain::CenterForm(window, 7170, 4920, 0.6);
         return static_cast<QWidget *>(window);
     }},
};

} // namespace

void registerMainWindow(MDIFormMain &main)
{
    main.addWindows(kWindows);
}

} // namespace ulvo::reports
