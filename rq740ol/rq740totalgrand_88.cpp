/*
 * Runs a whole enquiry in one call: both public methods pick the group code of their family and
 * share Receive, and ReadValues then unpacks the result line.
 */
#include "rq740ol/rq740totalgrand_88.h"

#include "rq740ol/departmentcode.h"

namespace rq740ol {

Rq740TotalGrand_88::Rq740TotalGrand_88()
    : TotalReader(QStringLiteral("88"), QStringLiteral("Totalcom.088"), QStringLiteral("Total.088"))
{
}

void Rq740TotalGrand_88::ReceiveTotal(const QVariant &iKey)
{
    Receive(DepartmentCode::AllDepartments(ScaleFamily::KL), iKey);
}

void Rq740TotalGrand_88::ReceiveTotalVELDRA(const QVariant &iKey)
{
    Receive(DepartmentCode::AllDepartments(ScaleFamily::VELDRA), iKey);
}

void Rq740TotalGrand_88::Receive(int group, const QVariant &key)
{
    // The order is fixed: open the enquiry for the group, add its one request, then receive.
    NewEnquiry(group);
    // A QVariant without a value turns into an empty text here.
    AddRequest({key.toString()});
    TotalReader::ReceiveTotal();
}

void Rq740TotalGrand_88::ReadValues(ResultFields &f)
{
    f.Skip();
    f.Number(m.SalesValue);
    f.Number(m.ReceiptCount);
    f.Number(m.ReceiptDiscountValue);
    f.Number(m.VoidValue);
    f.Number(m.VoidCount);
    f.Number(m.NoSaleCount);
    f.Number(m.CounterValue);
    f.Number(m.PrePackValue);
    f.Number(m.ManualPluDiscount);
    f.Number(m.TransactionCount);
    f.Number(m.ReturnValue);
    f.Code(m.ReturnCount);
    f.Number(m.TaxValue);
    // Both loops run over the full arrays, ten fields each, so the sales start right behind the
    // tenth tax.
    for (double &tax : m.Tax)
        f.Number(tax);
    for (double &sales : m.SalesValueOf)
        f.Number(sales);
}

} // namespace rq740ol
