// The saved queries and views of the totals.
#include "ulvo95/core/namedqueries.h"
#include "ulvo95/totals/totalsstore.h"

namespace ulvo::totals {

void registerQueries(NamedQueries &registry);

void registerQueries(NamedQueries &registry)
{
    registry.addViews(TotalsStore::views());
    registry.add(TotalsStore::queries());
}

} // namespace ulvo::totals
