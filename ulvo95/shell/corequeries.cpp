// The saved queries of every concern of the shared library.
#include "ulvo95/shell/namedqueries.h"
#include "ulvo95/shell/shellqueries.h"
#include "ulvo95/shell/startqueries.h"
#include "ulvo95/shell/toolqueries.h"

namespace ulvo {

void registerCoreQueries(NamedQueries &registry)
{
    registerShellQueries(registry);
    registerStartQueries(registry);
    registerToolQueries(registry);
}

} // namespace ulvo
