#pragma once
// The driver's network description ("Network.ctl") and department defaults
// ("Default.ctl"), rebuilt whole from the network and department tables, and
// the two family lookups that follow the same links.
#include "dbaccess/database.h"
#include "dbaccess/namedqueries.h"

#include "rq740ol/scalefamily.h"

#include <span>

namespace ulvo::transmission {

// The saved queries and views of this module, registered under their names.
std::span<const NamedQuery> networkQueries();
std::span<const NamedQuery> networkViews();

// Per family 0 to 3, per network of the family in host order: Open with the
// link of the network's master scale, one AddMachine per linked scale (those
// of one machine department together), Close. With no linked scale at all
// the previous file stays as it was. A family without its GroupScale row, a
// network without a scale in slot 0 or a master role, or a model without a
// name throws ulvo::Error, and the previous file stays as it was.
void BuildNetwork(Database &db);

// One AddDefault per department in use, in code order: each of the twelve
// defaults as its code when its flag is set, else empty. "Network.ctl" must
// be current. No department in use: the previous file stays as it was. A set
// flag without a code throws ulvo::Error naming department and default, and
// the previous file stays as it was.
void BuildDefaults(Database &db);

// A family is in use while some store department is linked to one of its networks.
bool IsGroupUsed(Database &db, rq740ol::ScaleFamily family);
// The family's all-departments number while it is in use, else 0.
int GetNumGroupScale(Database &db, rq740ol::ScaleFamily family);

} // namespace ulvo::transmission
