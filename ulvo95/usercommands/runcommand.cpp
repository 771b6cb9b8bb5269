#include "ulvo95/usercommands/runcommand.h"

#include "resources/strings/stringtable.h"
#include "rq740ol/logstamp.h"
#include "rq740ol/rq740environment.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/usercommands/commandstore.h"


namespace ulvo {

namespace {

constexpr int kStrStart = 4077;
constexpr int kStrCmd = 4078;
constexpr int kStrRunning = 4079;
constexpr int kStrLineFailed = 4080;
constexpr int kStrLineDone = 4081;
constexpr int kStrEnd = 4082;

const QString kCrLf = QStringLiteral("\r\n");

QString now()
{
    return rq740ol::LogStamp();
}

// Runs one line. The reason of a failure is not logged: a stored command
// line may carry a password among its arguments.
bool runLine(const QString &line)
{
    const auto &environment = shared().gEnvironment;
    if (!environment)
        return false;
    try {
        environment->ExecJob(line);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

bool UserCommands::RunCommand(const QString &sCodComm, const RunLog &log)
{
    bool ok = true;
    const auto fail = [&] {
        ok = false;
        if (log.failed)
            log.failed();
    };

    log.append(LoadResString(kStrStart) + now() + kCrLf + kCrLf);
    QList<CommandLine> lines;
    try {
        lines = CommandStore::lines(sCodComm);
    } catch (const DbError &e) {
        // Without its lines the command cannot run: the log says why.
        log.append(e.message() + kCrLf);
        fail();
    }
    for (const CommandLine &l : std::as_const(lines)) {
        log.append(LoadResString(kStrCmd) + QString::number(l.number) + LoadResString(kStrRunning));
        const bool done = runLine(l.line);
        if (!done)
            fail();
        log.append((done ? LoadResString(kStrLineDone) : LoadResString(kStrLineFailed)) + kCrLf);
    }
    log.append(kCrLf + LoadResString(kStrEnd) + now() + kCrLf);
    return ok;
}

} // namespace ulvo
