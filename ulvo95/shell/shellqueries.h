#pragma once
// The saved queries of the shell's stores: login and the network status.
namespace ulvo {

class NamedQueries;

namespace shell {
void registerQueries(NamedQueries &registry);
}

} // namespace ulvo
