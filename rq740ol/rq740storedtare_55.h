#pragma once
#include "rq740ol/tablerecord.h"

#include <QString>

namespace rq740ol {

// Record 55: stored tares.
// "Com-File\Command.055" (KL), "Com-File\CommandVEL.055" (VELDRA); format "CSV LEADING CMDinHEADER 1 2".
// Header: |55|,|department|   (-1: 900 KL, 898 VELDRA)
// | # | field | written                                | never added |
// |---|-------|----------------------------------------|-------------|
// | 1 | id    | decimal                                |             |
// | 2 | tare  | floor(tare x 10) of the decimal given  | 0           |
class Rq740StoredTare_55 : public TableRecord
{
public:
    Rq740StoredTare_55();

    void AddStoredTare(int iMsgId, double fMsgVal);
    void OpenStoredTare(int iDef, int iMax);
    void SendStoredTare(int iRep = -1);
    void SendStoredTareVELDRA(int iRep = -1);
};

} // namespace rq740ol
