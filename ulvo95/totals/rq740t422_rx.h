#pragma once
// Reception of the per-customer product totals of the T422 family, the
// clearing of the totals on the scales of any family, the T422 day closing.
#include "rq740ol/scalefamily.h"
#include "dbaccess/database.h"

#include <QString>

#include <QStringList>

#include <map>
#include <optional>
#include <set>

namespace ulvo::totals {

struct Plan;
class ClearingJournal;

bool ReceivePluTotals(Database &db, rq740ol::ScaleFamily family, const QString &stamp);
// department: std::nullopt for every department of the family. True when
// every clearing it started succeeded; true at once for a family other
// than KL, T422 and VELDRA.
// products: products read at a closing, by department, cleared with the
// archive's base products (T422; a product the archive does not list is
// cleared all the same); journal: the closing's journal of clearing runs,
// which records each run before it starts and its outcome, scale by scale,
// as soon as it ends (a refusal to record runs nothing).
bool ClearTotals(Database &db, rq740ol::ScaleFamily family, std::optional<int> department, const std::map<int, std::set<int>> &products = {},
                 ClearingJournal *journal = nullptr);
// What the closing reads, stores and clears (also for the retry of its clearing).
Plan T422ClosingPlan(Database &db);

} // namespace ulvo::totals
