/*
 * Requests sales totals by scale and traces each result line back to the caller's scale id.
 * NewEnquiry fixes the family and the room, AddScale writes a request and remembers its key, and
 * IdScale rebuilds the key from the record read and looks it up.
 */
#include "rq740ol/rq740totalmachine_86.h"

#include "rq740ol/departmentcode.h"
#include "rq740ol/error.h"

namespace rq740ol {

namespace {

QString ScaleKey(qint64 hostField, qint64 slave)
{
    return QString::number(hostField) + QString::number(slave);
}

bool LongForm(int family)
{
    return family == int(ScaleFamily::KL) || family == int(ScaleFamily::VELDRA);
}

} // namespace

Rq740TotalMachine_86::Rq740TotalMachine_86()
    : TotalReader(QStringLiteral("K86"), QStringLiteral("Totalcom.086"), QStringLiteral("Total.086"))
{
}

qint32 Rq740TotalMachine_86::IdScale() const
{
    const QString key = ScaleKey(m.Host, m.Slave);
    // Searching from the back lets the latest of several equal keys win.
    for (auto it = m_scales.rbegin(); it != m_scales.rend(); ++it) {
        if (it->key == key)
            return it->idScale;
    }
    return 0;
}

void Rq740TotalMachine_86::NewEnquiry(int lTmpGR, int NumEl)
{
    m_family = lTmpGR;
    // Families other than KL, VELDRA and T422 are asked as T422 is, one field a scale.
    TotalReader::NewEnquiry(LongForm(lTmpGR) ? QStringLiteral("K86") : QStringLiteral("T86"), std::nullopt);
    m_scales.clear();
    // NumEl 3 gives room for 4 scales; a negative NumEl gives none, so the first AddScale throws.
    // The cast precedes the addition, which keeps the largest int from overflowing.
    m_room = NumEl < 0 ? 0 : std::size_t(NumEl) + 1;
}

void Rq740TotalMachine_86::AddScale(int IdScale, int IdHost, int IdSlave, int iKey)
{
    const qint64 host = qint64(IdHost) + DepartmentCode::ForMachine(0);
    if (LongForm(m_family))
        AddRequest({QString::number(host), QString::number(IdSlave), QString::number(iKey)});
    else
        AddRequest({QString::number(host)});
    if (m_scales.size() >= m_room)
        throw Error(QStringLiteral("Totalcom.086: spazio per %1 bilance esaurito").arg(m_room));
    // The key takes the host with its offset already added, as the result line carries it.
    m_scales.push_back(Requested{IdScale, ScaleKey(host, IdSlave)});
}

void Rq740TotalMachine_86::ReadValues(ResultFields &f)
{
    f.Code(m.Host);
    f.Code(m.Slave);
    f.Number(m.SalesValue);
    f.Number(m.SalesTransactionCount);
    f.Number(m.CounterValue);
    f.Number(m.PrePackValue);
    f.Number(m.TransactionCount);
    f.Number(m.TotalWeight);
}

} // namespace rq740ol
