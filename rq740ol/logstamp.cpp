/*
 * Formats the local clock's current time as text, read afresh on each call.
 */
#include "rq740ol/logstamp.h"

#include <QDateTime>

namespace rq740ol {

QString LogStamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yy HH:mm:ss"));
}

QString JobStamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

} // namespace rq740ol
