/*
 * Hands weight table numbers to the list base class as entries of one decimal field, and passes
 * the open and the send straight on.
 */
#include "rq740ol/tabweightdelete_194.h"

namespace rq740ol {

TabWeightDelete_194::TabWeightDelete_194()
    : ListRecord(QStringLiteral("194"), QStringLiteral("CommT422.194"), 1)
{
}

void TabWeightDelete_194::AddTabWeight(int Tb)
{
    AddEntry({QString::number(Tb)});
}

void TabWeightDelete_194::OpenTabWeight(int iRep, int iMax, int fMode)
{
    OpenList(iRep, iMax, fMode);
}

void TabWeightDelete_194::DeleteTabWeight(int iAct)
{
    SendList(iAct);
}

} // namespace rq740ol
