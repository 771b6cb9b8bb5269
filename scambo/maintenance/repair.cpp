#include "scambo/maintenance/repair.h"

#include "database/dbcreate.h"
#include "database/schemacheck.h"
#include "database/schemaupgrade.h"
#include "platform/error.h"
#include "platform/locale.h"
#include "platform/privatefile.h"
#include "resources/strings/ids/database.h"
#include "resources/strings/ids/scambo.h"
#include "resources/strings/stringtable.h"
#include "scambo/maintenance/compaction.h"
#include "scambo/maintenance/fileconnection.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

namespace ulvo::scambo::maintenance {

namespace {

using namespace ulvo::strings::scambo;

// SQLite's code for a page it cannot read.
constexpr int kSqliteCorrupt = 11;

// What the first bytes of a database file say, read as bytes: they stand
// whatever page of the file is damaged but the first.
struct Header
{
    bool read = false;  // the file begins as every SQLite database does
    int pageSize = 0;
    int reserved = 0;   // bytes left unused at the end of each page
    int encoding = 0;   // 1: UTF-8
    int version = 0;    // PRAGMA user_version
};

// The header's field of size bytes at offset, most significant first.
int headerField(const QByteArray &header, int offset, int size)
{
    int value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | static_cast<unsigned char>(header[offset + i]);
    return value;
}

Header readHeader(const QString &path)
{
    static const QByteArray kMagic("SQLite format 3\0", 16);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.read(100);
    if (bytes.size() < 100 || !bytes.startsWith(kMagic))
        return {};
    Header header;
    header.read = true;
    const int size = headerField(bytes, 16, 2);
    header.pageSize = size == 1 ? 65536 : size;
    header.reserved = headerField(bytes, 20, 1);
    header.encoding = headerField(bytes, 56, 4);
    header.version = headerField(bytes, 60, 4);
    return header;
}

QString quoted(const QString &name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Runs sql on the new file; throws naming the file.
void exec(QSqlQuery &query, const QString &sql, const QString &path, const QVariantList &values = {})
{
    query.prepare(sql);
    for (const QVariant &v : values)
        query.addBindValue(v);
    if (!query.exec())
        throw Error(LoadResString(kStrNotRebuilt).arg(path, query.lastError().text()), sql);
}

qint64 count(const QSqlDatabase &db, const QString &table)
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("SELECT COUNT(*) FROM main.%1").arg(quoted(table))) && q.next() ? q.value(0).toLongLong()
                                                                                                : 0;
}

// The first rowid of source at or after from, or none when nothing follows;
// false when the search meets a page that cannot be read.
bool firstFrom(QSqlQuery &probe, qint64 from, std::optional<qint64> &rowid)
{
    probe.bindValue(0, from);
    if (!probe.exec())
        return false;
    if (probe.next()) {
        rowid = probe.value(0).toLongLong();
        return true;
    }
    rowid.reset();
    return !probe.lastError().isValid();
}

// The next rowid of source after cursor that can be read, past the pages
// that cannot: none when nothing readable follows. The steps double until a
// search gets through, then halve back, so that no readable row between is
// skipped (the keys that cannot be reached form one run).
std::optional<qint64> nextReadable(const QSqlDatabase &db, const QString &source, qint64 cursor)
{
    QSqlQuery probe(db);
    probe.prepare(QStringLiteral("SELECT rowid FROM %1 WHERE rowid >= ? ORDER BY rowid LIMIT 1").arg(source));
    std::optional<qint64> rowid;
    // The keys this system gives are positive: from below them, start at 0.
    if (cursor < -1) {
        if (firstFrom(probe, 0, rowid))
            return rowid;
        cursor = -1;
    }
    qint64 failed = cursor;
    for (int shift = 0; shift < 63; ++shift) {
        const qint64 step = qint64(1) << shift;
        if (cursor > std::numeric_limits<qint64>::max() - step)
            return std::nullopt;
        if (firstFrom(probe, cursor + step, rowid)) {
            qint64 reached = cursor + step;
            while (reached - failed > 1) {
                const qint64 middle = failed + (reached - failed) / 2;
                std::optional<qint64> found;
                if (firstFrom(probe, middle, found)) {
                    reached = middle;
                    rowid = found;
                } else {
                    failed = middle;
                }
            }
            return rowid;
        }
        failed = cursor + step;
    }
    return std::nullopt;
}

// How walking a table's rowids went.
enum class Walk { Whole, PagesLost, NoRowid };

// Visits, in order, every rowid of source (a table, schema-qualified) that
// can be reached, past the pages that cannot be read.
Walk walkRowids(const QSqlDatabase &db, const QString &source, const std::function<void(qint64)> &visit)
{
    // The next rowid to read: a search from "rowid >= from" is led to the
    // page that holds from, never to the one before it that cannot be read.
    qint64 from = std::numeric_limits<qint64>::min();
    bool first = true;
    Walk walk = Walk::Whole;
    for (;;) {
        QSqlQuery scan(db);
        scan.setForwardOnly(true);
        scan.prepare(QStringLiteral("SELECT rowid FROM %1 WHERE rowid >= ? ORDER BY rowid").arg(source));
        scan.bindValue(0, from);
        bool failed = !scan.exec();
        if (first && failed && scan.lastError().text().contains(QLatin1String("no such column")))
            return Walk::NoRowid;
        first = false;
        const qint64 start = from;
        std::optional<qint64> last;
        while (!failed && scan.next()) {
            last = scan.value(0).toLongLong();
            visit(*last);
        }
        failed = failed || scan.lastError().isValid();
        if (!failed || last == std::numeric_limits<qint64>::max())
            return walk;
        walk = Walk::PagesLost;
        scan.finish();
        // From the last row read, or from below the first when the first
        // page read could not be.
        const std::optional<qint64> next = nextReadable(db, source, last ? *last : std::numeric_limits<qint64>::min());
        if (!next)
            return walk;
        // Every round moves on, whatever the pages say.
        from = *next > start ? *next : start + 1;
    }
}

// A row of the damaged file's schema.
struct Entry
{
    QString type, name, table, sql;
    qint64 root = 0;
};

// The schema of the file attached as d, row by row past the pages that
// cannot be read; whole: every row of it was read.
std::vector<Entry> readEntries(const QSqlDatabase &db, bool &whole)
{
    std::vector<Entry> entries;
    QSqlQuery row(db);
    row.prepare(QStringLiteral("SELECT type, name, tbl_name, rootpage, sql FROM d.sqlite_master WHERE rowid = ?"));
    const Walk walk = walkRowids(db, QStringLiteral("d.sqlite_master"), [&](qint64 rowid) {
        row.bindValue(0, rowid);
        if (row.exec() && row.next()) {
            entries.push_back({row.value(0).toString(), row.value(1).toString(), row.value(2).toString(),
                               row.value(4).toString(), row.value(3).toLongLong()});
        }
    });
    whole = walk == Walk::Whole;
    return entries;
}

// A table of the damaged file as its own definition makes it.
struct TableShape
{
    QStringList columns;
    int rowidAlias = -1;  // the column that is its rowid ("INTEGER PRIMARY KEY"), or none
    bool withoutRowid = false;
};

// The shape of the table that sql makes, read by SQLite's own parser on a
// database of its own in memory; none when SQLite cannot take it.
std::optional<TableShape> shapeOf(const QString &sql, const QString &name)
{
    const QString connection = QUuid::createUuid().toString();
    std::optional<TableShape> shape;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(QStringLiteral(":memory:"));
        QSqlQuery q(db);
        if (db.open() && q.exec(sql)) {
            TableShape found;
            int keys = 0;
            int key = -1;
            q.prepare(QStringLiteral("SELECT name, upper(trim(type)), pk FROM pragma_table_info(?)"));
            q.addBindValue(name);
            if (q.exec()) {
                while (q.next()) {
                    if (q.value(2).toInt() > 0) {
                        ++keys;
                        key = q.value(1).toString() == QLatin1String("INTEGER") ? int(found.columns.size()) : -1;
                    }
                    found.columns << q.value(0).toString();
                }
            }
            q.prepare(QStringLiteral("SELECT wr FROM pragma_table_list WHERE schema = 'main' AND name = ?"));
            q.addBindValue(name);
            if (q.exec() && q.next())
                found.withoutRowid = q.value(0).toInt() != 0;
            if (keys == 1 && !found.withoutRowid)
                found.rowidAlias = key;
            if (!found.columns.isEmpty())
                shape = found;
        }
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return shape;
}

// A damaged file whose schema cannot be read whole, read table by table: a
// copy of it whose first page is made anew for each table, naming that
// table alone at its own root page, so that SQLite reads the table's pages
// as it always does. The copy is the owner's alone, like the file.
class OneTableAtATime
{
public:
    OneTableAtATime(const QString &damaged, const Header &header, QString copy)
        : m_header(header)
        , m_copy(std::move(copy))
    {
        // Only a file whose pages SQLite reads as the new first page says.
        if (!header.read || header.reserved != 0 || header.encoding != 1)
            return;
        // A copy that cannot be made (a full disk) stops the repair: its
        // tables are not lost, only not read.
        const auto fail = [&](const QString &why) {
            QFile::remove(m_copy);
            throw Error(LoadResString(kStrNotRebuilt).arg(damaged, m_copy + QStringLiteral(": ") + why));
        };
        QFile::remove(m_copy);
        if (QString why; !platform::PrivateFile::create(m_copy, &why))
            fail(why);
        QFile from(damaged);
        QFile to(m_copy);
        if (!from.open(QIODevice::ReadOnly))
            fail(from.errorString());
        if (!to.open(QIODevice::WriteOnly))
            fail(to.errorString());
        for (QByteArray block = from.read(kBlock); !block.isEmpty(); block = from.read(kBlock)) {
            if (to.write(block) != block.size())
                fail(to.errorString());
        }
        if (from.error() != QFileDevice::NoError)
            fail(from.errorString());
        if (!to.flush())
            fail(to.errorString());
        m_usable = true;
    }
    ~OneTableAtATime() { QFile::remove(m_copy); }
    OneTableAtATime(const OneTableAtATime &) = delete;
    OneTableAtATime &operator=(const OneTableAtATime &) = delete;

    // Attaches the copy to db as s, with the table s.t of shape at root;
    // false when it cannot be.
    bool attach(const QSqlDatabase &db, const TableShape &shape, qint64 root)
    {
        if (!m_usable || shape.withoutRowid || root < 2)
            return false;
        const std::optional<QByteArray> page = firstPage(shape, root);
        QFile copy(m_copy);
        if (!page || !copy.open(QIODevice::ReadWrite) || copy.write(*page) != page->size() || !copy.flush())
            return false;
        copy.close();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("ATTACH DATABASE ? AS s"));
        q.addBindValue(FileConnection::Uri(m_copy, "ro") + QStringLiteral("&immutable=1"));
        return q.exec();
    }
    static void detach(const QSqlDatabase &db) { QSqlQuery(db).exec(QStringLiteral("DETACH DATABASE s")); }

private:
    static constexpr qint64 kBlock = 1 << 20;

    // The first page of a database of the damaged file's page size that
    // holds only the table t of shape at root; none when it does not fit.
    std::optional<QByteArray> firstPage(const TableShape &shape, qint64 root) const
    {
        QTemporaryDir dir;
        if (!dir.isValid())
            return std::nullopt;
        const QString file = dir.filePath(QStringLiteral("pagina.db"));
        // Names alone, and the rowid's own name where the key is it: the
        // values stand in the pages as they were written, and a short
        // definition keeps the page whole.
        QStringList columns;
        for (qsizetype i = 0; i < shape.columns.size(); ++i)
            columns << quoted(shape.columns[i]) + (i == shape.rowidAlias ? QStringLiteral(" INTEGER PRIMARY KEY") : QString());
        const QString connection = QUuid::createUuid().toString();
        bool made = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(file);
            QSqlQuery q(db);
            made = db.open() && q.exec(QStringLiteral("PRAGMA page_size = %1").arg(m_header.pageSize))
                && q.exec(QStringLiteral("CREATE TABLE t (%1)").arg(columns.join(QLatin1Char(','))))
                && q.exec(QStringLiteral("PRAGMA writable_schema = ON"))
                && q.exec(QStringLiteral("UPDATE sqlite_master SET rootpage = %1 WHERE name = 't'").arg(root));
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(connection);
        QFile shadow(file);
        // Two pages: its first and the table's own; a third would hold the
        // rest of a definition too long for the first.
        if (!made || !shadow.open(QIODevice::ReadOnly) || shadow.size() != 2 * qint64(m_header.pageSize))
            return std::nullopt;
        QByteArray page = shadow.read(m_header.pageSize);
        // No page count of its own: SQLite counts the copy's pages by its size.
        for (int i = 28; i < 32; ++i)
            page[i] = 0;
        return page;
    }

    Header m_header;
    QString m_copy;
    bool m_usable = false;
};

// Carries every row of source (a table, schema-qualified) that can be read
// into the new file's table, by the columns both have.
void copyRows(const QSqlDatabase &db, TableRecovery &table, const QString &source, const QStringList &columns)
{
    QStringList names;
    for (const QString &c : columns)
        names << quoted(c);
    const QString list = names.join(QLatin1Char(','));
    QSqlQuery copy(db);
    copy.prepare(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM %3 WHERE rowid = ?")
                     .arg(quoted(table.table), list, source));
    const Walk walk = walkRowids(db, source, [&](qint64 rowid) {
        copy.bindValue(0, rowid);
        if (copy.exec() && copy.numRowsAffected() == 1)
            ++table.rows;
        else if (copy.lastError().nativeErrorCode().toInt() % 256 == kSqliteCorrupt)
            table.unreadable = true;  // its row lies on a page that cannot be read
        else
            ++table.refused;
    });
    if (walk == Walk::PagesLost)
        table.unreadable = true;
    if (walk != Walk::NoRowid)
        return;
    // A table without rowids: all or nothing.
    QSqlQuery all(db);
    if (all.exec(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM %3").arg(quoted(table.table), list, source)))
        table.rows = all.numRowsAffected();
    else
        table.unreadable = true;
}

// The columns of the new file's table that source's table has too, in the
// new file's order.
QStringList commonColumns(const QSqlDatabase &db, const QString &table, const QStringList &theirs)
{
    QStringList common;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT name FROM pragma_table_xinfo(?, 'main') WHERE hidden = 0 ORDER BY cid"));
    q.addBindValue(table);
    if (q.exec()) {
        while (q.next()) {
            const QString name = q.value(0).toString();
            if (theirs.contains(name, Qt::CaseInsensitive))
                common << name;
        }
    }
    return common;
}

// The table has a key that tells its rows apart: a delivered row whose key
// a row of its own holds is not put back.
bool hasKey(const QSqlDatabase &db, const QString &table)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT (SELECT COUNT(*) FROM pragma_table_info(?1, 'main') WHERE pk > 0) "
                             "+ (SELECT COUNT(*) FROM pragma_index_list(?1, 'main') WHERE \"unique\")"));
    q.addBindValue(table);
    return q.exec() && q.next() && q.value(0).toInt() > 0;
}

// The rows of the new file that refer to rows lost with the damaged pages
// are left out (they stay in the damaged copy), a table at a time, until
// none is left: a sound file refers to nothing it lacks.
void leaveOutOrphans(const QSqlDatabase &db, std::vector<TableRecovery> &tables, const QString &path)
{
    for (;;) {
        std::vector<std::pair<QString, qint64>> orphans;
        std::map<QString, QString> parents;
        QSqlQuery check(db);
        exec(check, QStringLiteral("PRAGMA main.foreign_key_check"), path);
        while (check.next()) {
            orphans.emplace_back(check.value(0).toString(), check.value(1).toLongLong());
            parents[check.value(0).toString()] = check.value(2).toString();
        }
        if (orphans.empty())
            return;
        QSqlQuery remove(db);
        for (const auto &[table, rowid] : orphans) {
            exec(remove, QStringLiteral("DELETE FROM main.%1 WHERE rowid = ?").arg(quoted(table)), path, {rowid});
            for (TableRecovery &t : tables) {
                if (t.table.compare(table, Qt::CaseInsensitive) == 0) {
                    --t.rows;
                    ++t.orphans;
                    t.orphanOf = parents[table];
                }
            }
        }
    }
}

// What the options row holds once it came back at its defaults.
QString optionsDefaults(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT ValutaRif, ValEuro, PriceFormat, PriceFormat_Sec FROM main.Opzioni")) || !q.next())
        return QString();
    return LoadResString(kStrOptionsDefaults)
        .arg(LoadResString(q.value(0).toInt() == 0 ? kStrCurrencyLire : kStrCurrencyEuro),
             platform::AppLocale::locale().toString(q.value(1).toDouble()), q.value(2).toString(), q.value(3).toString());
}

// What the damaged file held that this version does not make.
QStringList notCarried(const std::vector<Entry> &entries, const QSqlDatabase &db, const QString &path)
{
    QStringList lines;
    QSqlQuery ours(db);
    ours.prepare(QStringLiteral("SELECT 1 FROM main.sqlite_master WHERE type = ? AND name = ? COLLATE NOCASE"));
    for (const Entry &e : entries) {
        if (e.name.startsWith(QLatin1String("sqlite_")) || e.sql.isEmpty())
            continue;
        ours.addBindValue(e.type);
        ours.addBindValue(e.name);
        if (ours.exec() && ours.next())
            continue;
        if (e.type == QLatin1String("table")) {
            lines << LoadResString(kStrTableNotCarried).arg(e.name);
        } else {
            CarriedForward removed{path, 0, 0, 0, CarriedForward::Done::Removed, {e.type, e.name, e.table, {}, e.sql, {}}};
            lines << CarriedText(removed);
        }
    }
    return lines;
}

// Builds the new file at rebuilt from the damaged one at path.
void build(const QString &path, const QString &rebuilt, const QString &deliveredName, const Header &header,
           RepairOutcome &outcome)
{
    try {
        createDeliveredDatabase(deliveredName, rebuilt);
    } catch (const Error &e) {
        throw Error(LoadResString(kStrNotRebuilt).arg(path, e.message()), e.detail());
    }
    FileConnection target(rebuilt);
    const QSqlDatabase db = target.database();
    if (!target.error().isEmpty())
        throw Error(LoadResString(kStrNotRebuilt).arg(path, target.error()));
    QSqlQuery q(db);
    exec(q, QStringLiteral("PRAGMA foreign_keys = OFF"), path);
    // A file of its own until it is checked and synced whole: no journal, no
    // sync per row. A read of the damaged file that fails ends only its own
    // statement, never a transaction of the new one.
    exec(q, QStringLiteral("PRAGMA main.journal_mode = OFF"), path);
    exec(q, QStringLiteral("PRAGMA main.synchronous = OFF"), path);
    // This version's tables, in the order they are made; their delivered
    // rows set aside, to come back only where the file's own are lost.
    QStringList tables;
    exec(q, QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
                           "ESCAPE '\\' ORDER BY rowid"),
         path);
    while (q.next())
        tables << q.value(0).toString();
    QStringList setAside;
    for (const QString &table : tables) {
        if (count(db, table) == 0)
            continue;
        const QString aside = quoted(QStringLiteral("consegna_") + table);
        exec(q, QStringLiteral("CREATE TEMP TABLE %1 AS SELECT * FROM main.%2").arg(aside, quoted(table)), path);
        exec(q, QStringLiteral("DELETE FROM main.%1").arg(quoted(table)), path);
        setAside << table;
    }
    // The damaged file, read-only, its schema read as far as it can be:
    // SQLite then takes what it read of it and goes on.
    exec(q, QStringLiteral("PRAGMA writable_schema = ON"), path);
    q.prepare(QStringLiteral("ATTACH DATABASE ? AS d"));
    q.addBindValue(FileConnection::Uri(path, "ro"));
    const bool attached = q.exec();
    bool whole = false;
    std::vector<Entry> entries;
    if (attached)
        entries = readEntries(db, whole);
    // Where the schema could not be read whole, each table is read under a
    // first page of its own.
    std::optional<OneTableAtATime> apart;
    if (attached && !whole)
        apart.emplace(path, header, rebuilt + QStringLiteral(".lettura"));
    for (const QString &table : tables) {
        TableRecovery recovery;
        recovery.table = table;
        const auto entry = std::find_if(entries.begin(), entries.end(), [&](const Entry &e) {
            return e.type == QLatin1String("table") && e.name.compare(table, Qt::CaseInsensitive) == 0;
        });
        const std::optional<TableShape> shape = entry == entries.end() ? std::nullopt : shapeOf(entry->sql, entry->name);
        if (entry == entries.end()) {
            // A table of a later version than the file's is new, not lost.
            recovery.definitionLost = !whole;
        } else if (!shape) {
            recovery.unreadable = true;
        } else if (whole) {
            copyRows(db, recovery, QStringLiteral("d.%1").arg(quoted(entry->name)), commonColumns(db, table, shape->columns));
        } else if (apart->attach(db, *shape, entry->root)) {
            copyRows(db, recovery, QStringLiteral("s.t"), commonColumns(db, table, shape->columns));
            OneTableAtATime::detach(db);
        } else {
            recovery.unreadable = true;
        }
        // The delivered rows come back where the file's own are lost or
        // none: a store's options row, the administrator, the "none" rows
        // the others refer to.
        const bool lost = recovery.unreadable || recovery.definitionLost;
        if (setAside.contains(table) && (lost || count(db, table) == 0)) {
            const QString aside = quoted(QStringLiteral("consegna_") + table);
            exec(q, QStringLiteral("INSERT OR IGNORE INTO main.%1 SELECT * FROM temp.%2 WHERE %3")
                        .arg(quoted(table), aside,
                             hasKey(db, table) || count(db, table) == 0 ? QStringLiteral("1") : QStringLiteral("0")),
                 path);
            recovery.delivered = q.numRowsAffected();
            // What came back that a shop must look at.
            if (recovery.delivered > 0 && table == QLatin1String("Opzioni"))
                outcome.deliveredBack << optionsDefaults(db);
            if (recovery.delivered > 0 && table == QLatin1String("Utente"))
                outcome.deliveredBack << LoadResString(kStrAdministratorBack);
        }
        outcome.tables.push_back(recovery);
    }
    apart.reset();
    outcome.notCarried = notCarried(entries, db, path);
    if (attached)
        exec(q, QStringLiteral("DETACH DATABASE d"), path);
    exec(q, QStringLiteral("PRAGMA writable_schema = OFF"), path);
    leaveOutOrphans(db, outcome.tables, path);
    exec(q, QStringLiteral("PRAGMA main.journal_mode = DELETE"), path);
}

} // namespace

QString DamagedCopy(const QString &path, const QString &stamp)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    return info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("-danneggiato-") + stamp
        + suffix;
}

RepairOutcome RebuildDb(const QString &path, const QString &deliveredName)
{
    // Decided before anything is written: a file of a later release is
    // repaired by the programs that made it.
    const Header header = readHeader(path);
    if (header.read && header.version > kSchemaVersion) {
        throw Error(LoadResString(kStrNotRebuilt)
                        .arg(path, LoadResString(ulvo::strings::database::kStrSchemaNewer).arg(path).arg(header.version).arg(kSchemaVersion)));
    }
    const QString rebuilt = path + QStringLiteral(".ricostruito");
    QFile::remove(rebuilt);
    RepairOutcome outcome;
    try {
        build(path, rebuilt, deliveredName, header, outcome);
        // The same checks as a sound file passes.
        CheckDb(rebuilt);
    } catch (const Error &) {
        QFile::remove(rebuilt);
        throw;
    }
    const auto fail = [&](const QString &why) {
        QFile::remove(rebuilt);
        throw Error(LoadResString(kStrNotRebuilt).arg(path, why));
    };
    if (!SyncToDisk(rebuilt, 0))
        fail(SystemError());
    // The damaged file stays under a dated name: a second name first, so that
    // the file's own name never goes missing; then the new file over it.
    outcome.damagedCopy =
        DamagedCopy(path, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    if (::link(QFile::encodeName(path).constData(), QFile::encodeName(outcome.damagedCopy).constData()) != 0
        && !QFile::copy(path, outcome.damagedCopy))
        fail(outcome.damagedCopy + QStringLiteral(": ") + SystemError());
    // The damaged copy holds the same data: the owner's alone too.
    if (QString why; !platform::PrivateFile::restrict(outcome.damagedCopy, &why))
        fail(outcome.damagedCopy + QStringLiteral(": ") + why);
    // A journal of the damaged file would be played onto the new one.
    const QString journal = path + QStringLiteral("-journal");
    if (QFileInfo::exists(journal)
        && std::rename(QFile::encodeName(journal).constData(),
                       QFile::encodeName(outcome.damagedCopy + QStringLiteral("-journal")).constData())
            != 0)
        fail(journal + QStringLiteral(": ") + SystemError());
    if (std::rename(QFile::encodeName(rebuilt).constData(), QFile::encodeName(path).constData()) != 0)
        fail(SystemError());
    SyncToDisk(QFileInfo(path).absolutePath(), O_DIRECTORY);
    return outcome;
}

QString RepairReport(const QString &path, const RepairOutcome &outcome)
{
    QStringList lines{LoadResString(kStrRebuilt).arg(path, outcome.damagedCopy)};
    for (const TableRecovery &t : outcome.tables) {
        QString line = LoadResString(kStrTableRows).arg(t.table).arg(t.rows);
        if (t.definitionLost)
            line += QStringLiteral("; ") + LoadResString(kStrTableDefinitionLost).arg(outcome.damagedCopy);
        else if (t.unreadable)
            line += QStringLiteral("; ") + LoadResString(kStrTableLost);
        if (t.refused > 0)
            line += QStringLiteral("; ") + LoadResString(kStrTableRefused).arg(t.refused);
        if (t.orphans > 0)
            line += QStringLiteral("; ") + LoadResString(kStrTableOrphans).arg(t.orphans).arg(t.orphanOf);
        if (t.delivered > 0)
            line += QStringLiteral("; ") + LoadResString(kStrTableDelivered).arg(t.delivered);
        lines << line;
    }
    lines << outcome.deliveredBack << outcome.notCarried;
    return lines.join(QLatin1Char('\n'));
}

} // namespace ulvo::scambo::maintenance
