#pragma once
// Creates the databases of an installation from the SQL of this folder: the
// application database, the data database, the management database and the
// empty store database, each with its delivered rows.
#include <QString>

#include <functional>
#include <vector>

class QSqlDatabase;

namespace ulvo {

// PRAGMA user_version of every database created here. A release that changes
// what the scripts make raises it and adds the step that carries a database
// of the version before to it (see schemaupgrade.h).
constexpr int kSchemaVersion = 4;

// Creates "ScaleApp.mdb", "Scale.mdb", "ScaleMng.mdb" and "EmptyVDB.mdb" in
// folder (created when missing), readable and writable by their owner only:
// they hold the operators' PINs and the users' password hashes. Refuses when
// any of them exists; a failure leaves none of them behind. Throws DbError.
void createDatabases(const QString &folder);

// The statements of the script file at path (a resource of this folder), in
// order, each as written, comments included. Throws DbError naming the file.
std::vector<QString> SchemaStatements(const QString &path);

// Runs every statement of the script file at path (a resource of this
// folder) on db; when wanted is given, only those it takes (it sees each
// statement as written, comments included). Throws DbError naming the file.
void RunSchemaScript(QSqlDatabase &db, const QString &path,
                     const std::function<bool(const QString &statement)> &wanted = {});

// Makes at path, which must not exist, the database of fileName
// ("ScaleApp.mdb" or "Scale.mdb", any case) as a new installation gets it:
// every object of this version and the delivered rows, readable and
// writable by its owner only. Throws DbError, also for any other name.
void createDeliveredDatabase(const QString &fileName, const QString &path);

// Makes in folder (which must exist) the delivered database of fileName
// ("ScaleApp.mdb", "Scale.mdb", "ScaleMng.mdb" or "EmptyVDB.mdb", any case)
// with every table and column, to hold another file against; its path, or
// empty for any other name. Throws DbError.
QString createSchemaReference(const QString &fileName, const QString &folder);

} // namespace ulvo
