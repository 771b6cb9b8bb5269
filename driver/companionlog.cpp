/*
 * Adds one line to a log in the given folder: the program's name and the local time to the
 * millisecond, ended by CR LF.
 */
#include "driver/companionlog.h"

#include "platform/filenames.h"
#include "platform/newfile.h"

#include <QDateTime>

namespace vx {

void AppendCompanionLog(const QString &folder, const QString &program)
{
    const QString line =
        program + QLatin1Char(' ') + QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + QStringLiteral("\r\n");
    platform::NewFile::append(platform::FileNames::resolve(folder, QStringLiteral("companions.log")), line.toUtf8());
}

} // namespace vx
