// The saved queries of the user commands concern, registered at start.
#include "dbaccess/namedqueries.h"
#include "ulvo95/usercommands/commandstore.h"

namespace ulvo::usercommands {

void registerQueries(NamedQueries &registry);

void registerQueries(NamedQueries &registry)
{
    registry.add(CommandStore::queries());
}

} // namespace ulvo::usercommands
