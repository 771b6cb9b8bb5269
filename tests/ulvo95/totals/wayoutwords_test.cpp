// What the day closing tells around the way out of a clearing that cannot be
// parted: the window speaks of the window and a batch run's log of Scambo's
// switch; the retry question names the scale its clearing left; amounts
// carry their currency; a family that reads no machine totals lists none.
#include "closingfixture.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace ulvo;
using namespace ulvo::totals;

namespace {

using test::ClosingFixture;

struct WordsCase
{
    const char *name;
    ClosingBy by;
    bool scambo;  // the texts name Scambo's switch
};

void PrintTo(const WordsCase &c, std::ostream *os)
{
    *os << c.name;
}

class WayOutWordsTest : public ClosingFixture, public ::testing::WithParamInterface<WordsCase>
{
protected:
    void SetUp() override
    {
        ClosingFixture::SetUp();
        shared().gPriceFactor = 100;
        shared().gValutaRif = CurrencyCode::Euro;
        statusOnly = true;
    }

    // A day closing in which nobody can say what the scales hold; the
    // questions asked go to retried and wayOut.
    DayOutcome Close(ClosingBy by)
    {
        return CloseDayOfEveryFamily(
            db(),
            [this](rq740ol::ScaleFamily, const QString &question) {
                retried.append(question);
                return true;
            },
            [](rq740ol::ScaleFamily, const QString &) { return ClearedAnswer::Unknown; }, [](const QString &) {}, true,
            [this](rq740ol::ScaleFamily, const QString &question) {
                wayOut.append(question);
                return false;
            },
            by);
    }

    QStringList retried;
    QStringList wayOut;
};

// KL scale 2 is left unknown by a clearing the driver answered with "error"
// alone, and sells once right after it; after more sales the way out is
// offered and refused.
TEST_P(WayOutWordsTest, SpeakOfWhoClosesAndNameTheScaleAndTheCurrency)
{
    const WordsCase &c = GetParam();
    BookSales(4);
    SilentThenSells(2);
    const DayOutcome first = Close(c.by);
    setProgress({});
    ASSERT_TRUE(first.leftSplit) << first.message.toStdString();
    const QString fromScambo = QStringLiteral("(da Scambo: /A CHIUSURA_GIORNATA /Z SI)");
    EXPECT_EQ(first.message.contains(fromScambo), c.scambo) << first.message.toStdString();
    EXPECT_EQ(first.message.contains(QStringLiteral("Scambo")), c.scambo) << first.message.toStdString();
    // The window is not sent to itself, and no box speaks of the driver.
    EXPECT_EQ(first.message.contains(QStringLiteral("da Ulvo95")), c.scambo) << first.message.toStdString();
    EXPECT_FALSE(first.message.contains(QStringLiteral("driver"))) << first.message.toStdString();

    BookSales(3);
    const DayOutcome refused = Close(c.by);
    EXPECT_EQ(refused.result, kKlFailed) << refused.message.toStdString();
    EXPECT_EQ(refused.message.contains(fromScambo), c.scambo) << refused.message.toStdString();
    EXPECT_EQ(refused.message.contains(QStringLiteral("Scambo")), c.scambo) << refused.message.toStdString();
    EXPECT_EQ(refused.message.contains(QStringLiteral("da Ulvo95")), c.scambo) << refused.message.toStdString();
    ASSERT_EQ(retried.size(), 1);
    EXPECT_TRUE(retried.front().contains(QStringLiteral(": la macchina n. 2 della chiusura del ")))
        << retried.front().toStdString();
    EXPECT_TRUE(retried.front().contains(QStringLiteral("non risulta azzerata"))) << retried.front().toStdString();
    ASSERT_EQ(wayOut.size(), 1);
    for (const QRegularExpression &said :
         {QRegularExpression(QStringLiteral("Le macchine segnano ora: \\d+ transazioni per [\\d.]+,\\d\\d €; ")),
          QRegularExpression(QStringLiteral("macchina n. 2: \\d+ transazioni per [\\d.]+,\\d\\d €"))})
        EXPECT_TRUE(wayOut.front().contains(said)) << said.pattern().toStdString() << "\n" << wayOut.front().toStdString();
    EXPECT_FALSE(wayOut.front().contains(QStringLiteral("Scambo"))) << "the question is the same for both";
}

const WordsCase kCases[] = {
    {"Window", ClosingBy::Window, false},
    {"Batch", ClosingBy::Batch, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, WayOutWordsTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<WordsCase> &p) { return std::string(p.param.name); });

// A clearing the KL scales refused: the message names the scales it did not
// reach and how to repeat it; the retry question promises only what the
// retry does; the retry, with nothing sold since, names no closing that
// stored nothing. Every sale stored once, nothing owed.
TEST_F(WayOutWordsTest, AFailedClearingNamesItsScalesAndAnEmptyClosingIsNotNamed)
{
    statusOnly = false;
    BookSales(3);
    FaultAt(QStringLiteral("AZZERA TOTALI"), QStringLiteral("fail"));
    const DayOutcome failed = Close(ClosingBy::Window);
    setProgress({});
    EXPECT_TRUE(failed.notCleared) << failed.message.toStdString();
    for (const QString &said : {QStringLiteral("l'azzeramento non ha raggiunto le macchine n. 1, 2, 3."),
                                QStringLiteral("ripetere la chiusura giornata")})
        EXPECT_TRUE(failed.message.contains(said)) << said.toStdString() << "\n" << failed.message.toStdString();

    const DayOutcome retry = Close(ClosingBy::Window);
    EXPECT_EQ(retry.result, kClosed) << retry.message.toStdString();
    ASSERT_EQ(retried.size(), 1);
    EXPECT_TRUE(retried.front().contains(QStringLiteral("se si può stabilire cosa ne conservano ancora")))
        << retried.front().toStdString();
    EXPECT_FALSE(retry.message.contains(QStringLiteral("memorizzate come chiusura del"))) << retry.message.toStdString();
    EXPECT_TRUE(retry.message.contains(QStringLiteral("le macchine non hanno venduto nulla"))) << retry.message.toStdString();
    ExpectBalanced();
}

// The SERIE R scales read no machine totals: the way-out question lists
// none, not even the machine totals another family read last.
TEST_F(WayOutWordsTest, ASerieRQuestionListsNoMachine)
{
    AddSecondVeldraScale();
    BookSales(4);
    FaultAt(QStringLiteral("AZZERA TOTALI"), QStringLiteral("absent 31"), true);
    ASSERT_TRUE(Close(ClosingBy::Batch).leftSplit);
    setProgress({});
    BookSales(3);
    Close(ClosingBy::Batch);
    ASSERT_EQ(wayOut.size(), 1);
    EXPECT_TRUE(wayOut.front().contains(QStringLiteral("Le macchine segnano ora: "))) << wayOut.front().toStdString();
    EXPECT_FALSE(wayOut.front().contains(QStringLiteral("macchina n. "))) << wayOut.front().toStdString();
}

} // namespace
