// A repair that lost rows of the closings' journal or of their clearing
// runs: the next closing never takes a scale as cleared that was not, nor
// one as holding what it no longer holds. Every sale is stored once or
// still on the scales, as the simulator booked it, checked on the totals
// tables whole (the journal's rows are what was damaged).
#include "tests/scambo/batchdayclosefixture.h"
#include "tests/support/databasepages.h"

#include "scambo/app/exitcodes.h"
#include "database/lostreach.h"
#include "scambo/maintenance/lostclearings.h"
#include "scambo/maintenance/repair.h"
#include "ulvo95/totals/totalsstore.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

#include <initializer_list>

namespace scambotest {

namespace {

struct Damage
{
    const char *name;
    std::initializer_list<const char *> tables;  // every page of each overwritten
    bool runsLost;  // the driver's answers to the clearing runs are gone
};

void PrintTo(const Damage &d, std::ostream *os)
{
    *os << d.name;
}

const Damage kDamages[] = {
    {"Journal", {"Total_Chiusura"}, false},
    {"Runs", {"Total_Azzeramento"}, true},
    {"Both", {"Total_Chiusura", "Total_Azzeramento"}, true},
};

class RepairedClearings : public BatchDayCloseTest
{
protected:
    // The data file damaged as bad sectors leave it (every page of each of
    // tables), repaired, and opened again: what the repair said.
    QString DamageAndRepair(std::initializer_list<const char *> tables)
    {
        const QString path = m_folder.data();
        db().close();
        for (const char *table : tables) {
            const std::vector<ulvotest::DatabasePage> pages = ulvotest::PagesOf(path, QLatin1String(table));
            EXPECT_FALSE(pages.empty()) << table;
            for (const ulvotest::DatabasePage &page : pages)
                ulvotest::OverwritePage(path, page.page);
        }
        QString said;
        try {
            said = RepairReport(path, RebuildDb(path, QStringLiteral("Scale.mdb")));
        } catch (const Error &e) {
            ADD_FAILURE() << e.message().toStdString();
        }
        SharedDbTest::SetUp();
        return said;
    }

    // What every closing stored of products, journal or none.
    static double StoredValue()
    {
        QSqlQuery q = db().execSql(QStringLiteral("SELECT TOTAL(SalesValue) FROM Total_Plu"));
        return q.next() ? q.value(0).toDouble() : -1;
    }

    // What every closing stored plus what the scales still hold, less what
    // the simulator booked, once no clearing is owed: 0 when every sale is
    // stored once; more when some is stored twice.
    double StoredTwice() const
    {
        const double stored = StoredValue();
        double booked = 0;
        double open = 0;
        for (const char *family : {"KL", "T422", "VELDRA"}) {
            booked += BookedValue(family);
            open += OpenValue(family);
        }
        return stored + open - booked;
    }

    // Every sale stored once, on the totals tables whole and by each
    // family's keys as its closings stored them.
    void ExpectEveryFamilyBalanced()
    {
        EXPECT_EQ(StoredTwice(), 0.0);
        for (const test::Family *family : {&test::kKl, &test::kT422, &test::kVeldra})
            EXPECT_EQ(Unbalanced(*family), QStringList()) << family->name;
    }
};

class RepairedClearingsTest : public RepairedClearings, public ::testing::WithParamInterface<Damage>
{
protected:
    QString DamageAndRepair() { return RepairedClearings::DamageAndRepair(GetParam().tables); }
};

class UntoldApartTest : public RepairedClearings
{
};

class LostClosingFamilyTest : public RepairedClearings
{
};

// The rows a lost closing stored, the family they tell (-1: none).
struct LostRows
{
    const char *name;
    const char *sql;  // %1 the closing's stamp, %2 a VELDRA scale, %3 a T422 scale, %4 a department of two families
    int family;
};

const LostRows kLostRows[] = {
    {"HourlyTotalsAreKL",
     "INSERT INTO Total_Grand (IdData, SalesValue) VALUES ('%1', 1);"
     "INSERT INTO Total_Orario (IdData, CodHour, SalesValue) VALUES ('%1', 9, 1);"
     "INSERT INTO Total_Plu (IdData, CodReparto, CodPlu, SalesValue) VALUES ('%1', %4, 1, 1)",
     int(rq740ol::ScaleFamily::KL)},
    {"ManualOperationsAreVELDRA",
     "INSERT INTO Total_Grand (IdData, SalesValue) VALUES ('%1', 1);"
     "INSERT INTO Total_Hand (IdData, CodDepartment) VALUES ('%1', 1);"
     "INSERT INTO Total_Plu (IdData, CodReparto, CodPlu, SalesValue) VALUES ('%1', %4, 1, 1)",
     int(rq740ol::ScaleFamily::VELDRA)},
    {"MachinesWithNoGrandTotalAreT422", "INSERT INTO Total_Macchina (IdData, IdScale, SalesValue) VALUES ('%1', %3, 1)",
     int(rq740ol::ScaleFamily::T422)},
    {"TheMachinesNetworkTellsWhereTheDepartmentsDoNot",
     "INSERT INTO Total_Grand (IdData, SalesValue) VALUES ('%1', 1);"
     "INSERT INTO Total_Macchina (IdData, IdScale, SalesValue) VALUES ('%1', %2, 1);"
     "INSERT INTO Total_Plu (IdData, CodReparto, CodPlu, SalesValue) VALUES ('%1', %4, 1, 1)",
     int(rq740ol::ScaleFamily::VELDRA)},
    {"ADepartmentOfTwoFamiliesTellsNone",
     "INSERT INTO Total_Grand (IdData, SalesValue) VALUES ('%1', 1);"
     "INSERT INTO Total_Plu (IdData, CodReparto, CodPlu, SalesValue) VALUES ('%1', %4, 1, 1)",
     -1},
};

} // namespace

// The KL clearing failed whole, and the lost rows told so: its scales still
// hold the closing, read again exactly as stored. Before, the journal having
// lost the closing, the next one stored its sales a second time.
TEST_P(RepairedClearingsTest, ScalesNeverClearedAreNotTakenAsCleared)
{
    BookSales(5);
    FailingClearing failing(folder, true);
    ASSERT_EQ(Close(failing), ExitCode::DayCloseNotCleared);
    const double held = OpenValue("KL");
    ASSERT_GT(held, 0);

    const QString said = DamageAndRepair();
    EXPECT_TRUE(said.contains(QStringLiteral("non si sa più se le bilance sono state azzerate"))) << said.toStdString();
    EXPECT_EQ(Close(), ExitCode::Success) << lastLine.toStdString();
    ExpectEveryFamilyBalanced();
    EXPECT_TRUE(PendingFamilies(db()).empty());
}

// The same, the scales having sold since: their figures hold the closing
// and more, which does not tell whether they were cleared. Where the
// driver's answer that they were not came back, it decides; else the batch
// closing stores nothing and clears nothing, and says the way out.
TEST_P(RepairedClearingsTest, ScalesThatSoldSinceAreLeftToAPerson)
{
    BookSales(5);
    FailingClearing failing(folder, true);
    ASSERT_EQ(Close(failing), ExitCode::DayCloseNotCleared);
    DamageAndRepair();
    BookSales(3, 1);
    const double open = OpenValue("KL");
    const double stored = StoredValue();

    if (!GetParam().runsLost) {
        EXPECT_EQ(Close(), ExitCode::Success) << lastLine.toStdString();
        ExpectEveryFamilyBalanced();
        return;
    }
    EXPECT_EQ(Close(), ExitCode::DayCloseLeftSplit) << lastLine.toStdString();
    EXPECT_EQ(StoredValue(), stored) << "nothing stored";
    EXPECT_EQ(OpenValue("KL"), open) << "nothing of KL cleared";
    EXPECT_TRUE(lastLine.contains(QStringLiteral("/A CHIUSURA_GIORNATA /Z SI"))) << lastLine.toStdString();
}

// Every clearing went through, and the lost rows told so: the scales read
// fewer transactions than the closing stored, which proves them cleared,
// and the day's sales are stored whole.
TEST_P(RepairedClearingsTest, ScalesClearedAreProvedSoByTheirFigures)
{
    BookSales(5);
    ASSERT_EQ(Close(), ExitCode::Success) << lastLine.toStdString();
    ASSERT_EQ(Open(), 0.0);

    DamageAndRepair();
    BookSales(2);
    EXPECT_EQ(Close(), ExitCode::Success) << lastLine.toStdString();
    ExpectEveryFamilyBalanced();
    EXPECT_EQ(Open(), 0.0);
}

// Two KL clearings failed in a row, the second closing an ordinary one:
// the scales hold both closings. The list of the closings stored apart
// lost rows, so the second may have been one (its rows then the whole
// reading, the first's share in them). Before, the closing took it as one
// and stored the first closing's sales a second time. Now no figure is
// compared with either: the batch closing stores and clears nothing, and
// its way out stores what the scales hold apart, nothing taken off.
TEST_F(UntoldApartTest, AClosingThatMayHaveBeenStoredApartLeavesOnlyTheWayOut)
{
    BookSales(5);
    FailingClearing first(folder, true);
    ASSERT_EQ(Close(first), ExitCode::DayCloseNotCleared);
    BookSales(2);
    FailingClearing second(folder, true);
    ASSERT_EQ(Close(second), ExitCode::DayCloseNotCleared) << lastLine.toStdString();
    const double held = OpenValue("KL");
    ASSERT_EQ(held, BookedValue("KL")) << "nothing of KL cleared";

    const QString said = DamageAndRepair({"Total_NonSeparabile"});
    ASSERT_TRUE(said.contains(QStringLiteral("(chiusure: 1)"))) << said.toStdString();
    const double stored = StoredValue();
    EXPECT_EQ(Close(), ExitCode::DayCloseLeftSplit) << lastLine.toStdString();
    EXPECT_EQ(StoredValue(), stored) << "nothing stored";
    EXPECT_EQ(OpenValue("KL"), held) << "nothing cleared";
    EXPECT_TRUE(Told(notifier).contains(QStringLiteral("e non si sa se la chiusura del "))) << Told(notifier).toStdString();

    ulvotest::RecordingNotifier wayOut;
    EXPECT_EQ(Close(wayOut, true), ExitCode::Success) << lastLine.toStdString();
    EXPECT_EQ(OpenValue("KL"), 0.0);
    EXPECT_EQ(StoredValue() - stored, held) << "what the scales held, once, apart";
    QSqlQuery apart = db().execSql(QStringLiteral(
        "SELECT TOTAL(p.SalesValue) FROM Total_Plu p JOIN Total_NonSeparabile x ON x.IdData = p.IdData "
        "WHERE x.Chiusure <> ''"));
    ASSERT_TRUE(apart.next());
    EXPECT_EQ(apart.value(0).toDouble(), held) << "all of it apart";
    EXPECT_TRUE(PendingFamilies(db()).empty());
}

// The journal, the clearing runs and the machine totals lost rows, the KL
// scales holding the closing (its clearing failed) or cleared: a scale whose
// machine total the repair lost is never taken for one the closing stored
// nothing of. Before, the closing said of each that it held nothing of the
// closing, whatever it held, and named no closing. Nothing is stored, the
// way out stores what the scales hold apart, and once no family owes a
// clearing the record of the lost machine totals is done with.
struct LostMachines
{
    const char *name;
    bool cleared;  // the KL clearing went through
};

void PrintTo(const LostMachines &c, std::ostream *os)
{
    *os << c.name;
}

class LostMachineTotalsTest : public RepairedClearings, public ::testing::WithParamInterface<LostMachines>
{
protected:
    static bool MachinesRecorded()
    {
        QSqlQuery q = db().execSql(
            QStringLiteral("PRAGMA %1.application_id").arg(QLatin1String(ulvo::Database::kDataSchema)));
        return q.next() && ulvo::LostReachTables(q.value(0).toLongLong()).contains(QStringLiteral("Total_Macchina"));
    }
};

TEST_P(LostMachineTotalsTest, AMachineTotalLostIsNoProofThatAScaleHoldsNothing)
{
    BookSales(5);
    if (GetParam().cleared) {
        ASSERT_EQ(Close(), ExitCode::Success) << lastLine.toStdString();
    } else {
        FailingClearing failing(folder, true);
        ASSERT_EQ(Close(failing), ExitCode::DayCloseNotCleared);
    }
    DamageAndRepair({"Total_Chiusura", "Total_Azzeramento", "Total_Macchina"});
    ASSERT_TRUE(MachinesRecorded());
    BookSales(3, 1);
    const double stored = StoredValue();
    const double held = OpenValue("KL");

    EXPECT_EQ(Close(), ExitCode::DayCloseLeftSplit) << lastLine.toStdString();
    const QString told = Told(notifier);
    EXPECT_FALSE(told.contains(QStringLiteral("non ne conserva nulla"))) << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("chiusura del  "))) << told.toStdString();
    EXPECT_EQ(StoredValue(), stored) << "nothing stored";
    EXPECT_EQ(OpenValue("KL"), held) << "nothing of KL cleared";

    ulvotest::RecordingNotifier wayOut;
    EXPECT_EQ(Close(wayOut, true), ExitCode::Success) << lastLine.toStdString();
    EXPECT_EQ(Open(), 0.0);
    EXPECT_TRUE(PendingFamilies(db()).empty());
    EXPECT_EQ(Close(), ExitCode::Success) << lastLine.toStdString();
    EXPECT_FALSE(MachinesRecorded()) << "no family owes a clearing: the record is done with";
}

const LostMachines kLostMachines[] = {{"ScalesHoldTheClosing", false}, {"ScalesCleared", true}};

INSTANTIATE_TEST_SUITE_P(Scales, LostMachineTotalsTest, ::testing::ValuesIn(kLostMachines),
                         [](const ::testing::TestParamInfo<LostMachines> &p) { return std::string(p.param.name); });

// A closing the journal lost goes back in it under the family its rows
// tell, or is named as telling none; a closing's rows in the journal are
// never taken for a lost one.
TEST_F(LostClosingFamilyTest, ALostClosingTakesTheFamilyItsRowsTell)
{
    BookSales(2);
    ASSERT_EQ(Close(), ExitCode::Success) << lastLine.toStdString();
    const auto one = [](const QString &sql) {
        QSqlQuery q = db().execSql(sql);
        return q.next() ? q.value(0).toString() : QString();
    };
    const QString scaleOf = QStringLiteral(
        "SELECT MIN(s.IdScale) FROM \"Rete-Scale\" s JOIN Rete n ON n.IdHostRete = s.IdHostRete "
        "WHERE n.CodGroupScale = %1");
    const QString veldraScale = one(scaleOf.arg(int(rq740ol::ScaleFamily::VELDRA)));
    const QString t422Scale = one(scaleOf.arg(int(rq740ol::ScaleFamily::T422)));
    ASSERT_FALSE(veldraScale.isEmpty());
    ASSERT_FALSE(t422Scale.isEmpty());
    // A department of VELDRA's networks that a KL network links too.
    const QString shared = one(QStringLiteral(
        "SELECT MIN(rr.CodReparto) FROM \"Rete-Reparto\" rr JOIN Rete n ON n.IdHostRete = rr.IdHostrete "
        "WHERE n.CodGroupScale = %1").arg(int(rq740ol::ScaleFamily::VELDRA)));
    ASSERT_FALSE(shared.isEmpty());
    db().execSql(QStringLiteral("INSERT INTO \"Rete-Reparto\" (CodReparto, IdHostrete) "
                                "SELECT %1, MIN(IdHostRete) FROM Rete WHERE CodGroupScale = %2")
                     .arg(shared)
                     .arg(int(rq740ol::ScaleFamily::KL)));
    const QString last = one(QStringLiteral("SELECT MAX(IdData) FROM Total_Chiusura"));

    int n = 0;
    for (const LostRows &rows : kLostRows) {
        SCOPED_TRACE(rows.name);
        const QString stamp = QStringLiteral("2999-01-01 00:00:%1").arg(++n, 2, 10, QLatin1Char('0'));
        ASSERT_GT(stamp, last);
        for (const QString &sql : QString::fromLatin1(rows.sql).split(QLatin1Char(';')))
            db().execSql(QString(sql)
                             .replace(QLatin1String("%1"), stamp)
                             .replace(QLatin1String("%2"), veldraScale)
                             .replace(QLatin1String("%3"), t422Scale)
                             .replace(QLatin1String("%4"), shared));
        maintenance::LostClearings lost;
        try {
            // As the repair does, on the data file alone.
            const QString name = QStringLiteral("lostclosing");
            {
                QSqlDatabase data = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                data.setDatabaseName(m_folder.data());
                ASSERT_TRUE(data.open());
                lost = maintenance::ReopenLostClearings(data, true, false, {}, m_folder.data());
                data.close();
            }
            QSqlDatabase::removeDatabase(name);
        } catch (const Error &e) {
            FAIL() << e.message().toStdString() << "\n" << e.detail().toStdString();
        }
        const QString family = one(QStringLiteral("SELECT CodGroupScale FROM Total_Chiusura WHERE IdData = '%1'").arg(stamp));
        if (rows.family < 0) {
            EXPECT_TRUE(family.isEmpty()) << family.toStdString();
            EXPECT_EQ(lost.untold, 1);
            EXPECT_EQ(lost.untoldFrom, stamp);
        } else {
            EXPECT_EQ(family, QString::number(rows.family));
            EXPECT_EQ(lost.untold, 0);
        }
        // Each case a closing of its own: the next one's rows alone are lost.
        for (const char *table : {"Total_Orario", "Total_Hand", "Total_Macchina", "Total_Grand", "Total_Plu",
                                  "Total_Chiusura", "Total_Azzeramento"})
            db().execSql(QStringLiteral("DELETE FROM %1 WHERE IdData = '%2'").arg(QLatin1String(table), stamp));
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, RepairedClearingsTest, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage> &p) { return std::string(p.param.name); });

} // namespace scambotest
