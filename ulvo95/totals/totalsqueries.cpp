// The saved queries and views of the totals.
#include "dbaccess/namedqueries.h"
#include "ulvo95/totals/clearingruns.h"
#include "ulvo95/totals/closingtables.h"
#include "ulvo95/totals/subtotalreports.h"
#include "ulvo95/totals/totalreports.h"
#include "ulvo95/totals/totalsstore.h"

namespace ulvo::totals {

void registerQueries(NamedQueries &registry);

void registerQueries(NamedQueries &registry)
{
    // Views go in through addViews, apart from the plain queries: qryTotal_Src_Machines in
    // totalsQueries() selects from serTotalMacchine, which totalsViews() supplies, so without this
    // line that query loses its source.
    registry.addViews(totalsViews());
    registry.add(totalsQueries());
    registry.add(clearingRunQueries());
    registry.add(closingTableQueries());
    registry.addViews(totalReportViews());
    registry.add(totalReportQueries());
    registry.add(subtotalQueries());
}

} // namespace ulvo::totals
