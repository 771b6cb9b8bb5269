#pragma once
// A change of the working store's files (multi-store activation, a new or
// another store) copies files over the working data database, so the
// program's database must be closed meanwhile.
#include "platform/error.h"

#include <functional>

namespace ulvo::options::StoreSwitch {

// A change of the stores that failed and could not be undone, not even at
// once: the program's databases stay closed, since every file the change
// names may stand half changed, until a program's start settles it.
class ChangePending : public Error
{
public:
    using Error::Error;
};

// Closes the program's database, runs action, then reopens the database on
// every path (a store's data database of an earlier release carried forward
// first, see database/schemaupgrade.h) and loads the working store's options
// into the shared state as the start does (store description, currencies,
// receipt collection). An error of action is rethrown once the database is
// open again; an error of the reopening is thrown in its place. A change
// that action left pending is settled first; ChangePending when it cannot
// be, the database left closed.
void WithDatabaseClosed(const std::function<void()> &action);

} // namespace ulvo::options::StoreSwitch
