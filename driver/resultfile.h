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
// The next result file written in this run gets one line that no reader can
// read as its layout (the fault malformed-totals).
void SpoilNext();
// No result file is written in this run (jobs answered only to learn what
// they would say).
void WriteNone();

} // namespace vx::ResultFile
