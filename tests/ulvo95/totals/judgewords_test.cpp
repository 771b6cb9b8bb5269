// What the closing's judge says when it asks: every answer a box offers
// says what follows from it, as it then follows. Judged against the
// simulator's booked sales.
#include "rejudgedfixture.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace ulvo;
using namespace ulvo::totals;

namespace {

using test::kKl;
using test::kYes;
using test::RejudgedFixture;

class JudgeWordsTest : public RejudgedFixture
{
protected:
    // KL scales 1 and 2 sell five times each, and the day's clearing
    // reaches every scale, answered "error" alone, the machine totals read
    // after it failing: the last sale of the day.
    qint64 FirstDayClearedSilently()
    {
        BookSales(5, 1);
        BookSales(5, 2);
        const qint64 firstDay = LastSale();
        ClearedAnsweredError();
        EXPECT_EQ(kKl.closeDay(), kClosed);
        setProgress({});
        EXPECT_EQ(PendingFamilies(db()), std::vector{rq740ol::ScaleFamily::KL});
        return firstDay;
    }
};

// KL scales 1 and 2 sell five times each; the clearing reaches scale 1 and
// not 2, its answer naming neither and the machine totals read after it
// failing; nobody answers. Scale 1 then sells six times: its machine totals
// read more transactions than stored, which leaves open whether it was
// cleared, and it is asked; scale 2 sold nothing and is presumed to hold
// the day still. "No" for scale 1 then leaves the day on scale 2 beside
// scale 1's sales since, which cannot be parted: its answer says that the
// way out follows, not a store, and the way out follows. Every sale once.
TEST_F(JudgeWordsTest, TheNoOfAScaleBesideAnotherPresumedHoldingSaysTheWayOutFollows)
{
    BookSales(5, 1);
    BookSales(5, 2);
    const qint64 firstDay = LastSale();
    ClearingUntold(QStringLiteral("2"));
    ASSERT_EQ(kKl.closeDay(), kClosed);
    setProgress({});
    ASSERT_FALSE(Holds(totalsPart(), 1, firstDay));
    ASSERT_TRUE(Holds(totalsPart(), 2, firstDay));
    BookSales(6, 1);
    QStringList wayOut;
    const DayOutcome day = CloseDayOfEveryFamily(
        db(), kYes,
        [this, truthful = Truthful(firstDay)](rq740ol::ScaleFamily family, const ClearedQuestion &question) {
            asked.push_back(question);
            return truthful(family, question);
        },
        [](const QString &) {}, true,
        [&wayOut](rq740ol::ScaleFamily, const QString &question) {
            wayOut.append(question);
            return true;
        },
        ClosingBy::Window);
    ASSERT_EQ(asked.size(), 1u) << day.message.toStdString();
    const QString &q = asked.front().text;
    EXPECT_TRUE(q.contains(QStringLiteral("La macchina n. 1 conserva ancora quelle vendite?"))) << q.toStdString();
    EXPECT_TRUE(q.contains(QStringLiteral("\nNo: è stata azzerata; la macchina n. 2 invece conserva ancora quelle "
                                          "vendite, e da allora le macchine hanno venduto: quanto segnano insieme "
                                          "non si può separare, e viene proposto di azzerarle comunque, memorizzando "
                                          "a parte quanto conservano.")))
        << q.toStdString();
    EXPECT_FALSE(q.contains(QStringLiteral("tutto quanto segna ora viene memorizzato"))) << q.toStdString();
    ExpectSentences(q);
    EXPECT_EQ(wayOut.size(), 1) << day.message.toStdString();
    EXPECT_EQ(day.result, kClosed) << day.message.toStdString();
    ExpectOnce(kKl, firstDay, {2});
}

// KL scales 1 and 2 sell, scale 3 never does. Two clearings in a row are
// answered "error" alone, the machine totals read after each failing: the
// day's (it went through: the retry's reading proves scales 1 and 2
// cleared), then, nothing sold since, the retry's, which stored nothing on
// any scale. Right after the second nobody is asked about a closing that
// stored nothing on the scale asked, nor about scale 3, of which no closing
// stored anything: no scale holds anything in doubt, and the clearing is
// whole. Every sale once.
TEST_F(JudgeWordsTest, AfterTwoSilentClearingsAScaleThatHoldsNothingIsNeverAskedAbout)
{
    const qint64 firstDay = FirstDayClearedSilently();
    ASSERT_FALSE(HasFailure());
    QFile::remove(folder.path(QStringLiteral("doctored")));
    ClearedAnsweredError();
    QStringList questions;
    const DayOutcome day = CloseDayOfEveryFamily(db(), kYes, Truthful(firstDay, &questions), [](const QString &) {},
                                                 true, kYes, ClosingBy::Window);
    setProgress({});
    EXPECT_EQ(questions, QStringList()) << day.message.toStdString();
    EXPECT_FALSE(day.message.contains(QStringLiteral("non si sa se"))) << day.message.toStdString();
    EXPECT_FALSE(day.message.contains(QStringLiteral("macchina n. 3"))) << day.message.toStdString();
    ExpectSentences(day.message);
    EXPECT_EQ(day.result, kClosed) << day.message.toStdString();
    ExpectOnce(kKl, firstDay, {});
}

// KL scales 1 and 2 sell; the clearing reaches both, answered "error"
// alone. Both sell twice, fewer than stored: the retry's reading proves them
// cleared, and stores the four sales; its own clearing reaches 1 and not 2,
// its answer naming neither, and nobody answers right after it. Both sell
// three times more; asked about scale 1, the person answers Annulla: the
// way out is offered, and speaks of what is left of the retry's closing,
// never of the first, which the figures proved cleared on both. Every sale
// once.
TEST_F(JudgeWordsTest, TheWayOutAfterAnnullaNamesNoClosingTheFiguresProvedCleared)
{
    const qint64 firstDay = FirstDayClearedSilently();
    ASSERT_FALSE(HasFailure());
    const QString firstStamp = ClosingStamp(rq740ol::ScaleFamily::KL, false);
    BookSales(2, 1);
    BookSales(2, 2);
    const qint64 secondDay = LastSale();
    ClearingUntold(QStringLiteral("2"));
    const AskCleared nobody = [](rq740ol::ScaleFamily, const QString &) { return ClearedAnswer::Unknown; };
    const DayOutcome second = CloseDayOfEveryFamily(db(), kYes, nobody, [](const QString &) {}, true, kYes,
                                                    ClosingBy::Window);
    setProgress({});
    ASSERT_TRUE(second.message.contains(QStringLiteral("è stata azzerata"))) << second.message.toStdString();
    ASSERT_EQ(PendingFamilies(db()), std::vector{rq740ol::ScaleFamily::KL});
    BookSales(3, 1);
    BookSales(3, 2);
    QStringList wayOut;
    const DayOutcome third = CloseDayOfEveryFamily(
        db(), kYes, nobody, [](const QString &) {}, true,
        [&wayOut](rq740ol::ScaleFamily, const QString &question) {
            wayOut.append(question);
            return true;
        },
        ClosingBy::Window);
    ASSERT_EQ(wayOut.size(), 1) << third.message.toStdString();
    EXPECT_FALSE(wayOut.front().contains(firstStamp)) << firstStamp.toStdString() << "\n" << wayOut.front().toStdString();
    ExpectSentences(wayOut.front());
    EXPECT_EQ(third.result, kClosed) << third.message.toStdString();
    // Stored apart beside what the retry stored already: the second day's
    // sales of scale 2, which the retry's clearing missed, every key but the
    // carcasses, whose clearings went through.
    std::map<QString, double> overlap = BookedByKey(
        kKl,
        [&](const std::map<QString, QString> &sale) {
            const qint64 id = sale.at(QStringLiteral("id")).toLongLong();
            return id > firstDay && id <= secondDay && sale.at(QStringLiteral("bilancia")) == QLatin1String("2");
        },
        false);
    std::erase_if(overlap, [](const auto &entry) { return entry.first.startsWith(QLatin1String("carcassa ")); });
    EXPECT_EQ(OpenValue("KL"), 0.0);
    EXPECT_EQ(Unbalanced(kKl, &overlap), QStringList());
    EXPECT_TRUE(PendingFamilies(db()).empty());
}

} // namespace
