#pragma once
// What a Scambo command receives: the process's shared state (folders, the
// open database, the store's currency, the driver environment), the notifier
// its messages go through and its own switches. A job is where Scambo's work
// starts: it takes the connection here and hands it to what it calls.
#include "scambo/app/arguments.h"
#include "ulvo95/core/sharedstate.h"

#include <QString>

namespace ulvo {
class Notifier;
} // namespace ulvo

namespace ulvo::scambo {

struct JobContext
{
    SharedState &state;
    Notifier &notifier;
    const Arguments &arguments;
    // What the job did, said as the run's last line before its code: what it
    // wrote, read, changed or left, and where (a job that ends well gives
    // it); for a failure, the job's own words in place of its code's text
    // when it knows better (a day closing that stored some families and not
    // others). Empty: the code's text. A job that throws has none.
    QString lastLine = QString();

    Database &database() const { return state.gDatabase; }
};

} // namespace ulvo::scambo
