/*
 * Keeps the command file's name and maps the three steps of a stream onto StreamRecord. A derived
 * class opens, adds its lines, then sends.
 */
#include "rq740ol/assignmentstream.h"

#include "rq740ol/departmentcode.h"

namespace rq740ol {

AssignmentStream::AssignmentStream(const QString &recordCode, const QString &fileName)
    : StreamRecord(recordCode)
    , m_fileName(fileName)
{
}

void AssignmentStream::OpenAssignment(int iTy)
{
    AddJob(m_fileName, iTy);
    StartFile(std::nullopt);
}

void AssignmentStream::AddHostLine(int host, const QStringList &fields)
{
    // The department is a field of its own, ahead of the caller's fields.
    WriteRecord(QStringList{QString::number(DepartmentCode::ForMachine(host))} + fields);
}

void AssignmentStream::SendAssignment(int iTy)
{
    SendStream(iTy);
}

} // namespace rq740ol
