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
    // The run's last line in place of its code's own text (see ExitMessage),
    // when the job knows it to be untrue: a day closing that stored some
    // families and not others. Empty: the code's text.
    QString lastLine = QString();

    Database &database() const { return state.gDatabase; }
};

} // namespace ulvo::scambo
