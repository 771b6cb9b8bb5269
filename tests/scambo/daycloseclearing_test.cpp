// The batch day closing's code when a family's scales refuse their clearing:
// the totals are stored and the clearing owed, which the code says (34),
// never success; the next run clears them and ends 0.
#include "tests/scambo/batchdayclosefixture.h"
#include "tests/scambo/queryregistration.h"
#include "tests/ulvo95/totals/closingfixture.h"

#include "resources/strings/stringtable.h"
#include "scambo/app/exitcodes.h"
#include "scambo/maintenance/maintenancejobs.h"
#include "ulvo95/core/sharedstate.h"

#include <gtest/gtest.h>

using namespace ulvo;
using namespace ulvo::totals;
using namespace ulvo::scambo;
using namespace ulvo::scambo::maintenance;

namespace {

using scambotest::FailingClearing;

class RefusedClearingTest : public test::ClosingFixture
{
protected:
    int Close(ulvotest::RecordingNotifier &with)
    {
        Arguments arguments;
        JobContext context{shared(), with, arguments};
        return BatchDayClose(context);
    }
};

// The KL clearing, the first of the day, fails whole; T422 and VELDRA close.
TEST_F(RefusedClearingTest, EndsWithTheCodeOfAClearingOwed)
{
    BookSales(5);
    const double open = OpenValue("KL");
    ASSERT_GT(open, 0);
    FailingClearing failing(folder);
    EXPECT_EQ(Close(failing), ExitCode::DayCloseNotCleared);
    EXPECT_EQ(OpenValue("KL"), open) << "the scales keep the day";
    EXPECT_EQ(PendingFamilies(db()).size(), 1u);
    EXPECT_FALSE(ExitMessage(ExitCode::DayCloseNotCleared).isEmpty());

    EXPECT_EQ(Close(notifier), ExitCode::Success) << "the owed clearing is done first";
    EXPECT_EQ(OpenValue("KL") + OpenValue("T422") + OpenValue("VELDRA"), 0.0);
    EXPECT_TRUE(PendingFamilies(db()).empty());
}

} // namespace
