#pragma once
namespace ulvo {

class NamedQueries;

// Registers the queries of the core's own stores and the settling of a full
// send's note at every opening of the data database.
void registerCoreQueries(NamedQueries &registry);

} // namespace ulvo
