#pragma once
// What a product send reports while it writes its batch.
#include "rq740ol/scalefamily.h"

#include <functional>

namespace ulvo::transmission {

// What a send is at: the department and its family, and the product records
// written so far into the product list of its batch.
struct PluSendProgress
{
    int department = 0;
    rq740ol::ScaleFamily family = rq740ol::ScaleFamily::KL;
    int written = 0;
};
using PluSendProgressFn = std::function<void(const PluSendProgress &)>;

} // namespace ulvo::transmission
