/*
 * Collects totals per merchandise group. An enquiry is opened for one family, then gets one
 * request line per group; ReadValues unpacks a result line into the record behind the getters.
 */
#include "rq740ol/rq740totalgroup_80.h"

#include "rq740ol/departmentcode.h"

namespace rq740ol {

Rq740TotalGroup_80::Rq740TotalGroup_80()
    : TotalReader(QStringLiteral("80"), QStringLiteral("Totalcom.080"), QStringLiteral("Total.080"))
{
}

// The family is settled here: the 900 or 898 goes in the header, and the lines added later name
// only group and key.
void Rq740TotalGroup_80::NewEnquiry()
{
    TotalReader::NewEnquiry(DepartmentCode::AllDepartments(ScaleFamily::KL));
}

void Rq740TotalGroup_80::NewEnquiryVELDRA()
{
    TotalReader::NewEnquiry(DepartmentCode::AllDepartments(ScaleFamily::VELDRA));
}

void Rq740TotalGroup_80::AddLocalGroup(int iCodLocalGroup, int iKey)
{
    AddRequest({QString::number(iCodLocalGroup), QString::number(iKey)});
}

void Rq740TotalGroup_80::ReadValues(ResultFields &f)
{
    // Passes over the second field, so that the group code is read from the third.
    f.Skip();
    f.Code(m.CodGruppoMerc);
    f.Number(m.PrePackItems);
    f.Number(m.PrePackWeight);
    f.Number(m.PrePackValue);
    f.Number(m.CounterItems);
    f.Number(m.CounterWeight);
    f.Number(m.CounterValue);
    f.Number(m.SalesValue);
    f.Number(m.SalesItem);
    f.Number(m.ReturnValue);
    f.Code(m.ReturnCount);
}

} // namespace rq740ol
