#pragma once
// The batch exports: the product totals of a range of closings, the carcass
// totals of today, and the live product and carcass subtotals, read from
// the scales (nothing printed) just before they are exported. Each checks
// its configuration and file, runs the export, compacts the databases after
// a clean run and returns the export's exit code (ExitCode::Export...:
// configuration missing, file unusable, no totals, product or carcass errors).
#include "scambo/app/jobcontext.h"
#include "ulvo95/core/enums.h"

namespace ulvo::scambo::exporting {

int BatchExportTotals(JobContext &context);
int BatchExportCarcass(JobContext &context);
int BatchExportSubtotals(JobContext &context);
int BatchExportCarcassSubtotals(JobContext &context);

// Reads the live subtotals of kind (0 products, 1 carcasses) into their
// table, printing nothing: from family's scales only, or from every family in
// use for All. Throws Error.
void ReadSubtotals(Database &db, int kind, ConfigTypeCode family = ConfigTypeCode::All);

} // namespace ulvo::scambo::exporting
