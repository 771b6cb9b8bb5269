#pragma once
// What the driver's status says, scale by scale, of a clearing job (the
// orders that clear totals: records 90, T87, 106 and the clearing operations
// of record 107). Shared by the stand-in driver, which writes these lines,
// and the library's callers, which read them: a change of wording is one
// edit here.
//
// After the job's own line the status names every scale the job reaches:
//   <job path>: bilancia <scale> azzerata        the scale answered and was cleared
//   <job path>: bilancia <scale> non risponde    the scale did not answer: nothing cleared on it
// <job path> is the command file as the job list names it
// ("Com-File\Totalcom.090"). A run that applies anything names its scales,
// and a run that fails names those it reached as not answering. These lines
// are the stand-in's own wording, a help where present: a scale a status
// does not name is not known from it (another driver may write only its
// error, or nothing the reader can read).
#include <QString>

#include <set>

namespace rq740ol::ClearingAnswer {

QString ClearedLine(const QString &jobPath, int scale);
QString SilentLine(const QString &jobPath, int scale);

struct Scales
{
    bool namesJob = false;  // a line of the status begins with the job path
    std::set<int> cleared;
    std::set<int> silent;
};

// What the message lines of a status (MessageLog: lines ended by CR LF or
// LF) say of the job; letter case of the path aside.
Scales Read(const QString &messageLog, const QString &jobPath);

} // namespace rq740ol::ClearingAnswer
