#pragma once
#include "rq740ol/tablerecord.h"

#include <QString>

namespace rq740ol {

// Record 49: discount rates.
// "Com-File\Command.049" (KL), "Com-File\CommandVEL.049" (VELDRA); format "CSV LEADING CMDinHEADER 1 2".
// Header: |49|,|department|   (-1: 900 KL, 898 VELDRA)
// | # | field | written                                | never added |
// |---|-------|----------------------------------------|-------------|
// | 1 | id    | decimal                                |             |
// | 2 | rate  | floor(rate x 100) of the decimal given | 0           |
// KL writes the ids iDef to iMax, VELDRA iDef + 1 to iMax.
class Rq740DiscountRate_49 : public TableRecord
{
public:
    Rq740DiscountRate_49();

    void AddDiscountRate(int iMsgId, double fMsgVal);
    void OpenDiscountRate(int iDef, int iMax);
    void SendDiscountRate(int iRep = -1);
    void SendDiscountRateVELDRA(int iRep = -1);
};

} // namespace rq740ol
