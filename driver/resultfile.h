#pragma once
// The result file of an enquiry, as the simulated scales write it: lines
// appended to "Rec-File\<result>" (the library empties it before the run),
// CR LF, Windows-1252.
#include "driver/jobreader.h"
#include "driver/simulatorstore.h"

#include <QStringList>

namespace vx::ResultFile {

// Nothing for a job without a result file; throws StoreError when the file
// cannot be written.
void Append(const SimulatorStore &store, const ReceivedJob &job, const QStringList &lines);
// How the next result file of a run is spoiled (the faults malformed-totals,
// short-line, read-twice, beyond-capacity).
enum class Spoiling { None, Unreadable, ShortLine, ReadTwice, BeyondCapacity };
// The next result file written in this run gets its first line spoiled so.
void SpoilNext(Spoiling how);
// No result file is written in this run (jobs answered only to learn what
// they would say).
void WriteNone();

} // namespace vx::ResultFile
