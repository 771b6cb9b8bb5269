#pragma once
// The batch imports: the product import (the default command), the carcass
// import from a fixed-width file or from an EAN-128 scanner file, and the
// EAN-128 conversion alone. Each checks its configuration and file, runs the
// engine, sends to the scales after "/S SI" and compacts the databases after
// a clean run, and returns its exit code (see exitcodes.h):
//   ImportNoConfig, ImportBadFile (also a failed conversion or pre-filter),
//   ImportErrors, ImportCancelled, and CarcassSendFailed/CarcassBothFailed,
//   PluSendFailed/PluBothFailed when the send logged an error after an
//   import without or with errors.
#include "scambo/app/jobcontext.h"
#include "dbaccess/database.h"

#include <QString>

#include <functional>

namespace ulvo::scambo::import {

struct ImportRun;

// The product import of run.path (run.max non-empty lines), as the batch job
// and the import window run it: through the promotion pre-filter when promo
// is on (the file "*" then imports only the lines it held back). A file the
// pre-filter cannot split is told through tellError and gives ImportBadFile.
int ImportPluFile(Database &db, ImportRun &run, bool promo, const std::function<void(const QString &)> &tellError);

int BatchImportPlu(JobContext &context);
int BatchImportCarcass(JobContext &context);
int BatchScannerImportCarcass(JobContext &context);
int ScannerFile(JobContext &context);

// The sends after an import: every changed product of the departments in
// use, the promotional periods of the KL and VELDRA families. True when
// every driver run of these sends went well, as the sends themselves say.
bool SendUsedDepartments(Database &db);
bool SendTimePeriods(Database &db);

// The EAN-128 conversion of input into output with the installation's
// profile; false when the converter refused or wrote its error line.
bool ConvertScannerFile(const QString &input, const QString &output, QString *why);

} // namespace ulvo::scambo::import
