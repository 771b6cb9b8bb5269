#include "rq740ol/rq740object.h"

#include "rq740ol/commandfile.h"
#include "rq740ol/rq740olconstant.h"
#include "rq740ol/rq740olmain.h"

#include <QDateTime>
#include <QFileInfo>

namespace rq740ol {

void Rq740Object::RunDriverAndReadStatus()
{
    const Rq740olConstant::DriverRun run = Rq740olConstant::RunDriver();
    QString failure = run.failure;
    if (run.ok && !QFileInfo::exists(CommandFile::LocalPath(QStringLiteral("Status.Log"))))
        failure = QStringLiteral("Il driver non ha scritto il file di stato \"Status.Log\"");
    if (failure.isEmpty()) {
        Rq740olMain::ReadStatusLog(m_isError, m_dateLog, m_messageLog);
        return;
    }
    m_isError = true;
    m_dateLog = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yy HH:mm:ss"));
    m_messageLog = failure + QStringLiteral("\r\n");
}

void Rq740Object::ClearResult()
{
    m_isError = false;
    m_dateLog.clear();
    m_messageLog.clear();
}

} // namespace rq740ol
