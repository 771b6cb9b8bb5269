#pragma once
// The frame of one product send: a driver batch of its own, filled, run
// once, with its one log row and, when asked, the transmission-failure
// message after it.
#include "ulvo95/core/database.h"

#include <QString>

#include <functional>

namespace rq740ol {
class Rq740Environment;
}

namespace ulvo::transmission {

// Starts the batch (the driver claim taken before anything is changed),
// lets fill write its jobs, runs the driver and writes the log row of the
// job. An error on the way writes the row with Error set and passes on. A
// failed run shows the failure message when showMessage is set. True when
// the driver ran without error.
bool RunProductBatch(Database &db, rq740ol::Rq740Environment &batch, const QString &job, bool showMessage,
                     const std::function<void()> &fill);

} // namespace ulvo::transmission
