/*
 * Reads the objects and columns of a SQLite database into a Schema value and compares two such
 * values in memory. DescribeSchema does the reading on an open connection; DescribeFile opens a
 * file on a connection of its own and hands it on; DeliveredSchema describes a freshly made
 * database and keeps the result as the reference. The comparisons give either the first difference
 * as a message or a list of pointers into the schemas passed in, which must therefore outlive the
 * list. Those lists name the indexes and triggers that the functions running DROP and CREATE then
 * take.
 */
#include "database/schemacheck.h"

#include "database/dbcreate.h"
#include "resources/strings/ids/database.h"
#include "resources/strings/ids/patchinstaller.h"
#include "resources/strings/stringtable.h"
#include "dbaccess/dberror.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <map>
#include <memory>

namespace ulvo {

namespace {

using namespace ulvo::strings::database;
using ulvo::strings::patchinstaller::kStrMissingColumn;

// The kinds in the order they are listed and compared.
const char *const kKinds[] = {"table", "index", "view", "trigger"};

// The place of a kind in kKinds, which is also its sort order. An unknown kind gets 4, one past
// the last, and so sorts behind the triggers.
int kindRank(const QString &type)
{
    for (int i = 0; i < int(std::size(kKinds)); ++i) {
        if (type == QLatin1String(kKinds[i]))
            return i;
    }
    return int(std::size(kKinds));
}

QString quotedName(const QString &name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// SQLite's own tables, each by its exact name and the statement SQLite
// writes for it: a row of any other name or statement (a trigger called
// "sqlite_wipe") is an object like any other.
struct InternalTable
{
    const char *name;
    const char *sql;
};
constexpr InternalTable kInternalTables[] = {
    {"sqlite_sequence", "CREATE TABLE sqlite_sequence(name,seq)"},
    {"sqlite_stat1", "CREATE TABLE sqlite_stat1(tbl,idx,stat)"},
    {"sqlite_stat4", "CREATE TABLE sqlite_stat4(tbl,idx,neq,nlt,ndlt,sample)"},
};

// Both name and statement are compared case-sensitively and unnormalised, so a table that differs
// from SQLite's own in a single character stays in the description.
bool isInternalTable(const QString &type, const QString &name, const QVariant &sql)
{
    if (type != QLatin1String("table"))
        return false;
    return std::any_of(std::begin(kInternalTables), std::end(kInternalTables), [&](const InternalTable &t) {
        return name == QLatin1String(t.name) && sql.toString() == QLatin1String(t.sql);
    });
}

// Prepares, binds values to the question marks in order and executes. A failure of either step
// throws DbError with operation as its subject, so callers pass the name of the object or database
// concerned. The query comes back before its first row: next() has to be called before value().
QSqlQuery run(const QSqlDatabase &db, const QString &sql, const QVariantList &values, const QString &operation)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DbError(operation, q.lastError().text());
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        throw DbError(operation, q.lastError().text());
    return q;
}

// "la tabella Plu", "il trigger X": how a message names an object.
QString nounOf(const SchemaObject &o)
{
    switch (kindRank(o.type)) {
    case 0:
        return LoadResString(kStrSchemaTable).arg(o.name);
    case 1:
        return LoadResString(kStrSchemaIndex).arg(o.name);
    case 2:
        return LoadResString(kStrSchemaView).arg(o.name);
    default:
        return LoadResString(kStrSchemaTrigger).arg(o.name);
    }
}

// SQLite takes Plu and PLU for one name, so names are compared in any case throughout.
bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The kind must match exactly, the name in any case. The pointer leads into schema.objects and
// holds as long as that vector is left alone; nullptr when nothing matches.
const SchemaObject *find(const Schema &schema, const QString &type, const QString &name)
{
    for (const SchemaObject &o : schema.objects) {
        if (o.type == type && sameName(o.name, name))
            return &o;
    }
    return nullptr;
}

const SchemaColumn *findColumn(const SchemaObject &table, const QString &name)
{
    for (const SchemaColumn &c : table.columns) {
        if (sameName(c.name, name))
            return &c;
    }
    return nullptr;
}

// The primary key's columns in key order, for a message.
QString keyOf(const SchemaObject &table)
{
    std::vector<const SchemaColumn *> key;
    for (const SchemaColumn &c : table.columns) {
        if (c.primaryKey > 0)
            key.push_back(&c);
    }
    // primaryKey is the 1-based place in the key, which may differ from the column order: with A
    // at place 2 and B at place 1 the text is "B, A".
    std::sort(key.begin(), key.end(), [](const auto *a, const auto *b) { return a->primaryKey < b->primaryKey; });
    QStringList names;
    for (const SchemaColumn *c : key)
        names << c->name;
    return names.isEmpty() ? LoadResString(kStrSchemaNoKey) : names.join(QStringLiteral(", "));
}

QString typeText(const QString &type)
{
    return type.isEmpty() ? LoadResString(kStrSchemaNoType) : type;
}

// Null stands for no DEFAULT at all. A DEFAULT '' is no such case: SQLite reports it as the two
// quote characters.
QString defaultText(const QString &value)
{
    return value.isNull() ? LoadResString(kStrSchemaNoDefault) : value;
}

// The first way the columns of table differ from those of reference.
QString columnDifference(const SchemaObject &table, const SchemaObject &reference)
{
    // Missing columns are reported before extra ones, so a renamed column shows as the missing
    // name of the reference.
    for (const SchemaColumn &c : reference.columns) {
        if (!findColumn(table, c.name))
            return LoadResString(kStrMissingColumn).arg(c.name, reference.name);
    }
    for (const SchemaColumn &c : table.columns) {
        if (!findColumn(reference, c.name))
            return LoadResString(kStrSchemaExtraColumn).arg(reference.name, c.name);
    }
    // The two loops above have matched the names both ways, which is what lets one index serve
    // both lists here and in the last loop.
    for (std::size_t i = 0; i < reference.columns.size(); ++i) {
        if (!sameName(table.columns[i].name, reference.columns[i].name))
            return LoadResString(kStrSchemaColumnOrder).arg(reference.name);
    }
    if (keyOf(table) != keyOf(reference))
        return LoadResString(kStrSchemaPrimaryKey).arg(reference.name, keyOf(table), keyOf(reference));
    // By now column i has the same name on both sides. The hidden field is not compared here: a
    // generated column shows in the table's statement, which SchemaDifference compares last.
    for (std::size_t i = 0; i < reference.columns.size(); ++i) {
        const SchemaColumn &have = table.columns[i];
        const SchemaColumn &want = reference.columns[i];
        if (have.type != want.type)
            return LoadResString(kStrSchemaColumnType).arg(want.name, reference.name, typeText(have.type), typeText(want.type));
        if (have.notNull != want.notNull)
            return LoadResString(want.notNull ? kStrSchemaNullable : kStrSchemaNotNullable).arg(want.name, reference.name);
        // Qt holds a null and an empty QString equal, so whether there is a default is compared
        // separately from its text.
        if (have.defaultValue.isNull() != want.defaultValue.isNull() || have.defaultValue != want.defaultValue)
            return LoadResString(kStrSchemaDefault)
                .arg(want.name, reference.name, defaultText(have.defaultValue), defaultText(want.defaultValue));
    }
    return QString();
}

} // namespace

// Splits the statement into tokens and joins them with single spaces, so that layout cannot make
// two equal definitions differ: create  table "Plu"(a int) -- x becomes CREATE TABLE "Plu" ( A INT
// ). The result is for comparing; to make an object again, SchemaObject::statement is used.
QString NormalisedSql(const QString &sql)
{
    QStringList tokens;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    const auto isWord = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); };
    while (i < n) {
        const QChar c = sql.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            // Stops on the line break, which the next round skips as white space.
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            // Quoted text and names as written; a doubled quote stays inside.
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            // In 'it''s' the doubled quote is stepped over as a pair and the token ends at the
            // last quote. Brackets know no doubling and end at the first ]. Without a closing
            // mark, j reaches n and the token takes the rest.
            qsizetype j = i + 1;
            while (j < n) {
                if (sql.at(j) == close) {
                    if (close != QLatin1Char(']') && j + 1 < n && sql.at(j + 1) == close) {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
            tokens << sql.mid(i, j - i);
            i = j;
        } else if (isWord(c)) {
            qsizetype j = i;
            while (j < n && isWord(sql.at(j)))
                ++j;
            // Unquoted words lose their case, quoted ones keep it: Plu and "Plu" give different
            // tokens, although SQLite takes both for the same name.
            tokens << sql.mid(i, j - i).toUpper();
            i = j;
        } else {
            // Any other character is a token by itself, so a<=b and a <= b both become A < = B.
            tokens << QString(c);
            ++i;
        }
    }
    return tokens.join(QLatin1Char(' '));
}

// Takes the version and encoding first, then the rows of sqlite_master, then the columns of each
// table found, and sorts at the end. The database must already be attached to db under schemaName.
Schema DescribeSchema(const QSqlDatabase &db, const QString &schemaName)
{
    const QString schema = quotedName(schemaName);
    Schema described;
    QSqlQuery version = run(db, QStringLiteral("PRAGMA %1.user_version").arg(schema), {}, schemaName);
    described.version = version.next() ? version.value(0).toInt() : 0;
    QSqlQuery encoding = run(db, QStringLiteral("PRAGMA %1.encoding").arg(schema), {}, schemaName);
    described.encoding = encoding.next() ? encoding.value(0).toString() : QString();
    QSqlQuery objects =
        run(db, QStringLiteral("SELECT type, name, tbl_name, sql FROM %1.sqlite_master").arg(schema), {}, schemaName);
    while (objects.next()) {
        const QString type = objects.value(0).toString();
        const QString name = objects.value(1).toString();
        if (isInternalTable(type, name, objects.value(3)))
            continue;
        // The index SQLite makes for a key has a NULL statement, which ends up as empty text in
        // both sql and statement. IndexMismatches and ForeignObjects recognise such an index by
        // that.
        described.objects.push_back(
            {type, name, objects.value(2).toString(), NormalisedSql(objects.value(3).toString()),
             objects.value(3).toString(), {}});
    }
    for (SchemaObject &o : described.objects) {
        if (o.type != QLatin1String("table"))
            continue;
        QSqlQuery columns = run(db,
                                QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk, hidden "
                                               "FROM pragma_table_xinfo(?, ?) ORDER BY cid"),
                                {o.name, schemaName}, o.name);
        while (columns.next()) {
            // The values follow the fields of SchemaColumn, not the order of the SELECT: the
            // default (3) comes before the NOT NULL flag (2). A NULL default is kept as a null
            // QString, which defaultText and columnDifference rely on.
            o.columns.push_back({columns.value(0).toString(), columns.value(1).toString().trimmed().toUpper(),
                                 columns.value(3).isNull() ? QString() : columns.value(3).toString(),
                                 columns.value(2).toInt() != 0, columns.value(4).toInt(), columns.value(5).toInt()});
        }
    }
    // sqlite_master lists objects as they were created. Sorting by kind and then name makes the
    // first difference reported independent of that order.
    std::sort(described.objects.begin(), described.objects.end(), [](const SchemaObject &a, const SchemaObject &b) {
        const int ka = kindRank(a.type);
        const int kb = kindRank(b.type);
        if (ka != kb)
            return ka < kb;
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    return described;
}

// Works on a connection of its own that is gone again on return, also when reading fails; the
// exception then goes on to the caller.
Schema DescribeFile(const QString &path)
{
    // A new number per call gives a new connection name: addDatabase under a name in use would
    // replace that connection.
    static int counter = 0;
    const QString name = QStringLiteral("ulvo-schema-%1").arg(++counter);
    Schema described;
    {
        // The block ends the life of db before removeDatabase below, since Qt warns of a
        // connection still in use while a handle to it exists.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        // Read-only, and never a new empty file for a missing one.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY"));
        // A URI is needed for mode=ro. Full encoding keeps a ?, # or % in the path from being read
        // as part of the URI's syntax: a folder named a#b is written a%23b.
        db.setDatabaseName(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded)
                           + QStringLiteral("?mode=ro"));
        try {
            if (!db.open())
                throw DbError(path, db.lastError().text());
            described = DescribeSchema(db, QStringLiteral("main"));
        } catch (...) {
            db.close();
            // The handle is still in scope here, so it is emptied by hand before the connection is
            // removed.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return described;
}

// Returns at the first difference, and the order of the steps matters: the later loops dereference
// the result of find without a check, because the first loop has already returned if an object of
// the reference is missing.
QString SchemaDifference(const Schema &schema, const Schema &reference)
{
    // What is missing, then how the tables both have differ, then what is
    // more, then any other difference of definition (a key or a collation in
    // the statement, an index's columns, a trigger's or a view's body). The
    // text encoding before all: one file of another cannot be attached.
    if (schema.encoding != reference.encoding)
        return LoadResString(kStrSchemaEncoding).arg(schema.encoding, reference.encoding);
    for (const SchemaObject &want : reference.objects) {
        if (!find(schema, want.type, want.name))
            return LoadResString(kStrSchemaMissing).arg(nounOf(want));
    }
    for (const SchemaObject &want : reference.objects) {
        if (want.type != QLatin1String("table"))
            continue;
        if (const QString why = columnDifference(*find(schema, want.type, want.name), want); !why.isEmpty())
            return why;
    }
    for (const SchemaObject &have : schema.objects) {
        if (!find(reference, have.type, have.name))
            return LoadResString(kStrSchemaExtra).arg(nounOf(have));
    }
    for (const SchemaObject &want : reference.objects) {
        const SchemaObject &have = *find(schema, want.type, want.name);
        // Both statements are normalised, so a difference in comments or layout does not count.
        // For a key's own index both are empty, and the table alone is compared.
        if (have.sql != want.sql || !sameName(have.table, want.table))
            return LoadResString(kStrSchemaDefinition).arg(nounOf(want));
    }
    return QString();
}

// Looks at the names of tables and columns alone: a column of another type, another key or a
// missing index is no shortfall.
QString SchemaShortfall(const Schema &schema, const Schema &reference)
{
    for (const SchemaObject &want : reference.objects) {
        if (want.type != QLatin1String("table"))
            continue;
        const SchemaObject *have = find(schema, want.type, want.name);
        if (!have)
            return LoadResString(kStrSchemaMissing).arg(nounOf(want));
        for (const SchemaColumn &c : want.columns) {
            if (!findColumn(*have, c.name))
                return LoadResString(kStrMissingColumn).arg(c.name, want.name);
        }
    }
    return QString();
}

// Unlike SchemaDifference it collects instead of stopping at the first. The pointers lead into
// reference, which must live as long as the list.
std::vector<IndexMismatch> IndexMismatches(const Schema &schema, const Schema &reference)
{
    std::vector<IndexMismatch> mismatches;
    for (const SchemaObject &want : reference.objects) {
        // SQLite's own indexes (a key's) have no statement: the table makes them.
        if (want.type != QLatin1String("index") || want.statement.isEmpty())
            continue;
        const SchemaObject *have = find(schema, want.type, want.name);
        if (!have)
            mismatches.push_back({&want, false});
        else if (have->sql != want.sql || !sameName(have->table, want.table))
            mismatches.push_back({&want, true});
    }
    return mismatches;
}

// With schemaName "dati", CREATE UNIQUE INDEX IxPlu ON Plu(Codice) becomes CREATE UNIQUE INDEX
// "dati".IxPlu ON Plu(Codice). The table after ON stays unqualified, as SQLite's syntax wants it.
// A statement of another kind comes back unchanged.
QString ObjectStatement(const SchemaObject &object, const QString &schemaName)
{
    // SQLite stores the statement from "CREATE [UNIQUE] INDEX " or "CREATE
    // TRIGGER " on, the name next: the schema goes before the name.
    static const QRegularExpression head(QStringLiteral("^\\s*CREATE\\s+((UNIQUE\\s+)?INDEX|TRIGGER)\\s+"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = head.match(object.statement);
    if (schemaName.isEmpty() || !m.hasMatch())
        return object.statement;
    return object.statement.left(m.capturedEnd()) + quotedName(schemaName) + QLatin1Char('.')
        + object.statement.mid(m.capturedEnd());
}

// Whatever is not a trigger is dropped as an index, so tables and views must not be passed. An
// object already gone is no error, and the definition is not looked at: the name alone decides.
void DropObject(const QSqlDatabase &db, const QString &schemaName, const SchemaObject &object)
{
    const QString schema = schemaName.isEmpty() ? QString() : quotedName(schemaName) + QLatin1Char('.');
    const QString kind = object.type == QLatin1String("trigger") ? QStringLiteral("TRIGGER") : QStringLiteral("INDEX");
    run(db, QStringLiteral("DROP %1 IF EXISTS %2%3").arg(kind, schema, quotedName(object.name)), {}, object.name);
}

// Runs the statement as stored, so SQLite refuses it while the name is still taken, and refuses a
// UNIQUE index over rows that hold duplicates; both end in a DbError.
void MakeObject(const QSqlDatabase &db, const QString &schemaName, const SchemaObject &object)
{
    run(db, ObjectStatement(object, schemaName), {}, object.name);
}

void RemakeIndex(const QSqlDatabase &db, const QString &schemaName, const IndexMismatch &mismatch)
{
    // The other index has to go first, as its name would block the new one. No transaction is
    // opened here: a caller that wants both steps or neither opens one around the call.
    if (mismatch.replaced)
        DropObject(db, schemaName, *mismatch.index);
    MakeObject(db, schemaName, *mismatch.index);
}

// The pointers lead into schema, not into reference. Tables and views are passed over, as are
// objects on a table the reference does not have.
std::vector<const SchemaObject *> ForeignObjects(const Schema &schema, const Schema &reference)
{
    std::vector<const SchemaObject *> foreign;
    for (const SchemaObject &have : schema.objects) {
        const bool index = have.type == QLatin1String("index") && !have.statement.isEmpty();
        const bool trigger = have.type == QLatin1String("trigger");
        if ((!index && !trigger) || !find(reference, QStringLiteral("table"), have.table))
            continue;
        // A trigger with a reference name but another body is listed here, and its proper form by
        // MissingTriggers. Dropping the foreign ones therefore comes before making the missing
        // ones, or the name would be taken.
        const SchemaObject *want = find(reference, have.type, have.name);
        // An index of this version under another definition is made again
        // as it makes it (IndexMismatches); a trigger is this version's only as it makes it.
        if (!want || (trigger && (want->sql != have.sql || !sameName(want->table, have.table))))
            foreign.push_back(&have);
    }
    return foreign;
}

// The counterpart of ForeignObjects for triggers: the pointers lead into reference, so each can be
// handed to MakeObject as it stands.
std::vector<const SchemaObject *> MissingTriggers(const Schema &schema, const Schema &reference)
{
    std::vector<const SchemaObject *> missing;
    for (const SchemaObject &want : reference.objects) {
        if (want.type != QLatin1String("trigger"))
            continue;
        const SchemaObject *have = find(schema, want.type, want.name);
        if (!have || have->sql != want.sql || !sameName(have->table, want.table))
            missing.push_back(&want);
    }
    return missing;
}

// The first request for a name builds the database in a temporary folder, describes it and keeps
// the description; later ones get the same pointer. Entries are not removed or replaced, so the
// pointer holds until the process ends and the caller must not delete it. If building throws,
// nothing is stored for that name and the next call tries again.
const Schema *DeliveredSchema(const QString &fileName)
{
    static QMutex guard;
    static std::map<QString, std::unique_ptr<Schema>> made;
    // Held while the database is built too, so a second thread asking meanwhile waits and finds
    // the finished entry.
    const QMutexLocker lock(&guard);
    // The upper-case key makes "Scale.mdb" and "SCALE.MDB" one entry, and is the form used for the
    // data database below.
    const QString key = fileName.toUpper();
    if (const auto it = made.find(key); it != made.end())
        return it->second.get();
    // The folder and the files in it are deleted on return; the Schema kept is a copy in memory.
    QTemporaryDir folder;
    if (!folder.isValid())
        throw DbError(folder.path(), folder.errorString());
    const QString path = createSchemaReference(fileName, folder.path());
    // An unknown name gives an empty path, and the null pointer is stored as well, so asking again
    // does not create another folder.
    std::unique_ptr<Schema> schema = path.isEmpty() ? nullptr : std::make_unique<Schema>(DescribeFile(path));
    // The application database is made with the data database beside it:
    // that one is kept too, rather than made again.
    const QString data = QDir(folder.path()).filePath(QStringLiteral("Scale.mdb"));
    // When the data database itself was asked for, path equals data and the last line stores it.
    // The check with contains spares reading the file again when an earlier call has described it.
    if (path != data && QFileInfo::exists(data) && !made.contains(QStringLiteral("SCALE.MDB")))
        made.emplace(QStringLiteral("SCALE.MDB"), std::make_unique<Schema>(DescribeFile(data)));
    return made.emplace(key, std::move(schema)).first->second.get();
}

} // namespace ulvo
