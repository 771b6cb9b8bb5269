// An installation that kept the owed clearing apart from the journal (a
// table of one row per family, and a file beside the data database for the
// outcomes the table could not take) has it moved into the journal once:
// the same closings stay owed, with the same parts cleared, and the table
// and the file are gone.
#include "tests/ulvo95/core/dbfixture.h"

#include "ulvo95/totals/dayclose.h"
#include "ulvo95/totals/totalsstore.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSqlQuery>

#include <map>
#include <optional>
#include <ostream>

using namespace ulvo;
using namespace ulvo::totals;

namespace {

struct OldState
{
    const char *name;
    // Rows of the old table: (family, first stamp, stamps, cleared parts).
    const char *oldRows;
    // Journal rows already written: (IdData, family, state, parts, part under way).
    const char *journal;
    // The file of kept outcomes, "" for none.
    const char *keptFile;
    // What is owed afterwards, family 0 (KL): the stamps, and the cleared parts.
    QStringList owedStamps;
    std::map<QString, int> owedCleared;
    // The state and part under way of the last owed closing, when owed.
    int lastState;
    const char *lastInProgress;
    // The journal rows of family 0 left open (not in state 3).
    int openRows;
};

void PrintTo(const OldState &c, std::ostream *os) { *os << c.name; }

const OldState kCases[] = {
    // Before the journal: the chain gets rows of its own.
    {"ChainWithoutJournal",
     "(0, '01/03/2026 20:00:00', '01/03/2026 20:00:00;02/03/2026 20:00:00', 'carcassa=1')", "", "",
     {QStringLiteral("01/03/2026 20:00:00"), QStringLiteral("02/03/2026 20:00:00")},
     {{QStringLiteral("carcassa"), 1}},
     4, "", 2},
    // A row of the old form with no stamp list: the first stamp alone.
    {"OneClosingNoList", "(0, '01/03/2026 20:00:00', NULL, NULL)", "", "",
     {QStringLiteral("01/03/2026 20:00:00")}, {}, 4, "", 1},
    // The journal knows the last clearing was stopped in the middle: kept,
    // so that its outcome is still learned from the driver.
    {"StoppedClearingKept", "(0, '01/03/2026 20:00:00', '01/03/2026 20:00:00', '')",
     "('2026-02-28 20:00:00', 0, 3, 'totali;carcassa', NULL), ('2026-03-01 20:00:00', 0, 2, NULL, 'totali')", "",
     {QStringLiteral("01/03/2026 20:00:00")}, {}, 2, "totali", 1},
    // The scales answered after the table refused: the file's outcome holds.
    {"KeptOutcomeNothingOwed", "(0, '01/03/2026 20:00:00', '01/03/2026 20:00:00', '')",
     "('2026-03-01 20:00:00', 0, 2, 'totali', 'carcassa')", "0\t01/03/2026 20:00:00\t-\t\n", {}, {}, 0, "", 0},
    {"KeptOutcomeStillOwed", "(0, '01/03/2026 20:00:00', '01/03/2026 20:00:00', '')",
     "('2026-03-01 20:00:00', 0, 2, NULL, 'totali')",
     "0\t01/03/2026 20:00:00\t01/03/2026 20:00:00\ttotali=1\n", {QStringLiteral("01/03/2026 20:00:00")},
     {{QStringLiteral("totali"), 1}}, 4, "", 1},
    // A kept outcome of an older chain does not apply.
    {"KeptOutcomeOfAnotherChain", "(0, '02/03/2026 20:00:00', '02/03/2026 20:00:00', '')", "",
     "0\t01/03/2026 20:00:00\t-\t\n", {QStringLiteral("02/03/2026 20:00:00")}, {}, 4, "", 1},
    // Rows the old record owed nothing of are settled, before the chain and
    // for a family with no row.
    {"OlderOpenRowsSettled", "(0, '03/03/2026 20:00:00', '03/03/2026 20:00:00', '')",
     "('2026-03-01 20:00:00', 0, 4, NULL, NULL), ('2026-03-02 20:00:00', 0, 2, NULL, 'totali'), "
     "('2026-03-03 20:00:00', 0, 1, NULL, NULL), ('2026-03-02 21:00:00', 2, 4, NULL, NULL)",
     "", {QStringLiteral("03/03/2026 20:00:00")}, {}, 1, "", 1},
};

class JournalMigrationTest : public test::SharedDbTest, public ::testing::WithParamInterface<OldState>
{
protected:
    static int Scalar(const QString &sql)
    {
        QSqlQuery q = db().execSql(sql);
        return q.next() ? q.value(0).toInt() : -1;
    }
    QString KeptFile() const { return m_folder.data() + QStringLiteral(".azzeramento"); }
};

TEST_P(JournalMigrationTest, MovesTheOwedStateIntoTheJournalOnce)
{
    const OldState &c = GetParam();
    run(QStringLiteral("CREATE TABLE dati.Total_ClearPending (CodGroupScale INTEGER NOT NULL PRIMARY KEY, "
                       "IdData TEXT, Stamps TEXT, Cleared TEXT)"));
    run(QStringLiteral("INSERT INTO Total_ClearPending VALUES %1").arg(QLatin1String(c.oldRows)));
    if (*c.journal)
        run(QStringLiteral("INSERT INTO Total_Chiusura (IdData, CodGroupScale, Stato, Parti, InCorso) VALUES %1")
                .arg(QLatin1String(c.journal)));
    if (*c.keptFile) {
        QFile file(KeptFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.keptFile);
    }

    const std::optional<PendingClearing> owed = pendingClearing(db(), rq740ol::ScaleFamily::KL);

    EXPECT_FALSE(db().hasDataTable(QStringLiteral("Total_ClearPending")));
    EXPECT_FALSE(QFile::exists(KeptFile()));
    ASSERT_EQ(owed.has_value(), !c.owedStamps.isEmpty());
    EXPECT_EQ(PendingFamilies(db()), owed ? std::vector{rq740ol::ScaleFamily::KL} : std::vector<rq740ol::ScaleFamily>{});
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Total_Chiusura WHERE CodGroupScale = 0 AND Stato <> 3")),
              c.openRows);
    if (!owed)
        return;
    EXPECT_EQ(owed->stamps, c.owedStamps);
    EXPECT_EQ(owed->stamp, c.owedStamps.front());
    EXPECT_EQ(owed->cleared, c.owedCleared);
    const std::optional<JournalEntry> last = journalEntry(db(), owed->stamps.back());
    ASSERT_TRUE(last);
    EXPECT_EQ(int(last->state), c.lastState);
    EXPECT_EQ(last->inProgress, QString::fromLatin1(c.lastInProgress));

    // Once: the journal is the record from now on.
    run(QStringLiteral("UPDATE Total_Chiusura SET Stato = 3 WHERE CodGroupScale = 0"));
    EXPECT_FALSE(pendingClearing(db(), rq740ol::ScaleFamily::KL));
}

INSTANTIATE_TEST_SUITE_P(Cases, JournalMigrationTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<OldState> &p) { return std::string(p.param.name); });

// A new installation has no table of the old form.
TEST_F(JournalMigrationTest, ANewInstallationHasOnlyTheJournal)
{
    EXPECT_FALSE(db().hasDataTable(QStringLiteral("Total_ClearPending")));
    EXPECT_TRUE(db().hasDataTable(QStringLiteral("Total_Chiusura")));
    EXPECT_FALSE(pendingClearing(db(), rq740ol::ScaleFamily::KL));
}

} // namespace
