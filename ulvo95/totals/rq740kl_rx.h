#pragma once
// Reception of the totals of the KL family and its day closing. The readers
// every family shares are in receivedtotals.h; those with a family below
// are their KL names, which take any family.
#include <QString>

namespace ulvo::DayClose {
struct Plan;
}

namespace ulvo::Rq740Kl_Rx {

// Each reading logs its run, empties its received-totals table and inserts
// one row per record with bound, typed values; true when the driver run
// succeeded and every line of the total file could be read. Database and
// library errors are thrown.
bool ReceivePluTotals(int family, const QString &stamp, bool *promotionsRead = nullptr);
bool ReceiveOperatorTotals(const QString &stamp, int key);
bool ReceiveGroupTotals(const QString &stamp, int key);
bool ReceiveGrandTotal(const QString &stamp, int key);
bool ReceiveDeptTotals(int family, const QString &stamp, int key);
bool ReceiveHourlyTotals(const QString &stamp, int key);
bool ReceiveCarcassTotals(int family, const QString &stamp);

// True when the network test failed.
bool CheckNetwork(const QString &stamp);

// 0 closed, 1 failed.
int CloseDay();
// What the closing reads, stores and clears (also for the retry of its clearing).
DayClose::Plan ClosingPlan();

} // namespace ulvo::Rq740Kl_Rx
