#pragma once
// The figures that the operator (84) and hourly (82) totals carry alike, in
// wire order: the receipt figures after the code, and after them (84: after
// its pre-packed weight and items) the discount, transaction and return figures.
#include "rq740ol/totalreader.h"

namespace rq740ol {

struct ReceiptTotals
{
    double SalesValue = 0, ReceiptCount = 0, ManualReceiptDiscount = 0, VoidValue = 0;
    qint32 VoidCount = 0, NoSaleCount = 0;
    double CounterValue = 0, PrePackValue = 0;

    void Read(ResultFields &fields);  // 8 fields
};

struct ReturnTotals
{
    double ManualPluDiscount = 0, TransactionCount = 0, ReturnValue = 0;
    qint32 ReturnCount = 0;

    void Read(ResultFields &fields);  // 4 fields
};

} // namespace rq740ol
