#pragma once
// The paths of section "Environment" that the library reads. They are stored
// with "/", but a value written with "\" is read the same.
#include <QString>

namespace platform {
class SettingsStore;
}

namespace lotrix {

namespace Environment {
QString section();
// A path as the settings hold it, "\" read as "/"; empty when missing.
QString path(const platform::SettingsStore &settings, const QString &key);
// The same, but a missing or empty value is an error naming the key.
QString requiredPath(const platform::SettingsStore &settings, const QString &key);
// Writes pending changes, or throws when the settings cannot be written.
void sync(platform::SettingsStore &settings);
}

} // namespace lotrix
