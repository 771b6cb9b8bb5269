#pragma once
#include "rq740ol/pludeletelist.h"

namespace rq740ol {

// Record 184: the T422 sub-products to remove. "Com-File\CommT422.184";
// header |184|,|department|, the department as passed (0 stays 0). Lines as
// PluDeleteList: |900001|.
class PluDeleteSub_184 : public PluDeleteList
{
public:
    PluDeleteSub_184();
};

} // namespace rq740ol
