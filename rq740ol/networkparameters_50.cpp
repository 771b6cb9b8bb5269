/*
 * Gathers one line of texts per department and writes them all in one send. OpenNetworkParam sizes
 * the list, AddNetworkParam fills it in call order, whatever iRep is, and SendNetworkParam streams
 * it.
 */
#include "rq740ol/networkparameters_50.h"

#include "rq740ol/error.h"

namespace rq740ol {

namespace {

const QString kFile = QStringLiteral("Command.050");

QString Flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

NetworkParameters_50::NetworkParameters_50()
    : StreamRecord(QStringLiteral("50"))
{
}

void NetworkParameters_50::AddNetworkParam(int iRep, bool bCarOnLine, bool bCarReceipt, bool bCarCounter,
                                           int iShelfLife)
{
    if (!m_lines || m_added >= m_lines->size())
        throw Error(QStringLiteral("Record 50: reparto %1 oltre i %2 previsti").arg(iRep).arg(m_lines ? m_lines->size() : 0));
    (*m_lines)[m_added++] = {QString::number(iRep), Flag(bCarOnLine), Flag(bCarReceipt), Flag(bCarCounter),
                             QString::number(iShelfLife)};
}

void NetworkParameters_50::OpenNetworkParam(int iMax, int fMode)
{
    if (iMax < 0)
        throw Error(QStringLiteral("Record 50: lista di %1 reparti").arg(iMax));
    AddJob(kFile, fMode);
    // An iMax of 0 is accepted: the list then counts as open but has no lines, so the first add
    // throws and a send writes no records.
    m_lines = QList<QStringList>(iMax);
    m_added = 0;
}

void NetworkParameters_50::SendNetworkParam(int iAct)
{
    if (!m_lines)
        throw Error(QStringLiteral("Record 50: lista non aperta"));
    StartFile(std::nullopt);
    for (const QStringList &fields : std::as_const(*m_lines))
        WriteRecord(fields);
    SendStream(iAct);
}

} // namespace rq740ol
