#pragma once
// The commands Scambo knows, each registered by the concern that owns it
// (scambo/<concern>/, see scambo/CMakeLists.txt): its name, the switches it
// takes, the batch job that runs without a window and the window it opens.
//
// A command with a job only runs in batch. A command with a window only
// opens it. A command with both runs its job when the command line gives any
// switch besides "/A" and the window's own, and opens its window otherwise.
// A switch the command does not take is left aside (Invocation::ignored):
// batch files may pass one set of switches to every command.
#include "scambo/app/arguments.h"

#include <QString>

#include <functional>
#include <vector>

namespace ulvo::scambo {

struct JobContext;

struct CommandSpec
{
    QString name;                    // upper case, as "/A" gives it
    int description = 0;             // string-table text shown by --help
    std::vector<SwitchSpec> switches;  // those the job takes
    // The batch job: returns the exit code.
    std::function<int(JobContext &)> job;
    // Opens the command's window; the program lives until it is closed.
    std::function<void(JobContext &)> window;
    // Switches the window takes: given alone, they open the window; given
    // with the job's switches, they are left aside.
    std::vector<char> windowSwitches = {};
    // The job's own code when a full disk keeps the installation from
    // starting, which is no fault of the installation (0: the installation's).
    int diskFullCode = 0;
    // The job repairs the databases: the start opens neither, so that a
    // damaged page anywhere leaves the job reachable; the job carries them
    // forward once they are sound, removing a trigger of no version (saying
    // what it was) where every other start refuses it.
    bool repairs = false;
};

// A command line checked against its command.
struct Invocation
{
    const CommandSpec *command = nullptr;
    Arguments arguments;  // only the switches the command takes
    bool batch = true;
    QStringList ignored;  // "/X value" of each switch left aside, in letter order
};

class CommandRegistry
{
public:
    // A second command of the same name is a programming error: it throws.
    void add(CommandSpec spec);
    // The command run when the line names none (no "/A").
    void setDefault(const QString &name);

    const CommandSpec *find(const QString &name) const;
    const std::vector<CommandSpec> &commands() const { return m_commands; }

    // Splits and checks the arguments after the program name. Throws
    // BadArguments with the reason.
    Invocation resolve(const QStringList &args) const;

    // The text of "scambo --help": commands, switches and exit codes.
    QString help() const;

private:
    std::vector<CommandSpec> m_commands;
    QString m_default;
};

// Every concern's commands, from the file the build writes.
void registerAllCommands(CommandRegistry &registry);

} // namespace ulvo::scambo
