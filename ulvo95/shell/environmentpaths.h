#pragma once
// The paths of settings section "Environment" that both programs check at
// their start: each must name an existing file or folder.
#include <QString>

namespace platform {
class SettingsStore;
}

namespace ulvo {
struct SharedState;
}

namespace ulvo::shell::EnvironmentPaths {

// The value of key when it names an existing file or folder; empty otherwise.
QString Existing(const platform::SettingsStore &settings, const QString &key);
// The installation folder (Ulvo95D) into gUlvo95D; false when it is missing.
bool ReadInstallFolder(const platform::SettingsStore &settings, SharedState &s);
// DBApp, DBDati, DBMng, Rq740DriverD and ReportD, in this order, into the
// shared state; false at the first that is missing, the earlier ones set.
bool ReadDatabasesAndFolders(const platform::SettingsStore &settings, SharedState &s);
// The folder a file to import is chosen from: the setting ImportD, or the
// installation's "Import" folder when it is not set.
QString ImportFolder();
// False when the driver program of the driver folder is older than this
// release (or missing).
bool DriverUsable(const QString &driverFolder);

} // namespace ulvo::shell::EnvironmentPaths
