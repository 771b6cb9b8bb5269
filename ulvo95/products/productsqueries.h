#pragma once
// The saved queries of the product stores.
namespace ulvo {
class NamedQueries;
}

namespace ulvo::products {
void registerQueries(NamedQueries &registry);
}
