/*
 * Requests sales totals by operator and unpacks each result line. The two NewEnquiry methods
 * differ only in the family whose all-departments code opens the request; AddOperator and the
 * reading are common to both.
 */
#include "rq740ol/rq740totaloper_84.h"

#include "rq740ol/departmentcode.h"

namespace rq740ol {

Rq740TotalOper_84::Rq740TotalOper_84()
    : TotalReader(QStringLiteral("84"), QStringLiteral("Totalcom.084"), QStringLiteral("Total.084"))
{
}

void Rq740TotalOper_84::NewEnquiry()
{
    TotalReader::NewEnquiry(DepartmentCode::AllDepartments(ScaleFamily::KL));
}

void Rq740TotalOper_84::NewEnquiryVELDRA()
{
    TotalReader::NewEnquiry(DepartmentCode::AllDepartments(ScaleFamily::VELDRA));
}

void Rq740TotalOper_84::AddOperator(int iCodOperatore, int iKey)
{
    AddRequest({QString::number(iCodOperatore), QString::number(iKey)});
}

void Rq740TotalOper_84::ReadValues(ResultFields &f)
{
    f.Skip();
    f.Code(m.CodOperatore);
    m.receipt.Read(f);
    // These two fields lie between the shared blocks, so neither block can read them.
    f.Number(m.PrePackWeight);
    f.Number(m.PrePackItems);
    m.returns.Read(f);
    f.Number(m.OverrideValue);
    f.Code(m.OverrideCount);
}

} // namespace rq740ol
