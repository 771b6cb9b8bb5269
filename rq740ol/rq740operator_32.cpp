/*
 * Keeps operators by id in the inherited table and hands it to SendTable with one of two
 * constants, which pick the command file and scale family.
 */
#include "rq740ol/rq740operator_32.h"

namespace rq740ol {

namespace {
const TableRecord::Send kKL{QStringLiteral("Command.032"), ScaleFamily::KL};
const TableRecord::Send kVELDRA{QStringLiteral("CommandVEL.032"), ScaleFamily::VELDRA};
}

// Defaults for fields 2 to 6; the id is not among them, so their order must match the list in
// AddOperator.
Rq740Operator_32::Rq740Operator_32()
    : TableRecord(QStringLiteral("32"), {QString(), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("9"),
                                         QString()})
{
}

void Rq740Operator_32::AddOperator(int iId, const QString &sV, int iV1, int iV2, int iSecurityLev,
                                   const QString &sPin)
{
    StoreEntry(iId, {sV, QString::number(iV1), QString::number(iV2), QString::number(iSecurityLev), sPin});
}

void Rq740Operator_32::OpenOperator(int iDef, int iMax)
{
    OpenTable(iDef, iMax);
}

void Rq740Operator_32::SendOperator(int iRep)
{
    SendTable(kKL, iRep);
}

void Rq740Operator_32::SendOperatorVELDRA(int iRep)
{
    // With iRep -1 the family makes the header department 898, against 900 through kKL.
    SendTable(kVELDRA, iRep);
}

} // namespace rq740ol
