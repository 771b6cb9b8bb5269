/*
 * Takes one product's totals off the reader by position: each call consumes the next field, so the
 * order of the calls is the layout. Skip uses up field 7, without which ZSecondValue and all after
 * it would shift.
 */
#include "rq740ol/producttotals.h"

namespace rq740ol {

void ProductTotals::Read(ResultFields &f)
{
    f.Number(ZNormalValue);
    f.Number(ZNormalWI);
    f.Number(ZOverrideValue);
    f.Number(ZOverrideWI);
    f.Code(ZTransactionCount);
    f.Code(SalesValuesValid);
    f.Skip();
    f.Number(ZSecondValue);
    f.Number(ZSecondWI);
    f.Number(ZThirdValue);
    f.Number(ZThirdWI);
    f.Number(ZFreeValue);
    f.Number(ZFreeWI);
    f.Number(BTotalWeight);
    f.Number(BSalesValue);
    f.Number(BTransactionCount);
    f.Number(BTotalTareValue);
}

} // namespace rq740ol
