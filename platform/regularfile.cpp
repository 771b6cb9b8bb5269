/*
 * Each reader here goes through open(), which tests the name, opens it, then tests the descriptor
 * again, since the name may stand for something else by then. read() chains open() and readRest(),
 * so the bound is checked once on the opened file's size and again as the bytes come in. open()
 * answers with a text that is empty on success, read() and readRest() with an optional that is
 * empty on failure.
 */
#include "platform/regularfile.h"

#include "platform/systemerror.h"

#include <QFile>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::RegularFile {

QString notRegularText()
{
    return QStringLiteral("non è un file ordinario (una pipe, un dispositivo o una cartella potrebbero non finire mai)");
}

QString tooLargeText(qint64 size, qint64 maxBytes)
{
    return QStringLiteral("è di %1 byte, più dei %2 ammessi").arg(size).arg(maxBytes);
}

QString open(QFile &file, const QString &path, qint64 maxBytes, Links links, QIODevice::OpenMode mode)
{
    const QByteArray name = QFile::encodeName(path);
    // Looked at before it is opened: a device is not even opened.
    struct stat st = {};
    const int looked = links == Links::Follow ? ::stat(name.constData(), &st) : ::lstat(name.constData(), &st);
    if (looked != 0)
        return SystemError(errno);
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("è un collegamento simbolico");
    if (!S_ISREG(st.st_mode))
        return notRegularText();
    // Not waiting: what is opened may be a pipe put there since.
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (links == Links::Refuse ? O_NOFOLLOW : 0);
    const int fd = ::open(name.constData(), flags);
    // With O_NOFOLLOW, a link put under the name after lstat looked at it shows up as ELOOP.
    if (fd < 0)
        return errno == ELOOP ? QStringLiteral("è un collegamento simbolico") : SystemError(errno);
    // Asked of the descriptor, so the answer holds for what was really opened.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return notRegularText();
    }
    if (maxBytes >= 0 && qint64(st.st_size) > maxBytes) {
        ::close(fd);
        return tooLargeText(qint64(st.st_size), maxBytes);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // On success file owns the descriptor and closes it; only the failure path closes it here.
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return file.errorString();
    }
    return QString();
}

std::optional<QByteArray> readRest(QFile &file, qint64 maxBytes)
{
    // In pieces, so that a file that grew past the bound since it was
    // opened is refused at the bound, with no more read.
    constexpr qint64 kPiece = 1 << 16;
    QByteArray bytes;
    for (;;) {
        // One byte more than the bound is asked for: with maxBytes 10 and 10 bytes read, room is
        // 1, and a byte that arrives proves the file too large.
        const qint64 room = maxBytes < 0 ? kPiece : std::min(kPiece, maxBytes - qint64(bytes.size()) + 1);
        const QByteArray piece = file.read(room);
        if (file.error() != QFileDevice::NoError)
            return std::nullopt;
        if (piece.isEmpty())
            return bytes;
        bytes += piece;
        if (maxBytes >= 0 && qint64(bytes.size()) > maxBytes)
            return std::nullopt;
    }
}

std::optional<QByteArray> read(const QString &path, qint64 maxBytes, QString *why, Links links)
{
    QFile file;
    QString refused = open(file, path, maxBytes, links);
    std::optional<QByteArray> bytes;
    if (refused.isEmpty()) {
        bytes = readRest(file, maxBytes);
        // readRest gives no reason; the file's own error tells a failed read from a passed bound.
        if (!bytes)
            refused = file.error() != QFileDevice::NoError ? file.errorString()
                                                           : tooLargeText(qMax(file.size(), maxBytes + 1), maxBytes);
    }
    if (why)
        *why = refused;
    return bytes;
}

QString refusal(const QString &path)
{
    struct stat st = {};
    // stat follows links, so a link to a missing target counts as nothing there.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOENT ? QString() : SystemError(errno);
    return S_ISREG(st.st_mode) ? QString() : notRegularText();
}

} // namespace platform::RegularFile
