#pragma once
#include "rq740ol/singleorder.h"

namespace rq740ol {

// Record T87: clears the totals of one machine, T422 family only.
// "Com-File\Totalcom.T87", the only job, no result file; format
// "CSV LEADING CMDinHEADER 1".
// Header: |T87|
// | # | field   | written |
// |---|---------|---------|
// | 1 | machine | decimal |
class MachineTotalClear_87 : public SingleOrder
{
public:
    MachineTotalClear_87();

    // False at once, with nothing written and the result triple kept, for a
    // family other than T422 (1); else true when the driver run succeeded.
    bool TotalClear(int iGR, int iMID);
};

} // namespace rq740ol
