/*
 * Starts the driver and its companion programs and looks after the files that tie a status to a
 * run. RunDriver is the centre: it clears old status files, leaves the run's mark, then runs the
 * program, between Vx_Close and Vx_Open when receipt collection is on. The pause unit, the active
 * flag and the mark in force are shared by the whole process. Failures come back as a DriverRun
 * with a message, whose started flag tells whether the driver may have done some work.
 */
#include "rq740ol/rq740olconstant.h"

#include "platform/filenames.h"
#include "platform/newfile.h"
#include "platform/regularfile.h"
#include "rq740ol/driverclaim.h"
#include "rq740ol/driversettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>

namespace rq740ol::Rq740olConstant {

namespace {

using namespace std::chrono_literals;

std::chrono::milliseconds g_pause = 200ms;

// Set and cleared through ActiveRun; it covers this process only and makes no difference between
// driver folders.
bool g_runActive = false;
QString g_runMark;

const QString kRunMarkFile = QStringLiteral("Rq740ol.run");

// The run about to start leaves its mark; false and why (naming the file)
// when it cannot.
bool LeaveRunMark(const QString &folder, QString *why)
{
    const QString mark = g_runMark.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : g_runMark;
    const QString path = platform::FileNames::resolve(folder, kRunMarkFile);
    QString error;
    if (platform::NewFile::writeWhole(path, mark.toUtf8(), &error))
        return true;
    *why = QStringLiteral("Impossibile scrivere il file \"%1\" del driver: %2").arg(path, error);
    return false;
}

// Marks the one driver run of the process for as long as it lasts.
class ActiveRun
{
public:
    ActiveRun() { g_runActive = true; }
    ~ActiveRun() { g_runActive = false; }
    ActiveRun(const ActiveRun &) = delete;
    ActiveRun &operator=(const ActiveRun &) = delete;
};

void Pauses(int count)
{
    // With the default unit, a count of 3 waits 600 ms and a count of 5 one second.
    platform::ProcessRunner::pause(count * g_pause);
}

QString ProgramPath(const QString &folder, const QString &program)
{
    return platform::FileNames::resolve(folder, program);
}

DriverRun Failure(const QString &message)
{
    // started is false: the driver was not reached, which Rq740Object reports as NotRun.
    return DriverRun{false, message, false};
}

// A program that cannot be started or does not end in time leaves no verdict.
DriverRun RunProgram(const QString &folder, const QString &program)
{
    const platform::ProcessResult result = ShellAndWait(ProgramPath(folder, program), {}, folder);
    // Keeps started as it was, since a driver stopped at the time-out may have sent part of its
    // jobs. A program that ended by itself counts as ok here; its verdict is read from the status
    // file.
    if (!result.started || result.timedOut || result.cancelled)
        return DriverRun{false, result.error, result.started};
    return DriverRun{true, QString(), true};
}

DriverRun StartCompanion(const QString &folder, const char *program)
{
    QString error;
    if (!ShellNoWait(ProgramPath(folder, QString::fromLatin1(program)), {}, folder, &error))
        return Failure(error);
    // started stays false because it speaks of the driver, not of a companion.
    return DriverRun{true, QString(), false};
}

} // namespace

DriverRun RunDriver(const QString &program)
{
    // Tested before the ActiveRun below is made: its destructor would otherwise clear the flag of
    // the run in progress.
    if (g_runActive)
        return Failure(QStringLiteral("Il driver è già in esecuzione: attendere la fine della trasmissione in corso"));
    const ActiveRun active;
    const QString folder = DriverSettings::DriverFolder();
    // The previous run's status, in every spelling, cannot pass for this run's.
    if (!RemoveStatusFiles(folder))
        return Failure(QStringLiteral("Impossibile eliminare il vecchio \"Status.Log\" del driver"));
    if (QString why; !LeaveRunMark(folder, &why))
        return Failure(why);

    if (!DriverSettings::TransColl())
        return RunProgram(folder, program);

    Pauses(3);
    // When Vx_Close cannot be started nothing was stopped, so returning without Vx_Open is right,
    // and the driver is not run.
    if (DriverRun close = StartCompanion(folder, kCloseProgram); !close.ok)
        return close;
    Pauses(5);
    DriverRun run = RunProgram(folder, program);
    // Receipt collection was stopped: it is resumed whatever the driver did.
    Pauses(5);
    // A failed Vx_Open replaces only a good outcome; an earlier driver failure keeps its own
    // message. started is untouched, so the run still counts as one that took place.
    if (DriverRun open = StartCompanion(folder, kOpenProgram); !open.ok && run.ok) {
        run.ok = false;
        run.failure = open.failure;
    }
    return run;
}

platform::ProcessResult ShellAndWait(const QString &program, const QStringList &arguments, const QString &workingDir)
{
    // The driver's processes hold the driver lock for as long as they live.
    return platform::ProcessRunner::run(program, arguments, workingDir, DriverSettings::DriverTimeout(),
                                        DriverClaim::LockDescriptor());
}

void SetBracketPause(std::chrono::milliseconds pause)
{
    g_pause = pause;
}

platform::ProcessResult ShellAndWaitPause(const QString &program, const QStringList &arguments,
                                          const QString &workingDir)
{
    platform::ProcessResult result = ShellAndWait(program, arguments, workingDir);
    // A program that never started has nothing to settle, so there is no extra wait.
    if (result.started)
        platform::ProcessRunner::pause(500ms);
    return result;
}

bool ShellNoWait(const QString &program, const QStringList &arguments, const QString &workingDir, QString *error)
{
    return platform::ProcessRunner::startDetached(program, arguments, workingDir, error);
}

RunMark::RunMark(const QString &mark)
{
    g_runMark = mark;
}

RunMark::~RunMark()
{
    // Clears the mark instead of restoring an earlier one, so two RunMark objects should not
    // overlap.
    g_runMark.clear();
}

QString LastRunMark(const QString &folder)
{
    // The mark is one short line: anything longer is no mark of a run.
    constexpr qint64 kMaxMarkBytes = 4096;
    const std::optional<QByteArray> bytes =
        platform::RegularFile::read(platform::FileNames::resolve(folder, kRunMarkFile), kMaxMarkBytes);
    // A mark that cannot be read gives the same empty answer as none at all.
    return bytes ? QString::fromUtf8(*bytes).trimmed() : QString();
}

QStringList StatusFiles(const QString &folder)
{
    const QString name = QStringLiteral("Status.Log");
    QStringList paths;
    const QDir dir(folder);
    // Hidden and system files are listed too, so that a status file with such an attribute is not
    // missed. Where letter case counts, "Status.Log" and "STATUS.LOG" can both be present and give
    // two paths.
    for (const QString &entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            paths.append(dir.filePath(entry));
    }
    return paths;
}

bool RemoveStatusFiles(const QString &folder)
{
    const QStringList paths = StatusFiles(folder);
    // Stops at the first file that cannot be removed, leaving those after it; an empty list gives
    // true.
    return std::all_of(paths.cbegin(), paths.cend(), [](const QString &path) { return QFile::remove(path); });
}

bool FileExists(const QString &path)
{
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    if (!QFileInfo(folder).isDir())
        return true;
    // Only the file name goes through the folder lookup; the folder part is used as given.
    return QFileInfo::exists(platform::FileNames::resolve(folder, info.fileName()));
}

} // namespace rq740ol::Rq740olConstant
