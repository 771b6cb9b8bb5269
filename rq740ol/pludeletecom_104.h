#pragma once
#include "rq740ol/pludeletelist.h"

namespace rq740ol {

// Record 104: the T422 base products to remove. "Com-File\CommT422.104";
// header |104|,|department|, the department as passed (0 stays 0). Lines as
// PluDeleteList: |123|.
class PluDeleteCom_104 : public PluDeleteList
{
public:
    PluDeleteCom_104();
};

} // namespace rq740ol
