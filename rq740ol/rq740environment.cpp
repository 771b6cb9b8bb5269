#include "rq740ol/rq740environment.h"

#include "platform/filenames.h"
#include "platform/settingsstore.h"
#include "rq740ol/commandfile.h"
#include "rq740ol/error.h"
#include "rq740ol/rq740olconstant.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>

namespace rq740ol {

namespace {

using namespace std::chrono_literals;

struct Environment
{
    QString driverFolder;
    QString programFolder;
    bool transColl = false;
    std::optional<std::chrono::milliseconds> timeout;
};

Environment &State()
{
    static Environment environment;
    return environment;
}

constexpr std::chrono::seconds kDefaultTimeout = 1800s;
// A day at most: more is a typing error, and would overflow as milliseconds.
constexpr std::chrono::seconds kMinTimeout = 1s;
constexpr std::chrono::seconds kMaxTimeout = 86400s;

// The files the driver needs, copied from the program folder at the first start.
const char *const kEnvironmentFiles[] = {
    "general.ctl", "syscfg.ctl", "validate.ctl", "input.tpl", "output.tpl",
    "filedef.ctl", "T422.LFL", "T422.REG", "COLLEZIONE.REG",
};

QString AbsoluteFolder(const QString &folder)
{
    if (folder.isEmpty())
        return QString();
    return QDir::cleanPath(
        QFileInfo(QString(folder).replace(QLatin1Char('\\'), QLatin1Char('/'))).absoluteFilePath());
}

void CopyReplacing(const QString &from, const QString &to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Impossibile leggere \"%1\": %2").arg(from, source.errorString()));
    const QByteArray bytes = source.readAll();
    QSaveFile target(to);
    if (!target.open(QIODevice::WriteOnly) || target.write(bytes) != bytes.size() || !target.commit())
        throw Error(QStringLiteral("Impossibile scrivere \"%1\": %2").arg(to, target.errorString()));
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

void Rq740Environment::SetEnvironment(const QString &sRq740, const QString &sPrg)
{
    Environment &env = State();
    env.driverFolder = AbsoluteFolder(sRq740);
    env.programFolder = AbsoluteFolder(sPrg);
    env.transColl = false;
}

void Rq740Environment::ExecEnvironment(bool IsFirst, const QString &, const QString &, const QString &,
                                       const QString &)
{
    if (!IsFirst)
        return;
    const QString driver = DriverFolder();
    const QString sources = platform::FileNames::resolve(ProgramFolder(), QStringLiteral("Rq740"));
    DriverClaim claim;
    claim.Take(DriverClaim::Kind::NewJobList);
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
    CommandFile::EmptyJobList();
    ClearResult();
}

void Rq740Environment::ExecCommand()
{
    RunDriverAndReadStatus();
}

void Rq740Environment::ExecJob(const QString &sPrg)
{
    const QStringList words = QProcess::splitCommand(sPrg);
    if (words.isEmpty() || !QFileInfo(words.first()).isAbsolute())
        throw Error(QStringLiteral("Comando \"%1\": il programma va indicato con il percorso completo").arg(sPrg));
    const platform::ProcessResult result =
        Rq740olConstant::ShellAndWaitPause(words.first(), words.mid(1), ProgramFolder());
    if (!result.started || result.timedOut || result.cancelled || !result.finished)
        throw Error(QStringLiteral("Comando \"%1\": %2").arg(sPrg, result.error));
    // What the program says of its own work: a status other than 0 is a failure.
    if (result.crashed)
        throw JobEnded(QStringLiteral("Comando \"%1\": terminato da un segnale").arg(sPrg), std::nullopt);
    if (result.exitCode != 0)
        throw JobEnded(QStringLiteral("Comando \"%1\": stato di uscita %2").arg(sPrg).arg(result.exitCode),
                       result.exitCode);
}

bool Rq740Environment::TransColl()
{
    return State().transColl;
}

void Rq740Environment::TransColl(bool on)
{
    State().transColl = on;
}

QString Rq740Environment::DriverFolder()
{
    const QString &folder = State().driverFolder;
    if (folder.isEmpty())
        throw Error(QStringLiteral("La cartella del driver non è stata impostata"));
    return folder;
}

QString Rq740Environment::ProgramFolder()
{
    return State().programFolder;
}

std::chrono::milliseconds Rq740Environment::DriverTimeout()
{
    if (const auto &timeout = State().timeout)
        return *timeout;
    const TimeoutSetting setting = ReadDriverTimeout();
    if (!setting.problem.isEmpty())
        qWarning("%s", qPrintable(setting.problem));
    return setting.timeout;
}

Rq740Environment::TimeoutSetting Rq740Environment::ReadDriverTimeout()
{
    const QString text = platform::SettingsStore().value(QStringLiteral("Environment"), QStringLiteral("DriverTimeout"));
    if (text.trimmed().isEmpty())
        return {kDefaultTimeout, QString()};
    bool ok = false;
    const qlonglong seconds = text.trimmed().toLongLong(&ok);
    if (ok && seconds >= kMinTimeout.count() && seconds <= kMaxTimeout.count())
        return {std::chrono::seconds(seconds), QString()};
    return {kDefaultTimeout,
            QStringLiteral("L'impostazione Environment/DriverTimeout (\"%1\") non è un numero di secondi da %2 a %3: "
                           "si usa il valore predefinito di %4 secondi")
                .arg(text)
                .arg(kMinTimeout.count())
                .arg(kMaxTimeout.count())
                .arg(kDefaultTimeout.count())};
}

void Rq740Environment::SetDriverTimeout(std::optional<std::chrono::milliseconds> timeout)
{
    State().timeout = timeout;
}

} // namespace rq740ol
