#include "driver/companionlog.h"

#include "platform/filenames.h"

#include <QDateTime>
#include <QFile>

namespace vx {

void AppendCompanionLog(const QString &folder, const QString &program)
{
    QFile log(platform::FileNames::resolve(folder, QStringLiteral("companions.log")));
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    const QString line =
        program + QLatin1Char(' ') + QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + QStringLiteral("\r\n");
    log.write(line.toUtf8());
}

} // namespace vx
