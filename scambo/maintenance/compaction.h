#pragma once
// Compaction and check of one database file, for the maintenance jobs and
// for the imports and exports that compact after their work. The file must
// be closed by every program: the jobs hold the installation lock.
//
// A compaction writes a compact copy beside the file ("ScaleApp.mdb" into
// "ScaleApp.mdbCp.mdb"), makes it durable and renames it over the file in
// one step: stopped at any moment, it leaves the file as it was or compacted,
// never without its data. A copy left by a stopped compaction is deleted by
// the next one.
#include "database/schemaupgrade.h"

#include <QString>
#include <QStringList>

namespace ulvo {
struct SharedState;
}

namespace ulvo::scambo {
struct JobContext;
}

namespace ulvo::scambo::maintenance {

// The copy a compaction of path writes: the whole path followed by "Cp.mdb".
QString CompactionCopy(const QString &path);

// The file this release makes that the database at path stands for, by its
// place in the installation ("ScaleApp.mdb" for the application database,
// "Scale.mdb" for the data database); empty for any other path.
QString DeliveredName(const SharedState &state, const QString &path);

// Compacts the database file at path in place. With deliveredName, the
// compacted file also gets the objects beside the tables this release makes
// for that file, and no other on its tables (see SettleCopyObjects): a
// trigger of no version refuses a compaction, and a repair (triggers
// Remove) removes it. Returns the lines that tell what was made again or
// removed. Throws Error naming the file.
QStringList CompactDb(const QString &path, const QString &deliveredName = QString(),
                      ForeignTriggers triggers = ForeignTriggers::Refuse);

// Settles on the database file at file (a file of this version only) the
// objects this release makes for deliveredName beside its tables, as the
// start does (SettleObjects): each index it lacks or holds under the
// index's name with another definition made again, each of no version on
// one of its tables removed; each trigger likewise, a trigger of no version
// refused (throws SchemaRefused) or removed as triggers says. The lines that
// tell what it did, naming path. Throws DbError.
QStringList SettleCopyObjects(const QString &file, const QString &path, const QString &deliveredName,
                              ForeignTriggers triggers);

// Checks the file: the database's integrity and its foreign keys. Throws
// Error naming the file and the first fault found; the file is left alone.
// Quick: each page and row read as SQLite lays them out, without holding
// every index against its table (for a file SQLite has just made whole).
enum class Check { Whole, Quick };
void CheckDb(const QString &path, Check check = Check::Whole);

// The jobs: close the program's database and take the installation lock
// (BusyError while another program uses the files), then compact the
// application database and, when that succeeded, the data database
// (CloseAndCompact, whatever space they give back: COMPATTA_DB or a person
// asked for it), or check each in turn, application database first, rebuild
// it when it is damaged (see repair.h) and compact it, stopping at the first
// failure, then carry both forward as a start does, a trigger of no version
// removed (CloseAndRepair: the start of a repair opens neither file).
// Failures throw Error.
void CloseAndCompact(JobContext &context);
void CloseAndRepair(JobContext &context);

// The free pages of a database file, as SQLite counts them in its header.
struct FreePages
{
    qint64 pages = 0;  // the file's pages, free ones included
    qint64 free = 0;   // pages on the free list
    bool read = false;  // false: the file could not be opened to count them
};
FreePages MeasureFreePages(const QString &path);

// A job's compaction rewrites a file only when at least one page in
// kWorthCompactingShare is free. The rewrite costs the whole file (seconds
// on years of totals) whatever it gives back, while SQLite fills free pages
// before it makes the file longer: what one job frees the next one writes
// into, and the file does not grow with it. Below a tenth the space a
// rewrite would give back is small beside what it costs; at a tenth or more
// every rewrite gives back at least a tenth of the file, so the free space a
// file keeps stays under a tenth of its size and the rewrites cost at most
// ten times what they give back.
inline constexpr qint64 kWorthCompactingShare = 10;
bool WorthCompacting(const FreePages &measured);

// After a job's clean work (an import, an export, an import or export window
// closed): CloseAndCompact of the files worth compacting (see above), none
// when neither is. Its lines (each file compacted or left, or the refusal
// when another program uses the installation or a file cannot be
// compacted, which leaves the job's work done) go to the run's log, never to
// a box: the context's notifier in a batch, "Scambo.log" under a window.
void CompactAfterJob(JobContext &context);

} // namespace ulvo::scambo::maintenance
