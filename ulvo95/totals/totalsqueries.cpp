// The saved queries and views of the totals.
#include "ulvo95/core/namedqueries.h"
#include "ulvo95/totals/subtotalreports.h"
#include "ulvo95/totals/totalreports.h"
#include "ulvo95/totals/totalsstore.h"

namespace ulvo::totals {

void registerQueries(NamedQueries &registry);

void registerQueries(NamedQueries &registry)
{
    registry.addViews(TotalsStore::views());
    registry.add(TotalsStore::queries());
    registry.addViews(TotalReports::views());
    registry.add(TotalReports::queries());
    registry.add(SubtotalStore::queries());
}

} // namespace ulvo::totals
