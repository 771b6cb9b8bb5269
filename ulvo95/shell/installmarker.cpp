#include "ulvo95/shell/installmarker.h"

#include "platform/filenames.h"
#include "platform/newfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace ulvo::shell {

namespace {

// Time a starting program needs between creating its lock file and locking it.
constexpr qint64 kLockGraceMs = 2000;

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

} // namespace

std::unique_ptr<QLockFile> takeInstanceLock(const QString &installDir)
{
    const QString path = QDir(installDir).filePath(QString::fromLatin1(kInstanceLockName));
    auto lock = std::make_unique<QLockFile>(path);
    // Never stale by age: a running program keeps its lock however long it runs.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0))
        return lock;
    if (removeOrphanLock(*lock, path) && lock->tryLock(0))
        return lock;
    return nullptr;
}

namespace {
QString markerPath(const QString &installDir)
{
    return platform::FileNames::resolve(installDir, QString::fromLatin1(kInstallMarkerName));
}
} // namespace

InstallState readInstallMarker(const QString &installDir)
{
    QFile file(markerPath(installDir));
    if (!file.exists())
        return InstallState::Missing;
    if (!file.open(QIODevice::ReadOnly))
        return InstallState::NotInstalled;
    QByteArray line = file.readLine();
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    const int comma = line.indexOf(',');
    const QByteArray first = (comma >= 0 ? line.left(comma) : line).trimmed();
    return first == "INSTALLED" ? InstallState::Installed : InstallState::NotInstalled;
}

bool WriteInstallMarker(const QString &installDir, bool notInstalled)
{
    return platform::NewFile::writeWhole(markerPath(installDir),
                                         notInstalled ? QByteArrayLiteral("NOT_INSTALLED\r\n") : QByteArrayLiteral("INSTALLED\r\n"));
}

} // namespace ulvo::shell
