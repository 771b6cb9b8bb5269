#pragma once
// What a Scambo command receives: the process's shared state (folders, the
// open database, the store's currency, the driver environment), the notifier
// its messages go through and its own switches. A job is where Scambo's work
// starts: it takes the connection here and hands it to what it calls.
#include "scambo/app/arguments.h"
#include "ulvo95/core/sharedstate.h"

namespace ulvo {
class Notifier;
} // namespace ulvo

namespace ulvo::scambo {

struct JobContext
{
    SharedState &state;
    Notifier &notifier;
    const Arguments &arguments;

    Database &database() const { return state.gDatabase; }
};

} // namespace ulvo::scambo
