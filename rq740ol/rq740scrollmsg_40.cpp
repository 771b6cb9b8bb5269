/*
 * Keeps messages by id in the base table and writes that table to either scale family; the two
 * sends differ only in the constant they pass, which pairs file name with family.
 */
#include "rq740ol/rq740scrollmsg_40.h"

namespace rq740ol {

namespace {
const TableRecord::Send kKL{QStringLiteral("Command.040"), ScaleFamily::KL};
const TableRecord::Send kVELDRA{QStringLiteral("CommandVEL.040"), ScaleFamily::VELDRA};
}

Rq740ScrollMsg_40::Rq740ScrollMsg_40()
    : TableRecord(QStringLiteral("40"), {QStringLiteral(" ")})
{
}

void Rq740ScrollMsg_40::AddScrollMsg(int iMsgId, const QString &sMsgVal)
{
    StoreEntry(iMsgId, {sMsgVal});
}

// iMax sizes the table, so it is opened before the sends.
void Rq740ScrollMsg_40::OpenScrollMsg(int iDef, int iMax)
{
    OpenTable(iDef, iMax);
}

void Rq740ScrollMsg_40::SendScrollMsg(int iRep)
{
    SendTable(kKL, iRep);
}

void Rq740ScrollMsg_40::SendScrollMsgVELDRA(int iRep)
{
    SendTable(kVELDRA, iRep);
}

} // namespace rq740ol
