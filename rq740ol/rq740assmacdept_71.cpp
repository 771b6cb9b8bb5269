/*
 * Builds a record 71 line for a host by placing the department text in the field chosen by scale
 * family and filling the other with zeros.
 */
#include "rq740ol/rq740assmacdept_71.h"

#include "rq740ol/departmentcode.h"

namespace rq740ol {

namespace {
const QString kZeros32(32, QLatin1Char('0'));
const QString kZeros64(64, QLatin1Char('0'));
}

Rq740AssMacDept_71::Rq740AssMacDept_71()
    : AssignmentStream(QStringLiteral("71"), QStringLiteral("Command.071"))
{
}

void Rq740AssMacDept_71::AddAssignMacDept(int iMsgId, const QString &sArray, int iGroupScale)
{
    switch (iGroupScale) {
    case int(ScaleFamily::KL):
    case int(ScaleFamily::T422):
        // left(32) cuts a longer text but does not pad a shorter one: 40 characters become 32,
        // while 20 stay 20.
        AddHostLine(iMsgId, {sArray.left(32), kZeros64, QStringLiteral("0")});
        break;
    case int(ScaleFamily::VELDRA):
        AddHostLine(iMsgId, {kZeros32, sArray, QStringLiteral("1")});
        break;
    default:
        break;
    }
}

void Rq740AssMacDept_71::OpenAssignMacDept(int iTy)
{
    OpenAssignment(iTy);
}

void Rq740AssMacDept_71::SendAssignMacDept(int iTy)
{
    SendAssignment(iTy);
}

} // namespace rq740ol
