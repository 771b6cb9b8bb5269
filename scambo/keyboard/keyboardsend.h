#pragma once
// Sending a stored keyboard configuration to one scale: one record-124
// object, one driver run and one row of the transmission log per scale.
#include "dbaccess/database.h"
#include "ulvo95/transmission/senderrun.h"

#include <QString>

namespace ulvo::scambo::keyboard {

// Reads the configuration (type, name) back from TabTastiera and sends every
// stored key to the scale scaleId. The driver's verdict goes to the log row
// "AGG. DEFINIZIONE TASTIERA". True when the send ran to its end, and
// allRunsOk when the driver did it; false when an error stopped it (the
// database, the scale link, the driver in use by another send): the log row
// then says so and the error was told through the Notifier.
transmission::SendResult SendKeyboard(Database &db, int type, const QString &name, int scaleId, const transmission::Progress &progress = {});

} // namespace ulvo::scambo::keyboard
