#pragma once
// Starts programs by absolute path, never through a shell. A wait keeps the
// event loop running and ends at the time-out: the process is killed with
// every process it started (a waited program runs in a process group of its
// own) and the caller sees a failure.
#include <QString>
#include <QStringList>
#include <chrono>

namespace platform {

struct ProcessResult
{
    bool started = false;   // the program could be started
    bool finished = false;  // it ended by itself within the time-out
    bool timedOut = false;  // the wait ran out and the process was killed
    bool crashed = false;   // it ended through a signal
    bool cancelled = false; // the user cancelled the wait: the process was killed, or never started
    int exitCode = -1;
    QString error;          // why it failed, for messages and logs

    bool ok() const { return started && finished && !crashed; }
};

class ProcessRunner
{
public:
    // program must be an absolute path; workingDir, the process's current
    // directory, must be given and exist. The program's output goes to this
    // process's output; it reads no input. A time-out of zero ends the wait at once.
    // inheritedFd, when not -1, is an open descriptor that the program and
    // every process it starts inherit (a lock that must outlive this process).
    static ProcessResult run(const QString &program, const QStringList &arguments,
                             const QString &workingDir, std::chrono::milliseconds timeout,
                             int inheritedFd = -1);
    // Starts detached and returns at once; false when it could not be started.
    static bool startDetached(const QString &program, const QStringList &arguments,
                              const QString &workingDir, QString *error = nullptr);
    // Keeps the event loop running for the given time.
    static void pause(std::chrono::milliseconds time);

    // The user's Annulla of a long operation: the program being waited for
    // ends now with every process it started, as at a time-out, and every
    // later run is refused until resetCancel (the operation is over).
    static void cancel();
    static void resetCancel();
    static bool cancelRequested();
};

} // namespace platform
