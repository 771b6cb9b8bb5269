#pragma once
// Per-user settings of the programs: sections and keys holding text, kept in
// $XDG_CONFIG_HOME/Ulvo95/Ulvo95.ini. A missing key reads as the default.
#include <QString>
#include <QStringList>

namespace platform {

class SettingsStore
{
public:
    // appName names the INI file and its folder ("Ulvo95").
    explicit SettingsStore(const QString &appName = QStringLiteral("Ulvo95"));

    QString value(const QString &section, const QString &key,
                  const QString &defaultValue = QString()) const;
    void setValue(const QString &section, const QString &key, const QString &value);
    bool contains(const QString &section, const QString &key) const;
    void remove(const QString &section, const QString &key);
    void removeSection(const QString &section);
    QStringList keys(const QString &section) const;
    // Writes pending changes to disk; false when the file cannot be written.
    bool sync();

    QString filePath() const;

private:
    QString m_path;
};

} // namespace platform
