#pragma once
// What the product editor windows of every family share in the main window.
#include <functional>

namespace ulvo::shell {
class MDIFormMain;
}

namespace ulvo::products {

// The print of a department's product table on a report control of the
// editor's own (0 preview, 1 printer).
std::function<void(int department, int destination)> productTablePrint(shell::MDIFormMain &main);

} // namespace ulvo::products
