#pragma once
// The readers only the VELDRA family uses and its day closing.
#include "rq740ol/scalefamily.h"

#include <QString>

namespace ulvo::DayClose {
struct Plan;
}

namespace ulvo::Rq740Veldra_Rx {

bool ReceiveHandTotals(rq740ol::ScaleFamily family, const QString &stamp, int key);
// 0 closed, 4 failed.
int CloseDay();
// What the closing reads, stores and clears (also for the retry of its clearing).
DayClose::Plan ClosingPlan();

} // namespace ulvo::Rq740Veldra_Rx
