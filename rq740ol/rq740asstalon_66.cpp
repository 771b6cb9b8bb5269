/*
 * Forwards a host's talon text unchanged as the one value of a record 66 line, with the base
 * stream opening and sending.
 */
#include "rq740ol/rq740asstalon_66.h"

namespace rq740ol {

Rq740AssTalon_66::Rq740AssTalon_66()
    : AssignmentStream(QStringLiteral("66"), QStringLiteral("Command.066"))
{
}

void Rq740AssTalon_66::AddAssignTalon(int iMsgId, const QString &fMsgVal)
{
    AddHostLine(iMsgId, {fMsgVal});
}

void Rq740AssTalon_66::OpenAssignTalon(int iTy)
{
    OpenAssignment(iTy);
}

void Rq740AssTalon_66::SendAssignTalon(int iTy)
{
    SendAssignment(iTy);
}

} // namespace rq740ol
