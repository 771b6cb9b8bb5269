#pragma once
#include "rq740ol/listrecord.h"

namespace rq740ol {

// Record 194: the T422 weight tables to remove. "Com-File\CommT422.194";
// format "CSV LEADING CMDinHEADER 1 2"; header |194|,|department|, the
// department as passed (0 stays 0).
// | # | field        | written | never added |
// |---|--------------|---------|-------------|
// | 1 | table number | decimal | empty       |
class TabWeightDelete_194 : public ListRecord
{
public:
    TabWeightDelete_194();

    void AddTabWeight(int Tb);
    void OpenTabWeight(int iRep, int iMax, int fMode);
    void DeleteTabWeight(int iAct);
};

} // namespace rq740ol
