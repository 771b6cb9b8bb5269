#pragma once
// Reception of the totals only the KL family reads, and its day closing. The
// readers every family shares are in receivedtotals.h.
#include "dbaccess/database.h"

#include <QString>

namespace ulvo::totals {

struct Plan;

// The hourly totals, as the readers of receivedtotals.h: true when the
// driver run succeeded and every line could be read; database and library
// errors are thrown.
bool ReceiveHourlyTotals(Database &db, const QString &stamp, int key);

// What the closing reads, stores and clears (also for the retry of its clearing).
Plan KlClosingPlan(Database &db);

} // namespace ulvo::totals
