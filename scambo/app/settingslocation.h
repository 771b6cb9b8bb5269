#pragma once
// Where Scambo finds its settings. A calling batch file starts Scambo from
// the installation it belongs to, often without the settings folder
// ($XDG_CONFIG_HOME) of whoever made that installation. When the settings in
// force do not name the installation the program runs from, and that
// installation keeps settings of its own in the folder "config" beside it
// (as a demo installation does), those are used: by this process and by
// every program it starts.
#include <QString>

namespace ulvo::scambo {

// programFolder: the folder of the running program. Sets XDG_CONFIG_HOME
// when the installation's own settings are to be used.
void UseInstallationSettings(const QString &programFolder);

// The settings file the programs read now.
QString SettingsFile();

} // namespace ulvo::scambo
