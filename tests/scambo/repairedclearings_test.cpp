// A repair that lost rows of the closings' journal or of their clearing
// runs: the next closing never takes a scale as cleared that was not, nor
// one as holding what it no longer holds. Every sale is stored once or
// still on the scales, as the simulator booked it, checked on the totals
// tables whole (the journal's rows are what was damaged).
#include "tests/scambo/batchdayclosefixture.h"
#include "tests/support/databasepages.h"

#include "scambo/app/exitcodes.h"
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

class RepairedClearingsTest : public BatchDayCloseTest, public ::testing::WithParamInterface<Damage>
{
protected:
    // The data file damaged as bad sectors leave it, repaired, and opened
    // again: what the repair said.
    QString DamageAndRepair()
    {
        const QString path = m_folder.data();
        db().close();
        for (const char *table : GetParam().tables) {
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

INSTANTIATE_TEST_SUITE_P(Tables, RepairedClearingsTest, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage> &p) { return std::string(p.param.name); });

} // namespace scambotest
