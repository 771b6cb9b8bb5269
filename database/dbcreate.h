#pragma once
// Creates the databases of an installation from the SQL of this folder: the
// application database, the data database, the management database and the
// empty store database, each with its delivered rows.
#include <QString>

namespace ulvo {

// PRAGMA user_version of every database created here.
constexpr int kSchemaVersion = 1;

// Creates "ScaleApp.mdb", "Scale.mdb", "ScaleMng.mdb" and "EmptyVDB.mdb" in
// folder (created when missing). Refuses when any of them exists; a failure
// leaves none of them behind. Throws DbError.
void createDatabases(const QString &folder);

// Makes in folder (which must exist) the delivered database of fileName
// ("ScaleApp.mdb", "Scale.mdb", "ScaleMng.mdb" or "EmptyVDB.mdb", any case)
// with every table and column, to hold another file against; its path, or
// empty for any other name. Throws DbError.
QString createSchemaReference(const QString &fileName, const QString &folder);

} // namespace ulvo
