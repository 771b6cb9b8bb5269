#pragma once
// "Report SubTotali" of Scambo: before a subtotal export window opens, asks
// whether to read and print the chosen subtotals now. The question window of
// the main program, as a fixed dialog without control box, centred on the
// screen and waited for.
#include "ulvo95/totals/frmsubreport.h"

namespace ulvo::scambo::exporting {

class frmSubReportBatch : public totals::frmSubReport
{
    Q_OBJECT
public:
    // kind: 2 product subtotals, 7 carcass subtotals.
    explicit frmSubReportBatch(int kind, QWidget *parent = nullptr);

    // Shows the window and returns when it is closed.
    void ShowModal();
};

} // namespace ulvo::scambo::exporting
