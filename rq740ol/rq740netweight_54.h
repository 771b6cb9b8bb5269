#pragma once
#include "rq740ol/tablerecord.h"

#include <QString>

namespace rq740ol {

// Record 54: fixed (net) weights, KL only.
// "Com-File\Command.054"; format "CSV LEADING CMDinHEADER 1 2".
// Header: |54|,|department|   (-1: 900)
// | # | field  | written                     | never added |
// |---|--------|-----------------------------|-------------|
// | 1 | id     | decimal                     |             |
// | 2 | weight | floor of the decimal given  | 0           |
// The object makes its job the only one of the job list when it is created;
// the send writes the command file alone.
class Rq740NetWeight_54 : public TableRecord
{
public:
    Rq740NetWeight_54();

    void AddNetWeight(int iMsgId, double fMsgVal);
    void OpenNetWeight(int iDef, int iMax);
    void SendNetWeight(int iRep = -1);
};

} // namespace rq740ol
