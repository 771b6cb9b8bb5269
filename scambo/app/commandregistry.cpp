/*
 * Holds the registered commands and turns an argument list into an Invocation that is ready to
 * run. resolve splits the line, finds the named command or the default, chooses between job and
 * window, sorts the switches into taken and ignored, and checks the job's switches last. The
 * Invocation points into the registry's vector, so registration must be finished before resolve is
 * called, and the registry must outlive the result.
 */
#include "scambo/app/commandregistry.h"

#include "scambo/app/exitcodes.h"
#include "resources/strings/ids/scambo.h"
#include "resources/strings/stringtable.h"

#include <QTextStream>

#include <algorithm>
#include <stdexcept>

namespace ulvo::scambo {

namespace {

using namespace ulvo::strings::scambo;

// The return-code switch: every batch job takes it, the code being returned
// in any case.
constexpr char kReturnCode = 'L';

QString switchName(char letter)
{
    return QStringLiteral("/%1").arg(QLatin1Char(letter));
}

const SwitchSpec *findSwitch(const CommandSpec &spec, char letter)
{
    for (const SwitchSpec &s : spec.switches) {
        if (s.letter == letter)
            return &s;
    }
    return nullptr;
}

void checkBatch(const CommandSpec &spec, const Arguments &arguments)
{
    for (char letter : arguments.letters()) {
        // Null for the return-code switch when the spec does not list it, since resolve keeps that
        // one for every job.
        const SwitchSpec *s = findSwitch(spec, letter);
        if (s && s->kind == SwitchKind::Date && !arguments.date(letter))
            throw BadArguments(LoadResString(kStrNotDate).arg(switchName(letter), arguments.value(letter)));
    }
    for (const SwitchSpec &s : spec.switches) {
        if (s.required && !arguments.has(s.letter))
            throw BadArguments(LoadResString(kStrMissing).arg(switchName(s.letter), spec.name));
    }
}

} // namespace

void CommandRegistry::add(CommandSpec spec)
{
    // Upper-cased before the duplicate test and the storing, because find compares the stored
    // names with an upper-cased one.
    spec.name = spec.name.toUpper();
    if (find(spec.name) || (!spec.job && !spec.window))
        throw std::logic_error("command registered twice or without job nor window: " + spec.name.toStdString());
    m_commands.push_back(std::move(spec));
}

void CommandRegistry::setDefault(const QString &name)
{
    // Not checked against the registered commands: an unknown default is refused by resolve when a
    // line gives no command.
    m_default = name.toUpper();
}

const CommandSpec *CommandRegistry::find(const QString &name) const
{
    const QString upper = name.toUpper();
    for (const CommandSpec &spec : m_commands) {
        if (spec.name == upper)
            return &spec;
    }
    return nullptr;
}

Invocation CommandRegistry::resolve(const QStringList &args) const
{
    const ParsedLine line = SplitCommandLine(args);
    const QString name = line.hasCommand ? line.command : m_default;
    if (name.isEmpty())
        throw BadArguments(LoadResString(kStrNoCommandGiven));
    const CommandSpec *spec = find(name);
    if (!spec)
        throw BadArguments(LoadResString(kStrUnknownCommand).arg(name));

    Invocation invocation;
    invocation.command = spec;
    const QList<char> letters = line.arguments.letters();
    const auto forWindow = [spec](char letter) {
        return std::find(spec->windowSwitches.begin(), spec->windowSwitches.end(), letter) != spec->windowSwitches.end();
    };
    const auto forJob = [spec](char letter) { return letter == kReturnCode || findSwitch(*spec, letter); };
    // Any switch besides the window's makes the run a batch one: a batch file
    // that meant a job never leaves a window waiting for nobody.
    const bool batchSwitch = !std::all_of(letters.begin(), letters.end(), forWindow);
    // With windowSwitches {'C'}, a command that has both opens its window for no switch or for /C
    // alone; /C with /F runs the job, and /C is then ignored unless the job lists it too. /L, or a
    // letter the command does not take, also counts as a batch switch.
    invocation.batch = spec->job && (!spec->window || batchSwitch);
    for (char letter : letters) {
        const bool taken = invocation.batch ? forJob(letter) : forWindow(letter);
        if (taken)
            invocation.arguments.set(letter, line.arguments.value(letter));
        else
            invocation.ignored << switchName(letter) + QLatin1Char(' ') + line.arguments.value(letter);
    }
    // Dates and required switches are checked for a job only; a window opens without them.
    if (invocation.batch)
        checkBatch(*spec, invocation.arguments);
    return invocation;
}

QString CommandRegistry::help() const
{
    QString text;
    QTextStream out(&text);
    out << LoadResString(kStrUsage) << "\n\n" << LoadResString(kStrCommands) << "\n";
    std::vector<const CommandSpec *> sorted;
    for (const CommandSpec &spec : m_commands)
        sorted.push_back(&spec);
    std::sort(sorted.begin(), sorted.end(), [](const CommandSpec *a, const CommandSpec *b) { return a->name < b->name; });
    for (const CommandSpec *spec : sorted) {
        QString usage = spec->name;
        for (const SwitchSpec &s : spec->switches)
            usage += (s.required ? QStringLiteral(" %1") : QStringLiteral(" [%1]")).arg(switchName(s.letter));
        out << "  " << usage << "\n      " << LoadResString(spec->description) << "\n";
    }
    out << "\n" << LoadResString(kStrSwitches) << "\n";
    // The text ids must run on from kStrSwitchA in the order of kSwitchLetters: F is at index 1
    // and takes kStrSwitchA + 1. A letter added in the middle shifts the texts of those after it.
    for (int i = 0; kSwitchLetters[i] != 0; ++i)
        out << "  " << LoadResString(kStrSwitchA + i) << "\n";
    out << "\n" << LoadResString(kStrExitCodes) << "\n";
    for (const QString &line : ExitCodeHelp())
        out << "  " << line << "\n";
    out << "  " << LoadResString(kStrExitWhere) << "\n";
    out.flush();
    return text;
}

} // namespace ulvo::scambo
