// The full send of a KL department of 100,000 products (change tracking,
// database read, product records, command files, log row and marking)
// against a raw read of the same rows plus one write of the same bytes;
// prints how many times slower the send is. Goal: at most 2 times. The same
// for those products stored without a LastEdit, and for a T422 department of
// 100,000 base products (read, written and marked), against a raw read of its
// columns and one write of its command file; and, for information, against a
// floor that also makes the one write the send requires: every row marked
// sent in one statement.
// Every send finds each of its products changed, as after a day of edits:
// the flags are put back before each send and each floor, outside the time
// measured. A round runs a send and its floor back to back and takes the
// ratio of the two; each figure is the median of fifteen rounds, the rounds
// of the four benchmarks interleaved.
//
// The stand-in driver only writes its status, so the figure is the
// program's own work.
#include "filebytes.h"
#include "ratioreporter.h"

#include "database/dbcreate.h"
#include "rq740ol/rq740environment.h"
#include "dbaccess/dbtransaction.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/transmission/plusend.h"
#include "ulvo95/transmission/t422send.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace {

const int kProducts = bench::Sized(100000, 200);
constexpr int kDepartment = 5;
constexpr int kUndatedDepartment = 6;
constexpr int kT422Department = 8;

const char *const kT422Columns =
    "CodPlu, CodCustomer, fSubPlu, CodGruppo, TaraVal, PesoCheckMode, PesoCheckLow, PesoCheckUpper, "
    "PesoCheckFix, CodTabPeso, PzUnita, \"Peso-Confezione\", EtichVal, EtichVal_sub, DesPlu, EAN, FlagNumber, "
    "BarCodeVal, DurataData1, TipoData1, DurataData2, TipoData2, PesoFissoVal, PrintLabPos, PrintPlungerFor, "
    "PrintStopPos, PrintConvSpeed, PrintLabPrg, Totale1, Totale2, Totale3, Totale5, fCarcassPLU, LastEdit";

const char *const kColumns =
    "CodPlu, CodIva1, CodIva2, CodGruppo, CodSubRep, CodTara, \"Open-Close\", PzUnita, \"Peso-Confezione\", "
    "PzKgPos, Quantita, TipoPromo, SogliaPeso1, SogliaPeso2, SogliaPezzi1, SogliaPezzi2, CodMesPromo, "
    "fMsgPromo, PzPrimoPromo, PzSecondoPromo, CodSconto1, CodSconto2, PesoLibero, PezziLiberi, "
    "\"CodEtich-P\", DesPlu, EAN, fBarcode, CodBarCode, CodMsg1, CodMsg2, DurataData1, TipoData1, "
    "DurataData2, TipoData2, CodPesoFix, fCarcassPLU, CodPromoTimePeriod, PesoFissoVal, Totale1, LastEdit";

class Installation
{
public:
    Installation()
    {
        QDir dir(m_dir.path());
        dir.mkdir(QStringLiteral("Com-File"));
        dir.mkdir(QStringLiteral("Rec-File"));
        QFile relay(Path(QStringLiteral("Vx_Relay")));
        if (relay.open(QIODevice::WriteOnly))
            relay.write("#!/bin/sh\nprintf 'OK,0\\r\\n' > Status.Log\n");
        relay.close();
        QFile::setPermissions(relay.fileName(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        rq740ol::Rq740Environment().SetEnvironment(m_dir.path(), m_dir.path());

        ulvo::createDatabases(m_dir.path());
        ulvo::Database &db = ulvo::shared().gDatabase;
        db.open(Path(QStringLiteral("ScaleApp.mdb")), Path(QStringLiteral("Scale.mdb")));
        ulvo::shared().gPriceFactor = 100;
        db.execSql(QStringLiteral("INSERT INTO Reparto (CodReparto, DesReparto) VALUES (5, 'Macelleria')"));
        db.execSql(QStringLiteral(
            "INSERT INTO Plu (CodReparto, CodPlu, DesPlu, EAN, PzUnita, PzPrimoPromo, PzSecondoPromo, Quantita, "
            "TipoPromo, SogliaPeso1, CodBarCode, fBarcode, DurataData1, TipoData1, \"CodEtich-P\", DataAttivoA, "
            "fEdit, LastEdit) "
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < @N) "
            "SELECT 5, i, 'Prodotto ' || i || char(27) || '<R>Origine Italia' || char(27) || '<R>Conservare in frigo', "
            "printf('2%011d', i), 1 + (i % 5000) / 100.0, 0.9 + (i % 5000) / 100.0, 0.8 + (i % 5000) / 100.0, 1, "
            "i % 3, 250, 1, i % 2, 3, 1, 1 + i % 5, '2100-01-01', 1, '2026-01-02 10:00:00' FROM n").replace(QStringLiteral("@N"), QString::number(kProducts)));
        // The same products stored without a LastEdit, as the demo stores its own.
        db.execSql(QStringLiteral("INSERT INTO Reparto (CodReparto, DesReparto) VALUES (6, 'Gastronomia')"));
        db.execSql(QStringLiteral("CREATE TEMP TABLE Undated AS SELECT * FROM Plu WHERE CodReparto = 5"));
        db.execSql(QStringLiteral("UPDATE Undated SET CodReparto = 6, LastEdit = NULL"));
        db.execSql(QStringLiteral("INSERT INTO Plu SELECT * FROM Undated"));
        db.execSql(QStringLiteral("DROP TABLE Undated"));
        db.execSql(QStringLiteral("INSERT INTO Reparto (CodReparto, DesReparto) VALUES (8, 'Confezionatrici')"));
        db.execSql(QStringLiteral(
            "INSERT INTO Plu (CodReparto, CodPlu, DesPlu, EAN, FlagNumber, PzUnita, CodGruppo, TaraVal, "
            "PesoCheckMode, PesoCheckLow, PesoCheckUpper, EtichVal, BarCodeVal, DurataData1, TipoData1, TipoData2, "
            "PrintLabPos, PrintPlungerFor, PrintLabPrg, Totale1, DataAttivoA, fEdit, LastEdit) "
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < @N) "
            "SELECT 8, i, 'Prodotto ' || i || '|' || char(27) || '<R>Origine Italia|' || char(27) || "
            "'<R>Conservare in frigo|' || char(27) || '<R> |' || char(27) || '<R>', printf('2%011d', i), '0', "
            "1 + (i % 5000) / 100.0, 0, i % 10, i % 3, 100, 900, 1 + i % 5, 1, 3, 0, 3, 47, 75, 1, i, "
            "'2100-01-01', 1, '2026-01-02 10:00:00' FROM n").replace(QStringLiteral("@N"), QString::number(kProducts)));
    }

    QString Path(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

Installation &Store()
{
    static Installation installation;
    return installation;
}

// Every product of the department changed again, outside the time measured.
void MarkChanged(int department)
{
    ulvo::shared().gDatabase.execSql(
        QStringLiteral("UPDATE Plu SET fEdit = 1 WHERE CodReparto = %1 AND fAttivo = 0").arg(department));
}

// One side of a round: its department, and its work (false: it failed).
struct Side
{
    int department;
    std::function<bool()> work;
};

// Rounds of a send against its floor, run back to back, the two first in
// turns; each starts with every product of its department changed again,
// outside the time measured, which also leaves the department's rows in the
// page cache as a send finds them (the three departments together outgrow
// it). A round's figure is the send's time over the floor's, so that a
// machine slowed for a while (a shared core, another program's disk writes)
// weighs on both; the benchmark's time is the send's, and the floor's is
// kept beside it.
void Paired(benchmark::State &state, const Side &send, const Side &floor)
{
    using Clock = std::chrono::steady_clock;
    bool floorFirst = true;
    for (auto _ : state) {
        double seconds[2] = {};
        const Side *sides[2] = {&floor, &send};
        bool failed = false;
        for (int i = 0; i < 2 && !failed; ++i) {
            const int which = floorFirst ? i : 1 - i;
            MarkChanged(sides[which]->department);
            const Clock::time_point start = Clock::now();
            failed = !sides[which]->work();
            seconds[which] = std::chrono::duration<double>(Clock::now() - start).count();
        }
        if (failed) {
            state.SkipWithError("a send or its floor failed");
            break;
        }
        floorFirst = !floorFirst;
        state.SetIterationTime(seconds[1]);
        state.counters["floor_ms"] = seconds[0] * 1000;
        state.counters["ratio"] = seconds[1] / seconds[0];
    }
    state.SetItemsProcessed(state.iterations() * kProducts);
}

Side KlSend(int department)
{
    return Side{department, [department] { return ulvo::transmission::SendAllPlu(ulvo::shared().gDatabase, department, false); }};
}

Side T422Send()
{
    return Side{kT422Department,
                [] { return ulvo::transmission::t422send::SendAllPlu(ulvo::shared().gDatabase, kT422Department); }};
}

// Reads every column of the department's rows once and writes the bytes of
// the command file that its send left once; writes, if given, runs after
// them. The send that leaves the file is the benchmark's warm-up.
Side RawReadAndWrite(const Side &send, const QString &file, const char *columns, int columnCount, const QString &where,
                     const std::function<void()> &writes = {})
{
    const QString path = Store().Path(file);
    if (!send.work())
        return Side{send.department, [] { return false; }};
    const std::optional<QByteArray> bytes = bench::ReadBytes(path);
    const QString select = QStringLiteral("SELECT %1 FROM Plu WHERE %2").arg(QLatin1String(columns), where);
    const int department = send.department;
    return Side{department, [=] {
                    if (!bytes)
                        return false;
                    qint64 seen = 0;
                    QSqlQuery q = ulvo::shared().gDatabase.prepareSql(select);
                    q.setForwardOnly(true);
                    q.addBindValue(department);
                    q.exec();
                    while (q.next()) {
                        for (int c = 0; c < columnCount; ++c)
                            seen += q.value(c).isNull() ? 0 : 1;
                    }
                    benchmark::DoNotOptimize(seen);
                    if (!bench::WriteBytes(path, *bytes))
                        return false;
                    if (writes)
                        writes();
                    return true;
                }};
}

Side KlRawReadAndWrite()
{
    return RawReadAndWrite(KlSend(kDepartment), QStringLiteral("Com-File/Command.001"), kColumns, 41,
                           QStringLiteral("CodReparto = ? AND CodCustomer = 0 AND fAttivo = 0 ORDER BY CodPlu"));
}

Side T422RawReadAndWrite(const std::function<void()> &writes = {})
{
    return RawReadAndWrite(T422Send(), QStringLiteral("Com-File/CommT422.101"), kT422Columns, 34,
                           QStringLiteral("CodReparto = ? AND fAttivo = 0 ORDER BY CodPlu, CodCustomer"), writes);
}

void BM_FullSend(benchmark::State &state)
{
    Store();
    Paired(state, KlSend(kDepartment), KlRawReadAndWrite());
}

void BM_UndatedFullSend(benchmark::State &state)
{
    Store();
    Paired(state, KlSend(kUndatedDepartment), KlRawReadAndWrite());
}

void BM_T422FullSend(benchmark::State &state)
{
    Store();
    Paired(state, T422Send(), T422RawReadAndWrite());
}

// The floor with the write the send requires: besides the raw read and
// write, every row marked sent in one statement, in a transaction of its own
// as the send does.
void BM_T422RequiredMarking(benchmark::State &state)
{
    Store();
    Paired(state, T422Send(), T422RawReadAndWrite([] {
               ulvo::Database &db = ulvo::shared().gDatabase;
               ulvo::DbTransaction marking(db, ulvo::DbTransaction::Files::Data);
               db.execSql(QStringLiteral("UPDATE Plu SET fEdit = 0 WHERE CodReparto = %1 AND fAttivo = 0 AND fEdit <> 0")
                              .arg(kT422Department));
               marking.commit();
           }));
}

// Each send marks 100,000 changed products: one in a round, beside its floor.
BENCHMARK(BM_FullSend)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_UndatedFullSend)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_T422FullSend)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_T422RequiredMarking)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::vector<char *> args = bench::InterleavedRounds(argc, argv, 15);
    const int count = int(args.size()) - 1;
    return bench::RunAndPrintRatios(
        count, args.data(), {},
        {bench::Limit{"BM_FullSend/iterations:1/manual_time", "ratio", "full product send / raw read and write", 2},
         bench::Limit{"BM_UndatedFullSend/iterations:1/manual_time", "ratio",
                      "full send of products without LastEdit / raw read and write", 2},
         bench::Limit{"BM_T422FullSend/iterations:1/manual_time", "ratio", "full T422 product send / raw read and write", 2},
         bench::Limit{"BM_T422RequiredMarking/iterations:1/manual_time", "ratio",
                      "full T422 product send / raw read and write with the marking the send requires"},
         bench::Limit{"BM_FullSend/iterations:1/manual_time", "floor_ms", "KL floor (raw read and write), ms"},
         bench::Limit{"BM_T422FullSend/iterations:1/manual_time", "floor_ms", "T422 floor (raw read and write), ms"}});
}
