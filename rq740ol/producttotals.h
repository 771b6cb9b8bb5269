#pragma once
// The totals of one product that records 12 and 112 carry alike, in wire
// order: the Z group (normal, override, second and third price, free), the
// count, the valid flag, one field passed over, and the B group.
#include "rq740ol/totalreader.h"

namespace rq740ol {

struct ProductTotals
{
    double ZNormalValue = 0, ZNormalWI = 0, ZOverrideValue = 0, ZOverrideWI = 0;
    qint32 ZTransactionCount = 0, SalesValuesValid = 0;
    double ZSecondValue = 0, ZSecondWI = 0, ZThirdValue = 0, ZThirdWI = 0, ZFreeValue = 0, ZFreeWI = 0;
    double BTotalWeight = 0, BSalesValue = 0, BTransactionCount = 0, BTotalTareValue = 0;

    // ZNormalValue to BTotalTareValue: 17 fields.
    void Read(ResultFields &fields);
    double ZSalesValue() const { return ZSecondValue + ZNormalValue + ZThirdValue; }
};

} // namespace rq740ol
