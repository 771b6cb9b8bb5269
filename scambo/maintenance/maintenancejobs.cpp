#include "scambo/maintenance/maintenancejobs.h"

#include "installation/installmarker.h"
#include "lotrix/multistore.h"
#include "dbaccess/dberror.h"
#include "rq740ol/driverclaim.h"
#include "rq740ol/error.h"
#include "resources/strings/ids/scambo.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/stringtable.h"
#include "scambo/app/exitcodes.h"
#include "scambo/app/installationlock.h"
#include "scambo/app/jobaccount.h"
#include "scambo/app/scambostartup.h"
#include "ulvo95/core/notifier.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/options/storeswitch.h"
#include "ulvo95/totals/closingend.h"
#include "ulvo95/totals/dayclose.h"
#include "ulvo95/usercommands/commandstore.h"
#include "ulvo95/usercommands/runcommand.h"

#include <QDateTime>
#include <QDir>

#include <exception>

#include <optional>

namespace ulvo::scambo::maintenance {

namespace {

using namespace ulvo::strings::scambo;
using namespace ulvo::strings::shell;

} // namespace

int BatchDayClose(JobContext &context)
{
    // The closing lock spans the owed clearings and the closings, so no other
    // program reaches the driver meanwhile; another closing holding it is a
    // busy installation.
    std::optional<::rq740ol::ClosingLock> closing;
    try {
        closing.emplace();
    } catch (const ::rq740ol::Error &e) {
        throw BusyError(e.message(), e.detail());
    }
    const totals::ShowProgress progress([&](const QString &step) {
        context.notifier.message(Notifier::Kind::Information, step);
    });
    // A clearing owed by an earlier closing comes first, as when the main
    // window's user agrees; a family whose clearing fails again stays refused
    // by its closing and counts as failed. Whether a stopped clearing happened
    // is never guessed here: what neither the driver nor the scales tell is
    // left to the user of the window, and the family is refused meanwhile.
    // Scales whose owed sales cannot be parted from the new ones are cleared
    // only with /Z SI, once a run has written what they hold to the log
    // (each run writes it again, with the figures it reads).
    const bool clearApart = context.arguments.yes('Z');
    // A closing dated in the future of the PC's clock is passed over only
    // when /D names it: a person read it in the log, and a switch the batch
    // passes every night (/Z SI) never stamps the day with a wrong clock.
    const QString future = context.arguments.value('D').simplified();
    QString notMatched;  // the latest closing, when /D named another

    const totals::DayOutcome outcome = totals::CloseDayOfEveryFamily(
        context.database(),
        [](rq740ol::ScaleFamily, const QString &) { return true; },
        [](rq740ol::ScaleFamily, const QString &) { return totals::ClearedAnswer::Unknown; },
        [&](const QString &title) { context.notifier.message(Notifier::Kind::Information, title); },
        true,
        // Nobody is there to answer the window's question: the log gets what
        // the scales read now, and /Z SI is the answer.
        [&](rq740ol::ScaleFamily, const totals::ApartQuestion &question) {
            context.notifier.message(Notifier::Kind::Warning, question.figures);
            return clearApart;
        },
        totals::ClosingBy::Batch, [&](const QString &stamp, const QString &) {
            if (future.isEmpty())
                return false;
            // The moment named, in any form a date is written in.
            const std::optional<QDateTime> named = ReadDateTime(future);
            const bool matches =
                named && *named == QDateTime::fromString(stamp, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
            if (!matches)
                notMatched = stamp;
            return matches;
        });
    // A database another program holds before anything of the day was
    // stored ends the run busy; once a family was stored, the day's own
    // code and its message, which names the family the database stopped.
    if (outcome.busy && !outcome.stored)
        throw BusyError(LoadResString(kStrInstallationBusy), outcome.message);
    // A day that would read no scale is refused as an installation that
    // cannot be used until the table is back, whatever the families' bits.
    if (!outcome.tableLacking.isEmpty()) {
        context.lastLine = outcome.message;
        return ExitCode::NotInstalled;
    }
    if (!outcome.message.isEmpty())
        context.notifier.message(Notifier::Kind::Warning, outcome.message);
    const bool diskFull = DbError::SaysDiskFull(outcome.message);
    // The day's own stops come before the families' bits: each asks for
    // something to be done first, as the message says.
    if (outcome.outcomeNotRecorded)
        return ExitCode::DayCloseNotRecorded;
    if (outcome.clockBehind) {
        // A /D that was read and named another closing is said as such, not
        // left to look as if it had not been given.
        if (!notMatched.isEmpty())
            context.notifier.message(Notifier::Kind::Warning,
                                     LoadResString(kStrPassedNotMatched).arg(future, notMatched));
        return ExitCode::DayCloseClockBehind;
    }
    if (outcome.leftSplit) {
        // Repeating the run as it was clears nothing: the last line says what does.
        if (outcome.wayOutRefused)
            context.lastLine = LoadResString(kStrExitWayOut);
        return ExitCode::DayCloseLeftSplit;
    }
    // A clearing the scales refused whole is no day closed: the families'
    // bits, else its own code.
    if (outcome.result == totals::kClosed && outcome.notCleared)
        return ExitCode::DayCloseNotCleared;
    // The families' bits say which failed; once others were stored, the
    // last line says which, never that no totals were read. A write the
    // disk refused is said last as what it is, with what to do: the bits'
    // own text would send the worker to the scales. A day closed whole says
    // so as its last line, so that a log read later tells it from a run
    // that never got as far.
    context.lastLine = diskFull ? LoadResString(kStrDiskFullDay) : outcome.inPart;
    if (const QString complete = totals::DayCompleteWords(context.database(), outcome, QDateTime::currentDateTime());
        !complete.isEmpty())
        context.lastLine = complete;
    return outcome.result;
}

int ResetInstallMarker(JobContext &context)
{
    // The folder the job was started in, not the installation folder: a new
    // driver release is installed from there.
    const QString folder = QDir::currentPath();
    if (installation::readInstallMarker(folder) == installation::InstallState::Missing) {
        context.lastLine = LoadResString(kStrNoJobMarker).arg(QString::fromLatin1(installation::kInstallMarkerName), folder);
        return ExitCode::Success;
    }
    if (!installation::WriteInstallMarker(folder, true)) {
        context.notifier.message(Notifier::Kind::Critical,
                                 LoadResString(kStrMarkerNotWritten).arg(QDir(folder).filePath(QString::fromLatin1(installation::kInstallMarkerName))),
                                 LoadResString(kStrAttention));
        return ExitCode::JobFailed;
    }
    context.lastLine = LoadResString(kStrMarkerReset).arg(folder);
    return ExitCode::Success;
}

int SetStore(JobContext &context)
{
    SharedState &s = context.state;
    lotrix::MultiStore store;
    store.setUlvoDir(s.gUlvo95D);
    const QString name = context.arguments.value('N');
    // A store that does not exist is named, beside those that do; nothing
    // is touched.
    if (store.Count() <= 0 || store.FindStore(name) == 0) {
        QStringList stores;
        for (int k = 1; k <= store.Count(); ++k)
            stores << QStringLiteral("\"%1\"").arg(store.NameStore(k));
        context.notifier.message(Notifier::Kind::Critical,
                                 stores.isEmpty() ? LoadResString(kStrNoStores).arg(name)
                                                  : LoadResString(kStrNoSuchStore).arg(name, stores.join(QStringLiteral(", "))),
                                 LoadResString(kStrAttention));
        return ExitCode::JobFailed;
    }
    std::exception_ptr failure;
    try {
        options::StoreSwitch::WithDatabaseClosed([&] {
            // ulvo95 and the other programs must have let the files go; the
            // store switch itself holds the data database while it moves it.
            const InstallationLock alone(s.gUlvo95D, s.gDBDati, InstallationLock::DataFile::Check);
            store.Load(name);
        });
    } catch (...) {
        failure = std::current_exception();
    }
    // A change left pending is settled before this one, and said.
    if (!store.Settled().isEmpty())
        context.notifier.message(Notifier::Kind::Warning, store.Settled(), LoadResString(kStrAttention));
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const options::StoreSwitch::ChangePending &e) {
        // The installation stays unusable until a start settles the change.
        context.notifier.message(Notifier::Kind::Critical, e.message(), LoadResString(kStrAttention));
        return ExitCode::NotInstalled;
    }
    if (store.StoreError() != 0) {
        context.notifier.message(Notifier::Kind::Critical, LoadResString(kStrStoreFailed), LoadResString(kStrAttention));
        return ExitCode::JobFailed;
    }
    context.lastLine = LoadResString(kStrStoreActive).arg(context.arguments.value('N'));
    return ExitCode::Success;
}

int BatchRunCommand(JobContext &context)
{
    // Codes are stored upper-case.
    const QString code = context.arguments.value('C').toUpper();
    const qsizetype lines = usercommands::CommandStore::lines(context.database(), code).size();
    if (lines == 0) {
        context.notifier.message(Notifier::Kind::Critical, LoadResString(kStrNoUserCommand).arg(code),
                                 LoadResString(kStrAttention));
        return ExitCode::JobFailed;
    }
    QString pending;
    usercommands::RunLog log;
    log.append = [&](const QString &text) {
        pending += text;
        // The log arrives in pieces; a line is told once it is complete.
        qsizetype end;
        while ((end = pending.indexOf(QLatin1String("\r\n"))) >= 0) {
            const QString line = pending.left(end).trimmed();
            pending.remove(0, end + 2);
            if (!line.isEmpty())
                context.notifier.message(Notifier::Kind::Information, line);
        }
    };
    const bool ok = usercommands::RunCommand(context.database(), code, log);
    if (!pending.trimmed().isEmpty())
        context.notifier.message(Notifier::Kind::Information, pending.trimmed());
    if (!ok)
        return ExitCode::JobFailed;
    context.lastLine =
        LoadResString(kStrUserCommandRun).arg(code, Counted(lines, kStrCommandLine, kStrCommandLines));
    return ExitCode::Success;
}

} // namespace ulvo::scambo::maintenance
