// A stored day and time are shown as the database holds them, in Rome's time
// zone (set for this test) as anywhere: a closing stamped in the hour the
// clocks skip in spring, or in the one they repeat in autumn, reads as
// stamped; a text that is no stored date is shown as it is.
#include "ulvo95/reports/reportformat.h"

#include <gtest/gtest.h>

namespace ulvo::reports {
namespace {

struct MomentCase
{
    const char *name;
    const char *stored;
    const char *asDate;
    const char *asDateTime;
    const char *asTime;
};

void PrintTo(const MomentCase &c, std::ostream *os) { *os << c.name; }

class StoredMoment : public ::testing::TestWithParam<MomentCase>
{
};

TEST_P(StoredMoment, IsShownAsStored)
{
    const MomentCase &c = GetParam();
    const QVariant stored(QString::fromUtf8(c.stored));
    const auto shown = [&](ColumnFormat format) {
        ReportColumn column;
        column.format = format;
        return formatValue(stored, column, 1);
    };
    EXPECT_EQ(shown(ColumnFormat::Date), QString::fromUtf8(c.asDate));
    EXPECT_EQ(shown(ColumnFormat::DateTime), QString::fromUtf8(c.asDateTime));
    EXPECT_EQ(shown(ColumnFormat::Time), QString::fromUtf8(c.asTime));
}

INSTANTIATE_TEST_SUITE_P(
    Moments, StoredMoment,
    ::testing::Values(
        MomentCase{"dayAndTime", "2026-03-05 09:07:30", "05/03/2026", "05/03/2026 09:07:30", "09:07:30"},
        MomentCase{"dayAndTimeWithT", "2026-12-16T20:00:00", "16/12/2026", "16/12/2026 20:00:00", "20:00:00"},
        MomentCase{"dayAlone", "2026-03-05", "05/03/2026", "05/03/2026 00:00:00", "00:00:00"},
        MomentCase{"hourTheClocksSkip", "2026-03-29 02:30:00", "29/03/2026", "29/03/2026 02:30:00", "02:30:00"},
        MomentCase{"hourTheClocksRepeat", "2026-10-25 02:30:00", "25/10/2026", "25/10/2026 02:30:00", "02:30:00"},
        MomentCase{"leapDay", "2028-02-29 23:59:59", "29/02/2028", "29/02/2028 23:59:59", "23:59:59"},
        MomentCase{"noSuchDay", "2026-02-30 10:00:00", "2026-02-30 10:00:00", "2026-02-30 10:00:00",
                   "2026-02-30 10:00:00"},
        MomentCase{"noDate", "5 marzo", "5 marzo", "5 marzo", "5 marzo"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace ulvo::reports
