#pragma once
// The batch jobs that keep the shop's data in order: the day closing, the
// reset of the installation marker, the store switch and the unattended run
// of a user-defined command. Each returns its exit code.
#include "scambo/app/jobcontext.h"

namespace ulvo::scambo::maintenance {

// Retries the clearings owed by earlier closings, then closes the day of
// every family in use: 0, or the sum of 1 (KL), 2 (T422), 4 (VELDRA) for the
// families that failed.
int BatchDayClose(JobContext &context);

// Marks the installation of the process's current folder "NOT_INSTALLED" for
// a new driver release; a folder without a marker is left alone. 0, or 30
// when the marker cannot be written.
int ResetInstallMarker(JobContext &context);

// Makes the store named by "/N" the current one, with the database closed
// meanwhile and opened again in any case. 0, 30 when no store has the name
// or the switch failed, 75 while another program uses the files.
int SetStore(JobContext &context);

// Runs the lines of the user command "/C" without a window, logging them.
// 0 when every line ran, 30 when the command does not exist or a line failed.
int BatchRunCommand(JobContext &context);

} // namespace ulvo::scambo::maintenance
