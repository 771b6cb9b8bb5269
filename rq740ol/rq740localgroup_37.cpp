/*
 * Keeps merchandise groups in a TableRecord, two texts per id, and sends the same table to either
 * family through its own send constant.
 */
#include "rq740ol/rq740localgroup_37.h"

#include "rq740ol/fieldtext.h"

namespace rq740ol {

namespace {
const TableRecord::Send kKL{QStringLiteral("Command.037"), ScaleFamily::KL};
const TableRecord::Send kVELDRA{QStringLiteral("CommandVEL.037"), ScaleFamily::VELDRA};
}

// The two empty texts stand for description and value of an id never added, in the order
// StoreEntry receives them.
Rq740LocalGroup_37::Rq740LocalGroup_37()
    : TableRecord(QStringLiteral("37"), {QString(), QString()})
{
}

void Rq740LocalGroup_37::AddLocalGroup(int iMsgId, const QString &sDes, float iHalo)
{
    StoreEntry(iMsgId, {sDes, FieldText::SingleText(iHalo)});
}

void Rq740LocalGroup_37::OpenLocalGroup(int iDef, int iMax)
{
    OpenTable(iDef, iMax);
}

void Rq740LocalGroup_37::SendLocalGroup(int iRep)
{
    SendTable(kKL, iRep);
}

void Rq740LocalGroup_37::SendLocalGroupVELDRA(int iRep)
{
    SendTable(kVELDRA, iRep);
}

} // namespace rq740ol
