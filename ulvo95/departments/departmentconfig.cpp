/*
 * Passes the department editor's two requests on to the transmission code; the database argument
 * is not forwarded.
 */
#include "ulvo95/departments/departmentconfig.h"

#include "ulvo95/transmission/departmentconfig.h"
#include "ulvo95/transmission/networkrebuild.h"

namespace ulvo::departments {

void rebuildDepartmentDefaults(Database &)
{
    Rq740Main::BuildDefaults();
}

void sendDepartmentConfiguration(Database &)
{
    Rq740Kl_Tx::SendDepartmentConfiguration();
}

} // namespace ulvo::departments
