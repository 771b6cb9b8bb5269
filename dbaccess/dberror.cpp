#include "dbaccess/dberror.h"

#include "resources/strings/ids/database.h"
#include "resources/strings/stringtable.h"

namespace ulvo {

namespace {
using namespace ulvo::strings::database;

// SQLite says "database is locked" when another connection kept it past
// the busy time-out, "database table is locked" within one.
bool busyText(const QString &driverText)
{
    return driverText.contains(QLatin1String("locked"), Qt::CaseInsensitive)
        || driverText.contains(QLatin1String("busy"), Qt::CaseInsensitive);
}

// A busy file is told in the user's words alone: SQLite's and Qt's own
// texts say nothing a shop can act on, and go to the log with the detail.
QString composeMessage(const QString &operation, const QString &driverText, bool busy)
{
    return busy ? LoadResString(kStrDbBusy) : LoadResString(kStrDbError).arg(operation, driverText);
}
} // namespace

bool DbError::IsBusy(const std::exception &e)
{
    const auto *error = dynamic_cast<const DbError *>(&e);
    return error && error->busy();
}

DbError::DbError(const QString &operation, const QString &driverText, bool inUse)
    : Error(composeMessage(operation, driverText, inUse || busyText(driverText)),
            operation + QStringLiteral(": ") + driverText)
    , m_operation(operation)
    , m_driverText(driverText)
    , m_busy(inUse || busyText(driverText))
{
}

} // namespace ulvo
