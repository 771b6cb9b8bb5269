#pragma once
#include "rq740ol/listrecord.h"

#include <QVariant>

namespace rq740ol {

// Record 154: the T422 customer variants to remove. "Com-File\CommT422.154";
// format "CSV LEADING CMDinHEADER 1 2"; header |154|,|department|, the
// department as passed (0 stays 0).
// | # | field         | written           | never added |
// |---|---------------|-------------------|-------------|
// | 1 | product code  | decimal           | empty       |
// | 2 | customer code | the value as text | empty       |
class PluDeleteCus_154 : public ListRecord
{
public:
    PluDeleteCus_154();

    void AddPluDelete(int PluNum, const QVariant &lCodCus);
    void OpenPluDelete(int iRep, int iMax, int fMode);
    void SendPluDelete(int iAct);
};

} // namespace rq740ol
