/*
 * Writes the machine department names host by host into one command file. OpenMacDept starts the
 * file; then each host takes NewMacDept, its AddMacDept calls and an UpdateMacDept that appends
 * its lines; SendMacDept comes last.
 */
#include "rq740ol/rq740macdept_44.h"

#include "rq740ol/departmentcode.h"
#include "rq740ol/error.h"

namespace rq740ol {

namespace {
const QString kFile = QStringLiteral("Command.044");
}

Rq740MacDept_44::Rq740MacDept_44()
    : StreamRecord(QStringLiteral("44"))
{
}

void Rq740MacDept_44::OpenMacDept(int iMode)
{
    AddJob(kFile, iMode);
    StartFile(std::nullopt);
    File().Close();
}

void Rq740MacDept_44::NewMacDept(int iDt, int iDef, int iMax)
{
    m_host = iDt;
    m_iDef = iDef;
    // An iMax of 5 gives six names, 0 to 5. Any negative iMax gives an empty list, so adds are
    // refused and the update appends no lines.
    m_names = QStringList(qsizetype(std::max(iMax, -1)) + 1);
}

void Rq740MacDept_44::AddMacDept(int iMsgId, const QString &fMsgVal)
{
    if (!m_names || iMsgId < 0 || iMsgId >= m_names->size())
        throw Error(QStringLiteral("Record 44: reparto macchina %1 fuori tabella").arg(iMsgId));
    (*m_names)[iMsgId] = fMsgVal;
}

void Rq740MacDept_44::UpdateMacDept()
{
    if (!m_names)
        throw Error(QStringLiteral("Record 44: host non impostato"));
    if (m_iDef < 0)
        throw Error(QStringLiteral("Record 44: reparto macchina %1 fuori tabella").arg(m_iDef));
    // Every line is checked before the file is touched.
    CommandFile &file = File();
    const QString host = QString::number(DepartmentCode::ForMachine(m_host));
    QByteArray lines;
    // Starts at m_iDef, so names added below it are accepted but not written; those never added go
    // out as a blank.
    for (qsizetype i = m_iDef; i < m_names->size(); ++i) {
        const QString &name = m_names->at(i);
        lines += file.RecordLine({host, QString::number(i), name.isEmpty() ? QStringLiteral(" ") : name});
    }
    file.OpenAppend();
    file.Write(lines);
    file.Close();
}

void Rq740MacDept_44::SendMacDept(int sMode)
{
    SendStream(sMode);
}

} // namespace rq740ol
