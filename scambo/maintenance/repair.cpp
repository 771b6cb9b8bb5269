#include "scambo/maintenance/repair.h"

#include "database/dbcreate.h"
#include "database/schemacheck.h"
#include "platform/error.h"
#include "platform/privatefile.h"
#include "resources/strings/ids/scambo.h"
#include "resources/strings/stringtable.h"
#include "scambo/maintenance/compaction.h"
#include "scambo/maintenance/fileconnection.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

namespace ulvo::scambo::maintenance {

namespace {

using namespace ulvo::strings::scambo;

struct SchemaEntry
{
    QString type, name, sql;
};

// Runs sql on the new file; throws naming the file.
void exec(QSqlQuery &query, const QString &sql, const QString &path, const QVariantList &values = {})
{
    query.prepare(sql);
    for (const QVariant &v : values)
        query.addBindValue(v);
    if (!query.exec())
        throw Error(LoadResString(kStrNotRebuilt).arg(path, query.lastError().text()), sql);
}

// The first rowid of table d.<name> at or after from, or none when nothing
// follows; false when the search meets a page that cannot be read.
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

// The next rowid of table d.<name> after cursor that can be read, past the
// pages that cannot: none when nothing readable follows. The steps double
// until a search gets through, then halve back, so that no readable row
// between is skipped (the keys that cannot be reached form one run).
std::optional<qint64> nextReadable(const QSqlDatabase &db, const QString &name, qint64 cursor)
{
    QSqlQuery probe(db);
    probe.prepare(QStringLiteral("SELECT rowid FROM d.\"%1\" WHERE rowid >= ? ORDER BY rowid LIMIT 1").arg(name));
    std::optional<qint64> rowid;
    // The keys this system gives are positive: from below them, start at 0.
    if (cursor < -1) {
        if (firstFrom(probe, 0, rowid))
            return rowid;
        cursor = -1;
    }
    qint64 failed = cursor;
    for (qint64 step = 1;; step *= 2) {
        if (step <= 0 || cursor > std::numeric_limits<qint64>::max() - step)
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
}

// Carries every readable row of one table, one by one in rowid order.
TableRecovery copyRows(const QSqlDatabase &db, const QString &name)
{
    TableRecovery table{name};
    QSqlQuery copy(db);
    copy.prepare(QStringLiteral("INSERT INTO main.\"%1\" SELECT * FROM d.\"%1\" WHERE rowid = ?").arg(name));
    // The next rowid to read: a search from "rowid >= from" is led to the
    // page that holds from, never to the one before it that cannot be read.
    qint64 from = std::numeric_limits<qint64>::min();
    bool first = true;
    for (;;) {
        QSqlQuery scan(db);
        scan.setForwardOnly(true);
        scan.prepare(QStringLiteral("SELECT rowid FROM d.\"%1\" WHERE rowid >= ? ORDER BY rowid").arg(name));
        scan.bindValue(0, from);
        bool failed = !scan.exec();
        if (first && failed && scan.lastError().text().contains(QLatin1String("no such column"))) {
            // A table without rowids: all or nothing.
            QSqlQuery all(db);
            if (all.exec(QStringLiteral("INSERT INTO main.\"%1\" SELECT * FROM d.\"%1\"").arg(name)))
                table.rows = all.numRowsAffected();
            else
                table.unreadable = true;
            return table;
        }
        first = false;
        const qint64 start = from;
        qint64 last = from - 1;
        while (!failed && scan.next()) {
            last = scan.value(0).toLongLong();
            copy.bindValue(0, last);
            if (copy.exec() && copy.numRowsAffected() == 1)
                ++table.rows;
            else if (copy.lastError().nativeErrorCode() == QLatin1String("11"))
                table.unreadable = true;  // its row lies on a page that cannot be read
            else
                ++table.refused;
        }
        failed = failed || scan.lastError().isValid();
        if (!failed || last == std::numeric_limits<qint64>::max())
            return table;
        table.unreadable = true;
        scan.finish();
        const std::optional<qint64> next = nextReadable(db, name, last);
        if (!next)
            return table;
        // Every round moves on, whatever the pages say.
        from = *next > start ? *next : start + 1;
    }
}

// Builds the new file at rebuilt from the damaged one at path.
std::vector<TableRecovery> build(const QString &path, const QString &rebuilt, const Schema *delivered)
{
    std::vector<TableRecovery> tables;
    FileConnection target(rebuilt, FileConnection::Mode::Create);
    const QSqlDatabase db = target.database();
    if (!target.error().isEmpty())
        throw Error(LoadResString(kStrNotRebuilt).arg(path, target.error()));
    QSqlQuery q(db);
    q.prepare(QStringLiteral("ATTACH DATABASE ? AS d"));
    q.addBindValue(FileConnection::Uri(path, "ro"));
    if (!q.exec())
        throw Error(LoadResString(kStrNoSchema).arg(path, q.lastError().text()));
    std::vector<SchemaEntry> schema;
    if (!q.exec(QStringLiteral("SELECT type, name, sql FROM d.sqlite_master WHERE sql IS NOT NULL ORDER BY rowid")))
        throw Error(LoadResString(kStrNoSchema).arg(path, q.lastError().text()));
    while (q.next())
        schema.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    if (q.lastError().isValid())
        throw Error(LoadResString(kStrNoSchema).arg(path, q.lastError().text()));
    if (schema.empty())
        throw Error(LoadResString(kStrNoSchema).arg(path, QStringLiteral("sqlite_master")));
    exec(q, QStringLiteral("PRAGMA d.user_version"), path);
    const int version = q.next() ? q.value(0).toInt() : 0;
    exec(q, QStringLiteral("PRAGMA foreign_keys = OFF"), path);
    exec(q, QStringLiteral("PRAGMA main.user_version = %1").arg(version), path);
    // A file of its own until it is checked and synced whole: no journal, no
    // sync per row. A read of the damaged file that fails ends only its own
    // statement, never a transaction of the new one.
    exec(q, QStringLiteral("PRAGMA main.journal_mode = OFF"), path);
    exec(q, QStringLiteral("PRAGMA main.synchronous = OFF"), path);
    // Tables first and their rows; indexes, views and triggers once the rows
    // are in, so that no trigger runs on a row carried over.
    for (const SchemaEntry &e : schema) {
        if (e.type == QLatin1String("table") && !e.name.startsWith(QLatin1String("sqlite_")))
            exec(q, e.sql, path);
    }
    for (const SchemaEntry &e : schema) {
        if (e.type == QLatin1String("table") && !e.name.startsWith(QLatin1String("sqlite_")))
            tables.push_back(copyRows(db, e.name));
    }
    // The counters of AUTOINCREMENT keys, where they can still be read.
    QSqlQuery sequence(db);
    if (sequence.exec(QStringLiteral("SELECT 1 FROM main.sqlite_master WHERE name = 'sqlite_sequence'")) && sequence.next()
        && sequence.exec(QStringLiteral("SELECT COUNT(*) FROM d.sqlite_sequence")) && sequence.next()) {
        exec(q, QStringLiteral("DELETE FROM main.sqlite_sequence"), path);
        exec(q, QStringLiteral("INSERT INTO main.sqlite_sequence SELECT * FROM d.sqlite_sequence"), path);
    }
    // The rest is built on the new file alone: nothing of it may read a page
    // of the damaged one.
    exec(q, QStringLiteral("DETACH DATABASE d"), path);
    // An index this version makes is made as it makes it, whatever stood
    // under its name in the damaged file (a UNIQUE one would refuse rows the
    // programs store); the others as they were.
    const Schema *indexes = version == kSchemaVersion ? delivered : nullptr;
    const auto ours = [&](const SchemaEntry &e) {
        if (!indexes)
            return false;
        return std::any_of(indexes->objects.begin(), indexes->objects.end(), [&](const SchemaObject &o) {
            return o.type == QLatin1String("index") && !o.statement.isEmpty()
                && o.name.compare(e.name, Qt::CaseInsensitive) == 0;
        });
    };
    for (const char *type : {"index", "view", "trigger"}) {
        for (const SchemaEntry &e : schema) {
            if (e.type == QLatin1String(type) && !(e.type == QLatin1String("index") && ours(e)))
                exec(q, e.sql, path);
        }
        if (indexes && type == std::string_view("index")) {
            for (const SchemaObject &o : indexes->objects) {
                if (o.type == QLatin1String("index") && !o.statement.isEmpty())
                    exec(q, ObjectStatement(o, QString()), path);
            }
        }
    }
    exec(q, QStringLiteral("PRAGMA main.journal_mode = DELETE"), path);
    return tables;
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
    const Schema *delivered = deliveredName.isEmpty() ? nullptr : DeliveredSchema(deliveredName);
    const QString rebuilt = path + QStringLiteral(".ricostruito");
    QFile::remove(rebuilt);
    // The owner's alone from its first row, like the file it replaces.
    if (QString why; !platform::PrivateFile::create(rebuilt, &why))
        throw Error(LoadResString(kStrNotRebuilt).arg(path, rebuilt + QStringLiteral(": ") + why));
    RepairOutcome outcome;
    try {
        outcome.tables = build(path, rebuilt, delivered);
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
        if (t.unreadable)
            line += QStringLiteral("; ") + LoadResString(kStrTableLost);
        if (t.refused > 0)
            line += QStringLiteral("; ") + LoadResString(kStrTableRefused).arg(t.refused);
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace ulvo::scambo::maintenance
