/*
 * Keeps discount rates in a TableRecord and sends the same stored table to either scale family;
 * the two send constants hold what differs between them.
 */
#include "rq740ol/rq740discountrate_49.h"

#include "rq740ol/fieldtext.h"

namespace rq740ol {

namespace {
const TableRecord::Send kKL{QStringLiteral("Command.049"), ScaleFamily::KL};
const TableRecord::Send kVELDRA{QStringLiteral("CommandVEL.049"), ScaleFamily::VELDRA, 1};
}

Rq740DiscountRate_49::Rq740DiscountRate_49()
    : TableRecord(QStringLiteral("49"), {QStringLiteral("0")})
{
}

void Rq740DiscountRate_49::AddDiscountRate(int iMsgId, double fMsgVal)
{
    // The rate goes out as a whole number of hundredths: 12.5 is stored as "1250".
    StoreEntry(iMsgId, {QString::number(FieldText::ScaledFloor(fMsgVal, 2))});
}

void Rq740DiscountRate_49::OpenDiscountRate(int iDef, int iMax)
{
    OpenTable(iDef, iMax);
}

void Rq740DiscountRate_49::SendDiscountRate(int iRep)
{
    SendTable(kKL, iRep);
}

void Rq740DiscountRate_49::SendDiscountRateVELDRA(int iRep)
{
    SendTable(kVELDRA, iRep);
}

} // namespace rq740ol
