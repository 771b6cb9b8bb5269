#pragma once
// The stand-in driver: a scale simulator. A run reads the job list and every
// command file, refuses the whole run at the first malformed line, keeps what
// each job delivered in "simulator.db" and writes "Status.Log": "OK,0" and a
// line per job, or "ERR,1" and the reason naming file and line. Every
// command file is checked whole before any job is applied, and read again a
// line at a time as it is applied, all in one transaction of the store: a
// send of a million products needs no more memory than one of ten.
//
// The scales simulated are those of "Network.ctl" (see networkdescription.h),
// read at every run together with "Default.ctl", whose defaults each scale
// of a group keeps.
//
// A clearing job names in the status every scale it reaches, cleared or not
// answering (see rq740ol/clearinganswer.h); a run that reached a scale that
// did not answer keeps what the other scales did and ends with an error
// status.
//
// Faults for tests: the words of "simulator.fault" in the driver folder,
// read and removed at the next run: fail (an error status, nothing done:
// every scale a clearing job reaches is named as not answering), no-status
// (ends without a status), hang (never ends), crash (ends through a signal),
// absent followed by scale numbers (those scales do not answer the network
// check and the clearings of that run), malformed-totals (one line of the
// result file written in that run cannot be read as its layout). Before any
// of them, or alone, status-only: the run writes its status line and no
// message line, as a driver that tells only whether the run succeeded.
#include "driver/salesbook.h"

#include <QString>
#include <QTextStream>

#include <optional>

namespace vx {

int RunRelay(const QString &folder);
// Prints what the simulated scales hold, one row a line, then every sale
// booked (see salesbook.h).
int Dump(const QString &folder, QTextStream &out);
// Books count random sales on every simulated scale, or on only (see salesbook.h).
int BookSales(const QString &folder, int count, QTextStream &out, std::optional<int> only = std::nullopt);
// Books count returns on every simulated scale that has sold, or on only, or
// count events of another kind (voids, discounts; see salesbook.h).
int BookReturns(const QString &folder, int count, QTextStream &out, std::optional<int> only = std::nullopt,
                Event event = Event::Sale);
// Books again the count last cleared sales of every simulated scale, or of
// only, dearer and swapping two values as asked (see salesbook.h).
int BookAgain(const QString &folder, int count, QTextStream &out, std::optional<int> only, qint64 dearer, bool swap);

} // namespace vx
