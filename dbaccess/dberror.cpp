#include "dbaccess/dberror.h"

#include "platform/newfile.h"
#include "resources/strings/ids/database.h"
#include "resources/strings/stringtable.h"

#include <QSqlError>

namespace ulvo {

namespace {
using namespace ulvo::strings::database;

// SQLite's primary result codes that ask for something else than a repeat.
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteFull = 13;
constexpr int kSqliteNotADb = 26;

// SQLite says "database is locked" when another connection kept it past
// the busy time-out, "database table is locked" within one.
bool busyText(const QString &text)
{
    return text.contains(QLatin1String("locked"), Qt::CaseInsensitive)
        || text.contains(QLatin1String("busy"), Qt::CaseInsensitive);
}

// SQLite's words for a page it cannot read, or a file that is no database.
bool damagedText(const QString &text)
{
    for (const char *words : {"database disk image is malformed", "malformed database schema", "file is not a database"}) {
        if (text.contains(QLatin1String(words)))
            return true;
    }
    return false;
}

} // namespace

// A busy file, a full disk and a damaged file are told in the user's words
// alone: SQLite's and Qt's own texts say nothing a shop can act on, and go to
// the log with the detail.
QString DbError::composeMessage(const QString &operation, const QString &driverText, Cause cause)
{
    switch (cause) {
    case Cause::Busy:
        return LoadResString(kStrDbBusy);
    case Cause::DiskFull:
        return LoadResString(kStrDbDiskFull);
    case Cause::Damaged:
        // Where the operation is the file, the file is named.
        return (operation.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive)
                    ? LoadResString(kStrDbDamagedFile).arg(operation)
                    : LoadResString(kStrDbDamaged))
            + QLatin1Char(' ') + LoadResString(kStrDbDamagedWayOut);
    case Cause::Other:
        break;
    }
    return LoadResString(kStrDbError).arg(operation, driverText);
}

bool DbError::SaysDiskFull(const QString &text)
{
    return text.contains(QLatin1String("database or disk is full")) || platform::SaysDiskFull(text)
        || text.contains(LoadResString(kStrDbDiskFull));
}

DbError::Cause DbError::causeOf(const QString &driverText, int sqliteCode)
{
    switch (sqliteCode & 0xff) {
    case kSqliteBusy:
    case kSqliteLocked:
        return Cause::Busy;
    case kSqliteFull:
        return Cause::DiskFull;
    case kSqliteCorrupt:
    case kSqliteNotADb:
        return Cause::Damaged;
    default:
        break;
    }
    if (busyText(driverText))
        return Cause::Busy;
    if (SaysDiskFull(driverText))
        return Cause::DiskFull;
    if (damagedText(driverText))
        return Cause::Damaged;
    return Cause::Other;
}

bool DbError::IsBusy(const std::exception &e)
{
    const auto *error = dynamic_cast<const DbError *>(&e);
    return error && error->busy();
}

bool DbError::IsDiskFull(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const DbError *>(&e))
        return db->m_cause == Cause::DiskFull;
    if (const auto *error = dynamic_cast<const Error *>(&e))
        return SaysDiskFull(error->message()) || SaysDiskFull(error->detail());
    return SaysDiskFull(QString::fromUtf8(e.what()));
}

bool DbError::IsDamaged(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const DbError *>(&e))
        return db->m_cause == Cause::Damaged;
    if (const auto *error = dynamic_cast<const Error *>(&e))
        return damagedText(error->detail());
    return false;
}

DbError::DbError(const QString &operation, const QString &driverText, bool inUse)
    : DbError(operation, driverText, inUse ? Cause::Busy : causeOf(driverText, 0))
{
}

DbError::DbError(const QString &operation, const QSqlError &error)
    : DbError(operation, error.text(), causeOf(error.text(), error.nativeErrorCode().toInt()))
{
}

DbError::DbError(const QString &operation, const QString &driverText, Cause cause)
    : Error(composeMessage(operation, driverText, cause), operation + QStringLiteral(": ") + driverText)
    , m_operation(operation)
    , m_driverText(driverText)
    , m_cause(cause)
{
}

} // namespace ulvo
