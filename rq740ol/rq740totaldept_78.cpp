/*
 * Requests totals by department and key and reads them back. Department codes are translated both
 * ways: 0 goes out as 900 and comes back as 0.
 */
#include "rq740ol/rq740totaldept_78.h"

#include "rq740ol/departmentcode.h"

namespace rq740ol {

Rq740TotalDept_78::Rq740TotalDept_78()
    : TotalReader(QStringLiteral("78"), QStringLiteral("Totalcom.078"), QStringLiteral("Total.078"))
{
}

qint32 Rq740TotalDept_78::CodDepartment() const
{
    return DepartmentCode::FromResult(m.CodDepartment);
}

void Rq740TotalDept_78::NewEnquiry()
{
    // No department here, because each request line names its own.
    TotalReader::NewEnquiry(std::nullopt);
}

void Rq740TotalDept_78::AddDepartment(int iCodDepartment, int iKey)
{
    AddRequest({QString::number(DepartmentCode::ForRequest(iCodDepartment)), QString::number(iKey)});
}

void Rq740TotalDept_78::ReadValues(ResultFields &f)
{
    f.Code(m.CodDepartment);
    // The unused third field must still be consumed, or CounterValue would take it.
    f.Skip();
    f.Number(m.CounterValue);
    f.Number(m.PrePackValue);
    f.Number(m.SalesValue);
    f.Number(m.TransactionCount);
}

} // namespace rq740ol
