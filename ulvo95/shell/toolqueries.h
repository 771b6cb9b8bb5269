#pragma once
// Saved queries of the tools of the shell: store options, users and their
// functions, user-defined commands.
namespace ulvo {

class NamedQueries;

void registerToolQueries(NamedQueries &registry);

} // namespace ulvo
