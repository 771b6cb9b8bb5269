#pragma once
// What the prints of ulvo95's windows share: the inputs every report control
// takes from the program, and the way a failed print reaches the user.
#include "ulvo95/reports/reportcontrol.h"

namespace ulvo::reports {

// The printer of destination 1, which the page setup of the main window sets.
QPrinter &programPrinter();

// The open database, the report folder and the currency of the shared state,
// the program's printer; a report of many pages is confirmed through the
// notifier.
ReportContext programContext();

// Asks the question of a report of many pages through the notifier.
bool confirmManyPages(const QString &question);

// A failed print as a warning through the notifier.
void showReportError(const QString &text);

} // namespace ulvo::reports
