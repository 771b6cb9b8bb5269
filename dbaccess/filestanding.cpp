/*
 * Answers with words for what stands under a name, or with an empty string when it may be opened.
 * A link is looked at by itself before its target, so that it can be refused even when it leads to
 * a regular file.
 */
#include "dbaccess/filestanding.h"

#include "platform/systemerror.h"
#include "resources/strings/ids/database.h"
#include "resources/strings/ids/patchinstaller.h"
#include "resources/strings/stringtable.h"

#include <QFile>

#include <cerrno>

#include <sys/stat.h>

namespace ulvo {

QString NoRegularFile(const QString &path, LinkToFile links)
{
    using namespace ulvo::strings::database;
    const QByteArray name = QFile::encodeName(path);
    struct stat st = {};
    // A name that isn't there passes; another failure, such as a folder that may not be searched,
    // comes back in the system's words.
    if (::lstat(name.constData(), &st) != 0)
        return errno == ENOENT ? QString() : platform::SystemError(errno);
    if (S_ISLNK(st.st_mode)) {
        // stat overwrites st, so the tests below judge the target: a link to a folder is reported
        // as a folder.
        if (::stat(name.constData(), &st) != 0)
            return LoadResString(kStrDanglingLink);
        if (S_ISREG(st.st_mode))
            return links == LinkToFile::Accepted ? QString() : LoadResString(ulvo::strings::patchinstaller::kStrKitLink);
    }
    if (S_ISREG(st.st_mode))
        return QString();
    if (S_ISDIR(st.st_mode))
        return LoadResString(kStrStandsFolder);
    if (S_ISFIFO(st.st_mode))
        return LoadResString(kStrStandsPipe);
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return LoadResString(kStrStandsDevice);
    return LoadResString(kStrStandsSocket);
}

} // namespace ulvo
