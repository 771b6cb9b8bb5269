#include "ulvo95/usercommands/runcommand.h"

#include "resources/strings/ids/options.h"
#include "resources/strings/stringtable.h"
#include "rq740ol/logstamp.h"
#include "rq740ol/rq740environment.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/usercommands/commandstore.h"

#include <optional>


namespace ulvo::usercommands {

namespace {

using namespace ulvo::strings::options;

const QString kCrLf = QStringLiteral("\r\n");

QString now()
{
    return rq740ol::LogStamp();
}

// Runs one line: empty when it went well, else what the log adds after the
// failure mark (the exit status of a program that ended badly). The reason
// of any other failure is not logged: a stored command line may carry a
// password among its arguments.
std::optional<QString> runLine(const QString &line)
{
    const auto &environment = shared().gEnvironment;
    if (!environment)
        return QString();
    try {
        environment->ExecJob(line);
        return std::nullopt;
    } catch (const rq740ol::JobEnded &e) {
        return e.Status() ? LoadResString(kStrExitStatus).arg(*e.Status()) : LoadResString(kStrSignal);
    } catch (const std::exception &) {
        return QString();
    }
}

} // namespace

bool RunCommand(Database &db, const QString &sCodComm, const RunLog &log)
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
        lines = CommandStore::lines(db, sCodComm);
    } catch (const DbError &e) {
        // Without its lines the command cannot run: the log says why.
        log.append(e.message() + kCrLf);
        fail();
    }
    for (const CommandLine &l : std::as_const(lines)) {
        log.append(LoadResString(kStrCmd) + QString::number(l.number) + LoadResString(kStrRunning));
        const std::optional<QString> failure = runLine(l.line);
        if (failure)
            fail();
        log.append((failure ? LoadResString(kStrLineFailed) + *failure : LoadResString(kStrLineDone)) + kCrLf);
    }
    log.append(kCrLf + LoadResString(kStrEnd) + now() + kCrLf);
    return ok;
}

} // namespace ulvo::usercommands
