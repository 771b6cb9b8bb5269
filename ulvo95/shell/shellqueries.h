#pragma once
// The saved queries of the shell's stores: login and the network status.
namespace ulvo {
class NamedQueries;
}

namespace ulvo::shell {
void registerQueries(NamedQueries &registry);
}
