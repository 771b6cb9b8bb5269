/*
 * Keeps tax rates by id in the base table as whole hundredths and writes that table to the KL or
 * the VELDRA file.
 */
#include "rq740ol/rq740taxrate_51.h"

#include "rq740ol/fieldtext.h"

namespace rq740ol {

namespace {
const TableRecord::Send kKL{QStringLiteral("Command.051"), ScaleFamily::KL};
const TableRecord::Send kVELDRA{QStringLiteral("CommandVEL.051"), ScaleFamily::VELDRA};
}

Rq740TaxRate_51::Rq740TaxRate_51()
    : TableRecord(QStringLiteral("51"), {QStringLiteral("0")}, true)
{
}

void Rq740TaxRate_51::AddTaxRate(int iMsgId, double fMsgVal)
{
    // Two decimals are kept and the rest is cut, not rounded: 5.5 becomes 550, and 5.559 becomes
    // 555.
    StoreEntry(iMsgId, {QString::number(FieldText::ScaledFloor(fMsgVal, 2))});
}

void Rq740TaxRate_51::OpenTaxRate(int iDef, int iMax)
{
    OpenTable(iDef, iMax);
}

void Rq740TaxRate_51::SendTaxRate(int iRep)
{
    SendTable(kKL, iRep);
}

void Rq740TaxRate_51::SendTaxRateVELDRA(int iRep)
{
    SendTable(kVELDRA, iRep);
}

} // namespace rq740ol
