#pragma once
// The saved queries of the clearing of tables and of the bulk change.
namespace ulvo {
class NamedQueries;
}

namespace ulvo::scambo::maintenance {

void registerClearChangeQueries(NamedQueries &registry);

} // namespace ulvo::scambo::maintenance
