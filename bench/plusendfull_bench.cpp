// The full send of a KL department of 100,000 products (change tracking,
// database read, product records, command files, log row and marking)
// against a raw read of the same rows plus one write of the same bytes;
// prints how many times slower the send is. Goal: at most 3 times.
//
// The stand-in driver only writes its status, so the figure is the
// program's own work.
#include "filebytes.h"
#include "ratioreporter.h"

#include "database/dbcreate.h"
#include "rq740ol/rq740environment.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/transmission/plusend.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <optional>

namespace {

constexpr int kProducts = 100000;
constexpr int kDepartment = 5;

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
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
            "SELECT 5, i, 'Prodotto ' || i || char(27) || '<R>Origine Italia' || char(27) || '<R>Conservare in frigo', "
            "printf('2%011d', i), 1 + (i % 5000) / 100.0, 0.9 + (i % 5000) / 100.0, 0.8 + (i % 5000) / 100.0, 1, "
            "i % 3, 250, 1, i % 2, 3, 1, 1 + i % 5, '2100-01-01', 1, '2026-01-02 10:00:00' FROM n"));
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

void BM_FullSend(benchmark::State &state)
{
    Store();
    for (auto _ : state) {
        if (!ulvo::Rq740Kl_Tx::SendAllPlu(kDepartment, false)) {
            state.SkipWithError("send failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kProducts);
}

void BM_RawReadAndWrite(benchmark::State &state)
{
    const QString path = Store().Path(QStringLiteral("Com-File/Command.001"));
    ulvo::Rq740Kl_Tx::SendAllPlu(kDepartment, false);
    const std::optional<QByteArray> bytes = bench::ReadBytes(path);
    if (!bytes) {
        state.SkipWithError("no command file");
        return;
    }
    const QString select = QStringLiteral("SELECT %1 FROM Plu WHERE CodReparto = ? AND CodCustomer = 0 AND fAttivo = 0 "
                                          "ORDER BY CodPlu")
                               .arg(QLatin1String(kColumns));
    qint64 seen = 0;
    for (auto _ : state) {
        QSqlQuery q = ulvo::shared().gDatabase.prepareSql(select);
        q.setForwardOnly(true);
        q.addBindValue(kDepartment);
        q.exec();
        const int columns = 41;
        while (q.next()) {
            for (int c = 0; c < columns; ++c)
                seen += q.value(c).isNull() ? 0 : 1;
        }
        if (!bench::WriteBytes(path, *bytes)) {
            state.SkipWithError("cannot write");
            break;
        }
    }
    benchmark::DoNotOptimize(seen);
    state.SetItemsProcessed(state.iterations() * kProducts);
}

BENCHMARK(BM_FullSend)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawReadAndWrite)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return bench::RunAndPrintRatio(argc, argv, "BM_FullSend", "BM_RawReadAndWrite",
                                   "full product send / raw read and write", 3);
}
