/*
 * Reaches files through the open descriptor in m_fd, passing it with a single name to the *at
 * system calls, so the path text in m_path serves only messages and filePath. A folder starts with
 * open, and below walks down from it to give a new object with a descriptor of its own. Both
 * return an object without a descriptor on failure, carrying the errno and the path that failed.
 * The other operations check the descriptor and the plain name before they touch the disk.
 */
#include "platform/heldfolder.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The returned bytes live until the end of the full expression, so constData() of the temporary is
// valid for the length of the system call.
QByteArray encoded(const QString &name)
{
    return QFile::encodeName(name);
}

// The mode must come from a stat that does not follow links, or Link could never be the answer.
HeldFolder::Kind kindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return HeldFolder::Kind::File;
    if (S_ISDIR(mode))
        return HeldFolder::Kind::Folder;
    if (S_ISLNK(mode))
        return HeldFolder::Kind::Link;
    return HeldFolder::Kind::Other;
}

} // namespace

// Takes ownership of fd, which the destructor closes.
HeldFolder::HeldFolder(int fd, const QString &path)
    : m_fd(fd)
    , m_path(path)
{
    // "/srv/data//" becomes "/srv/data", while "/" alone keeps its only character.
    while (m_path.size() > 1 && m_path.endsWith(QLatin1Char('/')))
        m_path.chop(1);
}

HeldFolder HeldFolder::failed(int code, const QString &path)
{
    HeldFolder folder;
    folder.m_errno = code;
    folder.m_failed = path;
    folder.m_path = path;
    return folder;
}

HeldFolder::~HeldFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

HeldFolder::HeldFolder(HeldFolder &&other) noexcept
    : m_fd(other.m_fd)
    , m_path(std::move(other.m_path))
    , m_errno(other.m_errno)
    , m_failed(std::move(other.m_failed))
{
    // Without this both destructors would close the same descriptor.
    other.m_fd = -1;
}

HeldFolder &HeldFolder::operator=(HeldFolder &&other) noexcept
{
    // Moving onto itself would otherwise close the descriptor it is about to keep.
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.m_fd;
        m_path = std::move(other.m_path);
        m_errno = other.m_errno;
        m_failed = std::move(other.m_failed);
        other.m_fd = -1;
    }
    return *this;
}

HeldFolder HeldFolder::open(const QString &path)
{
    const int fd = ::open(encoded(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return failed(errno, path);
    return HeldFolder(fd, path);
}

// "Report/Euro" opens Report under m_fd, then Euro under Report. An empty text, or a doubled "/",
// yields an empty step and fails with EINVAL.
HeldFolder HeldFolder::below(const QString &relative) const
{
    if (m_fd < 0)
        return failed(EBADF, m_path);
    const QStringList steps = relative.split(QLatin1Char('/'));
    int fd = m_fd;
    QString path = m_path;
    for (const QString &step : steps) {
        path += QLatin1Char('/') + step;
        const int next = isPlainName(step)
            ? ::openat(fd, encoded(step).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
            : (errno = EINVAL, -1);
        // Saved at once, since the fstatat and close below may overwrite errno.
        int code = errno;
        // The kernel answers ENOTDIR for a link as for a file: a link is told apart.
        struct stat st = {};
        if (next < 0 && code == ENOTDIR && ::fstatat(fd, encoded(step).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISLNK(st.st_mode))
            code = ELOOP;
        // Descriptors of steps in between are closed once passed; m_fd still belongs to this
        // object.
        if (fd != m_fd)
            ::close(fd);
        if (next < 0)
            return failed(code, path);
        fd = next;
    }
    // Handing out m_fd itself would give two objects one descriptor to close.
    if (fd == m_fd)
        return failed(EINVAL, path);
    return HeldFolder(fd, path);
}

QString HeldFolder::filePath(const QString &name) const
{
    return m_path + QLatin1Char('/') + name;
}

bool HeldFolder::isPlainName(const QString &name)
{
    // A zero character would end the C string early: "a", zero, "b" would reach the file "a".
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

HeldFolder::Entry HeldFolder::entry(const QString &name) const
{
    Entry entry;
    struct stat st = {};
    // Any failure of the look, a denied permission included, is also reported as Missing.
    if (m_fd < 0 || !isPlainName(name) || ::fstatat(m_fd, encoded(name).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return entry;
    entry.kind = kindOf(st.st_mode);
    entry.device = st.st_dev;
    entry.inode = st.st_ino;
    entry.mode = st.st_mode;
    entry.size = qint64(st.st_size);
    return entry;
}

bool HeldFolder::openFile(QFile &file, const QString &name) const
{
    if (m_fd < 0 || !isPlainName(name)) {
        errno = EINVAL;
        return false;
    }
    // Not blocking: a pipe planted under the name must not hold the open.
    const int fd = ::openat(m_fd, encoded(name).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Asked of the descriptor, not the name, so the answer holds for the very file opened even if
    // the name changes meanwhile.
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
}

bool HeldFolder::createFile(QFile &file, const QString &name, mode_t mode) const
{
    if (m_fd < 0 || !isPlainName(name)) {
        errno = EINVAL;
        return false;
    }
    // O_EXCL fails with EEXIST on a taken name, which NewFile::open relies on to try its next
    // number; the umask may narrow mode.
    const int fd = ::openat(m_fd, encoded(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            mode);
    if (fd < 0)
        return false;
    return file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
}

QString HeldFolder::linkTarget(const QString &name) const
{
    char buffer[PATH_MAX];
    if (m_fd < 0 || !isPlainName(name))
        return QString();
    const ssize_t size = ::readlinkat(m_fd, encoded(name).constData(), buffer, sizeof buffer);
    if (size <= 0)
        return QString();
    // readlinkat writes no closing zero, so the length must come from size.
    return QFile::decodeName(QByteArray(buffer, qsizetype(size)));
}

bool HeldFolder::rename(const QString &name, const HeldFolder &to, const QString &toName) const
{
    if (m_fd < 0 || to.m_fd < 0 || !isPlainName(name) || !isPlainName(toName)) {
        errno = EINVAL;
        return false;
    }
    return ::renameat(m_fd, encoded(name).constData(), to.m_fd, encoded(toName).constData()) == 0;
}

bool HeldFolder::exchange(const QString &name, const QString &toName) const
{
    if (m_fd < 0 || !isPlainName(name) || !isPlainName(toName)) {
        errno = EINVAL;
        return false;
    }
    // Neither name is absent at any moment; NewFile::replaceUnsynced then finds the old entry
    // under the temporary name.
    return ::renameat2(m_fd, encoded(name).constData(), m_fd, encoded(toName).constData(), RENAME_EXCHANGE) == 0;
}

bool HeldFolder::remove(const QString &name) const
{
    if (m_fd < 0 || !isPlainName(name)) {
        errno = EINVAL;
        return false;
    }
    return ::unlinkat(m_fd, encoded(name).constData(), 0) == 0;
}

bool HeldFolder::sync() const
{
    // Covers the folder's entries, not the contents of its files, which NewFile::commit syncs
    // before the rename.
    return m_fd >= 0 && ::fsync(m_fd) == 0;
}

} // namespace platform
