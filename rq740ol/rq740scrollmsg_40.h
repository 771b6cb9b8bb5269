#pragma once
#include "rq740ol/tablerecord.h"

#include <QString>

namespace rq740ol {

// Record 40: scrolling advertising messages.
// "Com-File\Command.040" (KL), "Com-File\CommandVEL.040" (VELDRA); format "CSV LEADING CMDinHEADER 1 2".
// Header: |40|,|department|   (-1: 900 KL, 898 VELDRA)
// | # | field   | written           | never added or empty |
// |---|---------|-------------------|----------------------|
// | 1 | id      | decimal           |                      |
// | 2 | message | the text as given | " " (one blank)      |
class Rq740ScrollMsg_40 : public TableRecord
{
public:
    Rq740ScrollMsg_40();

    void AddScrollMsg(int iMsgId, const QString &sMsgVal);
    void OpenScrollMsg(int iDef, int iMax);
    void SendScrollMsg(int iRep = -1);
    void SendScrollMsgVELDRA(int iRep = -1);
};

} // namespace rq740ol
