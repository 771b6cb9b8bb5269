/*
 * Requests sales totals by hour and unpacks each result line, leaving the shared receipt and
 * return blocks to read their own fields.
 */
#include "rq740ol/rq740totalhourly_82.h"

#include "rq740ol/departmentcode.h"

namespace rq740ol {

Rq740TotalHourly_82::Rq740TotalHourly_82()
    : TotalReader(QStringLiteral("82"), QStringLiteral("Totalcom.082"), QStringLiteral("Total.082"))
{
}

void Rq740TotalHourly_82::NewEnquiry()
{
    TotalReader::NewEnquiry(DepartmentCode::AllDepartments(ScaleFamily::KL));
}

void Rq740TotalHourly_82::AddHour(int iCodHour, int iKey)
{
    AddRequest({QString::number(iCodHour), QString::number(iKey)});
}

void Rq740TotalHourly_82::ReadValues(ResultFields &f)
{
    // Without this, CodHour would take field 2 and every later value would shift.
    f.Skip();
    f.Code(m.CodHour);
    m.receipt.Read(f);
    m.returns.Read(f);
}

} // namespace rq740ol
