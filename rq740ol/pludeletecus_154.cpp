/*
 * Collects pairs of product and customer code, with opening and sending left to ListRecord.
 * Neither code is padded: product 123 stays 123, and a null customer code becomes an empty text.
 */
#include "rq740ol/pludeletecus_154.h"

namespace rq740ol {

PluDeleteCus_154::PluDeleteCus_154()
    : ListRecord(QStringLiteral("154"), QStringLiteral("CommT422.154"), 2)
{
}

void PluDeleteCus_154::AddPluDelete(int PluNum, const QVariant &lCodCus)
{
    AddEntry({QString::number(PluNum), lCodCus.toString()});
}

void PluDeleteCus_154::OpenPluDelete(int iRep, int iMax, int fMode)
{
    OpenList(iRep, iMax, fMode);
}

void PluDeleteCus_154::SendPluDelete(int iAct)
{
    SendList(iAct);
}

} // namespace rq740ol
