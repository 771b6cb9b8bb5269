#pragma once
// The receipt-collection switch of the driver environment.
#include "dbaccess/database.h"
#include "dbaccess/namedqueries.h"

namespace ulvo {
// The saved queries it runs, registered under their names.
std::span<const NamedQuery> transCollQueries();


// False while the option bCollScon is off; otherwise true when at least one
// scale network collects receipts (its Transaction flag). Errors reach the caller.
bool GetTransColl(Database &db);

} // namespace ulvo
