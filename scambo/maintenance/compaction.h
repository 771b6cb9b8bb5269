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
#include <QString>

namespace ulvo::scambo {
struct JobContext;
}

namespace ulvo::scambo::maintenance {

// The copy a compaction of path writes: the whole path followed by "Cp.mdb".
QString CompactionCopy(const QString &path);

// Compacts the database file at path in place. Throws Error naming the file.
void CompactDb(const QString &path);

// Checks the file: the database's integrity and its foreign keys. Throws
// Error naming the file and the first fault found; the file is left alone.
void CheckDb(const QString &path);

// The jobs: close the program's database and take the installation lock
// (BusyError while another program uses the files), then compact the
// application database and, when that succeeded, the data database
// (CloseAndCompact), or check each in turn, application database first,
// rebuild it when it is damaged (see repair.h) and compact it, stopping at
// the first failure (CloseAndRepair). Failures throw Error.
void CloseAndCompact(JobContext &context);
void CloseAndRepair(JobContext &context);

// After a job's clean work (an import, an export, an import or export window
// closed): CloseAndCompact, whose refusal (another program uses the
// installation, a file that cannot be compacted) leaves that work done and
// is told through the context's notifier as information.
void CompactAfterJob(JobContext &context);

} // namespace ulvo::scambo::maintenance
