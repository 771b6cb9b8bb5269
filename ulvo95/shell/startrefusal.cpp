/*
 * Sorts start failures into those with words of their own and the rest, for which an empty string
 * is returned.
 */
#include "ulvo95/shell/startrefusal.h"

#include "database/schemaupgrade.h"
#include "dbaccess/database.h"
#include "dbaccess/dberror.h"
#include "ulvo95/core/ulvoconstant.h"

namespace ulvo::shell {

QString StartRefusal(const std::exception &e)
{
    // Only Error carries message(); any other exception yields the empty string, on which
    // UlvoStartup::Main falls back to fail().
    const auto *error = dynamic_cast<const Error *>(&e);
    if (!error)
        return QString();
    // Each names what it found and, where there is one, the way out.
    if (DbError::IsBusy(e) || DbError::IsDiskFull(e) || DbError::IsDamaged(e) || dynamic_cast<const SchemaRefused *>(&e)
        || dynamic_cast<const OpzioniError *>(&e))
        return error->message();
    return QString();
}

QString UnusableDatabases(const QString &appPath, const QString &dataPath)
{
    // The application database is checked first, and only the first problem found is reported.
    for (const QString &database : {appPath, dataPath}) {
        if (const QString why = Database::unusableBeside(database); !why.isEmpty())
            return DbError(database, why).message();
    }
    return QString();
}

} // namespace ulvo::shell
