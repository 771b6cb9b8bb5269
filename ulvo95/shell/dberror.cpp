/*
 * Carries a database failure as an exception: what() holds the composed text as a standard string,
 * while message() composes it again from the stored parts.
 */
#include "ulvo95/shell/dberror.h"

#include "resources/strings/stringtable.h"

namespace ulvo {

namespace {
constexpr int kStrDbError = 3800;

QString composeMessage(const QString &operation, const QString &driverText)
{
    // Both values go in one arg call, so a "%1" inside the operation or driver text is not
    // replaced in turn.
    return LoadResString(kStrDbError).arg(operation, driverText);
}
} // namespace

DbError::DbError(const QString &operation, const QString &driverText)
    : std::runtime_error(composeMessage(operation, driverText).toStdString())
    , m_operation(operation)
    , m_driverText(driverText)
{
}

QString DbError::message() const
{
    return composeMessage(m_operation, m_driverText);
}

} // namespace ulvo
