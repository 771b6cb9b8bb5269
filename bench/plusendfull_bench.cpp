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
// the flags are put back between sends, outside the time measured. Each
// figure is the median of fifteen interleaved rounds of one send: a round
// short and never far in time from a round of its floor, so that a machine
// slowed for a while (a shared core, another program's disk writes) weighs
// on a send and its floor alike, and a slow round is one of many.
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
void MarkChanged(benchmark::State &state, int department)
{
    state.PauseTiming();
    ulvo::shared().gDatabase.execSql(
        QStringLiteral("UPDATE Plu SET fEdit = 1 WHERE CodReparto = %1 AND fAttivo = 0").arg(department));
    state.ResumeTiming();
}

void FullSend(benchmark::State &state, int department)
{
    Store();
    for (auto _ : state) {
        MarkChanged(state, department);
        if (!ulvo::transmission::SendAllPlu(ulvo::shared().gDatabase, department, false)) {
            state.SkipWithError("send failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kProducts);
}

void BM_FullSend(benchmark::State &state)
{
    FullSend(state, kDepartment);
}

void BM_UndatedFullSend(benchmark::State &state)
{
    FullSend(state, kUndatedDepartment);
}

// Reads every column of the department's rows once and writes the command
// file's bytes once, as many times as the benchmark runs; writes, if given,
// runs in each round after them. Every product is put back to changed before
// the round as for a send, which also leaves the department's rows in the
// page cache as a send finds them: the three departments together outgrow
// it, and a floor that read them as the round before left them ran at two
// speeds.
void RawReadAndWrite(benchmark::State &state, const QString &file, const char *columns, int columnCount,
                     const QString &where, int department, const std::function<void()> &writes = {})
{
    const QString path = Store().Path(file);
    const std::optional<QByteArray> bytes = bench::ReadBytes(path);
    if (!bytes) {
        state.SkipWithError("no command file");
        return;
    }
    const QString select = QStringLiteral("SELECT %1 FROM Plu WHERE %2").arg(QLatin1String(columns), where);
    qint64 seen = 0;
    for (auto _ : state) {
        MarkChanged(state, department);
        QSqlQuery q = ulvo::shared().gDatabase.prepareSql(select);
        q.setForwardOnly(true);
        q.addBindValue(department);
        q.exec();
        while (q.next()) {
            for (int c = 0; c < columnCount; ++c)
                seen += q.value(c).isNull() ? 0 : 1;
        }
        if (!bench::WriteBytes(path, *bytes)) {
            state.SkipWithError("cannot write");
            break;
        }
        if (writes)
            writes();
    }
    benchmark::DoNotOptimize(seen);
    state.SetItemsProcessed(state.iterations() * kProducts);
}

void BM_RawReadAndWrite(benchmark::State &state)
{
    Store();
    ulvo::transmission::SendAllPlu(ulvo::shared().gDatabase, kDepartment, false);
    RawReadAndWrite(state, QStringLiteral("Com-File/Command.001"), kColumns, 41,
                    QStringLiteral("CodReparto = ? AND CodCustomer = 0 AND fAttivo = 0 ORDER BY CodPlu"), kDepartment);
}

void BM_T422FullSend(benchmark::State &state)
{
    Store();
    for (auto _ : state) {
        MarkChanged(state, kT422Department);
        if (!ulvo::transmission::t422send::SendAllPlu(ulvo::shared().gDatabase, kT422Department)) {
            state.SkipWithError("send failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kProducts);
}

void BM_T422RawReadAndWrite(benchmark::State &state)
{
    Store();
    ulvo::transmission::t422send::SendAllPlu(ulvo::shared().gDatabase, kT422Department);
    RawReadAndWrite(state, QStringLiteral("Com-File/CommT422.101"), kT422Columns, 34,
                    QStringLiteral("CodReparto = ? AND fAttivo = 0 ORDER BY CodPlu, CodCustomer"), kT422Department);
}

// The floor with the write the send requires: besides the raw read and
// write, every row marked sent in one statement, in a transaction of its own
// as the send does.
void BM_T422RequiredMarking(benchmark::State &state)
{
    Store();
    // Its own command file: the rounds run in any order, and a send of
    // another department replaces the last one's.
    ulvo::transmission::t422send::SendAllPlu(ulvo::shared().gDatabase, kT422Department);
    ulvo::Database &db = ulvo::shared().gDatabase;
    const auto mark = [&db] {
        ulvo::DbTransaction marking(db, ulvo::DbTransaction::Files::Data);
        db.execSql(QStringLiteral("UPDATE Plu SET fEdit = 0 WHERE CodReparto = %1 AND fAttivo = 0 AND fEdit <> 0")
                       .arg(kT422Department));
        marking.commit();
    };
    RawReadAndWrite(state, QStringLiteral("Com-File/CommT422.101"), kT422Columns, 34,
                    QStringLiteral("CodReparto = ? AND fAttivo = 0 ORDER BY CodPlu, CodCustomer"), kT422Department,
                    mark);
}

// Each send marks 100,000 changed products: one in a round; its floors as many.
BENCHMARK(BM_FullSend)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RawReadAndWrite)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_UndatedFullSend)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_T422FullSend)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_T422RawReadAndWrite)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_T422RequiredMarking)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::vector<char *> args = bench::InterleavedRounds(argc, argv, 15);
    const int count = int(args.size()) - 1;
    return bench::RunAndPrintRatios(
        count, args.data(),
        {bench::Ratio{"BM_FullSend/iterations:1", "BM_RawReadAndWrite/iterations:1", "full product send / raw read and write", 2},
         bench::Ratio{"BM_UndatedFullSend/iterations:1", "BM_RawReadAndWrite/iterations:1",
                      "full send of products without LastEdit / raw read and write", 2},
         bench::Ratio{"BM_T422FullSend/iterations:1", "BM_T422RawReadAndWrite/iterations:1",
                      "full T422 product send / raw read and write", 2},
         bench::Ratio{"BM_T422FullSend/iterations:1", "BM_T422RequiredMarking/iterations:1",
                      "full T422 product send / raw read and write with the marking the send requires"}});
}
