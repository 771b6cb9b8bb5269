// A closing whose program is killed (kill -9) in the middle: the day is
// either stored whole with its clearing owed, or not stored at all, and the
// scales keep every total that was not committed.
#include "closingfixture.h"

#include "ulvo95/totals/rq740kl_rx.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include <csignal>

using namespace ulvo;

namespace {

struct KillCase
{
    const char *step;  // where the program is killed
    bool stored;       // the day was committed before it
};

void PrintTo(const KillCase &c, std::ostream *os) { *os << c.step; }

class KilledClosingTest : public test::ClosingFixture, public ::testing::WithParamInterface<KillCase>
{
};

TEST_P(KilledClosingTest, LeavesTheDayWholeOrAbsentAndTheScalesUnclearedOfIt)
{
    const KillCase &c = GetParam();
    BookSales(5);
    const double before = OpenValue("KL");
    ASSERT_GT(before, 0);

    const QString marker = folder.path(QStringLiteral("stopped"));
    QProcess helper;
    helper.start(QStringLiteral(ULVO_CLOSING_HELPER),
                 {m_folder.app(), m_folder.data(), folder.root(), QString::fromUtf8(c.step), marker});
    ASSERT_TRUE(helper.waitForStarted());
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(marker) && helper.state() == QProcess::Running && waited.elapsed() < 60000)
        QThread::msleep(50);
    ASSERT_TRUE(QFile::exists(marker)) << helper.readAllStandardError().toStdString();
    ::kill(pid_t(helper.processId()), SIGKILL);
    helper.waitForFinished();

    EXPECT_EQ(OpenValue("KL"), before) << "nothing was cleared";
    if (c.stored) {
        EXPECT_EQ(Sum(QStringLiteral("SELECT SUM(SalesValue) FROM Total_Grand")), before);
        EXPECT_EQ(DayClose::PendingFamilies(), std::vector<int>{0});
        EXPECT_EQ(Rq740Kl_Rx::CloseDay(), 1) << "the owed clearing comes first";
        EXPECT_TRUE(DayClose::RetryClearing(0));
    } else {
        EXPECT_EQ(Count(QStringLiteral("Total_Grand")), 0);
        EXPECT_EQ(Count(QStringLiteral("Total_Plu")), 0);
        EXPECT_TRUE(DayClose::PendingFamilies().empty());
        EXPECT_EQ(Rq740Kl_Rx::CloseDay(), 0) << "the day is closed again from the start";
    }
    EXPECT_EQ(OpenValue("KL"), 0.0);
    EXPECT_EQ(Sum(QStringLiteral("SELECT SUM(SalesValue) FROM Total_Grand")), before) << "stored exactly once";
}

INSTANTIATE_TEST_SUITE_P(Steps, KilledClosingTest,
                         ::testing::Values(KillCase{"RICEZIONE TOTALI PLU", false},
                                           KillCase{"MEMORIZZAZIONE TOTALI", false},
                                           KillCase{"AZZERAMENTO TOTALI", true}));

} // namespace
