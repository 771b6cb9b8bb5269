#include "platform/settingsstore.h"

#include "platform/regularfile.h"

#include <QDir>
#include <QSettings>
#include <QVariant>

namespace platform {

namespace {

QString configHome()
{
    // As the XDG rules say: a relative or empty XDG_CONFIG_HOME is ignored.
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return xdg;
    return QDir::homePath() + QStringLiteral("/.config");
}

} // namespace

// Each call opens the file and each change is written at once, as the
// registry did: two stores, or two programs, always see the same values.
SettingsStore::SettingsStore(const QString &appName)
    : m_path(configHome() + QLatin1Char('/') + appName + QLatin1Char('/') + appName + QStringLiteral(".ini"))
{
}

QString SettingsStore::value(const QString &section, const QString &key, const QString &defaultValue) const
{
    if (!problem().isEmpty())
        return defaultValue;
    QSettings s(m_path, QSettings::IniFormat);
    s.beginGroup(section);
    const QVariant v = s.value(key);
    if (!v.isValid())
        return defaultValue;
    // A hand-edited line "key=a,b" (no quotes) reads back as a list.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}

void SettingsStore::setValue(const QString &section, const QString &key, const QString &value)
{
    if (!problem().isEmpty()) {
        m_writeFailed = true;
        return;
    }
    QSettings s(m_path, QSettings::IniFormat);
    s.beginGroup(section);
    s.setValue(key, value);
    commit(s);
}

bool SettingsStore::contains(const QString &section, const QString &key) const
{
    if (!problem().isEmpty())
        return false;
    QSettings s(m_path, QSettings::IniFormat);
    s.beginGroup(section);
    return s.contains(key);
}

void SettingsStore::remove(const QString &section, const QString &key)
{
    if (!problem().isEmpty()) {
        m_writeFailed = true;
        return;
    }
    QSettings s(m_path, QSettings::IniFormat);
    s.beginGroup(section);
    s.remove(key);
    commit(s);
}

void SettingsStore::removeSection(const QString &section)
{
    if (!problem().isEmpty()) {
        m_writeFailed = true;
        return;
    }
    QSettings s(m_path, QSettings::IniFormat);
    s.beginGroup(section);
    s.remove(QString());
    commit(s);
}

QStringList SettingsStore::keys(const QString &section) const
{
    if (!problem().isEmpty())
        return {};
    QSettings s(m_path, QSettings::IniFormat);
    s.beginGroup(section);
    return s.childKeys();
}

bool SettingsStore::sync()
{
    if (!problem().isEmpty()) {
        m_writeFailed = false;
        return false;
    }
    QSettings s(m_path, QSettings::IniFormat);
    s.sync();
    const bool ok = !m_writeFailed && s.status() == QSettings::NoError && s.isWritable();
    m_writeFailed = false;
    return ok;
}

QString SettingsStore::filePath() const
{
    return m_path;
}

QString SettingsStore::problem() const
{
    // Looked at before every use: QSettings would open a pipe and wait.
    return RegularFile::refusal(m_path);
}

void SettingsStore::commit(QSettings &s)
{
    s.sync();
    if (s.status() != QSettings::NoError)
        m_writeFailed = true;
}

} // namespace platform
