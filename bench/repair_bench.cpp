// The repair of a damaged data database of ten years (1,500 products closed
// every day, as bench/productyear.h stores them) with one page of an index
// overwritten, as a bad sector leaves it: RebuildDb against its floor,
// measured in the same run on the same file: this version's tables made
// afresh, the damaged file attached, one INSERT ... SELECT a table, then the
// indexes, one transaction. Goal: at most twice the floor. Beside it, what
// the repair wrote against the size of the file it made (goal: the file
// written once, with what sorting an index of years spills to SQLite's
// temporary files: at most 1.5 times its size), and the longest the repair
// went without saying which table or index it was on (goal: 2 s).
//
// The damaged file is made once per run (ten years take about a minute);
// with ULVO_BENCH_REPAIR naming an empty folder it is made there and kept
// for the next run.
#include "productyear.h"
#include "ratioreporter.h"
#include "writtenbytes.h"

#include "database/dbcreate.h"
#include "scambo/maintenance/repair.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

const int kProducts = bench::Sized(1500, 20);
const int kDays = bench::Sized(3650, 30);
const QDate kLastDay(2026, 12, 16);

// Runs statements on the file at path, one connection of its own; false
// with the error printed when one fails.
bool Run(const QString &path, const QStringList &statements, QStringList *rows = nullptr)
{
    const QString name = QStringLiteral("bench");
    bool done = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        done = db.open();
        QSqlQuery q(db);
        for (const QString &sql : statements) {
            if (done && !q.exec(sql)) {
                std::fprintf(stderr, "%s: %s\n", qPrintable(sql.left(80)), qPrintable(q.lastError().text()));
                done = false;
            }
            while (done && rows && q.next())
                *rows << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString();
        }
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return done;
}

// The damaged file of a run, and a fresh copy of it for each round.
class DamagedFile
{
public:
    DamagedFile()
    {
        const QString kept = qEnvironmentVariable("ULVO_BENCH_REPAIR");
        if (kept.isEmpty())
            m_dir.emplace();
        m_root = kept.isEmpty() ? m_dir->path() : kept;
        if (QFileInfo::exists(damaged()))
            return;
        const QString grown = m_root + QStringLiteral("/grown.mdb");
        QFile::remove(grown);
        ulvo::createDeliveredDatabase(QStringLiteral("Scale.mdb"), grown);
        QStringList statements{QStringLiteral("BEGIN")};
        statements << bench::ProductDays(kDays, kProducts, kLastDay) << QStringLiteral("COMMIT");
        QStringList leaves;
        m_ok = Run(grown, statements)
            && Run(grown, {QStringLiteral("SELECT pageno, pagetype FROM dbstat WHERE name = 'Total_Plu_IdData' "
                                          "AND pagetype = 'leaf' ORDER BY pageno")},
                   &leaves)
            && !leaves.isEmpty();
        if (!m_ok)
            return;
        // A leaf of the products' index in the middle, overwritten.
        const qint64 page = leaves[leaves.size() / 2].section(QLatin1Char('|'), 0, 0).toLongLong();
        QFile file(grown);
        m_ok = file.open(QIODevice::ReadWrite) && file.seek((page - 1) * 4096)
            && file.write(QByteArray(4096, char(0xA5))) == 4096;
        file.close();
        m_ok = m_ok && QFile::rename(grown, damaged());
    }
    bool ok() const { return m_ok; }
    QString damaged() const { return m_root + QStringLiteral("/damaged.mdb"); }
    // A copy of the damaged file at work/Scale.mdb, alone in its folder.
    QString fresh()
    {
        QDir(m_root + QStringLiteral("/work")).removeRecursively();
        QDir().mkpath(m_root + QStringLiteral("/work"));
        const QString path = m_root + QStringLiteral("/work/Scale.mdb");
        m_ok = m_ok && QFile::copy(damaged(), path);
        return path;
    }

private:
    std::optional<QTemporaryDir> m_dir;
    QString m_root;
    bool m_ok = true;
};

DamagedFile &TheFile()
{
    static DamagedFile file;
    return file;
}

// The floor: the tables made afresh with their delivered rows taken out and
// their indexes set aside, one statement a table from the damaged file, the
// indexes made again, in one transaction.
void BM_TableByTable(benchmark::State &state)
{
    DamagedFile &file = TheFile();
    for (auto _ : state) {
        state.PauseTiming();
        const QString damaged = file.fresh();
        const QString made = QFileInfo(damaged).absolutePath() + QStringLiteral("/floor.mdb");
        QStringList tables;
        QStringList indexes;
        ulvo::createDeliveredDatabase(QStringLiteral("Scale.mdb"), made);
        QStringList objects;
        if (!file.ok()
            || !Run(made, {QStringLiteral("SELECT type, name FROM sqlite_master WHERE sql IS NOT NULL "
                                          "AND name NOT LIKE 'sqlite_%' ORDER BY rowid")},
                    &objects)) {
            state.SkipWithError("the damaged file could not be made");
            return;
        }
        QStringList statements{QStringLiteral("ATTACH DATABASE '%1' AS d").arg(damaged), QStringLiteral("BEGIN")};
        QStringList indexSql;
        Run(made, {QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL")}, &indexes);
        for (const QString &row : indexes) {
            statements << QStringLiteral("DROP INDEX \"%1\"").arg(row.section(QLatin1Char('|'), 0, 0));
            indexSql << row.section(QLatin1Char('|'), 1);
        }
        for (const QString &object : objects) {
            if (object.startsWith(QLatin1String("table|")))
                tables << object.section(QLatin1Char('|'), 1);
        }
        for (const QString &table : tables) {
            statements << QStringLiteral("DELETE FROM main.\"%1\"").arg(table)
                       << QStringLiteral("INSERT INTO main.\"%1\" SELECT * FROM d.\"%1\"").arg(table);
        }
        statements << indexSql << QStringLiteral("COMMIT");
        state.ResumeTiming();
        if (!Run(made, statements)) {
            state.SkipWithError("the floor failed");
            return;
        }
    }
}

// The repair itself, as RIPARA_DB runs it on the damaged file.
void BM_Repair(benchmark::State &state)
{
    DamagedFile &file = TheFile();
    double written = 0;
    double made = 0;
    double longestSilence = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString damaged = file.fresh();
        if (!file.ok()) {
            state.SkipWithError("the damaged file could not be made");
            return;
        }
        QElapsedTimer clock;
        qint64 said = 0;
        qint64 silence = 0;
        const qint64 before = bench::WrittenBytes();
        state.ResumeTiming();
        clock.start();
        const ulvo::scambo::maintenance::RepairOutcome outcome =
            ulvo::scambo::maintenance::RebuildDb(damaged, QStringLiteral("Scale.mdb"), [&](const QString &text) {
                silence = std::max(silence, clock.elapsed() - said);
                said = clock.elapsed();
                // With ULVO_BENCH_TRACE set, what it said and when.
                if (qEnvironmentVariableIsSet("ULVO_BENCH_TRACE"))
                    std::fprintf(stderr, "%8lld ms %s\n", said, qPrintable(text));
            });
        silence = std::max(silence, clock.elapsed() - said);
        state.PauseTiming();
        written = double(bench::WrittenBytes() - before);
        made = double(QFileInfo(damaged).size());
        longestSilence = std::max(longestSilence, double(silence) / 1000.0);
        const bool whole = std::all_of(outcome.tables.begin(), outcome.tables.end(),
                                       [](const ulvo::scambo::maintenance::TableRecovery &t) {
                                           return !t.unreadable && !t.definitionLost && t.refused == 0;
                                       });
        if (!whole) {
            state.SkipWithError("the repair lost rows of a file whose tables all read");
            return;
        }
        state.ResumeTiming();
    }
    state.counters["written_per_file"] = made > 0 ? written / made : 0;
    state.counters["longest_silence_s"] = longestSilence;
    state.counters["database_MiB"] = made / (1024.0 * 1024.0);
}

BENCHMARK(BM_TableByTable)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Repair)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::vector<char *> args = bench::InterleavedRounds(argc, argv, 3);
    const int count = int(args.size()) - 1;
    return bench::RunAndPrintRatios(
        count, args.data(),
        {bench::Ratio{"BM_Repair/iterations:1", "BM_TableByTable/iterations:1",
                      "repair of a damaged ten-year database / table by table", 2.0}},
        {bench::Limit{"BM_Repair/iterations:1", "written_per_file",
                      "bytes the repair wrote (the new file once, and what sorting its indexes spills) / the file it made",
                      1.5},
         bench::Limit{"BM_Repair/iterations:1", "longest_silence_s",
                      "longest time the repair went without naming its table or index, s", 2.0},
         bench::Limit{"BM_Repair/iterations:1", "database_MiB", "the repaired database, MiB"}});
}
