#pragma once
// Saved queries of the login, the menu rights, the product-editor choice, the
// commands menu, the network status and the receipt-collection switch.
namespace ulvo {

class NamedQueries;

void registerStartQueries(NamedQueries &registry);

} // namespace ulvo
