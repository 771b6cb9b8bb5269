#pragma once
// A change of the working store's files (multi-store activation, a new or
// another store) copies files over the working data database, so the
// program's database must be closed meanwhile.
#include <functional>

namespace ulvo::options::StoreSwitch {

// Closes the program's database, runs action, then reopens the database on
// every path (a store's data database of an earlier release carried forward
// first, see database/schemaupgrade.h) and loads the working store's options into the shared state as
// the start does (store description, currencies, receipt collection). An
// error of action is rethrown once the database is open again; an error of
// the reopening is thrown in its place.
void WithDatabaseClosed(const std::function<void()> &action);

} // namespace ulvo::options::StoreSwitch
