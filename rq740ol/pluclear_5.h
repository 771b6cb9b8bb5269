#pragma once
#include "rq740ol/singleorder.h"

namespace rq740ol {

// Record 5: removes every product of a department, or of a whole family when
// given the family's number for all its departments, and runs the driver at
// once. "Com-File\Command.005"; format "CSV LEADING CMDinHEADER 1"; header |05|.
// | # | field      | written                   |
// |---|------------|---------------------------|
// | 1 | department | RepHome as passed (0 is 0) |
// The job list becomes this one job, whatever batch was being built.
class PluClear_5 : public SingleOrder
{
public:
    PluClear_5();

    // True when the driver reported success.
    bool PluClear(int RepHome);
};

} // namespace rq740ol
