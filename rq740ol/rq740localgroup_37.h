#pragma once
#include "rq740ol/tablerecord.h"

#include <QString>

namespace rq740ol {

// Record 37: merchandise groups.
// "Com-File\Command.037" (KL), "Com-File\CommandVEL.037" (VELDRA); format "CSV LEADING CMDinHEADER 1 2".
// Header: |37|,|department|   (-1: 900 KL, 898 VELDRA)
// | # | field       | written                                       | never added |
// |---|-------------|-----------------------------------------------|-------------|
// | 1 | id          | decimal                                       |             |
// | 2 | description | the text as given                             | empty       |
// | 3 | value       | the single as the locale writes it: 12, 12,5  | empty       |
class Rq740LocalGroup_37 : public TableRecord
{
public:
    Rq740LocalGroup_37();

    void AddLocalGroup(int iMsgId, const QString &sDes, float iHalo);
    void OpenLocalGroup(int iDef, int iMax);
    void SendLocalGroup(int iRep = -1);
    void SendLocalGroupVELDRA(int iRep = -1);
};

} // namespace rq740ol
