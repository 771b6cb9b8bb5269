#pragma once
// Starting the driver and its companions. Programs are started by absolute
// path from the driver folder with that folder as working directory; the
// process's own current directory is never changed.
#include "platform/processrunner.h"
#include "rq740ol/driverprograms.h"

#include <QString>
#include <QStringList>

#include <chrono>

namespace rq740ol {

namespace Rq740olConstant {

// How a driver run went as far as the library can tell; the driver's own
// verdict is in "Status.Log".
struct DriverRun
{
    bool ok = false;
    QString failure;  // why there is no verdict to read, when !ok
    // The driver program was started: whatever the failure, it may have
    // done some of its jobs.
    bool started = false;
};

// One driver run: removes the old "Status.Log" in every spelling, leaves the run's mark, starts the program of the
// driver folder and waits for it within the driver time-out. With TransColl
// on, Vx_Close is started before and Vx_Open after it; once Vx_Close was
// started Vx_Open always follows. A run while another is active fails at once.
DriverRun RunDriver(const QString &program = QString::fromLatin1(kDriverProgram));
// The unit of the pauses around a receipt-collection bracket (200 ms; the
// companions need it on a real installation, the tests set 0).
void SetBracketPause(std::chrono::milliseconds pause);

// program is an absolute path. The wait ends at the driver time-out.
platform::ProcessResult ShellAndWait(const QString &program, const QStringList &arguments,
                                     const QString &workingDir);
// ShellAndWait, then 500 ms more.
platform::ProcessResult ShellAndWaitPause(const QString &program, const QStringList &arguments,
                                          const QString &workingDir);
bool ShellNoWait(const QString &program, const QStringList &arguments, const QString &workingDir,
                 QString *error = nullptr);

// Every driver run leaves its mark in the driver folder ("Rq740ol.run"),
// written once the old status is gone and before the driver starts: a status
// found there is the answer of the run whose mark lies beside it and of no
// other, since any later run (of this program or another) writes its own.
// The mark is the one a RunMark in force gives, else a new one.
class RunMark
{
public:
    explicit RunMark(const QString &mark);
    ~RunMark();
    RunMark(const RunMark &) = delete;
    RunMark &operator=(const RunMark &) = delete;
};
// The mark of the last run started in folder; empty when there is none.
QString LastRunMark(const QString &folder);

// Every file of folder named "Status.Log" but for letter case.
QStringList StatusFiles(const QString &folder);
// Removes them all; false when one cannot be removed.
bool RemoveStatusFiles(const QString &folder);

// False only when the folder exists and holds no such file (letter case
// aside); a path into a missing folder counts as present.
bool FileExists(const QString &path);

}

} // namespace rq740ol
