#include "platform/privatefile.h"

#include "platform/systemerror.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::PrivateFile {

namespace {

constexpr mode_t kOwnerOnly = S_IRUSR | S_IWUSR;

bool failed(QString *error)
{
    if (error)
        *error = SystemError(errno);
    return false;
}

} // namespace

bool create(const QString &path, QString *error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          kOwnerOnly);
    if (fd < 0)
        return failed(error);
    // The umask may only take bits away: the mode is set as meant.
    const bool ok = ::fchmod(fd, kOwnerOnly) == 0;
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return ok || failed(error);
}

bool restrict(const QString &path, QString *error)
{
    // By name, not through a descriptor of the file: closing one would drop
    // the locks SQLite holds on it in this process.
    return ::fchmodat(AT_FDCWD, QFile::encodeName(path).constData(), kOwnerOnly, AT_SYMLINK_NOFOLLOW) == 0
        || failed(error);
}

} // namespace platform::PrivateFile
