/*
 * Passes a host's barcode text on unchanged as the single value of a record 65 line; open and send
 * are left to the base stream.
 */
#include "rq740ol/rq740assbarcode_65.h"

namespace rq740ol {

Rq740AssBarCode_65::Rq740AssBarCode_65()
    : AssignmentStream(QStringLiteral("65"), QStringLiteral("Command.065"))
{
}

void Rq740AssBarCode_65::OpenAssignBarCode(int iTy)
{
    OpenAssignment(iTy);
}

void Rq740AssBarCode_65::AddAssignBarCode(int iMsgId, const QString &fMsgVal)
{
    AddHostLine(iMsgId, {fMsgVal});
}

void Rq740AssBarCode_65::SendAssignBarCode(int iTy)
{
    SendAssignment(iTy);
}

} // namespace rq740ol
