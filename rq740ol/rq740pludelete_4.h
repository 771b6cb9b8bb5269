#pragma once
#include "rq740ol/pludeletelist.h"

namespace rq740ol {

// Record 4: the products to remove from the scales of a department, KL,
// VELDRA and ZT alike. "Com-File\Command.004"; header |04|,|department|,
// department 0 written as 900. Lines as PluDeleteList: |42|.
class Rq740PluDelete_4 : public PluDeleteList
{
public:
    Rq740PluDelete_4();
};

} // namespace rq740ol
