/*
 * Adds three groups of saved queries to the caller's registry. Fields prepares its query by name,
 * so registration has to come first.
 */
#include "scambo/maintenance/clearchangequeries.h"

#include "scambo/maintenance/bulkchange.h"
#include "scambo/maintenance/maintenancedepartments.h"
#include "scambo/maintenance/tableclear.h"

namespace ulvo::scambo::maintenance {

void registerClearChangeQueries(NamedQueries &registry)
{
    registry.add(departmentQueries());
    addClearQueries(registry);
    registry.add(bulkChangeQueries());
}

} // namespace ulvo::scambo::maintenance
