#pragma once
// Per-user settings of the programs: sections and keys holding text, kept in
// $XDG_CONFIG_HOME/Ulvo95/Ulvo95.ini. A missing key reads as the default.
// A settings file that is no regular file (a pipe, a device, a folder) is
// never opened, as reading it could wait for ever: every key then reads as
// its default, nothing is written, and problem() says why.
//
// Every change is written as every file the programs keep: the whole new
// file is made apart, read back and compared with what it must hold, then
// written as a new file beside the settings, synced, and renamed over them
// (NewFile). A write that fails (a full disk) leaves the file as it was and
// says why (sync(), error()).
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

class QSettings;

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
    // Each section named replaced whole by its keys and values (none: the
    // section goes), in one write: the file holds all of them or none.
    void replaceSections(const QMap<QString, QMap<QString, QString>> &sections);
    QStringList keys(const QString &section) const;
    // Every change is written at once; false when a change since the last
    // sync() could not be written, or the file cannot be written now.
    bool sync();
    // Why the last change that could not be written was not (the system's
    // reason, a full disk); empty while none failed.
    QString error() const { return m_error; }

    QString filePath() const;
    // Why the settings file cannot be used; empty when it can (missing included).
    QString problem() const;
    // Removes the new files that writes of the settings stopped half way (a
    // program killed meanwhile) left beside them; every write does so too.
    // Nothing is done while another program writes the settings.
    void removeLeftovers() const;

private:
    // Applies edit to a copy of the file and puts the whole copy in its place.
    void change(const std::function<void(QSettings &)> &edit);
    void failed(const QString &why);

    QString m_path;
    bool m_writeFailed = false;
    QString m_error;
};

} // namespace platform
