#pragma once
// Repair of a damaged database file: a new file is built from what can still
// be read of the damaged one (its schema, then each table's rows one by one,
// reading past the pages that cannot be read), checked as a sound file is,
// and put in the file's place; the damaged file stays beside it as a dated
// copy. The file must be closed by every program: the caller holds the
// installation lock.
#include <QString>

#include <vector>

namespace ulvo::scambo::maintenance {

struct TableRecovery
{
    QString table;
    qint64 rows = 0;       // rows carried into the new file
    qint64 refused = 0;    // rows read but refused by the table (a key met twice)
    bool unreadable = false;  // some of its pages could not be read: their rows are lost
};

struct RepairOutcome
{
    QString damagedCopy;  // where the damaged file now is
    std::vector<TableRecovery> tables;
};

// The dated copy's name: "Scale.mdb" damaged at 12:05:09 on 14/12/2026 is
// kept as "Scale-danneggiato-20261214-120509.mdb" in the same folder.
QString DamagedCopy(const QString &path, const QString &stamp);

// Rebuilds the file at path. With deliveredName (see DeliveredName), a file
// of this version gets the indexes this release makes for that file, in
// place of any index of the damaged file under their names. Throws Error naming the
// file when no sound file can be built (the schema cannot be read, or the
// result fails the checks); the file is then left as it was.
RepairOutcome RebuildDb(const QString &path, const QString &deliveredName = QString());

// What the user reads of a repair: the copy kept and, per table, the rows
// recovered and what was lost.
QString RepairReport(const QString &path, const RepairOutcome &outcome);

} // namespace ulvo::scambo::maintenance
