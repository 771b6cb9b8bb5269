// What outweighs what when the closing judges a clearing its answer did not
// tell: a proof outweighs a person's word, a word the closing's own
// presumption (a scale reading exactly what was stored), a presumption
// nothing. A word that a scale was cleared stands against a presumption
// the figures would give, and stays in the journal; a presumption that
// settles a later run nothing told of says so, in the message and in the
// transmission log. Judged against the simulator's booked sales, by the
// window and by batch runs.
#include "rejudgedfixture.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <ostream>

using namespace ulvo;
using namespace ulvo::totals;

namespace {

using test::kKl;
using test::RejudgedFixture;

// ---- A word outweighs a presumption -------------------------------------------

struct WordCase
{
    const char *name;
    bool thirdProved;  // scale 3 sold too, was cleared and sells less since: a proof beside the word
    bool swap;         // scale 1 sells its cleared sales again with two values swapped
    bool window;
};

void PrintTo(const WordCase &c, std::ostream *os)
{
    *os << c.name;
}

class WordOutweighsPresumptionTest : public RejudgedFixture, public ::testing::WithParamInterface<WordCase>
{
};

// KL scales 1 and 2 (and 3) sell five times each; the clearing reaches every
// scale but 2, its answer naming none and the machine totals read after it
// failing. Asked at once, the person answers the truth for scale 1, "No: it
// was cleared", and Annulla for scale 2. Then scale 1 sells its five cleared
// sales again, the same products, operators, hours and values (or two of
// them swapping their values): its machine totals read exactly what was
// stored on it, as they would had the clearing missed it. Scale 2 sold
// nothing: presumed to hold the day; scale 3 sold twice, fewer than stored:
// proved cleared. The word on scale 1 stands against the presumption its
// figures alone would give, and stays in the journal; the day on scale 2
// cannot be parted from scale 1's sales since, so the way out stores every
// sale once (the window's, agreed; a batch run refuses first, then "/Z SI").
TEST_P(WordOutweighsPresumptionTest, AWordThatTheScaleWasClearedStandsAgainstExactlyWhatWasStored)
{
    const WordCase &c = GetParam();
    const std::set<int> sold = c.thirdProved ? std::set<int>{1, 2, 3} : std::set<int>{1, 2};
    for (const int scale : sold)
        BookSales(5, scale);
    const qint64 firstDay = LastSale();
    ClearingUntold(QStringLiteral("2"));
    QStringList questions;
    const AskCleared firstAnswers = [&questions](rq740ol::ScaleFamily, const QString &question) {
        questions.append(question);
        return question.contains(QLatin1String("raggiunto la macchina n. 1.")) ? ClearedAnswer::Cleared
                                                                              : ClearedAnswer::Unknown;
    };
    ASSERT_EQ(CloseDay(db(), rq740ol::ScaleFamily::KL, firstAnswers), kClosed);
    setProgress({});
    ASSERT_EQ(questions.size(), 2) << questions.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(PendingFamilies(db()), std::vector{rq740ol::ScaleFamily::KL});
    ASSERT_FALSE(Holds(totalsPart(), 1, firstDay));
    ASSERT_TRUE(Holds(totalsPart(), 2, firstDay));
    ASSERT_EQ(Recorded(1, totalsPart()), std::vector{RunOutcome::SaidCleared});
    BookAgain(5, 1, 0, c.swap);
    if (c.thirdProved) {
        ASSERT_FALSE(Holds(totalsPart(), 3, firstDay));
        BookSales(2, 3);
    }
    ASSERT_FALSE(HasFailure());

    const DayOutcome day = c.window ? ByWindow(firstDay) : RefusedThenWayOut(kKl, firstDay, {2}, false);
    EXPECT_FALSE(day.message.contains(QLatin1String("smentit"))) << day.message.toStdString();
    ExpectSentences(day.message);
    EXPECT_FALSE(Logged(QStringLiteral("smentit")));
    if (c.window) {
        EXPECT_EQ(day.result, kClosed) << day.message.toStdString();
        EXPECT_TRUE(day.message.contains(QStringLiteral("ciò che restava di quella chiusura sulla macchina n. 2 è "
                                                        "memorizzato a parte")))
            << day.message.toStdString();
        ExpectOnce(kKl, firstDay, {2});
    } else {
        EXPECT_FALSE(day.message.contains(QStringLiteral("disco"))) << day.message.toStdString();
        // The split is told as the word has it: 1 reached, 2 not.
        EXPECT_TRUE(day.message.contains(QRegularExpression(
            QStringLiteral("ha raggiunto (la macchina n\\. 1|le macchine n\\. 1, 3) ma non la macchina n\\. 2"))))
            << day.message.toStdString();
    }
    // The word is kept as the person gave it.
    EXPECT_EQ(Recorded(1, totalsPart()).front(), RunOutcome::SaidCleared);
}

const WordCase kWordCases[] = {
    {"TwoScalesWindow", false, false, true},     {"TwoScalesBatch", false, false, false},
    {"SwappedWindow", false, true, true},        {"SwappedBatch", false, true, false},
    {"ProofWordPresumptionWindow", true, false, true}, {"ProofWordPresumptionBatch", true, false, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, WordOutweighsPresumptionTest, ::testing::ValuesIn(kWordCases),
                         [](const ::testing::TestParamInfo<WordCase> &p) { return std::string(p.param.name); });

// ---- A presumption that settles a later run says so ----------------------------

class PresumptionSaysSoTest : public RejudgedFixture, public ::testing::WithParamInterface<bool>
{
};

// KL scales 1 and 2 sell carcasses' cuts; the carcass clearing's answer
// names neither. The next closing, no carcass sold, reads the carcasses as
// stored: presumed still held, and said so; its own carcass clearing
// reaches scale 1 and not 2, its answer again naming neither. Scale 1 then
// sells its cleared sales again, the carcasses' cuts among them: the
// carcasses read exactly what was stored, as they would had nothing been
// cleared. The figures cannot tell, and the presumption may stand; but it
// settles the later run too, nothing told of it, and says so, in the
// message and in the log, by the window and by a batch run alike.
TEST_P(PresumptionSaysSoTest, APresumptionThatSettlesALaterRunIsTold)
{
    const bool window = GetParam();
    const int soldOnOne = SellACarcass(1);
    SellACarcass(2);
    const qint64 firstDay = LastSale();
    ASSERT_FALSE(HasFailure());
    statusOnly = true;
    FaultAt(QStringLiteral("CANCELLAZIONE TOTALI CARCASSA"), QStringLiteral("fail"));
    ASSERT_EQ(kKl.closeDay(), kClosed);
    setProgress({});
    ASSERT_EQ(PendingFamilies(db()), std::vector{rq740ol::ScaleFamily::KL});
    ASSERT_EQ(Recorded(1, carcassPart()), std::vector{RunOutcome::Unknown});

    FaultAt(QStringLiteral("CANCELLAZIONE TOTALI CARCASSA"), QStringLiteral("absent 2"));
    const DayOutcome second = ByBatch(false);
    setProgress({});
    statusOnly = false;
    EXPECT_TRUE(second.message.contains(QLatin1String("le macchine n. 1, 2 segnano proprio quanto")))
        << second.message.toStdString();
    ASSERT_EQ(PendingFamilies(db()), std::vector{rq740ol::ScaleFamily::KL});
    ASSERT_EQ(Recorded(2, carcassPart()), (std::vector{RunOutcome::PresumedNotCleared, RunOutcome::Unknown}));
    ASSERT_FALSE(Holds(carcassPart(), 1, firstDay));
    ASSERT_TRUE(Holds(carcassPart(), 2, firstDay));
    const QString secondStamp = ClosingStamp(rq740ol::ScaleFamily::KL, true);
    ASSERT_FALSE(secondStamp.isEmpty());

    BookAgain(soldOnOne, 1, 0);
    ASSERT_FALSE(HasFailure());
    const DayOutcome third = window ? ByWindow(LastSale()) : ByBatch(false);
    EXPECT_EQ(third.result, kClosed) << third.message.toStdString();
    const QString told = QStringLiteral("si presume perciò che non le abbia raggiunte nemmeno l'azzeramento delle "
                                        "carcasse della chiusura del %1, che non ne ha detto l'esito")
                             .arg(secondStamp);
    EXPECT_TRUE(third.message.contains(told)) << third.message.toStdString();
    ExpectSentences(second.message);
    ExpectSentences(third.message);
    EXPECT_TRUE(Logged(told, false));
    EXPECT_TRUE(asked.empty());
    // Both runs presumed; the day's own clearings went through.
    for (const int scale : {1, 2}) {
        const std::vector<RunOutcome> recorded = Recorded(scale, carcassPart());
        ASSERT_GE(recorded.size(), 3u) << scale;
        EXPECT_EQ(recorded[0], RunOutcome::PresumedNotCleared) << scale;
        EXPECT_EQ(recorded[1], RunOutcome::PresumedNotCleared) << scale;
        EXPECT_EQ(recorded.back(), RunOutcome::Cleared) << scale;
    }
}

INSTANTIATE_TEST_SUITE_P(By, PresumptionSaysSoTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool> &p) { return std::string(p.param ? "Window" : "Batch"); });

} // namespace
