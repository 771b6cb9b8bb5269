#pragma once
// The frame of one product send: a driver batch of its own, filled, run
// once, with its one log row and, when asked, the transmission-failure
// message after it; and the products it leaves out.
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

// Whether the scales can show text, the scale text of product code of the
// department. A character they cannot show stops that product alone, never
// sent as a silent "?": an error row of job in the log tells it, and the
// user is told; the send leaves the product pending and goes on.
bool Showable(Database &db, const QString &job, int code, int department, const QString &text);

} // namespace ulvo::transmission
