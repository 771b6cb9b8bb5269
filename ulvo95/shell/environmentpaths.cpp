/*
 * Reads the start-up paths from the settings into the shared state and turns away those that name
 * nothing on disk. Both readers go through Existing, so an unset key and a path that has vanished
 * look the same to them. ImportFolder falls back on gUlvo95D, so ReadInstallFolder has to succeed
 * first.
 */
#include "ulvo95/shell/environmentpaths.h"

#include "platform/filenames.h"
#include "platform/settingsstore.h"
#include "rq740ol/rq740olconstant.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/shell/driverversion.h"

#include <QDir>
#include <QFileInfo>

namespace ulvo::shell::EnvironmentPaths {

namespace {
const QString kEnvironment = QStringLiteral("Environment");
} // namespace

QString Existing(const platform::SettingsStore &settings, const QString &key)
{
    const QString value = settings.value(kEnvironment, key);
    return !value.isEmpty() && QFileInfo::exists(value) ? value : QString();
}

bool ReadInstallFolder(const platform::SettingsStore &settings, SharedState &s)
{
    const QString value = Existing(settings, QStringLiteral("Ulvo95D"));
    if (value.isEmpty())
        return false;
    s.gUlvo95D = value;
    return true;
}

bool ReadDatabasesAndFolders(const platform::SettingsStore &settings, SharedState &s)
{
    const std::pair<const char *, QString *> keys[] = {
        {"DBApp", &s.gDBApp}, {"DBDati", &s.gDBDati}, {"DBMng", &s.gDBMng},
        {"Rq740DriverD", &s.gRq740DriverD}, {"ReportD", &s.gReportD},
    };
    // A global is written only once its own key has passed: a failure at DBMng leaves gDBApp and
    // gDBDati new and the other three as they were.
    for (const auto &[key, global] : keys) {
        const QString value = Existing(settings, QString::fromLatin1(key));
        if (value.isEmpty())
            return false;
        *global = value;
    }
    return true;
}

bool DriverUsable(const QString &driverFolder)
{
    // The driver program is named without the Windows suffix here; its name
    // is looked up without regard to letter case like every driver file.
    const QString driver = platform::FileNames::resolve(driverFolder, QString::fromLatin1(rq740ol::kDriverProgram));
    // A newer driver passes. Version 06.08 against program 3.8 gives the key 8 on both sides, a
    // match.
    return shell::CheckDriverVersion(driver) != shell::DriverOlder;
}

QString ImportFolder()
{
    // The setting is returned without the test of Existing, so it may name a folder that is not
    // there.
    const QString folder = platform::SettingsStore().value(QStringLiteral("Environment"), QStringLiteral("ImportD"));
    return folder.isEmpty() ? QDir(shared().gUlvo95D).filePath(QStringLiteral("Import")) : folder;
}

} // namespace ulvo::shell::EnvironmentPaths
