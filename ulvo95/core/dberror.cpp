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

DbError::DbError(const QString &operation, const QString &driverText)
    : Error(composeMessage(operation, driverText), operation + QStringLiteral(": ") + driverText)
    , m_operation(operation)
    , m_driverText(driverText)
{
}

} // namespace ulvo
