/*
 * Requests product totals by department and unpacks each result line. NewEnquiry must precede
 * AddDept, since it stores the family that shapes the request and the group number that stands for
 * department 0.
 */
#include "rq740ol/rq740totalplu_12.h"

#include "rq740ol/departmentcode.h"

namespace rq740ol {

Rq740TotalPlu_12::Rq740TotalPlu_12()
    : TotalReader(QStringLiteral("12"), QStringLiteral("Totalcom.012"), QStringLiteral("Total.012"))
{
}

void Rq740TotalPlu_12::NewEnquiry(int lTmpGR, int lTmpNumGR)
{
    m_family = lTmpGR;
    m_numGroup = lTmpNumGR;
    TotalReader::NewEnquiry(std::nullopt);
}

void Rq740TotalPlu_12::AddDept(int iDept)
{
    // CodReparto() turns the same group number back into 0, so with group 5 a request for
    // department 5 also reads back as 0.
    const QString department = QString::number(iDept == 0 ? m_numGroup : iDept);
    switch (static_cast<ScaleFamily>(m_family)) {
    case ScaleFamily::KL:
    case ScaleFamily::VELDRA:
        AddRequest({department, QStringLiteral("1"), QStringLiteral("999999")});
        break;
    case ScaleFamily::T422:
        AddRequest({department});
        break;
    // Nothing is written for these families, and no error is raised.
    case ScaleFamily::ZT:
    case ScaleFamily::All:
        break;
    }
}

void Rq740TotalPlu_12::ReadValues(ResultFields &f)
{
    f.Code(m.CodReparto);
    f.Code(m.CodPlu);
    m.z.Read(f);
    f.Number(m.XNormalValue);
    f.Number(m.XNormalWI);
    f.Code(m.XTransactionCount);
    f.Skip();
    f.Number(m.XOverrideValue);
    f.Number(m.XOverrideWI);
}

} // namespace rq740ol
