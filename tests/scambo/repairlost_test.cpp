// After a repair that could not read a table's rows, a job that rests on
// that table never reports success on what it could not do: the day closing
// that would read no scale refuses with 78 naming the table to put back,
// the sales left on the scales; an export never counts a closing that may
// have been stored apart as a closing's sales, and says which it left out.
// Each case damages the demo's data file after a night's work, repairs it
// with scambo /A RIPARA_DB, then runs the job.
#include "tests/scambo/nightsdemo.h"
#include "tests/support/databasepages.h"
#include "tests/support/sqlrows.h"

#include <gtest/gtest.h>

#include <QFile>

namespace repairtest {

namespace {

using ulvotest::RowsOf;

class RepairLostTest : public RepairDemo
{
protected:
    // Every page of table in the data file overwritten, as bad sectors
    // leave them; then the repair, which ends well: what it said.
    QString DamageAndRepair(const QString &table)
    {
        const std::vector<ulvotest::DatabasePage> pages = ulvotest::PagesOf(Data(), table);
        EXPECT_FALSE(pages.empty()) << table.toStdString();
        for (const ulvotest::DatabasePage &page : pages)
            ulvotest::OverwritePage(Data(), page.page);
        const auto [repaired, said] = Scambo(QStringLiteral("/A RIPARA_DB"));
        EXPECT_EQ(repaired, 0) << said.toStdString();
        return said;
    }
};

struct LostCase
{
    const char *name;
    const char *damaged;  // the table whose pages are overwritten
    const char *named;    // the table the closing names, as the refusal words it
};

void PrintTo(const LostCase &c, std::ostream *os)
{
    *os << c.name;
}

class RepairLostClosingTest : public RepairLostTest, public ::testing::WithParamInterface<LostCase>
{
};

} // namespace

// Before: the closing read no scale at all and ended 0, the sales left on
// the scales, and a nightly batch saw success.
TEST_P(RepairLostClosingTest, TheNextClosingRefusesNamingTheTableAndLeavesTheSalesOnTheScales)
{
    const LostCase &c = GetParam();
    const QString repaired = DamageAndRepair(QString::fromLatin1(c.damaged));
    EXPECT_TRUE(repaired.contains(QStringLiteral("Tabelle con righe perse attraverso le quali la chiusura della giornata "
                                                 "raggiunge le bilance: ")))
        << repaired.toStdString();
    const QString closings = RowsOf(Data(), QStringLiteral("SELECT COUNT(*) FROM Total_Chiusura")).value(0);
    const auto [booked, bookedSaid] = demo->bash(QStringLiteral("demo/Rq740/Vx_Relay --book-sales 5 demo/Rq740"));
    ASSERT_EQ(booked, 0) << bookedSaid.toStdString();
    const auto [dumpedBefore, onScales] = demo->bash(QStringLiteral("demo/Rq740/Vx_Relay --dump demo/Rq740"));
    ASSERT_EQ(dumpedBefore, 0);

    const auto [status, said] = Scambo(QStringLiteral("/A CHIUSURA_GIORNATA /L SI"));
    EXPECT_EQ(status, 78) << said.toStdString();
    EXPECT_TRUE(said.contains(QString::fromUtf8(c.named))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Chiusura della giornata non fatta: non si leggerebbe nessuna delle ")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Le vendite sono ancora sulle bilance. Se una riparazione del database non "
                                             "ha potuto leggere quelle righe, rimettere la tabella da un salvataggio "
                                             "fatto prima del danno")))
        << said.toStdString();
    EXPECT_EQ(RowsOf(Data(), QStringLiteral("SELECT COUNT(*) FROM Total_Chiusura")).value(0), closings)
        << "nothing stored";
    const auto [dumpedAfter, stillOnScales] = demo->bash(QStringLiteral("demo/Rq740/Vx_Relay --dump demo/Rq740"));
    ASSERT_EQ(dumpedAfter, 0);
    EXPECT_EQ(stillOnScales, onScales) << "nothing read, nothing cleared";

    // The tables put back from the copy made before the damage: the next
    // closing reads and clears the scales, and the repair's record is done.
    const auto [put, putSaid] = demo->bash(QStringLiteral(
        "cd demo && sqlite3 Ulvo95/Database/Scale.mdb \"ATTACH 'base/Scale.mdb' AS b; "
        "INSERT OR IGNORE INTO Reparto SELECT * FROM b.Reparto; INSERT OR IGNORE INTO Rete SELECT * FROM b.Rete; "
        "INSERT OR IGNORE INTO [Rete-Scale] SELECT * FROM b.[Rete-Scale]; DELETE FROM [Rete-Reparto]; "
        "INSERT INTO [Rete-Reparto] SELECT * FROM b.[Rete-Reparto];\""));
    ASSERT_EQ(put, 0) << putSaid.toStdString();
    const auto [closed, closing] = Scambo(QStringLiteral("/A CHIUSURA_GIORNATA /L SI"));
    EXPECT_EQ(closed, 0) << closing.toStdString();
    EXPECT_EQ(RowsOf(Data(), QStringLiteral("PRAGMA application_id")), QStringList{QStringLiteral("0")});
    const auto [dumped, cleared] = demo->bash(QStringLiteral("demo/Rq740/Vx_Relay --dump demo/Rq740"));
    ASSERT_EQ(dumped, 0);
    EXPECT_NE(cleared, onScales);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, RepairLostClosingTest,
    ::testing::Values(
        LostCase{"Departments", "Reparto", "mancano righe della tabella Reparto del database (i reparti del negozio)"},
        LostCase{"Networks", "Rete", "mancano righe della tabella Rete del database (le reti delle bilance)"},
        LostCase{"Links", "Rete-Reparto",
                 "mancano righe della tabella Rete-Reparto del database (quale rete serve ogni reparto)"},
        LostCase{"Scales", "Rete-Scale", "mancano righe della tabella Rete-Scale del database (le bilance di ogni rete)"}),
    [](const ::testing::TestParamInfo<LostCase> &p) { return std::string(p.param.name); });

// Before: the list of the closings stored apart came back empty, and the
// export put the closing stored apart, which mixes new sales with those of
// closings exported already, in the file as a closing's sales.
TEST_F(RepairLostTest, ClosingsThatMayHaveBeenStoredApartAreLeftOutAndSaid)
{
    // A KL closing P; O, whose clearing left scale 2 not cleared; R, the
    // next closing, and A, stored apart with it: 10,00 € and 25,00 €.
    for (const char *sql :
         {"INSERT INTO Total_Chiusura (IdData, CodGroupScale, Stato) VALUES ('2030-01-01 08:00:00', 0, 3), "
          "('2030-01-01 20:00:00', 0, 3), ('2030-01-02 20:00:00', 0, 3), ('2030-01-02 20:00:01', 0, 3)",
          "INSERT INTO Total_Azzeramento (IdData, Corsa, Parte, Ordine, IdScale, Esito) VALUES "
          "('2030-01-01 08:00:00', 1, 'totali', 'Totalcom.090', 1, 1), "
          "('2030-01-01 20:00:00', 1, 'totali', 'Totalcom.090', 1, 1), "
          "('2030-01-01 20:00:00', 1, 'totali', 'Totalcom.090', 2, 2), "
          "('2030-01-02 20:00:01', 1, 'totali', 'Totalcom.090', 1, 1), "
          "('2030-01-02 20:00:01', 1, 'totali', 'Totalcom.090', 2, 1)",
          "INSERT INTO Total_NonSeparabile (IdData, Chiusure, Macchine) VALUES "
          "('2030-01-02 20:00:01', '01/01/2030 20:00:00', 'n. 2')",
          "INSERT INTO Total_Plu (IdData, CodReparto, CodPlu, SalesValue, TransactionCount) VALUES "
          "('2030-01-01 08:00:00', 1, 1, 400, 1), ('2030-01-01 20:00:00', 1, 1, 700, 1), "
          "('2030-01-02 20:00:00', 1, 1, 1000, 1), ('2030-01-02 20:00:01', 1, 1, 2500, 2)"})
        RowsOf(Data(), QString::fromLatin1(sql));
    const QString exportJob = QStringLiteral("/A ESPORTA_TOTALI /T KL /C DEMO /F totali.txt /S 2030-01-01 /E 2030-01-31 /L SI");
    const QString file = demo->path(QStringLiteral("Ulvo95/totali.txt"));
    const auto lines = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll().count("\r\n") : -1;
    };
    const auto [before, saidBefore] = Scambo(exportJob);
    ASSERT_EQ(before, 0) << saidBefore.toStdString();
    ASSERT_EQ(lines(), 3) << "P, O and R; A is apart";

    const QString saidRepair = DamageAndRepair(QStringLiteral("Total_NonSeparabile"));
    EXPECT_TRUE(saidRepair.contains(QStringLiteral(
        "Total_NonSeparabile: l'elenco delle chiusure memorizzate a parte (che comprendono vendite di chiusure "
        "precedenti) ha perso righe, e non si sa più quali lo erano tra le chiusure che potevano esserlo, memorizzate "
        "dal 02/01/2030 20:00:00 al 02/01/2030 20:00:01 (chiusure: 2).")))
        << saidRepair.toStdString();

    QFile::remove(file);
    const auto [after, saidAfter] = Scambo(exportJob);
    ASSERT_EQ(after, 0) << saidAfter.toStdString();
    EXPECT_EQ(lines(), 2) << "P and O alone: whether R or A was stored apart is no longer known";
    EXPECT_TRUE(saidAfter.contains(QStringLiteral(
        "Esportazione senza i totali di 2 chiusure, dal 02/01/2030 20:00:00 al 02/01/2030 20:00:01 (35,00 €), di cui "
        "non si sa se sono state memorizzate a parte (con vendite di chiusure precedenti): l'elenco delle chiusure "
        "memorizzate a parte si è perso in una riparazione del database.")))
        << saidAfter.toStdString();
}

} // namespace repairtest
