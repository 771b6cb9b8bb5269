// The saved queries of the T422 editors, registered at start.
#include "dbaccess/namedqueries.h"
#include "ulvo95/t422/t422lists.h"
#include "ulvo95/t422/t422store.h"

namespace ulvo::t422 {

void registerQueries(NamedQueries &registry);

void registerQueries(NamedQueries &registry)
{
    registry.add(T422Store::queries());
    registry.add(T422Lists::queries());
}

} // namespace ulvo::t422
