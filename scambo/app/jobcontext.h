#pragma once
// What a Scambo command receives: the process's shared state (folders, the
// open database, the store's currency, the driver environment), the notifier
// its messages go through and its own switches.
#include "scambo/app/arguments.h"

namespace ulvo {
struct SharedState;
class Notifier;
} // namespace ulvo

namespace ulvo::scambo {

struct JobContext
{
    SharedState &state;
    Notifier &notifier;
    const Arguments &arguments;
};

} // namespace ulvo::scambo
