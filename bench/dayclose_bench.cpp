// The KL day closing of 100 scales with 2,000 product totals each (200,000
// product records read, stored in the received table and appended to the
// permanent one, every other reading empty) against two floors, each in one
// transaction through SQLite's own prepared statement: the same rows
// inserted into the permanent table, and the writes the design requires (the
// rows inserted into the received table of the application database, then
// appended to the permanent table of the data database, one commit over both
// files). The same for the product reading alone, outside a closing. Prints
// how many times slower each is than its floor, beside the floor's own
// times, each figure the median of five interleaved rounds. Goal: the
// closing at most 1.5 times the floor with the writes the design requires
// (the plain insert is the lower bound). Closings run back to back: none
// waits for the clock.
//
// The stand-in driver hands over a product total file prepared before the
// run, as the scales' answer, so the figure is the program's own work.
#include "filebytes.h"
#include "scaleanswers.h"
#include "ratioreporter.h"

#include "database/dbcreate.h"
#include "rq740ol/rq740environment.h"
#include "dbaccess/dbtransaction.h"
#include "ulvo95/core/notifier.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/totals/receivedtotals.h"
#include "ulvo95/totals/rq740kl_rx.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <array>
#include <vector>

namespace {

const int kScales = bench::Sized(100, 4);
const int kProducts = bench::Sized(2000, 25);
const int kRecords = kScales * kProducts;

struct Record
{
    int department, plu;
    std::array<double, 4> values;
    int count;
};

class Installation
{
public:
    Installation()
    {
        std::vector<bench::ScaleProduct> products;
        for (int scale = 0; scale < kScales; ++scale) {
            for (int p = 0; p < kProducts; ++p) {
                const Record r{5 + p % 20, 1 + scale * kProducts + p,
                               {1000.0 + p, 250.0 + scale, 20.0 + p % 7, 3.0 + scale % 5}, 1 + p % 40};
                records.push_back(r);
                products.push_back({r.department, r.plu, r.values[0], r.values[1], r.values[2], r.values[3], r.count});
            }
        }
        bench::WriteScaleAnswers(m_dir.path(), products);
        rq740ol::Rq740Environment().SetEnvironment(m_dir.path(), m_dir.path());

        ulvo::createDatabases(m_dir.path());
        ulvo::shared().gDatabase.open(Path(QStringLiteral("ScaleApp.mdb")), Path(QStringLiteral("Scale.mdb")));
        ulvo::shared().gDatabase.execSql(
            QStringLiteral("INSERT INTO Rete (IdHostRete, DesRete, CodGroupScale, CodTipoScale) VALUES (1, 'KL', 0, 1)"));
        ulvo::shared().gDatabase.execSql(QStringLiteral(
            "INSERT INTO \"Rete-Reparto\" (CodReparto, IdHostrete, IdReparto_Scale) VALUES (0, 1, 0)"));
    }

    QString Path(const QString &name) const { return m_dir.filePath(name); }

    std::vector<Record> records;

private:
    QTemporaryDir m_dir;
};

Installation &Store()
{
    static Installation installation;
    return installation;
}

sqlite3 *Handle()
{
    return *static_cast<sqlite3 *const *>(ulvo::shared().gDatabase.connection().driver()->handle().data());
}

// Runs work (true when it went well) once an iteration. Before each, outside
// the measure, the permanent product table is emptied: every iteration of
// every benchmark appends to the same table, not to one that the rounds
// before have grown by millions of rows.
template <class Work>
void Repeat(benchmark::State &state, const char *failure, Work work)
{
    Store();
    for (auto _ : state) {
        state.PauseTiming();
        const bool emptied = sqlite3_exec(Handle(), "DELETE FROM Total_Plu", nullptr, nullptr, nullptr) == SQLITE_OK;
        state.ResumeTiming();
        if (!emptied || !work()) {
            state.SkipWithError(failure);
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_DayCloseKl(benchmark::State &state)
{
    Repeat(state, "the closing failed", [] { return ulvo::totals::CloseDay(ulvo::shared().gDatabase, rq740ol::ScaleFamily::KL) == 0; });
}

// The product reading alone, outside a closing (as the subtotal reports
// run it): the same 200,000 records into the received table.
void BM_PluReading(benchmark::State &state)
{
    Repeat(state, "the reading failed",
           [] { return ulvo::totals::Products(ulvo::shared().gDatabase, rq740ol::ScaleFamily::KL, QStringLiteral("05/03/2026 20:15:00")); });
}

// The rows' values bound straight through SQLite into table, in the
// transaction the caller holds.
bool InsertThroughSqlite(sqlite3 *handle, const char *sql, const std::vector<Record> &records)
{
    static const QByteArray stamp = QByteArrayLiteral("2026-03-05 20:15:00");
    sqlite3_stmt *insert = nullptr;
    if (sqlite3_prepare_v2(handle, sql, -1, &insert, nullptr) != SQLITE_OK)
        return false;
    bool done = true;
    for (const Record &r : records) {
        sqlite3_bind_text(insert, 1, stamp.constData(), int(stamp.size()), SQLITE_STATIC);
        sqlite3_bind_int(insert, 2, r.department);
        sqlite3_bind_int(insert, 3, r.plu);
        sqlite3_bind_int(insert, 4, 0);
        sqlite3_bind_double(insert, 5, r.values[0]);
        sqlite3_bind_double(insert, 6, r.values[1]);
        sqlite3_bind_double(insert, 7, 0.0);
        sqlite3_bind_double(insert, 8, 0.0);
        sqlite3_bind_int(insert, 9, r.count);
        sqlite3_bind_int(insert, 10, 1);
        sqlite3_bind_double(insert, 11, r.values[0] + r.values[2]);
        sqlite3_bind_double(insert, 12, r.values[2]);
        sqlite3_bind_double(insert, 13, r.values[3]);
        for (int column = 13; column < 26; ++column)
            sqlite3_bind_double(insert, column + 1, r.values[column % 4]);
        done = done && sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    return done;
}

// The floor: the same rows and values bound straight through SQLite into the permanent table.
void BM_SqliteInsert(benchmark::State &state)
{
    Repeat(state, "insert failed", [] {
        ulvo::DbTransaction transaction(ulvo::shared().gDatabase);
        const bool done = InsertThroughSqlite(Handle(),
                                              "INSERT INTO Total_Plu VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                              "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                                              Store().records);
        transaction.commit();
        return done;
    });
}

// The floor with the writes the design requires: the received table emptied
// and filled, its rows appended to the permanent table, the one commit
// covering both database files.
void BM_SqliteDesignWrites(benchmark::State &state)
{
    Repeat(state, "insert failed", [] {
        ulvo::DbTransaction transaction(ulvo::shared().gDatabase);
        const bool done = sqlite3_exec(Handle(), "DELETE FROM Total_Plu_Sub", nullptr, nullptr, nullptr) == SQLITE_OK
            && InsertThroughSqlite(Handle(),
                                   "INSERT INTO Total_Plu_Sub VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                   "?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                                   Store().records)
            && sqlite3_exec(Handle(), "INSERT INTO Total_Plu SELECT * FROM Total_Plu_Sub", nullptr, nullptr, nullptr)
                == SQLITE_OK;
        transaction.commit();
        return done;
    });
}

BENCHMARK(BM_DayCloseKl)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SqliteInsert)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SqliteDesignWrites)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PluReading)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A closing is measured over five interleaved rounds: one round's figure
    // moves by a tenth and more on a shared machine.
    std::vector<char *> args = bench::InterleavedRounds(argc, argv, 5);
    const int count = int(args.size()) - 1;
    return bench::RunAndPrintRatios(
        count, args.data(),
        {bench::Ratio{"BM_DayCloseKl/iterations:3", "BM_SqliteInsert/iterations:3",
                      "KL day closing / SQLite prepared insert"},
         bench::Ratio{"BM_DayCloseKl/iterations:3", "BM_SqliteDesignWrites/iterations:3",
                      "KL day closing / SQLite with the writes the design requires", 1.5},
         bench::Ratio{"BM_PluReading/iterations:3", "BM_SqliteInsert/iterations:3",
                      "product reading outside the closing / SQLite prepared insert", 2}});
}
