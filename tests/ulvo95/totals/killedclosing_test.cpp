// A closing of each family whose program is killed (kill -9) in the middle: the day is
// either stored whole with its clearing owed, or not stored at all, and the
// scales keep every total that was not committed. The families that hold
// common products are killed with scales that sell nothing else too.
#include "closingfixture.h"

#include "ulvo95/totals/rq740kl_rx.h"
#include "ulvo95/totals/rq740t422_rx.h"
#include "ulvo95/totals/rq740veldra_rx.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include <csignal>

using namespace ulvo;
using namespace ulvo::totals;

namespace {

struct KillCase
{
    const char *family;  // as the helper and the simulator's dump name it
    const char *step;    // where the program is killed
    bool stored;         // the day was committed before it
    bool common = false; // the scales sell the common products alone
};

void PrintTo(const KillCase &c, std::ostream *os)
{
    *os << c.family << " " << c.step << (c.common ? " common products" : "");
}

class KilledClosingTest : public test::ClosingFixture, public ::testing::WithParamInterface<KillCase>
{
protected:
    // The family named.
    static rq740ol::ScaleFamily FamilyOf(const char *name)
    {
        return QLatin1String(name) == QLatin1String("T422")     ? rq740ol::ScaleFamily::T422
               : QLatin1String(name) == QLatin1String("VELDRA") ? rq740ol::ScaleFamily::VELDRA
                                                                : rq740ol::ScaleFamily::KL;
    }
    // What the permanent tables hold of the family's sales: the grand totals
    // of KL and VELDRA (no other family stores one), the T422 machines'.
    static double Stored(rq740ol::ScaleFamily family)
    {
        return Sum(family == rq740ol::ScaleFamily::T422 ? QStringLiteral("SELECT COALESCE(SUM(SalesValue), 0) FROM Total_Macchina WHERE IdScale IN (20, 21)")
                               : QStringLiteral("SELECT COALESCE(SUM(SalesValue), 0) FROM Total_Grand"));
    }
};

TEST_P(KilledClosingTest, LeavesTheDayWholeOrAbsentAndTheScalesUnclearedOfIt)
{
    const KillCase &c = GetParam();
    const rq740ol::ScaleFamily family = FamilyOf(c.family);
    if (c.common)
        KeepOnlyCommonProducts();
    BookSales(5);
    const double before = OpenValue(c.family);
    ASSERT_GT(before, 0);
    if (c.common) {
        for (const auto &[product, value] : BookedProducts(folder.dump(), c.family))
            ASSERT_EQ(product.first, 0) << "a sale of department " << product.first;
    }

    const QString marker = folder.path(QStringLiteral("stopped"));
    QProcess helper;
    helper.start(QStringLiteral(ULVO_CLOSING_HELPER), {m_folder.app(), m_folder.data(), folder.root(),
                                                       QString::fromUtf8(c.step), marker, QLatin1String(c.family)});
    ASSERT_TRUE(helper.waitForStarted());
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(marker) && helper.state() == QProcess::Running && waited.elapsed() < 60000)
        QThread::msleep(50);
    ASSERT_TRUE(QFile::exists(marker)) << helper.readAllStandardError().toStdString();
    ::kill(pid_t(helper.processId()), SIGKILL);
    helper.waitForFinished();

    EXPECT_EQ(OpenValue(c.family), before) << "nothing was cleared";
    if (c.stored) {
        EXPECT_EQ(Stored(family), before);
        EXPECT_EQ(PendingFamilies(db()), std::vector{family});
        EXPECT_EQ(CloseDay(db(), family), 1 << int(family)) << "the owed clearing comes first";
        EXPECT_TRUE(RetryClearing(db(), family));
    } else {
        EXPECT_EQ(Stored(family), 0.0);
        EXPECT_EQ(Count(QStringLiteral("Total_Plu")), 0);
        EXPECT_TRUE(PendingFamilies(db()).empty());
        EXPECT_EQ(CloseDay(db(), family), 0) << "the day is closed again from the start";
    }
    EXPECT_EQ(OpenValue(c.family), 0.0);
    EXPECT_EQ(Stored(family), before) << "stored exactly once";
    // T422 product rows leave some price kinds out of their value.
    if (family != rq740ol::ScaleFamily::T422) {
        EXPECT_EQ(StoredProducts(), BookedProducts(folder.dump(), c.family)) << "product by product, once";
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, KilledClosingTest,
                         ::testing::Values(KillCase{"KL", "RICEZIONE TOTALI PLU", false},
                                           KillCase{"KL", "MEMORIZZAZIONE TOTALI", false},
                                           KillCase{"KL", "AZZERAMENTO TOTALI", true},
                                           KillCase{"T422", "RICEZIONE TOTALI MACCHINA", false},
                                           KillCase{"T422", "MEMORIZZAZIONE TOTALI", false},
                                           KillCase{"T422", "AZZERAMENTO TOTALI", true},
                                           KillCase{"VELDRA", "RICEZIONE TOTALI PLU", false},
                                           KillCase{"VELDRA", "MEMORIZZAZIONE TOTALI", false},
                                           KillCase{"VELDRA", "AZZERAMENTO TOTALI", true},
                                           KillCase{"KL", "RICEZIONE TOTALI PLU", false, true},
                                           KillCase{"KL", "MEMORIZZAZIONE TOTALI", false, true},
                                           KillCase{"KL", "AZZERAMENTO TOTALI", true, true},
                                           KillCase{"VELDRA", "RICEZIONE TOTALI PLU", false, true},
                                           KillCase{"VELDRA", "MEMORIZZAZIONE TOTALI", false, true},
                                           KillCase{"VELDRA", "AZZERAMENTO TOTALI", true, true}),
                         [](const ::testing::TestParamInfo<KillCase> &p) {
                             return std::string(p.param.family) + "_" + (p.param.common ? "Common_" : "")
                                    + std::to_string(p.index);
                         });

} // namespace
