#pragma once
// The multi-store management that ulvo95 installs for the shell: the stores
// of the installation folder, read through the multi-store library.
namespace ulvo::options {

// Makes every store question of the shell go to the multi-store library,
// with the program folder as the installation folder.
void InstallStoreManagement();

} // namespace ulvo::options
