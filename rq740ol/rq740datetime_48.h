#pragma once
#include "rq740ol/singleorder.h"

#include <QDateTime>

namespace rq740ol {

// Record 48: sets the date and time of every scale of a group.
// "Com-File\Command.048"; format "CSV LEADING CMDinHEADER 1 2".
// Header: |48|,|group|   (callers pass the family's all-departments number)
// | # | field  | written                                  |
// |---|--------|------------------------------------------|
// | 1 | day    | decimal, no leading zero                 |
// | 2 | month  | decimal, no leading zero                 |
// | 3 | year   | the last two digits of the year ("05")   |
// | 4 | hour   | decimal, no leading zero                 |
// | 5 | minute | decimal, no leading zero                 |
// Seconds are not sent. The object makes its job the only one of the job
// list when it is created; each SendDateTime (one per family) writes the
// command file alone and runs the driver at once.
class Rq740DateTime_48 : public SingleOrder
{
public:
    Rq740DateTime_48();

    void SendDateTime(int lGR, const QDateTime &sDate);
};

} // namespace rq740ol
