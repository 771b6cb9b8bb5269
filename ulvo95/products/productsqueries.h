#pragma once
// The saved queries of the product stores.
namespace ulvo {

class NamedQueries;

namespace products {
void registerQueries(NamedQueries &registry);
}

} // namespace ulvo
