#include "ulvo95/core/dberror.h"

#include "resources/strings/ids/database.h"
#include "resources/strings/stringtable.h"

namespace ulvo {

namespace {
using namespace ulvo::strings::database;

QString composeMessage(const QString &operation, const QString &driverText)
{
    return LoadResString(kStrDbError).arg(operation, driverText);
}
} // namespace

bool DbError::IsBusy(const std::exception &e)
{
    const auto *error = dynamic_cast<const DbError *>(&e);
    return error && error->busy();
}

DbError::DbError(const QString &operation, const QString &driverText, bool inUse)
    : Error(composeMessage(operation, driverText), operation + QStringLiteral(": ") + driverText)
    , m_operation(operation)
    , m_driverText(driverText)
    // SQLite says "database is locked" when another connection kept it past
    // the busy time-out, "database table is locked" within one.
    , m_busy(inUse || driverText.contains(QLatin1String("locked"), Qt::CaseInsensitive)
             || driverText.contains(QLatin1String("busy"), Qt::CaseInsensitive))
{
}

} // namespace ulvo
