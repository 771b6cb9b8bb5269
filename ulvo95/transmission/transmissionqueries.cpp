// The saved queries of the transmission concern, registered at start.
#include "ulvo95/core/namedqueries.h"
#include "ulvo95/transmission/departmentconfig.h"
#include "ulvo95/transmission/networkrebuild.h"
#include "ulvo95/transmission/networkstore.h"
#include "ulvo95/transmission/plusend.h"
#include "ulvo95/transmission/storetablesenders.h"
#include "ulvo95/transmission/t422send.h"
#include "ulvo95/transmission/traceabilitysenders.h"

namespace ulvo::transmission {

void registerQueries(NamedQueries &registry);

void registerQueries(NamedQueries &registry)
{
    registry.addViews(Rq740Main::networkViews());
    registry.add(Rq740Main::networkQueries());
    registry.add(Rq740Kl_Tx::configurationQueries());
    registry.add(NetworkStore::queries());
    registry.add(Rq740Kl_Tx::storeTableQueries());
    registry.add(Rq740Kl_Tx::traceabilityQueries());
    registry.add(Rq740Main::pluSendQueries());
    registry.add(Rq740T422_Tx::queries());
    registry.addWorkTables(Rq740T422_Tx::workTables());
}

} // namespace ulvo::transmission
