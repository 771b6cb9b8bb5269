#pragma once
// The product sends by family: each family's product sender, chosen once by
// the department's family (KL and VELDRA share one, T422 and ZT have their
// own), for the changed products (or one product) and for every product.
#include "dbaccess/database.h"
#include "ulvo95/transmission/plusendprogress.h"

#include "rq740ol/scalefamily.h"

#include <QString>

namespace ulvo::transmission {

// The changed products of the department ("*") or the one product whose code
// numPlu holds, by the department's family; any other family does nothing.
// A failed driver run shows nothing (the log row tells it). An error (a
// refused claim, the database, the scale link) is reported through the
// Notifier. True when the driver ran without error.
bool SendPluByGroup(Database &db, int department, rq740ol::ScaleFamily family, const QString &numPlu,
                    const PluSendProgressFn &progress = {});
// Every product of the department, by family as above; a failed driver run
// shows the transmission-failure message after its log row.
bool SendAllPluByGroup(Database &db, int department, rq740ol::ScaleFamily family, const PluSendProgressFn &progress = {});

} // namespace ulvo::transmission
