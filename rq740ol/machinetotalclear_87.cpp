/*
 * Sends a one-field order carrying the machine number, after turning away every family but T422
 * before SendOrder is reached.
 */
#include "rq740ol/machinetotalclear_87.h"

#include "rq740ol/departmentcode.h"

namespace rq740ol {

MachineTotalClear_87::MachineTotalClear_87()
    : SingleOrder(QStringLiteral("T87"))
{
}

bool MachineTotalClear_87::TotalClear(int iGR, int iMID)
{
    if (iGR != int(ScaleFamily::T422))
        return false;
    return SendOrder(QStringLiteral("Totalcom.T87"), std::nullopt, {{QString::number(iMID)}});
}

} // namespace rq740ol
