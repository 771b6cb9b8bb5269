#pragma once
// Scambo's start: the installation check, the database, the store options
// and the driver environment, then the command. A batch job ends the run:
// its code is the exit status and, once the database is closed, replaces the
// exit-code file. A window command leaves its window to run the program.
#include "scambo/app/commandregistry.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <memory>
#include <optional>

namespace ulvo {
class Notifier;
struct SharedState;
} // namespace ulvo

namespace ulvo::scambo {

class BatchNotifier;

// Result of the installation check.
enum class Installation {
    Usable = 0,
    StartFailure = 1,   // a folder, the marker, a database or the driver missing, or the driver too old
    NotConfigured = 2,  // ulvo95's first configuration not done
    Busy = 3,           // another program changes the installation's files now
    // Something that is no fault of the installation stands in the way (a
    // change of its files cut short and not settled, a lock's or the
    // marker's name that holds no file): its own words say what and what to do.
    Refused = 4,
};

// Reads section "Environment" into the shared state, each path as soon as its
// check passed: the installation folder, its marker, the five other paths, the
// driver's version. where, when given, receives what was looked for and not
// found (the settings file, a key, a file or folder it names, the marker), or
// why a change of the installation's files cut short was not settled, or
// that another program changes them now. hold, when given, keeps the change
// lock shared until the databases are open.
Installation CheckEnvironment(SharedState &s, QString *where = nullptr, std::shared_ptr<void> *hold = nullptr);

class ScamboStartup
{
public:
    // log: the run's log, "Scambo.log" in the installation folder once it is
    // known (in a batch run the notifier itself); nullptr: none.
    ScamboStartup(Notifier &notifier, BatchNotifier *log);

    // A command line refused before anything was opened: says why and ends
    // with the bad-arguments code.
    int Refuse(const BadArguments &why);

    // Runs the invocation. The exit code, or none when a window was opened
    // and the program lives until it is closed.
    std::optional<int> Run(const Invocation &invocation);

private:
    int Finish(int code);
    // Another program held what the run needed: the busy message, its
    // detail to the log alone, and the busy code.
    int Busy(const std::exception &e);
    // The disk was full: the message with the error's words, its detail to
    // the log alone, and the command's code for it.
    int DiskFull(const Error &e, int text, const CommandSpec &command);
    // Opens the databases, carrying an earlier release's forward, loads the
    // store options and makes the driver environment; the exit code of a
    // start refused, or none.
    std::optional<int> OpenDatabases(const Invocation &invocation, std::shared_ptr<void> &hold);
    void LocateLog();

    Notifier &m_notifier;
    BatchNotifier *m_log;
};

} // namespace ulvo::scambo
