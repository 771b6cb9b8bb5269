#pragma once
// Running a user-defined command: its lines one after the other, each
// started without a shell by the driver environment and waited for (within
// the driver time-out), with a log of the run. A line fails when its program
// cannot start, outlives the time-out or ends with a status other than 0
// (logged with that status); the run goes on with the next.
#include "dbaccess/database.h"

#include <QString>

#include <functional>

namespace ulvo::usercommands {

struct RunLog
{
    // Text for the log as it is written; lines end in CR LF.
    std::function<void(const QString &text)> append;
    // Called at each failure, when it happens.
    std::function<void()> failed;
};

// Runs the command whose code is sCodComm; true when no line failed.
bool RunCommand(Database &db, const QString &sCodComm, const RunLog &log);

} // namespace ulvo::usercommands
