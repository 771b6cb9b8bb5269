// The report windows the main window opens.
#include "ulvo95/reports/frmlistaarchivi.h"
#include "ulvo95/reports/programreports.h"
#include "ulvo95/shell/mdiformmain.h"
#include "ulvo95/widgets/ulvomainwindows.h"

namespace ulvo::reports {

namespace {

const MDIFormMain::ChildWindow kWindows[] = {
    {"frmListaArchivi",
     [](MDIFormMain &) {
         auto *window = new frmListaArchivi(programContext());
         window->setMessageHandler(showReportError);
         window->rptReport().setErrorHandler(showReportError);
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
