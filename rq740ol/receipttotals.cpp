/*
 * Reads the two blocks of figures by position, Number filling the doubles and Code the qint32
 * members. Fields that a record has between the blocks must be consumed by the caller before
 * ReturnTotals::Read.
 */
#include "rq740ol/receipttotals.h"

namespace rq740ol {

void ReceiptTotals::Read(ResultFields &f)
{
    f.Number(SalesValue);
    f.Number(ReceiptCount);
    f.Number(ManualReceiptDiscount);
    f.Number(VoidValue);
    f.Code(VoidCount);
    f.Code(NoSaleCount);
    f.Number(CounterValue);
    f.Number(PrePackValue);
}

void ReturnTotals::Read(ResultFields &f)
{
    f.Number(ManualPluDiscount);
    f.Number(TransactionCount);
    f.Number(ReturnValue);
    f.Code(ReturnCount);
}

} // namespace rq740ol
