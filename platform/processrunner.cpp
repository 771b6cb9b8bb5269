#include "platform/processrunner.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <limits>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace platform {

namespace {

// Time granted to a killed process to be reaped.
constexpr int kReapMs = 5000;

// The user's cancel, and the group of the program being waited for (0: none).
bool g_cancelled = false;
qint64 g_waitedGroup = 0;

void killGroup(qint64 group)
{
    if (group > 0)
        ::kill(-static_cast<pid_t>(group), SIGKILL);
}

// Refuses what must never reach QProcess; "" when the request is sound.
QString checkRequest(const QString &program, const QString &workingDir)
{
    if (!QDir::isAbsolutePath(program))
        return QStringLiteral("Il programma deve essere indicato con il percorso completo: %1").arg(program);
    if (workingDir.isEmpty())
        return QStringLiteral("Nessuna cartella di lavoro indicata per %1").arg(program);
    if (!QFileInfo(workingDir).isDir())
        return QStringLiteral("La cartella di lavoro %1 non esiste").arg(workingDir);
    return {};
}

void prepare(QProcess &process, const QString &program, const QStringList &arguments, const QString &workingDir)
{
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingDir);
}

int remainingMs(const QDeadlineTimer &deadline)
{
    if (deadline.isForever())
        return std::numeric_limits<int>::max();
    return int(std::clamp<qint64>(deadline.remainingTime(), 0, std::numeric_limits<int>::max()));
}

QString durationText(std::chrono::milliseconds time)
{
    if (time.count() % 1000 == 0)
        return QStringLiteral("%1 secondi").arg(time.count() / 1000);
    return QStringLiteral("%1 ms").arg(time.count());
}

// Runs the event loop until the deadline, or until process ends. It returns
// early also when there is no event loop to run (no application, or the
// application is quitting); the caller then waits without events.
void runEvents(const QDeadlineTimer &deadline, const QProcess *process)
{
    if (!QCoreApplication::instance() || deadline.hasExpired())
        return;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    if (process)
        QObject::connect(process, &QProcess::finished, &loop, &QEventLoop::quit);
    timer.start(remainingMs(deadline));
    loop.exec();
}

} // namespace

ProcessResult ProcessRunner::run(const QString &program, const QStringList &arguments,
                                 const QString &workingDir, std::chrono::milliseconds timeout, int inheritedFd)
{
    ProcessResult result;
    result.error = checkRequest(program, workingDir);
    if (!result.error.isEmpty())
        return result;

    QProcess process;
    prepare(process, program, arguments, workingDir);
    // Nobody reads the pipes: the child's output goes to ours, so that a
    // talkative program never blocks on a full pipe, and it reads no input.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    // A group of its own, so that a time-out also ends what the program started.
    process.setChildProcessModifier([inheritedFd] {
        ::setpgid(0, 0);
        if (inheritedFd >= 0)
            ::fcntl(inheritedFd, F_SETFD, 0);
    });
    if (g_cancelled) {
        result.cancelled = true;
        result.error = QStringLiteral("%1 non è stato avviato: operazione annullata dall'utente").arg(program);
        return result;
    }
    const QDeadlineTimer deadline(timeout);
    process.start();
    if (!process.waitForStarted()) {
        result.error = QStringLiteral("Impossibile avviare %1: %2").arg(program, process.errorString());
        return result;
    }
    result.started = true;

    if (process.state() != QProcess::NotRunning) {
        g_waitedGroup = process.processId();
        runEvents(deadline, &process);
        if (process.state() != QProcess::NotRunning && !deadline.hasExpired() && !g_cancelled)
            process.waitForFinished(remainingMs(deadline));
        g_waitedGroup = 0;
    }
    // A program that ended by itself before the cancel keeps its own verdict.
    if (g_cancelled && (process.state() != QProcess::NotRunning || process.exitStatus() == QProcess::CrashExit)) {
        // What the program started goes with it, as at a time-out.
        killGroup(process.processId());
        process.kill();
        process.waitForFinished(kReapMs);
        result.cancelled = true;
        result.error = QStringLiteral("%1 è stato interrotto dall'utente").arg(program);
        return result;
    }
    if (process.state() != QProcess::NotRunning) {
        ::kill(-static_cast<pid_t>(process.processId()), SIGKILL);
        process.kill();
        process.waitForFinished(kReapMs);
        result.timedOut = true;
        result.error = QStringLiteral("%1 non ha terminato entro %2 ed è stato interrotto")
                           .arg(program, durationText(timeout));
        return result;
    }

    result.finished = true;
    if (process.exitStatus() == QProcess::CrashExit) {
        result.crashed = true;
        result.error = QStringLiteral("%1 è terminato in modo anomalo").arg(program);
        return result;
    }
    result.exitCode = process.exitCode();
    return result;
}

bool ProcessRunner::startDetached(const QString &program, const QStringList &arguments,
                                  const QString &workingDir, QString *error)
{
    QString why = checkRequest(program, workingDir);
    if (why.isEmpty()) {
        QProcess process;
        prepare(process, program, arguments, workingDir);
        if (process.startDetached())
            return true;
        why = QStringLiteral("Impossibile avviare %1: %2").arg(program, process.errorString());
    }
    if (error)
        *error = why;
    return false;
}

void ProcessRunner::cancel()
{
    g_cancelled = true;
    // The wait's loop ends as the killed program finishes.
    killGroup(g_waitedGroup);
}

void ProcessRunner::resetCancel()
{
    g_cancelled = false;
}

bool ProcessRunner::cancelRequested()
{
    return g_cancelled;
}

void ProcessRunner::pause(std::chrono::milliseconds time)
{
    const QDeadlineTimer deadline(time);
    runEvents(deadline, nullptr);
    if (!deadline.hasExpired())
        QThread::msleep(static_cast<unsigned long>(remainingMs(deadline)));
}

} // namespace platform
