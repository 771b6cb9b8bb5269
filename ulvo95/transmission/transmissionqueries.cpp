// The saved queries of the transmission concern, registered at start.
#include "dbaccess/namedqueries.h"
#include "ulvo95/transmission/departmentconfig.h"
#include "ulvo95/transmission/networkrebuild.h"
#include "ulvo95/transmission/networkstore.h"
#include "ulvo95/transmission/plusend.h"
#include "ulvo95/transmission/storetablesenders.h"
#include "ulvo95/transmission/t422send.h"
#include "ulvo95/transmission/traceabilitysenders.h"

namespace ulvo::transmission {

void registerQueries(NamedQueries &registry);

// Gathers the views, queries and work tables that the parts of this concern declare into one
// registry, where a statement is then found by its name. A new part with saved queries needs its
// own line here; t422send takes two, one for queries and one for work tables.
void registerQueries(NamedQueries &registry)
{
    registry.addViews(networkViews());
    registry.add(networkQueries());
    registry.add(configurationQueries());
    registry.add(NetworkStore::queries());
    registry.add(storeTableQueries());
    registry.add(traceabilityQueries());
    registry.add(pluSendQueries());
    registry.add(t422send::queries());
    registry.addWorkTables(t422send::workTables());
}

} // namespace ulvo::transmission
