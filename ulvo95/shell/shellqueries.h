#pragma once
// Saved queries of the shell: store options and the transmission-log check.
namespace ulvo {

class NamedQueries;

void registerShellQueries(NamedQueries &registry);

} // namespace ulvo
