#include "installation/tempfolder.h"

#include "platform/systemerror.h"
#include "resources/strings/ids/installation.h"
#include "resources/strings/stringtable.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>

#include <unistd.h>

namespace ulvo::installation {

namespace {

using namespace ulvo::strings::installation;

// What a shop can do something about, in its words; any other reason as
// every file error says it.
QString reasonOf(int code)
{
    switch (code) {
    case EROFS:
        return LoadResString(kStrTempReadOnly);
    case EACCES:
    case EPERM:
        return LoadResString(kStrTempNoRight);
    case ENOENT:
    case ENOTDIR:
        return LoadResString(kStrTempMissing);
    case ENOSPC:
    case EDQUOT:
        return LoadResString(kStrTempFull);
    default:
        return platform::SystemError(code);
    }
}

} // namespace

QString TemporaryFolderRefusal()
{
    const QString folder = QDir::tempPath();
    // A TMPDIR that names nothing gives no folder at all, and files would be
    // made in whatever folder the program was started in.
    if (folder.isEmpty())
        return LoadResString(kStrTempUnusable).arg(qEnvironmentVariable("TMPDIR"), reasonOf(ENOENT));
    QByteArray probe = QFile::encodeName(QDir(folder).filePath(QStringLiteral(".ulvo95-prova-XXXXXX")));
    const int fd = ::mkstemp(probe.data());
    if (fd >= 0) {
        ::close(fd);
        ::unlink(probe.constData());
        return QString();
    }
    return LoadResString(kStrTempUnusable).arg(QDir::toNativeSeparators(folder), reasonOf(errno));
}

} // namespace ulvo::installation
