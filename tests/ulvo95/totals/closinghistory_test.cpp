// A closing on a store that keeps months of closings reaches the rows of the
// closings it works on through the indexes of the totals: no statement of it
// steps through a table that grows with every closing, so that it costs what
// the day holds, not what the store has kept since it opened.
#include "closingfixture.h"

#include "dbaccess/sqlitestatement.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <map>

using namespace ulvo;
using namespace ulvo::totals;

namespace {

// The days of history copied before the closing measured: a statement that
// steps through a table of the history steps through at least one row of
// each of them.
constexpr int kDays = 200;

// The tables every closing appends to, its journal included.
const char *const kClosingTables[] = {"Total_Grand", "Total_Plu", "Total_GruppoMerc", "Total_Macchina",
                                      "Total_Operatore", "Total_Orario", "Total_Reparto", "Total_Carcassa",
                                      "Total_Hand", "Total_Chiusura", "Total_Azzeramento"};

// The most steps through a whole table that each statement took in one run,
// by its text, while it is alive.
class FullScans
{
public:
    explicit FullScans(Database &db) : m_handle(sqliteHandle(db))
    {
        sqlite3_trace_v2(m_handle, SQLITE_TRACE_PROFILE, &FullScans::profiled, this);
    }
    ~FullScans() { sqlite3_trace_v2(m_handle, 0, nullptr, nullptr); }
    FullScans(const FullScans &) = delete;
    FullScans &operator=(const FullScans &) = delete;

    const std::map<std::string, int> &steps() const { return m_steps; }

private:
    static int profiled(unsigned, void *self, void *statement, void *)
    {
        auto *stmt = static_cast<sqlite3_stmt *>(statement);
        const int steps = sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_FULLSCAN_STEP, 1);
        int &most = static_cast<FullScans *>(self)->m_steps[sqlite3_sql(stmt) ? sqlite3_sql(stmt) : ""];
        most = std::max(most, steps);
        return 0;
    }

    sqlite3 *m_handle;
    std::map<std::string, int> m_steps;
};

class ClosingOnHistoryTest : public test::ClosingFixture, public ::testing::WithParamInterface<const test::Family *>
{
protected:
    // The rows of the last closing copied over the days before it, oldest
    // first, its journal row as a closing long cleared.
    static void CopyOverTheDaysBefore()
    {
        QSqlQuery last = shared().gDatabase.execSql(QStringLiteral("SELECT IdData FROM Total_Chiusura ORDER BY rowid DESC LIMIT 1"));
        ASSERT_TRUE(last.next());
        const QString stamp = last.value(0).toString();
        for (const char *name : kClosingTables) {
            const QString table = QLatin1String(name);
            QStringList columns;
            QSqlQuery info = shared().gDatabase.execSql(QStringLiteral("PRAGMA table_info(%1)").arg(table));
            while (info.next()) {
                if (info.value(1).toString() != QLatin1String("IdData"))
                    columns << info.value(1).toString();
            }
            QSqlQuery copy = shared().gDatabase.prepareSql(
                QStringLiteral("WITH RECURSIVE d(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM d WHERE n < %1) "
                               "INSERT INTO %2 (IdData, %3) SELECT datetime(t.IdData, '-' || d.n || ' days'), %3 "
                               "FROM d, %2 t WHERE t.IdData = ? ORDER BY d.n DESC, t.rowid")
                    .arg(kDays)
                    .arg(table, columns.join(QStringLiteral(", "))));
            copy.addBindValue(stamp);
            Database::exec(copy, table);
        }
        run(QStringLiteral("UPDATE Total_Chiusura SET Stato = 3 WHERE IdData < '%1'").arg(stamp));
    }
};

TEST_P(ClosingOnHistoryTest, StepsThroughNoTableOfTheClosings)
{
    const test::Family &f = *GetParam();
    BookSales(5);
    ASSERT_EQ(f.closeDay(), kClosed);
    CopyOverTheDaysBefore();
    if (HasFailure())
        return;
    BookSales(5);
    std::map<std::string, int> steps;
    {
        FullScans scans(shared().gDatabase);
        ASSERT_EQ(f.closeDay(), kClosed);
        steps = scans.steps();
    }
    EXPECT_GT(steps.size(), 10u);
    for (const auto &[sql, most] : steps)
        EXPECT_LT(most, kDays) << sql;
}

INSTANTIATE_TEST_SUITE_P(EveryFamily, ClosingOnHistoryTest, ::testing::Values(&test::kKl, &test::kT422, &test::kVeldra),
                         [](const ::testing::TestParamInfo<const test::Family *> &p) { return std::string(p.param->name); });

} // namespace
