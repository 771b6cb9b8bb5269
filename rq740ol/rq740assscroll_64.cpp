/*
 * Forwards a host's scroll text unchanged as the one value of a record 64 line, leaving open and
 * send to the base stream.
 */
#include "rq740ol/rq740assscroll_64.h"

namespace rq740ol {

Rq740AssScroll_64::Rq740AssScroll_64()
    : AssignmentStream(QStringLiteral("64"), QStringLiteral("Command.064"))
{
}

void Rq740AssScroll_64::AddAssignScroll(int iMsgId, const QString &fMsgVal)
{
    AddHostLine(iMsgId, {fMsgVal});
}

void Rq740AssScroll_64::OpenAssignScroll(int iTy)
{
    OpenAssignment(iTy);
}

void Rq740AssScroll_64::SendAssignScroll(int iTy)
{
    SendAssignment(iTy);
}

} // namespace rq740ol
