// A scale cleared by a clearing the driver did not tell, that then made as
// many transactions as the closing stored on it, key by key, with another
// figure (each sale a little dearer, a return among the sales, two
// products' values swapped): a scale still holding the closing could not
// read so on a key that counts every event changing it (the grand,
// operator and hourly totals), nor fewer transactions on any key. The
// figures decide it where the other scales' share is known (KL); of SERIE
// R's scales, read together, they prove that not all of them still hold
// it: "Sì" is never offered, and given all the same it is refused with the
// figures. Every case by the window and by batch runs, judged against the
// simulator's booked sales: stored once (or stored apart beside it),
// nothing left on the scales, nothing owed.
#include "closingfixture.h"

#include "ulvo95/totals/clearingruns.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace ulvo;
using namespace ulvo::totals;

namespace {

using test::Family;
using test::kKl;
using test::kVeldra;

using test::kNo;
using test::kYes;

// What the scales did after the clearing that reached them all, its answer
// naming none.
struct KeyCase
{
    const char *name;
    const Family *family;
    int firstDay;                  // sales before the clearing
    std::optional<int> firstOn;    // on that scale alone (none: every scale)
    int again;                     // the last sales booked again
    std::optional<int> againOn;    // on that scale alone (none: every scale that sold)
    int dearer;                    // each dearer by so many price units
    bool swap;                     // two of them swapping their values
    int returns;                   // or, instead, sales and returns as many as the first day's
    const char *proof;             // what the words say proved the clearing
};

void PrintTo(const KeyCase &c, std::ostream *os)
{
    *os << c.name;
}

class EveryKeyFixture : public test::EuroCaseFixture<KeyCase>
{
protected:
    // The case's first day, closed with a clearing that reached every scale
    // while its answer named none and the machine totals read right after
    // it failed; then what the scales did since.
    bool ClearedThenSoldTheSame()
    {
        const KeyCase &c = GetParam();
        if (c.family == &kVeldra)
            AddSecondVeldraScale();
        BookSales(c.firstDay, c.firstOn);
        ClearedAnsweredError();
        EXPECT_EQ(c.family->closeDay(), kClosed);
        setProgress({});
        EXPECT_EQ(PendingFamilies(db()), std::vector{c.family->family});
        EXPECT_EQ(OpenValue(c.family->name), 0.0) << "every scale cleared";
        if (c.returns) {
            BookSales(c.firstDay - c.returns, c.againOn);
            BookReturns(c.returns, c.againOn);
        } else {
            BookAgain(c.again, c.againOn, c.dearer, c.swap);
        }
        return !HasFailure();
    }

    // A day closing as the window runs it: each box answered "Sì" where it
    // offers it (the answer the figures tempt), else "No", else
    // Annulla; the way out agreed. The questions asked go to asked.
    DayOutcome ByWindow(const std::function<ClearedAnswer(const ClearedQuestion &)> &answer = {})
    {
        return CloseDayOfEveryFamily(
            db(), kYes,
            [this, answer](rq740ol::ScaleFamily, const ClearedQuestion &question) {
                asked.push_back(question);
                if (answer)
                    return answer(question);
                return question.offersStillOnScales ? ClearedAnswer::StillOnScales
                     : question.offersCleared       ? ClearedAnswer::Cleared
                                                    : ClearedAnswer::Unknown;
            },
            [](const QString &) {}, true, kYes, ClosingBy::Window);
    }
    // A batch run: nobody to ask; with wayOut, "/Z SI".
    DayOutcome ByBatch(bool wayOut)
    {
        return CloseDayOfEveryFamily(
            db(), kYes, [](rq740ol::ScaleFamily, const QString &) { return ClearedAnswer::Unknown; },
            [](const QString &) {}, true, wayOut ? kYes : kNo, ClosingBy::Batch);
    }

    std::vector<ClearedQuestion> asked;
};

class KlEveryKeyTest : public EveryKeyFixture
{
};
class SerieREveryKeyTest : public EveryKeyFixture
{
};

// The figures decide, nobody is asked, and the whole reading is stored
// once; a batch run decides it alike.
TEST_P(KlEveryKeyTest, IsDecidedClearedAndEverySaleStoredOnce)
{
    ASSERT_TRUE(ClearedThenSoldTheSame());
    const DayOutcome window = ByWindow();
    EXPECT_TRUE(asked.empty()) << asked.front().text.toStdString();
    EXPECT_EQ(window.result, kClosed) << window.message.toStdString();
    EXPECT_TRUE(window.message.contains(QStringLiteral("deciso dalle cifre delle macchine, senza chiedere: ")))
        << window.message.toStdString();
    EXPECT_TRUE(window.message.contains(QString::fromUtf8(GetParam().proof))) << window.message.toStdString();
    ExpectBalanced();
}

TEST_P(KlEveryKeyTest, ABatchRunDecidesItAlike)
{
    ASSERT_TRUE(ClearedThenSoldTheSame());
    const DayOutcome batch = ByBatch(false);
    EXPECT_EQ(batch.result, kClosed) << batch.message.toStdString();
    EXPECT_TRUE(batch.message.contains(QString::fromUtf8(GetParam().proof))) << batch.message.toStdString();
    ExpectBalanced();
}

// Scale 1 alone sold on the first day: the others' share of every key is
// known (nothing), so the keys the scales read together judge it. Its
// machine totals, which count no return, void or discount apart, prove
// nothing by another value with as many transactions; the grand total,
// which counts each of them, does.
const KeyCase kKlCases[] = {
    // Scale 1's five sales again, each 7 cents dearer: as many transactions
    // on every key, another value.
    {"EachDearer", &kKl, 5, 1, 5, 1, 7, false, 0, "sul gran totale, 5 transazioni, quante ne erano state memorizzate"},
    // Four sales and a return: as many transactions, other products and hours.
    {"SalesAndAReturn", &kKl, 5, 1, 0, 1, 0, false, 1, " transazioni, meno delle "},
    // Its sales again with two products' values swapped: every machine
    // figure as stored, two hours and operators not.
    {"TwoValuesSwapped", &kKl, 8, 1, 8, 1, 0, true, 0, " transazioni, quante ne erano state memorizzate dalla chiusura"},
};

INSTANTIATE_TEST_SUITE_P(Cases, KlEveryKeyTest, ::testing::ValuesIn(kKlCases), test::CaseName<KeyCase>);

// SERIE R's scales read together: the figures prove that not both still
// hold the closing. "Sì" is not offered; given all the same, it is refused
// with the figures, nothing stored or cleared; "No", the truth, stores the
// whole reading once.
TEST_P(SerieREveryKeyTest, NeverTakesTheAnswerTheFiguresContradict)
{
    const KeyCase &c = GetParam();
    ASSERT_TRUE(ClearedThenSoldTheSame());
    const double open = OpenValue(c.family->name);
    const DayOutcome given = ByWindow([](const ClearedQuestion &) { return ClearedAnswer::StillOnScales; });
    ASSERT_EQ(asked.size(), 1u) << given.message.toStdString();
    EXPECT_FALSE(asked.front().offersStillOnScales) << asked.front().text.toStdString();
    EXPECT_TRUE(asked.front().offersCleared);
    EXPECT_TRUE(asked.front().text.contains(QString::fromUtf8(c.proof))) << asked.front().text.toStdString();
    EXPECT_NE(given.result & c.family->failedBit, 0) << given.message.toStdString();
    EXPECT_TRUE(given.message.contains(QStringLiteral("\"Sì: le macchine conservano ancora quelle vendite\" è contraddetta")))
        << given.message.toStdString();
    EXPECT_TRUE(given.message.contains(QString::fromUtf8(c.proof))) << given.message.toStdString();
    EXPECT_EQ(OpenValue(c.family->name), open) << "nothing cleared";

    asked.clear();
    const DayOutcome window = ByWindow();
    ASSERT_EQ(asked.size(), 1u) << window.message.toStdString();
    EXPECT_EQ(window.result, kClosed) << window.message.toStdString();
    ExpectBalanced();
}

// A batch run asks nobody: the family is refused, nothing cleared; /Z SI
// stores what the scales read apart, every sale once (nothing of the first
// day was left on them).
TEST_P(SerieREveryKeyTest, ABatchRunRefusesThenTheWayOutStoresEverySaleOnce)
{
    const KeyCase &c = GetParam();
    ASSERT_TRUE(ClearedThenSoldTheSame());
    const double open = OpenValue(c.family->name);
    const DayOutcome batch = ByBatch(false);
    EXPECT_NE(batch.result & c.family->failedBit, 0) << batch.message.toStdString();
    EXPECT_EQ(OpenValue(c.family->name), open) << "nothing cleared";
    const DayOutcome wayOut = ByBatch(true);
    EXPECT_EQ(wayOut.result, kClosed) << wayOut.message.toStdString();
    const std::map<QString, double> none;
    EXPECT_EQ(Unbalanced(*c.family, &none), QStringList());
    EXPECT_EQ(OpenValue(c.family->name), 0.0);
    EXPECT_TRUE(PendingFamilies(db()).empty());
}

const KeyCase kSerieRCases[] = {
    {"EachDearer", &kVeldra, 5, std::nullopt, 5, std::nullopt, 7, false, 0,
     "transazioni, quante ne erano state memorizzate, ma"},
    {"TwoValuesSwapped", &kVeldra, 5, std::nullopt, 5, std::nullopt, 0, true, 0,
     "transazioni, quante ne erano state memorizzate, ma"},
};

INSTANTIATE_TEST_SUITE_P(Cases, SerieREveryKeyTest, ::testing::ValuesIn(kSerieRCases),
                         test::CaseName<KeyCase>);

} // namespace
