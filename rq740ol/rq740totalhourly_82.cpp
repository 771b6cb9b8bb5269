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
    f.Skip();
    f.Code(m.CodHour);
    f.Number(m.SalesValue);
    f.Number(m.ReceiptCount);
    f.Number(m.ManualReceiptDiscount);
    f.Number(m.VoidValue);
    f.Code(m.VoidCount);
    f.Code(m.NoSaleCount);
    f.Number(m.CounterValue);
    f.Number(m.PrePackValue);
    f.Number(m.ManualPluDiscount);
    f.Number(m.TransactionCount);
    f.Number(m.ReturnValue);
    f.Code(m.ReturnCount);
}

} // namespace rq740ol
