#include "platform/settingsstore.h"

#include "platform/newfile.h"
#include "platform/regularfile.h"
#include "platform/systemerror.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QVariant>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Far beyond what the programs keep there: a larger file is no settings of theirs.
constexpr qint64 kMaxSettingsBytes = 16 << 20;

// Writes bytes as path, a file of this user's alone; empty, or the system's
// reason, which a write cut short after its first bytes keeps.
QString writeAll(const QString &path, const QByteArray &bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return SystemError(errno);
    const auto closing = qScopeGuard([fd] { ::close(fd); });
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t wrote = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return SystemError(wrote < 0 ? errno : EIO);
        done += wrote;
    }
    return QString();
}

// Removes from the settings' folder, held by descriptor folder and locked by
// the caller, the new files of writes of the settings named name that were
// stopped before their rename: no write is under way while the lock is held.
void removeStopped(int folder, const QString &dir, const QString &name)
{
    // As NewFile names them: ".<name>.<pid>.<attempt>".
    const QRegularExpression stopped(QStringLiteral("^\\.%1\\.\\d+\\.\\d+$").arg(QRegularExpression::escape(name)));
    for (const QFileInfo &entry : QDir(dir).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (stopped.match(entry.fileName()).hasMatch())
            (void)::unlinkat(folder, QFile::encodeName(entry.fileName()).constData(), 0);
    }
}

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
    change([&](QSettings &s) {
        s.beginGroup(section);
        s.setValue(key, value);
    });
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
    change([&](QSettings &s) {
        s.beginGroup(section);
        s.remove(key);
    });
}

void SettingsStore::removeSection(const QString &section)
{
    change([&](QSettings &s) {
        s.beginGroup(section);
        s.remove(QString());
    });
}

void SettingsStore::replaceSections(const QMap<QString, QMap<QString, QString>> &sections)
{
    change([&](QSettings &s) {
        for (auto section = sections.begin(); section != sections.end(); ++section) {
            s.beginGroup(section.key());
            s.remove(QString());
            for (auto it = section->begin(); it != section->end(); ++it)
                s.setValue(it.key(), it.value());
            s.endGroup();
        }
    });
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
    if (const QString why = problem(); !why.isEmpty()) {
        m_writeFailed = false;
        m_error = why;
        return false;
    }
    bool ok = !m_writeFailed;
    m_writeFailed = false;
    // A file or folder this user may not write: every later change would fail.
    const QFileInfo info(m_path);
    const QFileInfo folder(info.absolutePath());
    if (ok && (info.exists() ? !info.isWritable() : folder.exists() && !folder.isWritable())) {
        m_error = SystemError(EACCES);
        ok = false;
    }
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

void SettingsStore::removeLeftovers() const
{
    const QFileInfo info(m_path);
    const int folder = ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;
    const auto release = qScopeGuard([folder] { ::close(folder); });
    if (::flock(folder, LOCK_EX | LOCK_NB) == 0)
        removeStopped(folder, info.absolutePath(), info.fileName());
}

void SettingsStore::failed(const QString &why)
{
    m_writeFailed = true;
    m_error = why;
    qWarning("settings: %s: %s", qUtf8Printable(m_path), qUtf8Printable(why));
}

void SettingsStore::change(const std::function<void(QSettings &)> &edit)
{
    if (const QString why = problem(); !why.isEmpty())
        return failed(why);
    const QFileInfo info(m_path);
    if (!QDir().mkpath(info.absolutePath()))
        return failed(SystemError(errno));
    // Two programs changing the settings at once never lose each other's
    // change. The folder itself is locked: taking the lock needs no room on
    // a full disk.
    const int folder = ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return failed(SystemError(errno));
    const auto release = qScopeGuard([folder] { ::close(folder); });
    if (::flock(folder, LOCK_EX) != 0)
        return failed(SystemError(errno));
    removeStopped(folder, info.absolutePath(), info.fileName());

    QByteArray before;
    mode_t mode = 0644;
    if (info.exists()) {
        QFile current;
        if (const QString why = RegularFile::open(current, m_path, kMaxSettingsBytes); !why.isEmpty())
            return failed(why);
        struct stat st = {};
        if (::fstat(current.handle(), &st) == 0)
            mode = st.st_mode & 0644;
        const std::optional<QByteArray> bytes = RegularFile::readRest(current, kMaxSettingsBytes);
        if (!bytes)
            return failed(current.errorString());
        before = *bytes;
    }

    // QSettings makes the new file apart, in a folder of this change's own,
    // from a copy of the settings.
    QTemporaryDir apart(QDir::tempPath() + QStringLiteral("/Ulvo95-impostazioni-XXXXXX"));
    if (!apart.isValid())
        return failed(apart.errorString());
    const QString draft = apart.filePath(info.fileName());
    if (const QString why = writeAll(draft, before); !why.isEmpty())
        return failed(why);
    QMap<QString, QVariant> meant;
    {
        QSettings s(draft, QSettings::IniFormat);
        edit(s);
        while (!s.group().isEmpty())
            s.endGroup();
        for (const QString &key : s.allKeys())
            meant.insert(key, s.value(key));
        s.sync();
    }
    // Checked whole: the new file must read back as every key it is to hold.
    QMap<QString, QVariant> written;
    {
        const QSettings back(draft, QSettings::IniFormat);
        for (const QString &key : back.allKeys())
            written.insert(key, back.value(key));
    }
    QString why;
    const std::optional<QByteArray> bytes = RegularFile::read(draft, kMaxSettingsBytes, &why);
    if (!bytes)
        return failed(why);
    if (written != meant)
        return failed(QStringLiteral("le impostazioni nuove non si rileggono intere (%1 byte scritti)").arg(bytes->size()));

    NewFile file(m_path);
    if (!file.open(NewFile::Start::Empty, mode) || !file.write(*bytes) || !file.commit())
        return failed(file.errorString());
}

} // namespace platform
