#pragma once
// The department configuration of the scales: five jobs that tell each
// network the names of its machine departments, the machine department,
// advertising message and talon of each scale, and the carcass options of
// every department in use.
//
// Each sender takes the job-list mode (0 appends to the batch begun by
// Rq740Environment::NewCommand, any other value starts a list of its own job)
// and the run flag (1 runs the driver at once and writes the sender's own log
// row; any other value leaves the job to the caller's ExecCommand).
//
// A value that has no place in its list (a KL machine department above 9, a
// VELDRA one above 99, a slot past the list, a message code above 9) is not
// written: the scale is left out and one error row of the sender's job names
// network, scale and value, whatever the run flag.
#include "dbaccess/database.h"
#include "dbaccess/namedqueries.h"

#include <span>

namespace ulvo::transmission {

std::span<const NamedQuery> configurationQueries();

// Record 44: per network of the KL, T422 and VELDRA families, the names of
// machine departments 0 to 9 (99 for VELDRA).
void SendMacDept(Database &db, int fMode, int iAct);
// Record 71: per network, the machine department of each KL and VELDRA scale.
void SendAssignMacDept(Database &db, int fMode, int iAct);
// Record 64: per network, the advertising message of each KL and VELDRA scale.
void SendAssignScroll(Database &db, int fMode, int iAct);
// Record 66: per KL network, the talon setting of each scale.
void SendAssignTalon(Database &db, int fMode, int iAct);
// Record 50: the carcass options of every department in use; no department
// in use, no job.
void SendNetworkParams(Database &db, int fMode, int iAct);

// The department editor's Transmit: the defaults rebuilt, then the five jobs
// in one driver run through the process's environment and one log row
// "AGGIORNA CONFIGURAZIONE REPARTI". Errors of the database or the scale
// link reach the caller; the driver's verdict is in the log row.
void SendDepartmentConfiguration(Database &db);

} // namespace ulvo::transmission
