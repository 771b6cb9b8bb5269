#pragma once
// What the windows of ulvo95 hand their report controls.
#include "ulvo95/reports/reportcontrol.h"

namespace ulvo::reports {

// What every print of this program needs: the open database, the report
// folder and the currency of the shared state, the program's printer.
ReportContext programContext();

} // namespace ulvo::reports
