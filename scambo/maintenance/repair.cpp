#include "scambo/maintenance/repair.h"

#include "database/dbcreate.h"
#include "database/lostreach.h"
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
#include "scambo/maintenance/lostclearings.h"
#include "scambo/maintenance/pagescan.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include <cerrno>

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
    qint64 applicationId = 0;  // PRAGMA application_id: a repair's record (see LostReachTables)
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
    header.applicationId = qint64(quint32(headerField(bytes, 68, 4)));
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
// gap, when given, hears of each run of keys that could not be read: the
// last key read before it (none at the start) and the next one read after
// it (none when nothing readable follows).
using Gap = std::function<void(std::optional<qint64> last, std::optional<qint64> next)>;
Walk walkRowids(const QSqlDatabase &db, const QString &source, const std::function<void(qint64)> &visit,
                const Gap &gap = {})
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
        if (gap)
            gap(last ? last : (start > std::numeric_limits<qint64>::min() ? std::optional<qint64>(start - 1) : std::nullopt),
                next);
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
    QStringList defaults;  // each column's default as SQL, empty for none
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
            columns << quoted(shape.columns[i]) + (i == shape.rowidAlias ? QStringLiteral(" INTEGER PRIMARY KEY") : QString())
                    + (i < shape.defaults.size() && !shape.defaults[i].isEmpty() ? QStringLiteral(" DEFAULT ") + shape.defaults[i]
                                                                                  : QString());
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

// Tells, while the repair works, which table or index it is on: at the
// start of each, and while one statement runs long (a table of years of
// totals, its index, the check of the new file), every second, from a
// thread of its own that does nothing else, so that a long step of SQLite
// that calls nobody back is not a silence.
class RepairProgress
{
public:
    RepairProgress(const QString &path, std::function<void(const QString &)> tell)
        : m_path(path)
        , m_tell(std::move(tell))
    {
        m_clock.start();
        if (m_tell)
            m_ticker = std::thread([this] {
                std::unique_lock<std::mutex> lock(m_mutex);
                while (!m_done.wait_for(lock, std::chrono::milliseconds(200), [this] { return m_stop; })) {
                    if (m_told >= 0 && m_clock.elapsed() - m_told >= kEvery)
                        say();
                }
            });
    }
    ~RepairProgress()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_done.notify_all();
        if (m_ticker.joinable())
            m_ticker.join();
    }
    RepairProgress(const RepairProgress &) = delete;
    RepairProgress &operator=(const RepairProgress &) = delete;

    // Now on a table or an index (text, with the file, its name, its number
    // and how many), or on the check of the new file (text with the file).
    void on(int text, const QString &name = QString(), qsizetype number = 0, qsizetype of = 0)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_text = name.isEmpty() ? LoadResString(text).arg(m_path) : LoadResString(text).arg(m_path, name).arg(number).arg(of);
        if (m_told < 0 || m_clock.elapsed() - m_told >= kEvery)
            say();
    }

private:
    // Under the lock.
    void say()
    {
        m_told = m_clock.elapsed();
        if (m_tell && !m_text.isEmpty())
            m_tell(m_text);
    }
    // A line a second at most, so that whatever runs long is named at least
    // every two.
    static constexpr qint64 kEvery = 1000;
    QString m_path;
    std::function<void(const QString &)> m_tell;
    QElapsedTimer m_clock;
    qint64 m_told = -1;
    QString m_text;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_stop = false;
    std::thread m_ticker;
};

bool corrupt(const QSqlQuery &q)
{
    const int code = q.lastError().nativeErrorCode().toInt() % 256;
    return code == kSqliteCorrupt || code == 26;
}

// Carries every row of source (a table, schema-qualified) that can be read
// into the new file's table, by the columns both have: the whole table in
// one statement where its pages read, and only where they do not, run by
// run of the keys that read, row by row only within a run that still fails
// (a record spilled over onto a page that cannot be read). A failed
// statement takes back what it wrote.
void copyRows(const QSqlDatabase &db, TableRecovery &table, const QString &source, const QStringList &columns,
              bool sameColumns = false)
{
    QStringList names;
    for (const QString &c : columns)
        names << quoted(c);
    const QString list = names.join(QLatin1Char(','));
    const QString insert = QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM %3").arg(quoted(table.table), list, source);
    QSqlQuery all(db);
    // Where both tables have the same columns in the same order, SQLite
    // moves the rows as they are stored, without reading them value by value.
    if (all.exec(sameColumns ? QStringLiteral("INSERT INTO main.%1 SELECT * FROM %2").arg(quoted(table.table), source)
                             : insert)) {
        table.rows += all.numRowsAffected();
        return;
    }
    const bool damaged = corrupt(all);
    all.finish();
    // The runs of keys that read, and what lies between them.
    std::vector<std::pair<qint64, qint64>> runs;
    bool newRun = true;
    const Walk walk = walkRowids(
        db, source,
        [&](qint64 rowid) {
            if (newRun)
                runs.emplace_back(rowid, rowid);
            else
                runs.back().second = rowid;
            newRun = false;
        },
        [&](std::optional<qint64> last, std::optional<qint64> next) {
            newRun = true;
            table.unreadable = true;
            if (!next) {
                table.tailLost = true;
                table.tailAfter = last.value_or(0);
            } else if (!last || *last < 0) {
                table.headLost = true;
                table.headBefore = *next;
            } else if (*next - *last > 1) {
                table.lostAtMost += *next - *last - 1;
                table.lostFrom = table.lostFrom == 0 ? *last + 1 : std::min(table.lostFrom, *last + 1);
                table.lostTo = std::max(table.lostTo, *next - 1);
            }
        });
    if (walk == Walk::NoRowid) {
        // A table without rowids: all or nothing, a key met twice left out.
        table.unreadable = damaged;
        QSqlQuery ignoring(db);
        if (!damaged && ignoring.exec(QString(insert).replace(0, 6, QStringLiteral("INSERT OR IGNORE"))))
            table.rows += ignoring.numRowsAffected();
        return;
    }
    if (walk == Walk::PagesLost)
        table.unreadable = true;
    QSqlQuery range(db);
    range.prepare(insert + QStringLiteral(" WHERE rowid BETWEEN ? AND ?"));
    QSqlQuery one(db);
    one.prepare(insert + QStringLiteral(" WHERE rowid = ?"));
    QSqlQuery keys(db);
    keys.prepare(QStringLiteral("SELECT rowid FROM %1 WHERE rowid BETWEEN ? AND ? ORDER BY rowid").arg(source));
    for (const auto &[first, last] : runs) {
        range.bindValue(0, first);
        range.bindValue(1, last);
        if (range.exec()) {
            table.rows += range.numRowsAffected();
            continue;
        }
        range.finish();
        // Row by row within the run: a row that cannot be read is lost, one
        // the new table refuses (a key met twice) is counted apart.
        std::vector<qint64> rowids;
        keys.bindValue(0, first);
        keys.bindValue(1, last);
        if (keys.exec()) {
            while (keys.next())
                rowids.push_back(keys.value(0).toLongLong());
        }
        keys.finish();
        for (qint64 rowid : rowids) {
            one.bindValue(0, rowid);
            if (one.exec() && one.numRowsAffected() == 1) {
                ++table.rows;
            } else if (corrupt(one)) {
                table.unreadable = true;
                ++table.lostAtMost;
            } else {
                ++table.refused;
            }
            one.finish();
        }
    }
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

// Some of the table's rows may not have come back.
bool lostRows(const TableRecovery &t)
{
    return t.unreadable || (t.definitionLost && !t.placed) || t.lostAtMost > 0 || t.headLost || t.tailLost;
}

const TableRecovery *recoveryOf(const std::vector<TableRecovery> &tables, const QString &name)
{
    const auto it = std::find_if(tables.begin(), tables.end(), [&](const TableRecovery &t) { return t.table == name; });
    return it == tables.end() ? nullptr : &*it;
}

// Where the journal of the closings, of their clearing runs or a remainder
// lost rows, the clearings they may have told are made not known again.
void reopenClearings(const QSqlDatabase &db, RepairOutcome &outcome, const QString &path)
{
    const auto lost = [&](const QString &table) {
        const TableRecovery *t = recoveryOf(outcome.tables, table);
        return t && (lostRows(*t) || t->orphans > 0);
    };
    // The data file alone keeps closings.
    if (!recoveryOf(outcome.tables, QStringLiteral("Total_Chiusura")))
        return;
    // A remainder stands in several tables: one that lost rows drops them all.
    QStringList remainders;
    bool remaindersLost = false;
    for (const TableRecovery &t : outcome.tables) {
        if (t.table.startsWith(QLatin1String("Total_")) && t.table.endsWith(QLatin1String("_Residuo"))) {
            remainders << t.table;
            remaindersLost = remaindersLost || lost(t.table);
        }
    }
    outcome.clearings = ReopenLostClearings(db, lost(QStringLiteral("Total_Chiusura")),
                                            lost(QStringLiteral("Total_Azzeramento")),
                                            remaindersLost ? remainders : QStringList(), path);
}

// A closing stored apart (Total_NonSeparabile) mixes new sales with what
// closings stored already held: where that list lost rows, every closing it
// may have named is listed in it as not known (empty lists of closings and
// scales, which a closing apart never has), so that no export or report
// counts one as a closing's sales. A closing goes apart only after a
// clearing of its family that left some scale not cleared: where the
// closing and clearing journals came back whole, only the closings a family
// stored after such a clearing; else every closing the totals hold.
void listUntoldApart(const QSqlDatabase &db, RepairOutcome &outcome, const QString &path)
{
    const TableRecovery *apart = recoveryOf(outcome.tables, QStringLiteral("Total_NonSeparabile"));
    if (!apart || !lostRows(*apart))
        return;
    const TableRecovery *closings = recoveryOf(outcome.tables, QStringLiteral("Total_Chiusura"));
    const TableRecovery *runs = recoveryOf(outcome.tables, QStringLiteral("Total_Azzeramento"));
    const bool journals = closings && runs && !lostRows(*closings) && !lostRows(*runs);
    const QString candidates =
        journals ? QStringLiteral("SELECT c.IdData FROM main.Total_Chiusura c JOIN (SELECT o.CodGroupScale AS f, "
                                  "MIN(o.rowid) AS first FROM main.Total_Chiusura o JOIN main.Total_Azzeramento a "
                                  "ON a.IdData = o.IdData WHERE a.Esito NOT IN (1, 4) GROUP BY o.CodGroupScale) u "
                                  "ON u.f = c.CodGroupScale AND c.rowid > u.first")
                 : QStringLiteral("SELECT IdData FROM main.Total_Chiusura UNION SELECT IdData FROM main.Total_Grand "
                                  "UNION SELECT IdData FROM main.Total_Plu UNION SELECT IdData FROM main.Total_Carcassa");
    QSqlQuery q(db);
    exec(q, QStringLiteral("INSERT OR IGNORE INTO main.Total_NonSeparabile (IdData, Chiusure, Macchine) "
                           "SELECT IdData, '', '' FROM (%1) WHERE IdData IS NOT NULL").arg(candidates),
         path);
    exec(q, QStringLiteral("SELECT COUNT(*), MIN(IdData), MAX(IdData) FROM main.Total_NonSeparabile WHERE Chiusure = ''"),
         path);
    if (q.next()) {
        outcome.untoldApart = q.value(0).toLongLong();
        outcome.untoldFrom = q.value(1).toString();
        outcome.untoldTo = q.value(2).toString();
    }
}

// The tables the day closing reaches the scales through that lost rows,
// those left out for referring to rows lost included, recorded in the new
// file's header with those an earlier repair recorded, so that the closing
// refuses a family it can no longer reach rather than close nothing; and
// so the machine totals, by which it would take a scale for one an owed
// closing stored nothing of.
void markLostReach(const QSqlDatabase &db, RepairOutcome &outcome, const Header &header, const QString &path)
{
    const QStringList before = LostReachTables(header.applicationId);
    QStringList recorded;
    for (const QString &table : RecordedTables()) {
        const TableRecovery *t = recoveryOf(outcome.tables, table);
        if (t && (lostRows(*t) || t->orphans > 0 || before.contains(table)))
            recorded << table;
    }
    for (const QString &table : ReachTables()) {
        if (recorded.contains(table))
            outcome.reachLost << table;
    }
    QSqlQuery q(db);
    exec(q, QStringLiteral("PRAGMA main.application_id = %1").arg(LostReachMark(recorded)), path);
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

// A table of this version as the new file makes it: its columns, their
// affinities and whether they take no null, for placing rows by them.
struct Made
{
    QString table;
    TableShape shape;
    std::vector<std::uint8_t> strict;  // per column, the kinds its values take
    std::vector<std::uint8_t> loose;   // the same, as SQLite would store anything
};

Made madeTable(const QSqlDatabase &db, const QString &table)
{
    Made made;
    made.table = table;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT name, upper(type), \"notnull\", pk, dflt_value FROM pragma_table_info(?, 'main') "
                             "ORDER BY cid"));
    q.addBindValue(table);
    int keys = 0;
    int key = -1;
    if (q.exec()) {
        while (q.next()) {
            const QString type = q.value(1).toString();
            const bool notNull = q.value(2).toInt() != 0;
            if (q.value(3).toInt() > 0) {
                ++keys;
                key = type == QLatin1String("INTEGER") ? int(made.shape.columns.size()) : -1;
            }
            made.shape.columns << q.value(0).toString();
            made.shape.defaults << q.value(4).toString();
            using namespace ValueKind;
            // SQLite's rules of affinity, by the declared type's words.
            std::uint8_t strict = Null | Integer | Real | Text | Blob;
            std::uint8_t loose = strict;
            if (type.contains(QLatin1String("INT"))) {
                strict = Null | Integer | Real;
            } else if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB"))
                       || type.contains(QLatin1String("TEXT"))) {
                strict = Null | Text;
                loose = Null | Text | Blob;
            } else if (!type.isEmpty() && !type.contains(QLatin1String("BLOB"))) {
                strict = Null | Integer | Real;
            }
            if (notNull) {
                strict &= std::uint8_t(~Null);
                loose &= std::uint8_t(~Null);
            }
            made.strict.push_back(strict);
            made.loose.push_back(loose);
        }
    }
    if (keys == 1 && key >= 0) {
        // The rowid's own column is stored as a null.
        made.shape.rowidAlias = key;
        made.strict[std::size_t(key)] = ValueKind::Null;
        made.loose[std::size_t(key)] = ValueKind::Null;
    }
    return made;
}

// How a tree's rows fit a table: not at all, as SQLite could have stored
// anything, or as it stores what this system writes.
enum class Fit { None, Loose, Strict };

Fit fitOf(const PageTree &tree, const Made &made)
{
    const auto columns = qsizetype(made.strict.size());
    if (tree.mostColumns > columns || tree.fewestColumns < 1)
        return Fit::None;
    Fit fit = Fit::Strict;
    for (std::size_t c = 0; c < tree.kinds.size(); ++c) {
        if ((tree.kinds[c] & ~made.loose[c]) != 0)
            return Fit::None;
        if ((tree.kinds[c] & ~made.strict[c]) != 0)
            fit = Fit::Loose;
    }
    return fit;
}

// The tables a tree's rows fit, of those whose definitions were lost: the
// best fit alone, a table of as many columns as its widest row before one
// of more (rows written before a column was added are shorter).
std::vector<const Made *> fitting(const PageTree &tree, const std::vector<Made> &lost)
{
    for (Fit wanted : {Fit::Strict, Fit::Loose}) {
        for (bool exact : {true, false}) {
            std::vector<const Made *> found;
            for (const Made &made : lost) {
                const bool width = (qsizetype(made.strict.size()) == tree.mostColumns) == exact;
                if (width && fitOf(tree, made) == wanted)
                    found.push_back(&made);
            }
            if (!found.empty())
                return found;
        }
    }
    return {};
}

// Places the trees of rows found apart on the tables whose definitions were
// lost: a tree whose rows fit one of them alone goes to it. Tables of the
// same columns (the VAT rates and the tares) are told apart by where their
// trees begin: a table's first page is taken when it is made, so where the
// file's readable tables begin in the order this version makes them, the
// lost ones between two of them begin between theirs, in the same order; a
// run of them is placed that way only when it holds exactly as many trees
// (empty ones too) as tables, each fitting its own.
void place(const std::vector<PageTree> &trees, const std::vector<Made> &lost, const QStringList &tables,
           const std::vector<Entry> &entries, std::map<QString, std::vector<qint64>> &placed)
{
    for (const PageTree &tree : trees) {
        if (tree.rows == 0)
            continue;
        const std::vector<const Made *> fit = fitting(tree, lost);
        if (fit.size() == 1)
            placed[fit.front()->table].push_back(tree.root);
    }
    // Where each table of this version begins, as far as it is known.
    std::vector<qint64> roots;
    for (const QString &table : tables) {
        qint64 root = 0;
        for (const Entry &e : entries) {
            if (e.type == QLatin1String("table") && e.name.compare(table, Qt::CaseInsensitive) == 0)
                root = e.root;
        }
        if (const auto it = placed.find(table); root == 0 && it != placed.end() && it->second.size() == 1)
            root = it->second.front();
        roots.push_back(root);
    }
    qint64 previous = 0;
    for (qint64 root : roots) {
        if (root == 0)
            continue;
        if (root <= previous)
            return;  // the file's tables were not made in this version's order
        previous = root;
    }
    for (qsizetype i = 0; i < tables.size();) {
        if (roots[std::size_t(i)] != 0) {
            ++i;
            continue;
        }
        // A run of tables not placed, between two that begin at low and high.
        qsizetype end = i;
        while (end < tables.size() && roots[std::size_t(end)] == 0)
            ++end;
        const qint64 low = i > 0 ? roots[std::size_t(i - 1)] : 1;
        const qint64 high = end < tables.size() ? roots[std::size_t(end)] : std::numeric_limits<qint64>::max();
        std::vector<const PageTree *> between;
        for (const PageTree &tree : trees) {
            if (tree.root > low && tree.root < high)
                between.push_back(&tree);
        }
        std::vector<const Made *> run;
        for (qsizetype t = i; t < end; ++t) {
            const auto made = std::find_if(lost.begin(), lost.end(), [&](const Made &m) { return m.table == tables[t]; });
            if (made != lost.end())
                run.push_back(&*made);
        }
        bool fits = between.size() == run.size() && qsizetype(run.size()) == end - i;
        for (std::size_t k = 0; fits && k < run.size(); ++k)
            fits = between[k]->rows == 0 || fitOf(*between[k], *run[k]) != Fit::None;
        for (std::size_t k = 0; fits && k < run.size(); ++k)
            placed[run[k]->table] = {between[k]->root};
        i = end;
    }
}

// The shape of a schema's rows, for the pieces of a schema found apart.
TableShape schemaShape()
{
    TableShape shape;
    shape.columns = {QStringLiteral("type"), QStringLiteral("name"), QStringLiteral("tbl_name"), QStringLiteral("rootpage"),
                     QStringLiteral("sql")};
    return shape;
}

// The rows of the pieces of the schema whose page above them is lost, read
// by SQLite under a first page of their own; a name found twice with two
// roots is left out (one of them is a page freed long ago).
void readSchemaPieces(const QSqlDatabase &db, OneTableAtATime &apart, const std::vector<PageTree> &trees,
                      std::vector<Entry> &entries)
{
    std::map<QString, Entry> found;
    std::set<QString> doubtful;
    for (const PageTree &tree : trees) {
        if (!tree.schemaRows || !apart.attach(db, schemaShape(), tree.root))
            continue;
        {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (q.exec(QStringLiteral("SELECT type, name, tbl_name, rootpage, sql FROM s.t"))) {
                while (q.next()) {
                    const Entry e{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(4).toString(),
                                  q.value(3).toLongLong()};
                    const auto it = found.find(e.name.toLower());
                    if (it != found.end() && it->second.root != e.root)
                        doubtful.insert(e.name.toLower());
                    found[e.name.toLower()] = e;
                }
            }
        }
        OneTableAtATime::detach(db);
    }
    for (const auto &[name, entry] : found) {
        const bool known = std::any_of(entries.begin(), entries.end(),
                                       [&](const Entry &e) { return e.name.compare(entry.name, Qt::CaseInsensitive) == 0; });
        if (!known && !doubtful.count(name))
            entries.push_back(entry);
    }
}

// The roots of the trees the schema's rows name.
std::set<qint64> rootsOf(const std::vector<Entry> &entries)
{
    std::set<qint64> roots{1};
    for (const Entry &e : entries) {
        if (e.root > 1)
            roots.insert(e.root);
    }
    return roots;
}

// Keeps the rows of the trees that fit no one table in a file of their own,
// a table a tree, columns c1, c2...: nothing read is thrown away.
void keepUnplaced(const QSqlDatabase &db, OneTableAtATime &apart, const std::vector<PageTree> &trees, const QString &file,
                  const QString &path, RepairOutcome &outcome)
{
    if (trees.empty())
        return;
    QFile::remove(file);
    if (QString why; !platform::PrivateFile::create(file, &why))
        throw Error(LoadResString(kStrNotRebuilt).arg(path, file + QStringLiteral(": ") + why));
    QSqlQuery q(db);
    exec(q, QStringLiteral("ATTACH DATABASE ? AS r"), path, {FileConnection::Uri(file, "rw")});
    for (const PageTree &tree : trees) {
        TableShape shape;
        for (int c = 1; c <= tree.mostColumns; ++c)
            shape.columns << QStringLiteral("c%1").arg(c);
        if (!apart.attach(db, shape, tree.root))
            continue;
        const QString table = QStringLiteral("r.\"Pagina_%1\"").arg(tree.root);
        exec(q, QStringLiteral("CREATE TABLE %1 AS SELECT rowid AS chiave, * FROM s.t WHERE 0").arg(table), path);
        TableRecovery kept;
        kept.table = QStringLiteral("Pagina_%1").arg(tree.root);
        QStringList columns{QStringLiteral("chiave")};
        columns << shape.columns;
        const QString list = columns.join(QLatin1Char(','));
        QSqlQuery copy(db);
        if (copy.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT rowid, %3 FROM s.t").arg(table, list, shape.columns.join(QLatin1Char(','))))) {
            outcome.unplacedRows += copy.numRowsAffected();
        }
        copy.finish();
        ++outcome.unplacedGroups;
        OneTableAtATime::detach(db);
    }
    exec(q, QStringLiteral("DETACH DATABASE r"), path);
}

// Builds the new file at rebuilt from the damaged one at path: this
// version's tables made afresh, each table's rows carried whole where its
// pages read, its indexes made once the rows are in; the file written once.
void build(const QString &path, const QString &rebuilt, const QString &deliveredName, const Header &header,
           RepairOutcome &outcome, RepairProgress &progress)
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
    // A file of its own until it is checked and synced whole: no sync per
    // statement. Each statement is its own transaction, so that a read of
    // the damaged file that fails takes back only what that statement
    // wrote; its journal is kept in memory.
    exec(q, QStringLiteral("PRAGMA main.journal_mode = MEMORY"), path);
    exec(q, QStringLiteral("PRAGMA main.synchronous = OFF"), path);
    // Room to sort an index of years of totals in memory, rather than
    // through files of its own.
    exec(q, QStringLiteral("PRAGMA main.cache_size = -65536"), path);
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
    // The indexes are made once the rows are in: sorted once, not row by row.
    std::vector<std::pair<QString, QString>> indexes;
    exec(q, QStringLiteral("SELECT name, sql FROM main.sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY rowid"),
         path);
    while (q.next())
        indexes.emplace_back(q.value(0).toString(), q.value(1).toString());
    for (const auto &[name, sql] : indexes)
        exec(q, QStringLiteral("DROP INDEX main.%1").arg(quoted(name)), path);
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
    // Where the schema could not be read whole, the file's pages are read as
    // bytes: the trees of tables no readable row of the schema names are
    // found there, and each table is read under a first page of its own.
    std::optional<PageScan> scan;
    std::optional<OneTableAtATime> apart;
    std::map<QString, std::vector<qint64>> placed;
    std::vector<PageTree> unplaced;
    if (!whole) {
        scan = PageScan::Read(path, header.read ? header.pageSize : 0);
        Header pages = header;
        if (!header.read && scan) {
            // The first page is lost: this system's files are UTF-8 and keep
            // no bytes aside on their pages.
            pages.read = true;
            pages.pageSize = scan->pageSize();
            pages.encoding = 1;
            pages.reserved = 0;
        }
        apart.emplace(path, pages, rebuilt + QStringLiteral(".lettura"));
    }
    if (scan) {
        readSchemaPieces(db, *apart, scan->OrphanTrees(rootsOf(entries)), entries);
        std::vector<Made> lost;
        for (const QString &table : tables) {
            const bool known = std::any_of(entries.begin(), entries.end(), [&](const Entry &e) {
                return e.type == QLatin1String("table") && e.name.compare(table, Qt::CaseInsensitive) == 0;
            });
            if (!known)
                lost.push_back(madeTable(db, table));
        }
        std::vector<PageTree> trees;
        for (PageTree &tree : scan->OrphanTrees(rootsOf(entries))) {
            if (!tree.schemaRows)
                trees.push_back(std::move(tree));
        }
        // A free page keeps the rows it held: while the free pages are not
        // known, no tree is placed.
        if (scan->freeListKnown())
            place(trees, lost, tables, entries, placed);
        for (const PageTree &tree : trees) {
            const bool taken = std::any_of(placed.begin(), placed.end(), [&](const auto &table) {
                return std::find(table.second.begin(), table.second.end(), tree.root) != table.second.end();
            });
            if (!taken && tree.rows > 0)
                unplaced.push_back(tree);
        }
    }
    for (qsizetype i = 0; i < tables.size(); ++i) {
        const QString &table = tables[i];
        progress.on(kStrRebuildTable, table, i + 1, tables.size());
        TableRecovery recovery;
        recovery.table = table;
        const auto entry = std::find_if(entries.begin(), entries.end(), [&](const Entry &e) {
            return e.type == QLatin1String("table") && e.name.compare(table, Qt::CaseInsensitive) == 0;
        });
        const std::optional<TableShape> shape = entry == entries.end() ? std::nullopt : shapeOf(entry->sql, entry->name);
        if (entry == entries.end()) {
            // A table of a later version than the file's is new, not lost;
            // one whose definition is lost is taken from the trees its
            // rows were found to fit.
            recovery.definitionLost = !whole;
            if (const auto trees = placed.find(table); trees != placed.end()) {
                const Made made = madeTable(db, table);
                for (qint64 root : trees->second) {
                    if (apart->attach(db, made.shape, root)) {
                        copyRows(db, recovery, QStringLiteral("s.t"), made.shape.columns);
                        OneTableAtATime::detach(db);
                    }
                }
                recovery.placed = true;
            }
        } else if (!shape) {
            recovery.unreadable = true;
        } else if (whole) {
            const QStringList common = commonColumns(db, table, shape->columns);
            copyRows(db, recovery, QStringLiteral("d.%1").arg(quoted(entry->name)), common,
                     common == shape->columns && common.size() == madeTable(db, table).shape.columns.size());
        } else if (apart->attach(db, *shape, entry->root)) {
            copyRows(db, recovery, QStringLiteral("s.t"), commonColumns(db, table, shape->columns));
            OneTableAtATime::detach(db);
        } else {
            recovery.unreadable = true;
        }
        // The delivered rows come back where the file's own are lost or
        // none: a store's options row, the administrator, the "none" rows
        // the others refer to.
        const bool lost = recovery.unreadable || (recovery.definitionLost && !recovery.placed);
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
    if (apart) {
        outcome.unplacedFile = rebuilt + QStringLiteral(".righe");
        keepUnplaced(db, *apart, unplaced, outcome.unplacedFile, path, outcome);
        if (outcome.unplacedGroups == 0)
            outcome.unplacedFile.clear();
    }
    apart.reset();
    if (attached)
        exec(q, QStringLiteral("DETACH DATABASE d"), path);
    exec(q, QStringLiteral("PRAGMA writable_schema = OFF"), path);
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        progress.on(kStrRebuildIndex, indexes[i].first, qsizetype(i + 1), qsizetype(indexes.size()));
        exec(q, indexes[i].second, path);
    }
    outcome.notCarried = notCarried(entries, db, path);
    leaveOutOrphans(db, outcome.tables, path);
    reopenClearings(db, outcome, path);
    listUntoldApart(db, outcome, path);
    markLostReach(db, outcome, header, path);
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

RepairOutcome::Found FoundAt(const QString &path)
{
    const QFileInfo info(path);
    if (info.isFile() && info.size() == 0)
        return RepairOutcome::Found::Empty;
    if (readHeader(path).read)
        return RepairOutcome::Found::Database;
    // No header: a database whose first page is lost still has pages of one.
    return PageScan::Read(path, 0) ? RepairOutcome::Found::Database : RepairOutcome::Found::Foreign;
}

RepairOutcome RebuildDb(const QString &path, const QString &deliveredName,
                        const std::function<void(const QString &)> &tell)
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
    QFile::remove(rebuilt + QStringLiteral(".righe"));
    RepairOutcome outcome;
    // Said from the start to the file's last sync, whatever runs long.
    RepairProgress progress(path, tell);
    progress.on(kStrRebuildStart);
    outcome.found = FoundAt(path);
    try {
        if (outcome.found == RepairOutcome::Found::Database) {
            build(path, rebuilt, deliveredName, header, outcome, progress);
            // The new file is made by SQLite afresh: its pages are checked
            // once, and that no row refers to one left out.
            progress.on(kStrRebuildCheck);
            CheckDb(rebuilt, Check::Quick);
        } else {
            // Nothing to take rows from: the file is replaced by a delivered
            // one, and what that puts back the shop must look at is said.
            createDeliveredDatabase(deliveredName, rebuilt);
            FileConnection made(rebuilt);
            if (deliveredName.compare(QStringLiteral("Scale.mdb"), Qt::CaseInsensitive) == 0)
                outcome.deliveredBack << optionsDefaults(made.database()) << LoadResString(kStrAdministratorBack);
        }
    } catch (const Error &) {
        QFile::remove(rebuilt);
        QFile::remove(rebuilt + QStringLiteral(".righe"));
        throw;
    }
    const auto fail = [&](const QString &why) {
        QFile::remove(rebuilt);
        QFile::remove(rebuilt + QStringLiteral(".righe"));
        throw Error(LoadResString(kStrNotRebuilt).arg(path, why));
    };
    if (!SyncToDisk(rebuilt, 0))
        fail(SystemError());
    // The damaged file stays under a dated name: a second name first, so that
    // the file's own name never goes missing; then the new file over it. A
    // name a repair of the same second took gets a number of its own.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int n = 1;; ++n) {
        outcome.damagedCopy = DamagedCopy(path, n == 1 ? stamp : stamp + QStringLiteral("-%1").arg(n));
        if (::link(QFile::encodeName(path).constData(), QFile::encodeName(outcome.damagedCopy).constData()) == 0)
            break;
        if (errno == EEXIST && n < 1000)
            continue;
        // Where the folder takes no second name, a copy.
        if (errno != EEXIST && !QFileInfo::exists(outcome.damagedCopy) && QFile::copy(path, outcome.damagedCopy))
            break;
        fail(outcome.damagedCopy + QStringLiteral(": ") + SystemError());
    }
    // The damaged copy holds the same data: the owner's alone too.
    if (QString why; !platform::PrivateFile::restrict(outcome.damagedCopy, &why))
        fail(outcome.damagedCopy + QStringLiteral(": ") + why);
    if (!outcome.unplacedFile.isEmpty()) {
        const QFileInfo copy(outcome.damagedCopy);
        const QString unplaced =
            copy.absolutePath() + QLatin1Char('/') + copy.completeBaseName() + QStringLiteral("-righe.") + copy.suffix();
        if (!SyncToDisk(outcome.unplacedFile, 0)
            || std::rename(QFile::encodeName(outcome.unplacedFile).constData(), QFile::encodeName(unplaced).constData()) != 0)
            fail(unplaced + QStringLiteral(": ") + SystemError());
        outcome.unplacedFile = unplaced;
    }
    // A journal of the damaged file would be played onto the new one; one
    // SQLite would not play (no journal's first bytes: the hold's own on an
    // empty file) holds nothing to keep.
    const QString journal = path + QStringLiteral("-journal");
    if (QFile j(journal); QFileInfo(journal).isFile() && j.open(QIODevice::ReadOnly)
                          && j.read(8) != QByteArray::fromHex("d9d505f920a163d7")) {
        j.close();
        QFile::remove(journal);
    }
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
    if (outcome.found != RepairOutcome::Found::Database) {
        QStringList lines{LoadResString(outcome.found == RepairOutcome::Found::Empty ? kStrReplacedEmpty : kStrReplacedForeign)
                              .arg(path, outcome.damagedCopy)};
        lines << outcome.deliveredBack;
        return lines.join(QLatin1Char('\n'));
    }
    QStringList lines{LoadResString(kStrRebuilt).arg(path, outcome.damagedCopy)};
    for (const TableRecovery &t : outcome.tables) {
        QString line = LoadResString(kStrTableRows).arg(t.table).arg(t.rows);
        if (t.definitionLost && t.placed)
            line += QStringLiteral("; ") + LoadResString(kStrTablePlaced);
        else if (t.definitionLost)
            line += QStringLiteral("; ") + LoadResString(kStrTableNothingFound).arg(outcome.damagedCopy);
        else if (t.unreadable)
            line += QStringLiteral("; ") + LoadResString(kStrTableLost);
        if (t.lostAtMost > 0)
            line += QStringLiteral("; ") + LoadResString(kStrTableRowsLost).arg(t.lostAtMost).arg(t.lostFrom).arg(t.lostTo);
        if (t.headLost)
            line += QStringLiteral("; ") + LoadResString(kStrTableHeadLost).arg(t.headBefore);
        if (t.tailLost)
            line += QStringLiteral("; ") + LoadResString(kStrTableTailLost).arg(t.tailAfter);
        if (t.refused > 0)
            line += QStringLiteral("; ") + LoadResString(kStrTableRefused).arg(t.refused);
        if (t.orphans > 0)
            line += QStringLiteral("; ") + LoadResString(kStrTableOrphans).arg(t.orphans).arg(t.orphanOf);
        if (t.delivered > 0)
            line += QStringLiteral("; ") + LoadResString(kStrTableDelivered).arg(t.delivered);
        lines << line;
    }
    const auto shown = [](const QString &stamp) {
        return QDateTime::fromString(stamp, QStringLiteral("yyyy-MM-dd HH:mm:ss")).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    };
    if (outcome.untoldApart > 0)
        lines << LoadResString(kStrUntoldApart).arg(shown(outcome.untoldFrom), shown(outcome.untoldTo)).arg(outcome.untoldApart);
    if (outcome.clearings.reopened > 0) {
        lines << LoadResString(kStrClearingsReopened)
                     .arg(shown(outcome.clearings.from), shown(outcome.clearings.to))
                     .arg(outcome.clearings.reopened);
    }
    if (outcome.clearings.untold > 0) {
        lines << LoadResString(kStrClearingsUntold)
                     .arg(shown(outcome.clearings.untoldFrom), shown(outcome.clearings.untoldTo))
                     .arg(outcome.clearings.untold);
    }
    if (outcome.clearings.remaindersDropped)
        lines << LoadResString(kStrRemaindersDropped);
    if (!outcome.reachLost.isEmpty())
        lines << LoadResString(kStrReachLost).arg(outcome.reachLost.join(QStringLiteral(", ")));
    if (outcome.unplacedGroups > 0)
        lines << LoadResString(kStrUnplaced).arg(outcome.unplacedRows).arg(outcome.unplacedGroups).arg(outcome.unplacedFile);
    lines << outcome.deliveredBack << outcome.notCarried;
    return lines.join(QLatin1Char('\n'));
}

QString RepairSummary(const QString &path, const RepairOutcome &outcome)
{
    if (outcome.found != RepairOutcome::Found::Database)
        return LoadResString(kStrRepairFileReplaced).arg(path, outcome.damagedCopy);
    qint64 rows = 0;
    qint64 lost = 0;
    bool more = false;  // rows lost that no count tells
    for (const TableRecovery &t : outcome.tables) {
        rows += t.rows;
        lost += t.lostAtMost;
        more = more || t.headLost || t.tailLost || (t.definitionLost && !t.placed) || (t.unreadable && t.lostAtMost == 0);
    }
    QString line = LoadResString(kStrRepairFileRebuilt).arg(path).arg(rows);
    if (lost > 0)
        line += LoadResString(kStrRepairFileLost).arg(lost);
    if (more)
        line += LoadResString(kStrRepairFileMoreLost);
    if (outcome.unplacedRows > 0)
        line += LoadResString(kStrRepairFileUnplaced).arg(outcome.unplacedRows).arg(outcome.unplacedFile);
    return line + LoadResString(kStrRepairFileCopy).arg(outcome.damagedCopy);
}

} // namespace ulvo::scambo::maintenance
