#pragma once
// Reception of the per-customer product totals of the T422 family, the
// clearing of the totals on the scales of any family, the T422 day closing.
#include <QString>

#include <optional>

namespace ulvo::Rq740T422_Rx {

bool ReceivePluTotals(int family, const QString &stamp);
// department: std::nullopt for every department of the family. True when
// every clearing it started succeeded; true at once for a family other
// than 0, 1 and 2.
bool ClearTotals(int family, std::optional<int> department);
// 0 closed, 2 failed.
int CloseDay();

} // namespace ulvo::Rq740T422_Rx
