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
//   - the seconds the carrying takes; for information.
// With --timeline the bar's values over the time are printed as well.
#include "productyear.h"
#include "ratioreporter.h"

#include "database/dbcreate.h"
#include "database/schemaupgrade.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

const int kDays = bench::Sized(3650, 30);
const int kProducts = bench::Sized(1500, 100);
const int kLogRows = bench::Sized(250000, 2000);
const QDate kLastDay(2026, 12, 16);

bool g_timeline = false;

// The two files of an installation of the second release, made from its
// dumps, with the years of totals and the log in the data database.
class Store
{
public:
    Store()
    {
        for (const char *name : {"Scale", "ScaleApp"}) {
            const QString connection = QStringLiteral("version2-") + QLatin1String(name);
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
                db.setDatabaseName(m_dir.filePath(QLatin1String(name) + QStringLiteral(".mdb")));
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

    // A copy of the files, to be carried forward.
    void copyTo(const QDir &folder) const
    {
        for (const char *name : {"Scale.mdb", "ScaleApp.mdb"}) {
            QFile::remove(folder.filePath(QLatin1String(name)));
            QFile::copy(m_dir.filePath(QLatin1String(name)), folder.filePath(QLatin1String(name)));
        }
    }

private:
    QTemporaryDir m_dir;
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

BENCHMARK(BM_CarryTenYears)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::vector<char *> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--timeline") == 0)
            g_timeline = true;
        else
            args.push_back(argv[i]);
    }
    return bench::RunAndPrintRatios(
        int(args.size()), args.data(), {},
        {bench::Limit{"BM_CarryTenYears/iterations:1", "leap_pct", "largest leap of the bar, % of its length", 10},
         bench::Limit{"BM_CarryTenYears/iterations:1", "still_ms", "longest the bar stands still, ms", 0},
         bench::Limit{"BM_CarryTenYears/iterations:1", "still_pct", "longest the bar stands still, % of the carrying", 10},
         bench::Limit{"BM_CarryTenYears/iterations:1", "carry_s", "carrying ten years forward, s", 0}});
}
