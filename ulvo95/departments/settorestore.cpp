/*
 * Binds the shared archive store to its key column CodSettore and the sector queries.
 */
#include "ulvo95/departments/settorestore.h"

#include "ulvo95/departments/departmentqueries.h"

namespace ulvo::departments {

SettoreStore::SettoreStore(Database &db)
    : ArchiveStore(db, QStringLiteral("CodSettore"), kSettoreQueries)
{
}

} // namespace ulvo::departments
