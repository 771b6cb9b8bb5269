#pragma once
// The delivered databases, created once per test program; each test copies
// what it needs from there into a temporary folder of its own.
#include "database/dbcreate.h"

#include <QString>
#include <QTemporaryDir>

namespace ulvo::test {

inline QString deliveredFolder()
{
    static QTemporaryDir dir;
    static const bool created = [] {
        createDatabases(dir.path());
        return true;
    }();
    (void)created;
    return dir.path();
}

} // namespace ulvo::test
