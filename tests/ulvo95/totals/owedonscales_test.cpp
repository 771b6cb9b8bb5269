// The retry of an owed clearing takes off the reading exactly what the
// scales still hold of the owed closings, as the driver answered for each
// run of their clearings, scale by scale: a return sold meanwhile is no
// clearing, and a clearing that reached some scales and not others is
// settled only where what is read can be told apart. Every figure is checked
// against the sales the simulator booked.
#include "closingfixture.h"

#include <gtest/gtest.h>

using namespace ulvo;
using namespace ulvo::totals;

namespace {

using test::ClosingFixture;
using test::Family;
using test::kKl;
using test::kT422;
using test::kVeldra;

// ---- A return booked before the retry ---------------------------------------

struct ReturnCase
{
    const Family *family;
    int salesSince;  // sales booked on every scale beside the returns
};

void PrintTo(const ReturnCase &c, std::ostream *os)
{
    *os << c.family->name << " " << c.salesSince;
}

class ReturnBeforeRetryTest : public ClosingFixture, public ::testing::WithParamInterface<ReturnCase>
{
};

// A return lowers the figures of its product, and of the grand total when
// nothing else is sold: it is no clearing. The retry takes the stored day
// off, and stores the net of what was sold since, below 0 where it must.
TEST_P(ReturnBeforeRetryTest, IsStoredOnceAsTheNetOfTheDayAfter)
{
    const Family &f = *GetParam().family;
    BookSales(4);
    FaultAt(QStringLiteral("AZZERA TOTALI"), QStringLiteral("fail"));
    ASSERT_EQ(f.closeDay(), kClosed);
    ASSERT_EQ(PendingFamilies(db()), std::vector{f.family});
    if (GetParam().salesSince)
        BookSales(GetParam().salesSince);
    BookReturns(1);
    setProgress({});

    EXPECT_TRUE(RetryClearing(db(), f.family));

    EXPECT_EQ(OpenValue(f.name), 0.0);
    EXPECT_EQ(Unbalanced(f), QStringList());
    EXPECT_TRUE(PendingFamilies(db()).empty());
}

INSTANTIATE_TEST_SUITE_P(Families, ReturnBeforeRetryTest,
                         ::testing::Values(ReturnCase{&kKl, 0}, ReturnCase{&kVeldra, 0}, ReturnCase{&kT422, 0},
                                           ReturnCase{&kKl, 2}, ReturnCase{&kVeldra, 2}, ReturnCase{&kT422, 2}),
                         [](const ::testing::TestParamInfo<ReturnCase> &p) {
                             return std::string(p.param.family->name) + "_" + std::to_string(p.param.salesSince);
                         });

// ---- A clearing that reached one scale of two ---------------------------------

struct PartCase
{
    const char *name;
    const Family *family;
    const char *silent;     // the scale that does not answer the clearing
    int salesSince;         // sales booked on every scale before the retry
    bool ask;               // the retry may ask (a closing of the window)
    ClearedAnswer answer;   // the user's, when asked
    bool asked;
    bool settled;           // the retry stores and clears
};

void PrintTo(const PartCase &c, std::ostream *os)
{
    *os << c.name;
}

class OneScaleOfTwoTest : public ClosingFixture, public ::testing::WithParamInterface<PartCase>
{
};

// The driver cleared the other scales and named the silent one: the day it
// still holds is stored, and what the scales read now cannot be parted by
// scale unless they sold nothing since. The KL machine totals, one a scale,
// tell it; for VELDRA only the user can. Otherwise nothing is stored or
// cleared and the user is told which scales.
TEST_P(OneScaleOfTwoTest, IsSettledOnlyWhereTheReadingCanBeToldApart)
{
    const PartCase &c = GetParam();
    const Family &f = *c.family;
    if (f.family == rq740ol::ScaleFamily::VELDRA)
        AddSecondVeldraScale();
    BookSales(4);
    const double firstDay = BookedValue(f.name);
    FaultAt(QStringLiteral("AZZERA TOTALI"), QStringLiteral("absent ") + QLatin1String(c.silent));
    ASSERT_EQ(f.closeDay(), kClosed);
    ASSERT_EQ(PendingFamilies(db()), std::vector{f.family});
    ASSERT_FALSE(notifier.seen.empty());
    EXPECT_TRUE(notifier.seen.back().text.contains(
        QStringLiteral("Le macchine n. %1 non hanno risposto all'azzeramento").arg(QLatin1String(c.silent))))
        << notifier.seen.back().text.toStdString();
    ASSERT_GT(OpenValue(f.name), 0) << "the silent scale keeps its day";
    ASSERT_LT(OpenValue(f.name), firstDay) << "the others were cleared";
    if (c.salesSince)
        BookSales(c.salesSince);
    const double open = OpenValue(f.name);
    setProgress({});

    QStringList questions;
    AskCleared ask;
    if (c.ask) {
        ask = [&](rq740ol::ScaleFamily, const QString &question) {
            questions.append(question);
            return c.answer;
        };
    }
    EXPECT_EQ(RetryClearing(db(), f.family, ask), c.settled);

    EXPECT_EQ(questions.size(), c.asked ? 1 : 0);
    for (const QString &question : questions) {
        EXPECT_TRUE(question.contains(QStringLiteral("non le macchine n. %1").arg(QLatin1String(c.silent))))
            << question.toStdString();
    }
    if (c.settled) {
        EXPECT_EQ(OpenValue(f.name), 0.0);
        EXPECT_EQ(Unbalanced(f), QStringList());
        EXPECT_TRUE(PendingFamilies(db()).empty());
    } else {
        // The day stored once; what the scales hold, the silent one's day
        // included, still on them for a retry that can tell it apart.
        EXPECT_EQ(Sum(QStringLiteral("SELECT SUM(SalesValue) FROM Total_Grand")), firstDay) << "nothing stored";
        EXPECT_EQ(OpenValue(f.name), open) << "nothing cleared";
        EXPECT_EQ(PendingFamilies(db()), std::vector{f.family});
        ASSERT_FALSE(notifier.seen.empty());
        EXPECT_TRUE(notifier.seen.back().text.contains(QStringLiteral("nulla è stato memorizzato né azzerato")))
            << notifier.seen.back().text.toStdString();
    }
}

using A = ClearedAnswer;

const PartCase kPartCases[] = {
    {"KlNothingSoldSince", &kKl, "2", 0, false, A::Unknown, false, true},
    {"KlSoldSince", &kKl, "2", 3, true, A::StillOnScales, false, false},
    {"VeldraNothingSoldSinceAnswered", &kVeldra, "31", 0, true, A::StillOnScales, true, true},
    {"VeldraSoldSinceAnswered", &kVeldra, "31", 3, true, A::Cleared, true, false},
    {"VeldraNobodyToAsk", &kVeldra, "31", 0, false, A::Unknown, false, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, OneScaleOfTwoTest, ::testing::ValuesIn(kPartCases),
                         [](const ::testing::TestParamInfo<PartCase> &p) { return std::string(p.param.name); });

} // namespace
