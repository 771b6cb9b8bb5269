/*
 * Reads paths from one settings section and turns a missing value or a failed write into an Error
 * for the user. requiredPath builds on path, so both give the same slash form.
 */
#include "lotrix/environment.h"

#include "lotrix/error.h"
#include "platform/settingsstore.h"

namespace lotrix {

QString Environment::section()
{
    return QStringLiteral("Environment");
}

QString Environment::path(const platform::SettingsStore &settings, const QString &key)
{
    return settings.value(section(), key).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

QString Environment::requiredPath(const platform::SettingsStore &settings, const QString &key)
{
    const QString value = path(settings, key);
    // Trimming only decides whether the value counts as empty; the value returned keeps its
    // blanks.
    if (value.trimmed().isEmpty())
        throw Error(QStringLiteral("L'impostazione %1 non è indicata.").arg(key));
    return value;
}

void Environment::sync(platform::SettingsStore &settings)
{
    if (!settings.sync())
        throw Error(QStringLiteral("Impossibile scrivere le impostazioni in \"%1\": %2")
                        .arg(settings.filePath(), settings.error()));
}

} // namespace lotrix
