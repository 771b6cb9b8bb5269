/*
 * Keeps tares by id in the base table, already converted to whole numbers, and writes that table
 * to the KL or the VELDRA file.
 */
#include "rq740ol/rq740storedtare_55.h"

#include "rq740ol/fieldtext.h"

namespace rq740ol {

namespace {
const TableRecord::Send kKL{QStringLiteral("Command.055"), ScaleFamily::KL};
const TableRecord::Send kVELDRA{QStringLiteral("CommandVEL.055"), ScaleFamily::VELDRA};
}

Rq740StoredTare_55::Rq740StoredTare_55()
    : TableRecord(QStringLiteral("55"), {QStringLiteral("0")})
{
}

void Rq740StoredTare_55::AddStoredTare(int iMsgId, double fMsgVal)
{
    // Tenths are kept and further decimals cut, not rounded: 0.25 becomes floor(2.5), written as
    // 2.
    StoreEntry(iMsgId, {QString::number(FieldText::ScaledFloor(fMsgVal, 1))});
}

void Rq740StoredTare_55::OpenStoredTare(int iDef, int iMax)
{
    OpenTable(iDef, iMax);
}

void Rq740StoredTare_55::SendStoredTare(int iRep)
{
    SendTable(kKL, iRep);
}

void Rq740StoredTare_55::SendStoredTareVELDRA(int iRep)
{
    SendTable(kVELDRA, iRep);
}

} // namespace rq740ol
