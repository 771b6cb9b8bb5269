#pragma once
// Adds a Scambo concern's saved queries to the process registry once per test
// program, before the first database opens, as the program's start does.
#include "dbaccess/namedqueries.h"

namespace scambotest {

template <void (*Register)(ulvo::NamedQueries &)>
void registerOnce()
{
    static const bool registered = [] {
        Register(ulvo::NamedQueries::global());
        return true;
    }();
    (void)registered;
}

} // namespace scambotest
