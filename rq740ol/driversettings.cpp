/*
 * Holds one process-wide record of folders, switch and time-out, which the static methods read and
 * write through State(). SetEnvironment has to come before DriverFolder, which throws while its
 * folder is empty. The time-out takes its own path: a value set in the program wins, otherwise the
 * stored setting is read and checked on every call.
 */
#include "rq740ol/driversettings.h"

#include "platform/settingsstore.h"
#include "rq740ol/error.h"

#include <QDir>
#include <QFileInfo>

namespace rq740ol {

namespace {

using namespace std::chrono_literals;

struct Environment
{
    QString driverFolder;
    QString programFolder;
    bool transColl = false;
    // Empty means that the stored setting decides.
    std::optional<std::chrono::milliseconds> timeout;
};

// Built on the first call, so it is ready even for code that runs during static initialisation.
Environment &State()
{
    static Environment environment;
    return environment;
}

constexpr std::chrono::seconds kDefaultTimeout = 1800s;
// A day at most: more is a typing error, and would overflow as milliseconds.
constexpr std::chrono::seconds kMinTimeout = 1s;
constexpr std::chrono::seconds kMaxTimeout = 86400s;

QString AbsoluteFolder(const QString &folder)
{
    // Empty stays empty, since DriverFolder takes that as not set.
    if (folder.isEmpty())
        return QString();
    // A relative path is fixed against the working directory of this moment; a later change of
    // directory does not move it.
    return QDir::cleanPath(
        QFileInfo(QString(folder).replace(QLatin1Char('\\'), QLatin1Char('/'))).absoluteFilePath());
}

} // namespace

void DriverSettings::SetEnvironment(const QString &sRq740, const QString &sPrg)
{
    Environment &env = State();
    env.driverFolder = AbsoluteFolder(sRq740);
    env.programFolder = AbsoluteFolder(sPrg);
    // The time-out is left out here, so an override outlives a change of environment.
    env.transColl = false;
}

bool DriverSettings::TransColl()
{
    return State().transColl;
}

void DriverSettings::TransColl(bool on)
{
    State().transColl = on;
}

QString DriverSettings::DriverFolder()
{
    const QString &folder = State().driverFolder;
    if (folder.isEmpty())
        throw Error(QStringLiteral("La cartella del driver non è stata impostata"));
    return folder;
}

QString DriverSettings::ProgramFolder()
{
    return State().programFolder;
}

std::chrono::milliseconds DriverSettings::DriverTimeout()
{
    if (const auto &timeout = State().timeout)
        return *timeout;
    // Nothing is cached: a refused setting is logged again on each call.
    const TimeoutSetting setting = ReadDriverTimeout();
    if (!setting.problem.isEmpty())
        qWarning("%s", qPrintable(setting.problem));
    return setting.timeout;
}

DriverSettings::TimeoutSetting DriverSettings::ReadDriverTimeout()
{
    const QString text = platform::SettingsStore().value(QStringLiteral("Environment"), QStringLiteral("DriverTimeout"));
    // A blank setting gives the default without a problem text.
    if (text.trimmed().isEmpty())
        return {kDefaultTimeout, QString()};
    bool ok = false;
    const qlonglong seconds = text.trimmed().toLongLong(&ok);
    // " 90 " gives 90000 ms; "0", "86401" and "1.5" fall through to the default with a problem
    // text.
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

void DriverSettings::SetDriverTimeout(std::optional<std::chrono::milliseconds> timeout)
{
    // Stored as given; the 1 to 86400 second range is checked only for the setting.
    State().timeout = timeout;
}

} // namespace rq740ol
