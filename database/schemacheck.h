#pragma once
// What a database file holds of its schema, object by object, and how it
// stands against the schema this release makes for that file: a kit's
// database must be exactly that one, a database the programs open must hold
// at least what its version says.
#include <QString>

#include <vector>

class QSqlDatabase;

namespace ulvo {

struct SchemaColumn
{
    QString name;
    QString type;          // as declared, upper case
    QString defaultValue;  // as declared; null: none
    bool notNull = false;
    int primaryKey = 0;    // place in the primary key, 0: not in it
    int hidden = 0;        // 0 ordinary, 2 and 3 generated
};

struct SchemaObject
{
    QString type;   // "table", "index", "view" or "trigger"
    QString name;
    QString table;  // the table it belongs to (itself for a table)
    QString sql;    // its statement, comments and layout left out
    QString statement;  // its statement as stored, to make it again
    std::vector<SchemaColumn> columns;  // a table's, in their order
};

struct Schema
{
    int version = 0;   // PRAGMA user_version
    QString encoding;  // PRAGMA encoding: "UTF-8", "UTF-16le", "UTF-16be"
    // Every row of sqlite_master, whatever its name: tables, indexes (those
    // SQLite makes for a key included), views and triggers, each kind by
    // name in any case. Only SQLite's own tables (sqlite_sequence and the
    // statistics), by their exact name and statement, are not listed.
    std::vector<SchemaObject> objects;
};

// The schema of the database attached as schemaName ("main", "dati") to db.
// Throws DbError.
Schema DescribeSchema(const QSqlDatabase &db, const QString &schemaName);
// The schema of the file at path, opened read-only. Throws DbError, also
// when the file is no SQLite database.
Schema DescribeFile(const QString &path);

// The statement as SQLite's parser reads it: comments and layout left out,
// words upper case, quoted text as written.
QString NormalisedSql(const QString &sql);

// The first way schema differs from reference, in words for the user
// ("manca la tabella Plu", "ha in più il trigger X", "la colonna Prezzo
// della tabella Plu è di tipo TEXT invece di INTEGER"); empty when they are
// the same object for object, in the same text encoding. The versions are
// not compared.
QString SchemaDifference(const Schema &schema, const Schema &reference);
// The first table or column of reference that schema lacks; empty when it
// has them all (it may have more).
QString SchemaShortfall(const Schema &schema, const Schema &reference);

// An index of reference (one its scripts make, not SQLite's own for a key)
// that schema lacks, or holds under its name with another definition (on
// another table, other columns, UNIQUE or not, another condition).
struct IndexMismatch
{
    const SchemaObject *index;  // the index as reference makes it
    bool replaced;              // false: missing; true: another index under its name
};
std::vector<IndexMismatch> IndexMismatches(const Schema &schema, const Schema &reference);

// Makes the index of a mismatch again on the database attached as
// schemaName to db, as reference makes it, dropping first the one of the
// same name. Throws DbError.
void RemakeIndex(const QSqlDatabase &db, const QString &schemaName, const IndexMismatch &mismatch);

// The statement that makes object (an index or a trigger, as a schema
// describes it) in the database attached as schemaName; unqualified when
// schemaName is empty.
QString ObjectStatement(const SchemaObject &object, const QString &schemaName);

// The objects of schema on a table of reference that reference does not
// make as they stand: every index under a name of no version (SQLite's own
// for a key aside), and every trigger that is not one of reference's, by
// name and definition. The programs write each of reference's tables, so
// each such object acts on, or refuses, what they write. Objects on tables
// of no version are none of the programs' business.
std::vector<const SchemaObject *> ForeignObjects(const Schema &schema, const Schema &reference);
// The triggers of reference that schema does not hold as reference makes
// them (missing, or another under the name).
std::vector<const SchemaObject *> MissingTriggers(const Schema &schema, const Schema &reference);

// Drops object, an index or a trigger, from the database attached as
// schemaName to db (unqualified when empty); makes it as its statement says.
// Throws DbError.
void DropObject(const QSqlDatabase &db, const QString &schemaName, const SchemaObject &object);
void MakeObject(const QSqlDatabase &db, const QString &schemaName, const SchemaObject &object);

// The schema this release makes for fileName ("ScaleApp.mdb", "Scale.mdb",
// "ScaleMng.mdb", "EmptyVDB.mdb", any case), made once per process from the
// creation scripts; nullptr for any other name. Throws DbError.
const Schema *DeliveredSchema(const QString &fileName);

} // namespace ulvo
