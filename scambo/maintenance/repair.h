#pragma once
// Repair of a damaged database file: a new file is made with this version's
// schema and delivered rows, as a new installation gets it, and takes, table
// by table, every row SQLite can still read of the damaged one (reading past
// the pages that cannot be read, and past a schema that cannot be read
// whole); it is checked as a sound file is and put in the file's place. The
// damaged file stays beside it as a dated copy. Nothing of the damaged file
// is needed to begin: not its options, not its schema, not even its first
// page. The file must be closed by every program: the caller holds the
// installation lock.
#include "scambo/maintenance/lostclearings.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace ulvo::scambo::maintenance {

struct TableRecovery
{
    QString table;
    qint64 rows = 0;       // rows carried into the new file
    qint64 refused = 0;    // rows read but refused by the table (a key met twice)
    bool unreadable = false;  // some of its pages could not be read: their rows are lost
    // Its definition could not be read (it stood on a page that cannot be
    // read): none of its rows can be reached.
    bool definitionLost = false;
    // The keys between those read that could not be: at most so many rows
    // lost (the keys need not have been all in use), from lostFrom to lostTo.
    qint64 lostAtMost = 0;
    qint64 lostFrom = 0;
    qint64 lostTo = 0;
    bool headLost = false;  // rows before headBefore may have been lost
    qint64 headBefore = 0;
    bool tailLost = false;  // rows after tailAfter may have been lost
    qint64 tailAfter = 0;
    // Its definition was lost, but its rows were found among the pages by
    // their columns and taken in.
    bool placed = false;
    qint64 delivered = 0;  // delivered rows put back where its own were lost or none
    qint64 orphans = 0;    // rows left out: they refer to rows of orphanOf that were lost
    QString orphanOf;
};

struct RepairOutcome
{
    QString damagedCopy;  // where the damaged file now is
    std::vector<TableRecovery> tables;
    // What came back as delivered that a shop must look at, in words: the
    // options row at its defaults (what it holds now), the administrator.
    QStringList deliveredBack;
    // What the damaged file held that is no object of this version and was
    // not carried into the new file, in words.
    QStringList notCarried;
    // The file was none to take rows from: empty, or no database at all.
    enum class Found { Database, Empty, Foreign };
    Found found = Found::Database;
    // Rows found on readable pages that fit no one table: kept, a group of
    // pages a table, in the file unplacedFile.
    qint64 unplacedRows = 0;
    qint64 unplacedGroups = 0;
    QString unplacedFile;
    // The list of closings stored apart (Total_NonSeparabile) lost rows: the
    // closings it may have named are listed in it as not known (no owed
    // closings and no scales named), so that no export or report counts
    // them as a closing's sales; so many, stamped from untoldFrom to
    // untoldTo ("yyyy-MM-dd hh:mm:ss").
    qint64 untoldApart = 0;
    QString untoldFrom;
    QString untoldTo;
    // The tables the day closing reaches the scales through that lost rows
    // (see database/lostreach.h), recorded in the new file.
    QStringList reachLost;
    // The clearings the lost rows of the closings' journals may have told,
    // made not known again (see lostclearings.h).
    LostClearings clearings;
};

// The dated copy's name: "Scale.mdb" damaged at 12:05:09 on 14/12/2026 is
// kept as "Scale-danneggiato-20261214-120509.mdb" in the same folder.
QString DamagedCopy(const QString &path, const QString &stamp);

// Rebuilds the file at path, the installation's file deliveredName
// ("ScaleApp.mdb" or "Scale.mdb", see DeliveredName). Throws Error naming the
// file when no sound file can be built (a file of a later release, no room
// for the new file, or a result that fails the checks); the file is then
// left as it was.
// progress, when given, hears which table or index the repair is on, at the
// start of each and at least every two seconds while one takes long.
RepairOutcome RebuildDb(const QString &path, const QString &deliveredName,
                        const std::function<void(const QString &)> &progress = {});

// What the file at path is before anything reads it as a database: empty
// (no bytes), no database at all (none of its pages reads as a page of
// one), or a database, sound or not.
RepairOutcome::Found FoundAt(const QString &path);

// What the user reads of a repair: the copy kept and, per table, the rows
// recovered and what was lost.
QString RepairReport(const QString &path, const RepairOutcome &outcome);
// The same in a few words, for the run's last line: the rows taken back, at
// most how many lost, where the damaged file is.
QString RepairSummary(const QString &path, const RepairOutcome &outcome);

} // namespace ulvo::scambo::maintenance
