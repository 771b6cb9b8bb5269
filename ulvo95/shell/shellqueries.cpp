/*
 * Adds the login and system status query sets to the registry that the caller supplies.
 */
#include "ulvo95/shell/shellqueries.h"

#include "dbaccess/namedqueries.h"
#include "ulvo95/shell/loginstore.h"
#include "ulvo95/shell/systemstatus.h"

namespace ulvo::shell {

void registerQueries(NamedQueries &registry)
{
    registry.add(shell::LoginStore::queries());
    registry.add(SystemStatusQueries::queries());
}

} // namespace ulvo::shell
