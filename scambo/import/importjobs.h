#pragma once
// The batch imports: the product import (the default command), the carcass
// import from a fixed-width file or from an EAN-128 scanner file, and the
// EAN-128 conversion alone. Each checks its configuration and file, runs the
// engine, sends to the scales after "/S SI" and compacts the databases after
// a clean run, and returns its exit code:
//   20 configuration missing, 21 file empty or unusable (also a failed
//   conversion or pre-filter), 22 errors logged, 23 cancelled,
//   24/25 (carcasses) and 26/27 (products) the send logged an error after an
//   import without or with errors.
#include "scambo/app/jobcontext.h"

#include <QString>

namespace ulvo::scambo {

int BatchImportPlu(JobContext &context);
int BatchImportCarcass(JobContext &context);
int BatchScannerImportCarcass(JobContext &context);
int ScannerFile(JobContext &context);

// The sends after an import: every changed product of the departments in
// use, the promotional periods of the KL and VELDRA families. Their errors
// are rows of the transmission log; true when every driver run went well.
bool SendUsedDepartments();
bool SendTimePeriods();

// The EAN-128 conversion of input into output with the installation's
// profile; false when the converter refused or wrote its error line.
bool ConvertScannerFile(const QString &input, const QString &output, QString *why);

} // namespace ulvo::scambo
