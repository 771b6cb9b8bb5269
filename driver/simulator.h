#pragma once
// The stand-in driver: a scale simulator. A run reads the job list and every
// command file, refuses the whole run at the first malformed line, keeps what
// each job delivered in "simulator.db" and writes "Status.Log": "OK,0" and a
// line per job, or "ERR,1" and the reason naming file and line.
//
// Faults for tests: the first word of "simulator.fault" in the driver folder,
// read and removed at the next run: fail (an error status), no-status (ends
// without a status), hang (never ends), crash (ends through a signal).
#include <QString>
#include <QTextStream>

namespace vx {

int RunRelay(const QString &folder);
// Prints what the simulated scales hold, one row a line.
int Dump(const QString &folder, QTextStream &out);

} // namespace vx
