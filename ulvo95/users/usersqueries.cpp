// The saved queries of the users concern, registered at start.
#include "dbaccess/namedqueries.h"
#include "ulvo95/users/userrights.h"
#include "ulvo95/users/userstore.h"

namespace ulvo::users {

void registerQueries(NamedQueries &registry);

void registerQueries(NamedQueries &registry)
{
    registry.add(UserRights::queries());
    registry.add(UserStore::queries());
}

} // namespace ulvo::users
