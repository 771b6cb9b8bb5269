// A T422 machine left open beside one known to hold an owed closing, judged
// by its department's products (read for both machines together) less what
// each machine's own totals say it sold since: the products decide whether
// it still holds its share, say that it held none, or bear out neither
// answer; where they tell nothing, a question about it gives its own
// machine totals, never the department's.
#include "ulvo95/totals/owedonscales.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <set>

using namespace ulvo::totals;

namespace {

const QString kStamp = QStringLiteral("01/03/2026 20:00:00");

// Transactions and value (price units).
struct Sales
{
    double count;
    double value;
};

// One owed closing stored machine 20's 3 sales for 3000 and machine 21's
// share; its products' clearing is known not to have reached 20 and not
// known of 21. Machine 20 sold nothing since, 21 sold 3 for 2500 by its own
// totals, which no clearing reached.
struct ProductsCase
{
    const char *name;
    Sales on21;              // stored on machine 21
    Sales productsStored;    // the products the closing stored
    Sales productsRead;      // the products read now
    enum { Cleared, Holds, HeldNothing, FitsNone, ToldNothing } expect;
};

void PrintTo(const ProductsCase &c, std::ostream *os)
{
    *os << c.name;
}

MachineFigures Machine(int closing, int scale, Sales s)
{
    return {closing, scale, {s.value, 0, 0, 0, s.count, 0}};
}

class ProductsJudgeTest : public ::testing::TestWithParam<ProductsCase>
{
protected:
    ProductsJudgeTest()
        : owed(Pending(), {{kStamp, 0, QStringLiteral("reparto 8"), QStringLiteral("CommT422.106"),
                            {{20, RunOutcome::NotCleared}, {21, RunOutcome::Unknown}}}},
               {{0, QStringLiteral("reparto 8"), kTogether, false},
                {0, QStringLiteral("macchina 20"), 20, false},
                {0, QStringLiteral("macchina 21"), 21, false}})
    {
        const ProductsCase &c = GetParam();
        figures.readsMachines = true;
        figures.stored = {Machine(0, 20, {3, 3000}), Machine(0, 21, c.on21)};
        figures.read = {Machine(-1, 20, {3, 3000}), Machine(-1, 21, {c.on21.count + 3, c.on21.value + 2500})};
        figures.products = [c](const std::vector<StoredPlace> &) {
            return OwedFigures{qint64(c.productsStored.count), c.productsStored.value, qint64(c.productsRead.count),
                               c.productsRead.value};
        };
        // Every key of the department reads at least what was stored.
        figures.keys = [](const std::vector<StoredPlace> &) {
            KeysCompared keys;
            keys.held = true;
            keys.more = true;
            return keys;
        };
        // The department's figures, as the reading gives them.
        figures.totals = [c](const std::vector<StoredPlace> &) {
            return OwedFigures{qint64(c.productsStored.count), c.productsStored.value, qint64(c.productsRead.count),
                               c.productsRead.value};
        };
    }
    static PendingClearing Pending()
    {
        PendingClearing pending;
        pending.family = rq740ol::ScaleFamily::T422;
        pending.stamp = kStamp;
        pending.stamps = {kStamp};
        return pending;
    }

    OwedOnScales owed;
    ScaleFigures figures;
};

TEST_P(ProductsJudgeTest, DecidesWhatTheFiguresBearOutAndAsksAboutNothingElse)
{
    const ProductsCase &c = GetParam();
    owed.Judge(figures);
    const std::vector<Judgement> &judged = owed.Judged();
    const std::vector<Judgement> &doubts = owed.Doubts();
    switch (c.expect) {
    case ProductsCase::Cleared:
    case ProductsCase::Holds: {
        ASSERT_EQ(judged.size(), 1u);
        ASSERT_TRUE(judged.front().products.has_value());
        const std::set<int> held = c.expect == ProductsCase::Holds ? std::set<int>{21} : std::set<int>{};
        EXPECT_EQ(judged.front().products->holding, held);
        EXPECT_TRUE(doubts.empty());
        EXPECT_TRUE(owed.Unknown().empty());
        // Cleared on 21 and not on 20: the department's products are split.
        EXPECT_EQ(owed.Split().size(), c.expect == ProductsCase::Cleared ? 1u : 0u);
        break;
    }
    case ProductsCase::HeldNothing:
        ASSERT_EQ(judged.size(), 1u);
        EXPECT_TRUE(judged.front().empty);
        EXPECT_TRUE(doubts.empty());
        EXPECT_TRUE(owed.Unknown().empty());
        // It goes as the machine that holds them: nothing is split.
        EXPECT_TRUE(owed.Split().empty());
        break;
    case ProductsCase::FitsNone:
        EXPECT_TRUE(judged.empty());
        ASSERT_EQ(doubts.size(), 1u);
        EXPECT_TRUE(doubts.front().fitsNone);
        break;
    case ProductsCase::ToldNothing:
        EXPECT_TRUE(judged.empty());
        ASSERT_EQ(doubts.size(), 1u);
        EXPECT_FALSE(doubts.front().fitsNone);
        // Machine 21's own totals: stored on it, and read now.
        EXPECT_EQ(doubts.front().figures.storedCount, qint64(c.on21.count));
        EXPECT_EQ(doubts.front().figures.storedValue, c.on21.value);
        EXPECT_EQ(doubts.front().figures.readCount, qint64(c.on21.count + 3));
        EXPECT_EQ(doubts.front().figures.readValue, c.on21.value + 2500);
        EXPECT_TRUE(doubts.front().alongside.empty());
        break;
    }
}

const ProductsCase kCases[] = {
    // 20's 3 for 3000 and 21's 3 sold since: 21 was cleared.
    {"Cleared", {2, 1800}, {5, 4800}, {6, 5500}, ProductsCase::Cleared},
    // 20's, 21's own 2 for 1800 and its 3 since.
    {"Holds", {2, 1800}, {5, 4800}, {8, 7300}, ProductsCase::Holds},
    // 21 stored nothing: either way the products read 20's and 21's since.
    {"HeldNothing", {0, 0}, {3, 3000}, {6, 5500}, ProductsCase::HeldNothing},
    // A sale made between the reading and the clearing of the products is
    // on 21's own totals and not on the products: neither way adds up.
    {"FitsNone", {2, 1800}, {5, 4800}, {5, 4700}, ProductsCase::FitsNone},
    // The closing's products and machine totals are not the same sales.
    {"ToldNothing", {2, 1800}, {6, 5000}, {8, 7300}, ProductsCase::ToldNothing},
};

INSTANTIATE_TEST_SUITE_P(Cases, ProductsJudgeTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ProductsCase> &info) { return std::string(info.param.name); });

// Two owed closings, each stored 20's and 21's sales; each one's products'
// clearing known not to have reached 20 and not known of 21. A clearing
// takes the earlier closings with it: 21 holds both, none, or the later one
// alone (its first clearing reached it, the second not), which neither
// answer on the machine says: then no answer may be taken.
struct TwoClosingsCase
{
    const char *name;
    Sales productsRead;
    std::optional<std::set<int>> holding;  // decided so; none: no answer fits
};

void PrintTo(const TwoClosingsCase &c, std::ostream *os)
{
    *os << c.name;
}

class TwoClosingsTest : public ::testing::TestWithParam<TwoClosingsCase>
{
protected:
    static PendingClearing Pending()
    {
        PendingClearing pending;
        pending.family = rq740ol::ScaleFamily::T422;
        pending.stamp = kStamp;
        pending.stamps = {kStamp, kLater};
        return pending;
    }
    static inline const QString kLater = QStringLiteral("02/03/2026 20:00:00");
};

TEST_P(TwoClosingsTest, DecideOnlyWhatAWordOnTheMachineCouldSay)
{
    const TwoClosingsCase &c = GetParam();
    const std::map<int, RunOutcome> outcomes{{20, RunOutcome::NotCleared}, {21, RunOutcome::Unknown}};
    OwedOnScales owed(Pending(),
                      {{kStamp, 0, QStringLiteral("reparto 8"), QStringLiteral("CommT422.106"), outcomes},
                       {kLater, 0, QStringLiteral("reparto 8"), QStringLiteral("CommT422.106"), outcomes}},
                      {{0, QStringLiteral("reparto 8"), kTogether, false},
                       {0, QStringLiteral("macchina 20"), 20, false},
                       {0, QStringLiteral("macchina 21"), 21, false},
                       {1, QStringLiteral("reparto 8"), kTogether, false},
                       {1, QStringLiteral("macchina 20"), 20, false},
                       {1, QStringLiteral("macchina 21"), 21, false}});
    ScaleFigures figures;
    figures.readsMachines = true;
    // 20: 3 for 3000, then 1 for 1000; 21: 2 for 1800, then 1 for 700, and
    // 2 for 1500 since.
    figures.stored = {Machine(0, 20, {3, 3000}), Machine(0, 21, {2, 1800}), Machine(1, 20, {1, 1000}),
                      Machine(1, 21, {1, 700})};
    figures.read = {Machine(-1, 20, {4, 4000}), Machine(-1, 21, {5, 4000})};
    figures.products = [&](const std::vector<StoredPlace> &places) {
        const bool first = places.front().closing == 0;
        return OwedFigures{first ? 5 : 2, first ? 4800.0 : 1700.0, qint64(c.productsRead.count), c.productsRead.value};
    };
    figures.keys = [](const std::vector<StoredPlace> &) {
        KeysCompared keys;
        keys.held = true;
        keys.more = true;
        return keys;
    };
    figures.totals = [](const std::vector<StoredPlace> &) { return OwedFigures{}; };
    owed.Judge(figures);
    if (c.holding) {
        ASSERT_EQ(owed.Judged().size(), 1u);
        ASSERT_TRUE(owed.Judged().front().products.has_value());
        EXPECT_EQ(owed.Judged().front().products->holding, *c.holding);
        EXPECT_EQ(owed.Judged().front().closings, (std::set<int>{0, 1}));
        EXPECT_TRUE(owed.Doubts().empty());
    } else {
        EXPECT_TRUE(owed.Judged().empty());
        ASSERT_EQ(owed.Doubts().size(), 1u);
        EXPECT_TRUE(owed.Doubts().front().fitsNone);
    }
}

const TwoClosingsCase kTwoClosings[] = {
    // 20's 4 for 4000, 21's 3 for 2500 and its 2 since.
    {"HoldsBoth", {9, 8000}, std::set<int>{21}},
    // 20's and 21's 2 since.
    {"ClearedOfBoth", {6, 5500}, std::set<int>{}},
    // 20's, 21's 1 for 700 of the later closing and its 2 since.
    {"HoldsTheLaterAlone", {7, 6200}, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Cases, TwoClosingsTest, ::testing::ValuesIn(kTwoClosings),
                         [](const ::testing::TestParamInfo<TwoClosingsCase> &info) { return std::string(info.param.name); });

} // namespace
