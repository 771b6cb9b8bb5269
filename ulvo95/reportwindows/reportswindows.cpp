// The report windows the main window opens, and its print preview.
#include "ulvo95/reports/programreports.h"
#include "ulvo95/reportwindows/frmlistaarchivi.h"
#include "ulvo95/reportwindows/reportpreview.h"
#include "ulvo95/reportwindows/reportwait.h"
#include "ulvo95/shell/mdiformmain.h"
#include "ulvo95/widgets/ulvomainwindows.h"

namespace ulvo::reportwindows {

using reports::frmListaArchivi;
using shell::MDIFormMain;
using reports::programContext;
using reports::showReportError;

namespace {

// Pairs a window's name with the function that builds it; registerMainWindow hands the table to
// the main window.
const MDIFormMain::ChildWindow kWindows[] = {
    {"frmListaArchivi",
     [](MDIFormMain &) {
         auto *window = new frmListaArchivi(programContext());
         // The window's own messages and the report control's errors are set separately, and both
         // end in showReportError.
         window->setMessageHandler(showReportError);
         window->rptReport().setErrorHandler(showReportError);
         CenterForm(window, 7170, 4920, 0.6);
         // The cast makes the lambda's return type QWidget * instead of the window's own class.
         return static_cast<QWidget *>(window);
     }},
};

} // namespace

void registerMainWindow(MDIFormMain &main)
{
    // The preview and wait windows are set before the main window learns of kWindows, so a report
    // window opened from the table finds both in place.
    reports::usePreviewWindow();
    reports::useWaitWindow();
    main.addWindows(kWindows);
}

} // namespace ulvo::reportwindows
