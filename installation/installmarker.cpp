#include "installation/installmarker.h"

#include "dbaccess/filestanding.h"
#include "platform/filenames.h"
#include "platform/newfile.h"
#include "platform/regularfile.h"
#include "platform/settingsstore.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/stringtable.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace ulvo::installation {

namespace {

// Time a starting program needs between creating its lock file and locking it.
constexpr qint64 kLockGraceMs = 2000;
// About what a lock file holds (the owner's process, host and program).
constexpr qsizetype kLockProbeBytes = 64;

// Removes a lock file that names no owner, is not new and that no process
// holds; its removal runs under our own hold, as the lock's owners take it.
bool removeOrphanLock(QLockFile &lock, const QString &path)
{
    qint64 pid = 0;
    QString host;
    QString application;
    if (lock.getLockInfo(&pid, &host, &application))
        return false;
    const QFileInfo info(path);
    if (!info.exists() || info.lastModified().msecsTo(QDateTime::currentDateTime()) < kLockGraceMs)
        return false;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool removed = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(QFile::encodeName(path).constData()) == 0;
    ::close(fd);
    return removed;
}

QString lockPath(const QString &installDir)
{
    return QDir(installDir).filePath(QString::fromLatin1(kInstanceLockName));
}

} // namespace

QString NotALock(const QString &installDir)
{
    const QString path = lockPath(installDir);
    const QString what = NoRegularFile(path, LinkToFile::Refused);
    return what.isEmpty() ? QString() : LoadResString(ulvo::strings::shell::kStrNotALock).arg(path, what);
}

std::unique_ptr<QLockFile> takeInstanceLock(const QString &installDir, QString *notALock)
{
    // QLockFile reads the owner of what stands there: a pipe would hold it for ever.
    if (const QString why = NotALock(installDir); !why.isEmpty()) {
        if (notALock)
            *notALock = why;
        return nullptr;
    }
    const QString path = lockPath(installDir);
    auto lock = std::make_unique<QLockFile>(path);
    // Never stale by age: a running program keeps its lock however long it runs.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0))
        return lock;
    if (removeOrphanLock(*lock, path) && lock->tryLock(0))
        return lock;
    // No program holds it, but it could not be written (a full disk): the
    // system says why, as a file written there now meets it.
    if (lock->error() != QLockFile::LockFailedError && notALock) {
        platform::NewFile probe(path);
        if (!probe.open() || !probe.write(QByteArray(kLockProbeBytes, '0')) || !probe.close())
            *notALock = LoadResString(ulvo::strings::shell::kStrLockNotWritten).arg(path, probe.errorString());
    }
    return nullptr;
}

namespace {
QString markerPath(const QString &installDir)
{
    return platform::FileNames::resolve(installDir, QString::fromLatin1(kInstallMarkerName));
}
} // namespace

InstallState readInstallMarker(const QString &installDir, QString *why)
{
    const QString path = markerPath(installDir);
    // A link that leads nowhere is no missing marker: it is named as it is.
    if (const QString unusable = NoRegularFile(path, LinkToFile::Accepted); !unusable.isEmpty()) {
        if (why)
            *why = unusable;
        return InstallState::Unreadable;
    }
    if (!QFile::exists(path))
        return InstallState::Missing;
    QFile file;
    if (const QString refused = platform::RegularFile::open(file, path); !refused.isEmpty()) {
        const QString unusable = platform::RegularFile::refusal(path);
        if (unusable.isEmpty())
            return InstallState::NotInstalled;
        if (why)
            *why = unusable;
        return InstallState::Unreadable;
    }
    // Only the first line counts: read no further than a line could be.
    constexpr qint64 kLongestLine = 4096;
    return InstallMarkerState(file.readLine(kLongestLine));
}

InstallState InstallMarkerState(const QByteArray &content)
{
    QByteArray line = content.left(content.indexOf('\n') + 1);
    if (line.isEmpty())
        line = content;
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    const int comma = line.indexOf(',');
    const QByteArray first = (comma >= 0 ? line.left(comma) : line).trimmed();
    return first == "INSTALLED" ? InstallState::Installed : InstallState::NotInstalled;
}

QString UnreadableStartFile(const QString &installDir)
{
    const platform::SettingsStore settings;
    if (const QString why = settings.problem(); !why.isEmpty()) {
        const QString what = NoRegularFile(settings.filePath(), LinkToFile::Accepted);
        return LoadResString(ulvo::strings::shell::kStrFileUnreadable).arg(settings.filePath(), what.isEmpty() ? why : what);
    }
    QString why;
    if (readInstallMarker(installDir, &why) == InstallState::Unreadable)
        return LoadResString(ulvo::strings::shell::kStrFileUnreadable).arg(markerPath(installDir), why);
    return QString();
}

bool WriteInstallMarker(const QString &installDir, bool notInstalled)
{
    return platform::NewFile::writeWhole(markerPath(installDir),
                                         notInstalled ? QByteArrayLiteral("NOT_INSTALLED\r\n") : QByteArrayLiteral("INSTALLED\r\n"));
}

} // namespace ulvo::installation
