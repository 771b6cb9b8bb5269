/*
 * Sends the receipt header and trailer together as one order of two lines. The public sends choose
 * file and family and both end in Send; the texts go straight through as arguments, so OpenSignMsg
 * has nothing to prepare.
 */
#include "rq740ol/rq740signmsg_33_34.h"

#include "rq740ol/departmentcode.h"

namespace rq740ol {

Rq740SignMsg_33_34::Rq740SignMsg_33_34()
    : SingleOrder(QStringLiteral("33"))
{
}

void Rq740SignMsg_33_34::OpenSignMsg()
{
}

void Rq740SignMsg_33_34::SendSignMsg(const QString &sV1, const QString &sV2, int iRep)
{
    Send(QStringLiteral("Command.334"), DepartmentCode::ForTableSend(iRep, ScaleFamily::KL), sV1, sV2);
}

void Rq740SignMsg_33_34::SendSignMsgVELDRA(const QString &sV1, const QString &sV2, int iRep)
{
    Send(QStringLiteral("CommandVEL.334"), DepartmentCode::ForTableSend(iRep, ScaleFamily::VELDRA), sV1, sV2);
}

void Rq740SignMsg_33_34::Send(const QString &fileName, int department, const QString &header,
                              const QString &trailer)
{
    const QString code = QString::number(department);
    // No department is given for the order itself; it stands in both lines instead.
    SendOrder(fileName, std::nullopt, {{QStringLiteral("33"), code, header}, {QStringLiteral("34"), code, trailer}});
}

} // namespace rq740ol
