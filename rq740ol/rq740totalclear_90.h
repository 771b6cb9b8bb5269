#pragma once
#include "rq740ol/singleorder.h"

#include <QString>

namespace rq740ol {

// Record 90: clears the totals of a department or of a whole scale group,
// KL and VELDRA families. "Com-File\Totalcom.090", the only job, no result
// file; format "CSV LEADING CMDinHEADER 1 2".
// Header: |90|,|group|
// | # | field  | written          |
// |---|--------|------------------|
// | 1 | day    | two digits       |
// | 2 | month  | two digits       |
// | 3 | year   | two digits (yy)  |
// | 4 | hour   | two digits, 0-23 |
// | 5 | minute | two digits       |
// Seconds are not sent.
class Rq740TotalClear_90 : public SingleOrder
{
public:
    Rq740TotalClear_90();

    // sDate: "dd/mm/yyyy hh:mm:ss"; throws Error for a text that is no date,
    // before any file is written. True when the driver run succeeded.
    bool TotalClear(int lGS, const QString &sDate);
};

} // namespace rq740ol
