#pragma once
// The saved queries of the shell's stores: login, the product-editor choice and the network status.
namespace ulvo {

class NamedQueries;

namespace shell {
void registerQueries(NamedQueries &registry);
}

} // namespace ulvo
