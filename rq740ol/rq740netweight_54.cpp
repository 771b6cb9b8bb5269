/*
 * Keeps one whole number per id in a TableRecord and sends the table to the KL family; the job
 * entry is already written on construction.
 */
#include "rq740ol/rq740netweight_54.h"

#include "rq740ol/fieldtext.h"

namespace rq740ol {

namespace {
const TableRecord::Send kKL{QStringLiteral("Command.054"), ScaleFamily::KL};
}

Rq740NetWeight_54::Rq740NetWeight_54()
    : TableRecord(QStringLiteral("54"), {QStringLiteral("0")})
{
    WriteJobNow(kKL.fileName);
}

void Rq740NetWeight_54::AddNetWeight(int iMsgId, double fMsgVal)
{
    // With no decimals kept, the fraction is dropped downwards: 12.9 is stored as "12".
    StoreEntry(iMsgId, {QString::number(FieldText::ScaledFloor(fMsgVal, 0))});
}

void Rq740NetWeight_54::OpenNetWeight(int iDef, int iMax)
{
    OpenTable(iDef, iMax);
}

void Rq740NetWeight_54::SendNetWeight(int iRep)
{
    SendTable(kKL, iRep, false);
}

} // namespace rq740ol
