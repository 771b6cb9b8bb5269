#pragma once
// The store dialogs the multi-store library asks through.
namespace ulvo {

// Makes MultiStore::Load_Input show the store list and Add_Input the new-store
// dialog, both modal.
void InstallStoreDialogs();

} // namespace ulvo
