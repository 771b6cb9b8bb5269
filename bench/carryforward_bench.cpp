// Carrying a shop's years forward: the databases of the second release
// (schema version 2) holding ten years of product totals (1,500 products
// closed on each of 3,650 days: 5,475,000 rows) and a transmission log of
// 250,000 rows, carried to this release's schema as a program's start
// carries them, with a watch that hears how far the work got and is asked
// every so often whether to go on, as the wait window's bar and Annulla are.
// Printed, of one carrying:
//   - the largest leap of the bar from one value to the next, in hundredths
//     of its length; goal: at most 10;
//   - the longest the bar stands at one value from the start of the work
//     to its end, in milliseconds, and in hundredths of the whole (goal: at
//     most 10);
//   - the seconds the carrying takes, with the bar's figures taken and
//     under the wait window's own bar, and how many times the floor's: the
//     same files carried by the statements of the steps alone, in one
//     transaction on a connection of SQLite's own, with no bar and no
//     check, measured in the same run, the rounds of both interleaved;
//     goal: at most 1.2.
// With --timeline the bar's values over the time are printed as well.
#include "productyear.h"
#include "ratioreporter.h"

#include "database/dbcreate.h"
#include "database/schemaupgrade.h"
#include "dbaccess/database.h"
#include "ulvo95/shell/upgradebar.h"
#include "ulvo95/widgets/formwait.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <vector>

#include <sqlite3.h>
#include <unistd.h>

namespace {

const int kDays = bench::Sized(3650, 30);
const int kProducts = bench::Sized(1500, 100);
const int kLogRows = bench::Sized(250000, 2000);
const QDate kLastDay(2026, 12, 16);
// The schema the store is made in: the second release's.
constexpr int kStoredVersion = 2;

bool g_timeline = false;

// The two files of an installation of the second release, made from its
// dumps, with the years of totals and the log in the data database.
class Store
{
public:
    // The files made in folder, or in a temporary one when it is empty;
    // made already there when made is true.
    explicit Store(const QString &folder = QString(), bool made = false)
        : m_folder(folder.isEmpty() ? m_dir.path() : folder)
    {
        for (const char *name : {"Scale", "ScaleApp"}) {
            if (made)
                break;
            const QString connection = QStringLiteral("version2-") + QLatin1String(name);
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
                db.setDatabaseName(QDir(m_folder).filePath(QLatin1String(name) + QStringLiteral(".mdb")));
                if (!db.open())
                    std::fprintf(stderr, "%s\n", qPrintable(db.lastError().text()));
                ulvo::RunSchemaScript(db, QStringLiteral(ULVO_VERSION2_DIR "/%1.sql").arg(QLatin1String(name)));
                if (QLatin1String(name) == QLatin1String("Scale")) {
                    QSqlQuery q(db);
                    QStringList statements = bench::ProductDays(kDays, kProducts, kLastDay);
                    statements << bench::LogRows(kLogRows, kLastDay.addDays(-kDays));
                    for (const QString &sql : statements) {
                        if (!q.exec(sql))
                            std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
                    }
                }
                db.close();
            }
            QSqlDatabase::removeDatabase(connection);
        }
    }

    // A copy of the files, to be carried forward, settled on the disk so
    // that no carrying waits for the copy's bytes to be written out.
    void copyTo(const QDir &folder) const
    {
        for (const char *name : {"Scale.mdb", "ScaleApp.mdb"}) {
            QFile::remove(folder.filePath(QLatin1String(name)));
            QFile::copy(QDir(m_folder).filePath(QLatin1String(name)), folder.filePath(QLatin1String(name)));
            QFile copy(folder.filePath(QLatin1String(name)));
            if (copy.open(QIODevice::ReadOnly))
                ::fdatasync(copy.handle());
        }
    }

private:
    QTemporaryDir m_dir;
    QString m_folder;
};

const Store &TheStore()
{
    static const Store store;
    return store;
}

// The bar as the watch heard it: when, and at which share of its length.
struct Told
{
    qint64 ms;
    double share;
};

void BM_CarryTenYears(benchmark::State &state)
{
    const Store &store = TheStore();
    QTemporaryDir work;
    double leap = 0;
    qint64 still = 0;
    qint64 took = 0;
    for (auto _ : state) {
        state.PauseTiming();
        store.copyTo(QDir(work.path()));
        std::vector<Told> told;
        QElapsedTimer clock;
        state.ResumeTiming();
        clock.start();
        const ulvo::CarryWatch watch{.starting = {},
                                     .progress =
                                         [&](int done, int total) {
                                             const double share = total > 0 ? double(done) / total : 0;
                                             if (told.empty() || share != told.back().share)
                                                 told.push_back({clock.elapsed(), share});
                                         },
                                     .goOn = [] { return true; }};
        const std::vector<ulvo::CarriedForward> carried = ulvo::CarryForward(
            QDir(work.path()).filePath(QStringLiteral("ScaleApp.mdb")), QDir(work.path()).filePath(QStringLiteral("Scale.mdb")),
            watch);
        took = clock.elapsed();
        if (carried.empty() || told.empty()) {
            state.SkipWithError("nothing carried forward");
            return;
        }
        // From the start to the first value, between two, from the last to the end.
        leap = std::max(leap, told.front().share);
        still = std::max(still, told.front().ms);
        for (std::size_t i = 1; i < told.size(); ++i) {
            leap = std::max(leap, told[i].share - told[i - 1].share);
            still = std::max(still, told[i].ms - told[i - 1].ms);
        }
        still = std::max(still, took - told.back().ms);
        if (g_timeline) {
            std::printf("the bar over the carrying (%.2f s):\n", double(took) / 1000);
            double shown = -1;
            for (const Told &t : told) {
                if (t.share - shown >= 0.01 || &t == &told.back()) {
                    std::printf("  %6.2f s  %5.1f %%\n", double(t.ms) / 1000, t.share * 100);
                    shown = t.share;
                }
            }
        }
    }
    state.counters["leap_pct"] = leap * 100;
    state.counters["still_ms"] = double(still);
    state.counters["still_pct"] = took > 0 ? double(still) * 100 / double(took) : 0;
    state.counters["carry_s"] = double(took) / 1000;
}

// The floor: the statements of every step from the second release's
// schema, run one after the other in one transaction on the data database
// attached as the programs attach it, through SQLite alone: what carrying
// the files costs with no bar, no question and no check of what they hold.
bool CarryByTheStatements(const QDir &folder)
{
    sqlite3 *db = nullptr;
    bool done = sqlite3_open_v2(qPrintable(folder.filePath(QStringLiteral("ScaleApp.mdb"))), &db,
                                SQLITE_OPEN_READWRITE, nullptr)
        == SQLITE_OK;
    const auto run = [&](const QString &sql) {
        char *error = nullptr;
        if (done && sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            std::fprintf(stderr, "%s\n", error ? error : "?");
            done = false;
        }
        sqlite3_free(error);
    };
    run(QStringLiteral("ATTACH DATABASE '%1' AS %2")
            .arg(folder.filePath(QStringLiteral("Scale.mdb")), QLatin1String(ulvo::Database::kDataSchema)));
    run(QStringLiteral("BEGIN IMMEDIATE"));
    for (const char *steps : {"app", "data"}) {
        for (int version = kStoredVersion + 1; version <= ulvo::kSchemaVersion; ++version) {
            const QString step = QStringLiteral(":/database/upgrade/%1/%2.sql")
                                     .arg(QLatin1String(steps))
                                     .arg(version, 3, 10, QLatin1Char('0'));
            if (QFile::exists(step)) {
                for (const QString &statement : ulvo::SchemaStatements(step))
                    run(statement);
            }
        }
    }
    run(QStringLiteral("PRAGMA main.user_version = %1").arg(ulvo::kSchemaVersion));
    run(QStringLiteral("PRAGMA %1.user_version = %2").arg(QLatin1String(ulvo::Database::kDataSchema)).arg(ulvo::kSchemaVersion));
    run(QStringLiteral("COMMIT"));
    sqlite3_close(db);
    return done;
}

// The carrying as a start does it, under the wait window's bar (offscreen
// here) and its Annulla, titled for each piece of work.
bool CarryUnderTheBar(const QDir &folder)
{
    ulvo::FormWait wait;
    wait.StartForm();
    ulvo::shell::UpgradeBar bar(wait);
    const std::vector<ulvo::CarriedForward> carried =
        ulvo::CarryForward(folder.filePath(QStringLiteral("ScaleApp.mdb")), folder.filePath(QStringLiteral("Scale.mdb")),
                           bar.watch([&](const QString &text) { wait.Title(text); }));
    wait.StopForm();
    return !carried.empty();
}

// A copy of the store carried forward by carry, timed.
void BM_Carry(benchmark::State &state, bool (*carry)(const QDir &))
{
    const Store &store = TheStore();
    QTemporaryDir work;
    for (auto _ : state) {
        state.PauseTiming();
        store.copyTo(QDir(work.path()));
        state.ResumeTiming();
        if (!carry(QDir(work.path()))) {
            state.SkipWithError("nothing carried forward");
            return;
        }
    }
}

BENCHMARK(BM_CarryTenYears)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_Carry, UnderTheBar, CarryUnderTheBar)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_Carry, ByTheStatements, CarryByTheStatements)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    // Offscreen, unless a screen is named: the bar's cost is best seen
    // painted on one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A whole process for each carrying, so that two builds can be timed in
    // turns on the same files (and profiled): --store FOLDER makes them;
    // --carry FOLDER carries a copy of them beside them, --bar FOLDER the
    // same under the wait window's bar, and --statements FOLDER by the
    // statements alone; each writes its seconds.
    if (argc == 3 && std::strcmp(argv[1], "--store") == 0) {
        Store store(QString::fromLocal8Bit(argv[2]));
        return 0;
    }
    if (argc == 3
        && (std::strcmp(argv[1], "--carry") == 0 || std::strcmp(argv[1], "--bar") == 0
            || std::strcmp(argv[1], "--statements") == 0)) {
        const QDir copy(QDir(QString::fromLocal8Bit(argv[2])).filePath(QStringLiteral("copy")));
        QDir().mkpath(copy.path());
        Store(QString::fromLocal8Bit(argv[2]), true).copyTo(copy);
        QElapsedTimer clock;
        clock.start();
        bool done = true;
        if (std::strcmp(argv[1], "--carry") == 0) {
            const ulvo::CarryWatch watch{.starting = {}, .progress = [](int, int) {}, .goOn = [] { return true; }};
            done = !ulvo::CarryForward(copy.filePath(QStringLiteral("ScaleApp.mdb")),
                                       copy.filePath(QStringLiteral("Scale.mdb")), watch)
                        .empty();
        } else if (std::strcmp(argv[1], "--bar") == 0) {
            done = CarryUnderTheBar(copy);
        } else {
            done = CarryByTheStatements(copy);
        }
        std::printf("%.3f\n", double(clock.elapsed()) / 1000);
        return done ? 0 : 1;
    }
    std::vector<char *> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--timeline") == 0)
            g_timeline = true;
        else
            args.push_back(argv[i]);
    }
    // Each figure is the median of three interleaved rounds.
    std::vector<char *> rounds = bench::InterleavedRounds(int(args.size()), args.data(), 3);
    return bench::RunAndPrintRatios(
        int(rounds.size()) - 1, rounds.data(),
        {bench::Ratio{"BM_Carry/UnderTheBar/iterations:1", "BM_Carry/ByTheStatements/iterations:1",
                      "carrying ten years forward under the wait window's bar / the statements of its steps alone",
                      1.2},
         bench::Ratio{"BM_CarryTenYears/iterations:1", "BM_Carry/ByTheStatements/iterations:1",
                      "carrying ten years forward, the bar's figures taken / the statements of its steps alone"}},
        {bench::Limit{"BM_CarryTenYears/iterations:1", "leap_pct", "largest leap of the bar, % of its length", 10},
         bench::Limit{"BM_CarryTenYears/iterations:1", "still_ms", "longest the bar stands still, ms", 0},
         bench::Limit{"BM_CarryTenYears/iterations:1", "still_pct", "longest the bar stands still, % of the carrying", 10},
         bench::Limit{"BM_CarryTenYears/iterations:1", "carry_s", "carrying ten years forward, s", 0}});
}
