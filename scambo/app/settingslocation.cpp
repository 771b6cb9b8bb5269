#include "scambo/app/settingslocation.h"

#include "platform/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ulvo::scambo {

namespace {

const QString kEnvironment = QStringLiteral("Environment");
const QString kInstallFolder = QStringLiteral("Ulvo95D");

// The installation folder that the settings now in force name, as a
// canonical path; empty when none exists.
QString namedInstallation()
{
    const QString folder = platform::SettingsStore().value(kEnvironment, kInstallFolder);
    return folder.isEmpty() ? QString() : QFileInfo(folder).canonicalFilePath();
}

} // namespace

void UseInstallationSettings(const QString &programFolder)
{
    const QString here = QFileInfo(programFolder).canonicalFilePath();
    // Only settings that name this very folder as their installation are its
    // own, whatever stands in place of its marker: the start then names the
    // marker, not settings of another installation.
    if (here.isEmpty() || namedInstallation() == here)
        return;
    const QString configHome = QDir::cleanPath(here + QStringLiteral("/../config"));
    if (!QFileInfo(configHome + QStringLiteral("/Ulvo95/Ulvo95.ini")).isFile())
        return;
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome));
    // Settings kept beside another installation are not this one's.
    if (namedInstallation() != here) {
        if (previous.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", previous);
    }
}

QString SettingsFile()
{
    return platform::SettingsStore().filePath();
}

} // namespace ulvo::scambo
