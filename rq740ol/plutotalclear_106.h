#pragma once
#include "rq740ol/pludeletelist.h"

namespace rq740ol {

// Record 106: clears the product totals of a list of products of one
// department, T422 family. "Com-File\CommT422.106"; header |106|,|department|,
// the department as passed (0 stays 0). Lines as PluDeleteList: |123|.
class PluTotalClear_106 : public PluDeleteList
{
public:
    PluTotalClear_106();
};

} // namespace rq740ol
