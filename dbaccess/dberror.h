#pragma once
// A failed database operation: names what it worked on (a file, a saved query,
// a statement) and carries the driver's own text, and whether it failed
// because another program holds the file.
#include "platform/error.h"

#include <QString>

#include <exception>

namespace ulvo {

class DbError : public Error
{
public:
    // inUse: another program holds the file (its lock was refused); SQLite's
    // own "locked" and "busy" answers count so whatever is given.
    DbError(const QString &operation, const QString &driverText, bool inUse = false);

    const QString &operation() const { return m_operation; }
    const QString &driverText() const { return m_driverText; }
    // The file was busy: trying again later may succeed.
    bool busy() const { return m_busy; }
    // e is a DbError of a busy file.
    static bool IsBusy(const std::exception &e);

private:
    QString m_operation;
    QString m_driverText;
    bool m_busy = false;
};

} // namespace ulvo
