#pragma once
// The readers only the VELDRA family uses and its day closing.
#include "rq740ol/scalefamily.h"
#include "dbaccess/database.h"

#include <QString>

namespace ulvo::totals {

struct Plan;

bool ReceiveHandTotals(Database &db, rq740ol::ScaleFamily family, const QString &stamp, int key);
// What the closing reads, stores and clears (also for the retry of its clearing).
Plan VeldraClosingPlan(Database &db);

} // namespace ulvo::totals
