// The KL and the T422 product editors, each over a department of 100,000
// products: opening the window, stepping to the next product and building
// the summary tree. The goal is an opening under half a second.
#include "ratioreporter.h"

#include "database/dbcreate.h"
#include "dbaccess/dbtransaction.h"
#include "dbaccess/namedqueries.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/products/pluform.h"
#include "ulvo95/t422/t422form.h"

#include <QApplication>
#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// Fills a temporary database with the same products for departments 5 and 8, then times the KL
// editor on the first and the T422 editor on the second. The forms are handed only a department,
// not a database, so main builds the Installation before any benchmark runs and keeps it until
// they are done.
const int kProducts = bench::Sized(100000, 200);

class Installation
{
public:
    Installation()
    {
        ulvo::createDatabases(m_dir.path());
        ulvo::Database &db = ulvo::shared().gDatabase;
        db.open(QDir(m_dir.path()).filePath(QStringLiteral("ScaleApp.mdb")),
                QDir(m_dir.path()).filePath(QStringLiteral("Scale.mdb")));
        db.execSql(QStringLiteral("INSERT INTO Reparto (CodReparto, DesReparto) VALUES (5, 'Salumi'), (8, 'Macelleria')"));
        // One transaction spans both departments, so the rows are not committed one by one.
        ulvo::DbTransaction transaction(db);
        QSqlQuery insert = db.prepareSql(QStringLiteral(
            "INSERT INTO Plu (CodReparto, CodPlu, CodCustomer, DesPlu, DesPluRTF1, PzUnita, DataAttivoA) "
            "VALUES (?, ?, 0, ?, ?, ?, '2100-01-01')"));
        for (const int department : {5, 8}) {
            for (int code = 1; code <= kProducts; ++code) {
                // Values bind by position, in the order of the column list; CodCustomer is a
                // literal 0 and takes none.
                insert.addBindValue(department);
                insert.addBindValue(code);
                insert.addBindValue(QStringLiteral("Prodotto %1").arg(code));
                insert.addBindValue(
                    QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Courier New;}}\\f0\\fs24 Prodotto %1\\par}").arg(code));
                // Prices repeat every 100 codes: code 1 gives 2.5, code 99 gives 100.5, code 100
                // drops to 1.5.
                insert.addBindValue(1.5 + code % 100);
                insert.exec();
            }
        }
        transaction.commit();
        ulvo::shared().gCodReparto = 5;
    }

private:
    // Deletes the folder and both database files when the Installation is destroyed.
    QTemporaryDir m_dir;
};

ulvo::products::PluServices none()
{
    return {[](int, ulvo::ScaleFamily, const QString &) {}, [](int, int) {}};
}

void BM_OpenEditor(benchmark::State &state)
{
    // The form is local to the loop body, so its destruction is timed along with its construction.
    for (auto _ : state) {
        ulvo::products::PluForm form(ulvo::ScaleFamily::KL, 5, none());
        if (form.count() != kProducts) {
            state.SkipWithError("the editor does not show every product");
            // SkipWithError does not leave the loop by itself.
            break;
        }
    }
}

void BM_NextProduct(benchmark::State &state)
{
    ulvo::products::PluForm form(ulvo::ScaleFamily::KL, 5, none());
    int row = 0;
    for (auto _ : state) {
        // The first step goes to row 1, and the last row wraps to 0: with 200 products, 199 is
        // followed by 0.
        row = (row + 1) % form.count();
        form.moveTo(row);
    }
}

// The summary tree of the whole department, built when its tab is chosen.
void BM_FillTree(benchmark::State &state)
{
    ulvo::products::PluForm form(ulvo::ScaleFamily::KL, 5, none());
    for (auto _ : state)
        form.FillTree();
}

// The T422 editor over department 8, of as many products.
void BM_OpenT422Editor(benchmark::State &state)
{
    for (auto _ : state) {
        ulvo::t422::T422Form form(8, {});
        if (form.count() != kProducts) {
            state.SkipWithError("the editor does not show every product");
            break;
        }
    }
}

void BM_NextT422Product(benchmark::State &state)
{
    // Opened before the loop, so that only the moves are timed.
    ulvo::t422::T422Form form(8, {});
    int row = 0;
    for (auto _ : state) {
        row = (row + 1) % form.count();
        form.moveTo(row);
    }
}

void BM_FillT422Tree(benchmark::State &state)
{
    ulvo::t422::T422Form form(8, {});
    for (auto _ : state)
        form.FillTree();
}

// A fixed count stops the library from repeating slow openings to fill its minimum time; the
// stepping benchmarks leave the count to it.
BENCHMARK(BM_OpenEditor)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_NextProduct)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillTree)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenT422Editor)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_NextT422Product)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillT422Tree)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    // Qt reads this while QApplication is constructed, so it must be set first; no display is then
    // needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Installation installation;
    return bench::RunAndPrintRatios(argc, argv, {});
}
