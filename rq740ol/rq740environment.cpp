/*
 * Prepares the driver's folder and runs work through the driver or through an outside program. A
 * batch starts with NewCommand, which claims the driver and clears the old state, and ends with
 * ExecCommand, which runs what was queued in between. ExecJob stands apart from the batch: it
 * neither claims the driver nor touches the job list here. Failures are reported by exceptions.
 */
#include "rq740ol/rq740environment.h"

#include "platform/filenames.h"
#include "platform/newfile.h"
#include "platform/regularfile.h"
#include "rq740ol/commandfile.h"
#include "rq740ol/driverclaim.h"
#include "rq740ol/error.h"
#include "rq740ol/rq740olconstant.h"
#include "rq740ol/rq740olmain.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace rq740ol {

namespace {

// The files the driver needs, copied from the program folder at the first start.
const char *const kEnvironmentFiles[] = {
    "general.ctl", "syscfg.ctl", "validate.ctl", "input.tpl", "output.tpl",
    "filedef.ctl", "T422.LFL", "T422.REG", "COLLEZIONE.REG",
};

// The source is read whole before the target is touched, so an unreadable source leaves the
// existing target as it was.
void CopyReplacing(const QString &from, const QString &to)
{
    QString why;
    const std::optional<QByteArray> bytes = platform::RegularFile::read(from, Rq740olMain::kMaxControlBytes, &why);
    if (!bytes)
        throw Error(QStringLiteral("Impossibile leggere \"%1\": %2").arg(from, why));
    if (!platform::NewFile::writeWhole(to, *bytes, &why))
        throw Error(QStringLiteral("Impossibile scrivere \"%1\": %2").arg(to, why));
}

void MakeFolder(const QString &driverFolder, const QString &name)
{
    const QString path = platform::FileNames::resolve(driverFolder, name);
    if (QFileInfo::exists(path))
        return;
    if (!QDir().mkpath(path))
        throw Error(QStringLiteral("Impossibile creare la cartella \"%1\"").arg(path));
}

} // namespace

void Rq740Environment::ExecEnvironment(bool IsFirst, const QString &, const QString &, const QString &,
                                       const QString &)
{
    if (!IsFirst)
        return;
    const QString driver = DriverFolder();
    const QString sources = platform::FileNames::resolve(ProgramFolder(), QStringLiteral("Rq740"));
    DriverClaim claim;
    // Taken before the first copy, because the loop replaces files that the driver itself uses.
    claim.Take(DriverClaim::Kind::NewJobList);
    // The first failure throws and ends the loop: files copied before it stay replaced, and the
    // folders below are not made. A repeated call copies the whole list again.
    for (const char *name : kEnvironmentFiles) {
        const QString file = QString::fromLatin1(name);
        CopyReplacing(platform::FileNames::resolve(sources, file), platform::FileNames::resolve(driver, file));
    }
    MakeFolder(driver, CommandFolderName());
    MakeFolder(driver, ResultFolderName());
}

void Rq740Environment::NewCommand()
{
    // The batch holds the driver until ExecCommand has read its status.
    ClaimDriver(DriverClaim::Kind::NewJobList);
    // Must come after the claim: if the claim throws, the job list and the previous result are
    // left alone.
    CommandFile::EmptyJobList();
    ClearResult();
}

void Rq740Environment::ExecCommand()
{
    RunDriverAndReadStatus();
}

void Rq740Environment::ExecJob(const QString &sPrg)
{
    // Blanks separate words unless enclosed in double quotes, so a program path containing a blank
    // must be quoted. An unquoted "/opt/my tools/run" would give "/opt/my" as the program.
    const QStringList words = QProcess::splitCommand(sPrg);
    if (words.isEmpty() || !QFileInfo(words.first()).isAbsolute())
        throw Error(QStringLiteral("Comando \"%1\": il programma va indicato con il percorso completo").arg(sPrg));
    const platform::ProcessResult result =
        Rq740olConstant::ShellAndWaitPause(words.first(), words.mid(1), ProgramFolder());
    // These cases are ruled out first because an exit status means something only for a program
    // that ran to its end. For the same reason the crash test below precedes the status test, and
    // its JobEnded carries no status.
    if (!result.started || result.timedOut || result.cancelled || !result.finished)
        throw Error(QStringLiteral("Comando \"%1\": %2").arg(sPrg, result.error));
    // What the program says of its own work: a status other than 0 is a failure.
    if (result.crashed)
        throw JobEnded(QStringLiteral("Comando \"%1\": terminato da un segnale").arg(sPrg), std::nullopt);
    if (result.exitCode != 0)
        throw JobEnded(QStringLiteral("Comando \"%1\": stato di uscita %2").arg(sPrg).arg(result.exitCode),
                       result.exitCode);
}

} // namespace rq740ol
