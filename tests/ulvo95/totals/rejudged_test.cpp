// A person's word and the closing's own presumption are never proof: every
// later reading checks them again, the figures win, and only what the
// figures prove judges another scale, so that the verdict is the same
// whatever the scales' order. A key proves only by what its record accounts
// for. Each case starts from a clearing whose answer named no scale, and is
// judged against the sales the simulator booked: stored once (or apart
// beside what was stored already, where the scales hold together what
// cannot be parted), nothing left on the scales, nothing owed.
#include "rejudgedfixture.h"

#include "ulvo95/totals/closingend.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <ostream>

using namespace ulvo;
using namespace ulvo::totals;

namespace {

using test::ClosingFixture;
using test::Family;
using test::kKl;
using test::kT422;
using test::kVeldra;

using test::kNo;
using test::kYes;
using test::RejudgedFixture;

// ---- A word kept against later figures --------------------------------------

// The SERIE R scales' words, given right after the clearing one box a scale,
// as the figures overrule them.
const QString kBoxByBox = QStringLiteral("(le risposte date prima, \"Sì: la macchina n. 30 conserva ancora quelle "
                                         "vendite\" e \"Sì: la macchina n. 31 conserva ancora quelle vendite\", sono "
                                         "smentite da queste cifre e non vengono applicate).");

struct WordCase
{
    const char *name;
    const Family *family;
    int wrong;  // cleared, and said to hold the closing
    int right;  // not cleared, and said so
};

void PrintTo(const WordCase &c, std::ostream *os)
{
    *os << c.name;
}

class WordOverruledTest : public RejudgedFixture, public ::testing::WithParamInterface<WordCase>
{
protected:
    // A day on wrong and right; a clearing that reaches every scale but right,
    // its answer naming none and the machine totals read after it failing;
    // "Sì" answered at once for wrong (cleared) and right; then wrong sells
    // three times, fewer than the five the closing stored on it. The last
    // sale of the first day.
    qint64 SaidHeldThenSoldFewer()
    {
        const WordCase &c = GetParam();
        if (c.family == &kVeldra)
            AddSecondVeldraScale();
        BookSales(5, c.wrong);
        BookSales(5, c.right);
        const qint64 firstDay = LastSale();
        ClearingUntold(QString::number(c.right));
        QStringList questions;
        EXPECT_EQ(CloseDay(db(), c.family->family, FirstAnswers({c.wrong, c.right}, firstDay, &questions)), kClosed);
        setProgress({});
        // Asked at once, each says what a wrong "Sì" would lose.
        EXPECT_FALSE(questions.isEmpty());
        for (const QString &question : questions)
            EXPECT_TRUE(question.contains(QStringLiteral("se invece è stata azzerata, la prossima chiusura toglierebbe "
                                                         "quelle vendite da ciò che avrà venduto dopo, e quanto tolto "
                                                         "andrebbe perso")))
                << question.toStdString();
        EXPECT_EQ(PendingFamilies(db()), std::vector{c.family->family});
        EXPECT_FALSE(Holds(totalsPart(), c.wrong, firstDay));
        EXPECT_TRUE(Holds(totalsPart(), c.right, firstDay));
        BookSales(3, c.wrong);
        return firstDay;
    }
};

// KL: the scale said to hold the closing reads, on its own machine totals,
// fewer transactions than were stored on it: it was cleared. The figures
// win, nobody is asked, the answer is not applied and the log says so;
// the word on the other scale, which no figure contradicts, stands. Every
// sale once, by the window and by a batch run alike. SERIE R, read as one
// set: the group's figures prove that not both still hold it, so neither
// word is taken; the window asks again (no "Sì" offered) and the way out
// stores every sale once; a batch run refuses the family, and "/Z SI" then
// stores every sale once.
TEST_P(WordOverruledTest, TheFiguresWinByTheWindow)
{
    const WordCase &c = GetParam();
    const qint64 firstDay = SaidHeldThenSoldFewer();
    ASSERT_FALSE(HasFailure());
    const DayOutcome day = ByWindow(firstDay);
    EXPECT_EQ(day.result, kClosed) << day.message.toStdString();
    ExpectSentences(day.message);
    for (const ClearedQuestion &q : asked)
        ExpectSentences(q.text);
    EXPECT_TRUE(day.message.contains(QStringLiteral("la risposta data prima, \"Sì: la macchina n. %1 conserva ancora "
                                                    "quelle vendite\", è smentita da queste cifre e non viene applicata")
                                         .arg(c.wrong))
                || (c.family == &kVeldra && !asked.empty()))
        << day.message.toStdString();
    if (c.family == &kKl) {
        EXPECT_TRUE(asked.empty()) << asked.front().text.toStdString();
        // A person's word overruled is a warning in the log, not news, and
        // so is the window's message on a day otherwise closed whole.
        EXPECT_TRUE(Logged(QStringLiteral("è smentita da queste cifre e non viene applicata"), true));
        EXPECT_TRUE(DayComplete(day)) << day.message.toStdString();
        EXPECT_EQ(DayNoteOf(day), DayNote::Warning);
        ExpectOnce(*c.family, firstDay, {});
    } else {
        ASSERT_EQ(asked.size(), 1u) << day.message.toStdString();
        EXPECT_FALSE(asked.front().offersStillOnScales) << asked.front().text.toStdString();
        // The words were given box by box, one a scale: each is quoted so.
        EXPECT_TRUE(asked.front().text.contains(kBoxByBox)) << asked.front().text.toStdString();
        ExpectOnce(*c.family, firstDay, {c.right});
    }
}

TEST_P(WordOverruledTest, TheFiguresWinByABatchRun)
{
    const WordCase &c = GetParam();
    const qint64 firstDay = SaidHeldThenSoldFewer();
    ASSERT_FALSE(HasFailure());
    const DayOutcome batch = ByBatch(false);
    ExpectSentences(batch.message);
    EXPECT_FALSE(batch.message.contains(QStringLiteral("la domanda viene fatta di nuovo"))) << batch.message.toStdString();
    EXPECT_TRUE(batch.message.contains(c.family == &kKl
                                           ? QStringLiteral("la risposta data prima, \"Sì: la macchina n. %1 conserva "
                                                            "ancora quelle vendite\", è smentita da queste cifre")
                                                 .arg(c.wrong)
                                           : kBoxByBox))
        << batch.message.toStdString();
    if (c.family == &kKl) {
        EXPECT_EQ(batch.result, kClosed) << batch.message.toStdString();
        ExpectOnce(*c.family, firstDay, {});
        return;
    }
    EXPECT_NE(batch.result & c.family->failedBit, 0) << batch.message.toStdString();
    const DayOutcome wayOut = ByBatch(true);
    EXPECT_EQ(wayOut.result, kClosed) << wayOut.message.toStdString();
    // The SERIE R scales read no totals of one scale: everything goes apart,
    // and no closing that stores nothing is named.
    EXPECT_FALSE(wayOut.message.contains(QStringLiteral("memorizzate come chiusura del"))) << wayOut.message.toStdString();
    EXPECT_TRUE(wayOut.message.contains(QStringLiteral("nulla si può separare"))) << wayOut.message.toStdString();
    ExpectSentences(wayOut.message);
    ExpectOnce(*c.family, firstDay, {c.right});
}

const WordCase kWordCases[] = {
    {"Kl", &kKl, 1, 2},
    {"SerieR", &kVeldra, 30, 31},
};

INSTANTIATE_TEST_SUITE_P(Cases, WordOverruledTest, ::testing::ValuesIn(kWordCases),
                         [](const ::testing::TestParamInfo<WordCase> &p) { return std::string(p.param.name); });

// ---- T422: a recorded word never blocks the family ----------------------------

// Machines 20 and 21 of department 8: the clearing of the department's
// products reaches 20 and not 21, its answer naming neither, and the
// machines' own clearing never runs; "Sì" is answered at once for both (for
// 20 wrongly). Then the machines sell. Products and machines no longer count
// the same days on machine 20, as its answer said they would: the answer is
// not taken as a reading to distrust for ever. The department's products,
// less what each machine's own totals say it sold since, prove which
// machine holds them: 20 was cleared. What 21 holds of them is mixed with
// its sales since: the way out (the window's, or "/Z SI") stores it apart,
// every sale once; the window by the way out at once, a batch run first
// refused, then with "/Z SI".
class T422WordTest : public RejudgedFixture, public ::testing::WithParamInterface<bool>
{
};

TEST_P(T422WordTest, NeverBlocksTheFamilyAndTheWayOutStoresEverySaleOnce)
{
    const bool window = GetParam();
    BookSales(5);
    const qint64 firstDay = LastSale();
    ClearingUntold(QStringLiteral("21"));
    ASSERT_EQ(CloseDay(db(), rq740ol::ScaleFamily::T422, FirstAnswers({20, 21}, firstDay)), kClosed);
    setProgress({});
    ASSERT_EQ(PendingFamilies(db()), std::vector{rq740ol::ScaleFamily::T422});
    ASSERT_TRUE(Holds(departmentPart(8), 21, firstDay));
    ASSERT_FALSE(Holds(departmentPart(8), 20, firstDay));
    BookSales(2);
    if (window) {
        const DayOutcome day = ByWindow(firstDay);
        EXPECT_EQ(day.result, kClosed) << day.message.toStdString();
        EXPECT_FALSE(day.message.contains(QStringLiteral("non attendibile"))) << day.message.toStdString();
    } else {
        const DayOutcome refused = RefusedThenWayOut(kT422, firstDay, {21}, false);
        EXPECT_FALSE(refused.message.contains(QStringLiteral("non attendibile"))) << refused.message.toStdString();
        EXPECT_TRUE(refused.message.contains(QStringLiteral("/Z SI"))) << refused.message.toStdString();
        return;
    }
    ExpectOnce(kT422, firstDay, {21});
}

INSTANTIATE_TEST_SUITE_P(By, T422WordTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool> &p) { return std::string(p.param ? "Window" : "Batch"); });

// ---- Only proofs chain --------------------------------------------------------

// KL scales 1 and 2 sold on the first day, scale 3 nothing. The clearing
// reaches one of them and not the other, its answer naming neither, and the
// machine totals read after it fail. The cleared one sells again its five
// cleared sales, two of them swapping their values: its machine totals read
// exactly what was stored, as the other's do. Each is presumed to hold the
// day by its own figures, but neither presumption judges the other: the hours
// and operators both read together prove that not both still hold it, and
// nothing tells which. Both are asked again, each offered both answers; as
// the subtotals show, the day the other scale holds goes apart with the sales
// since, every sale once. A batch run refuses the family; "/Z SI" stores it
// all apart, every sale once. Either scale in either role: the same verdict.
struct OrderCase
{
    const char *name;
    int resells;  // cleared, then sells its cleared sales again
    int holds;    // not cleared
    bool window;
};

void PrintTo(const OrderCase &c, std::ostream *os)
{
    *os << c.name;
}

class OnlyProofsChainTest : public RejudgedFixture, public ::testing::WithParamInterface<OrderCase>
{
};

TEST_P(OnlyProofsChainTest, ThePresumptionOfOneScaleNeverJudgesTheOther)
{
    const OrderCase &c = GetParam();
    BookSales(5, 1);
    BookSales(5, 2);
    SwapShown(c.resells, kByHourOrOperator);
    ASSERT_FALSE(HasFatalFailure());
    const qint64 firstDay = LastSale();
    ClearingUntold(QString::number(c.holds));
    ASSERT_EQ(kKl.closeDay(), kClosed);
    setProgress({});
    ASSERT_EQ(PendingFamilies(db()), std::vector{rq740ol::ScaleFamily::KL});
    ASSERT_TRUE(Holds(totalsPart(), c.holds, firstDay));
    ASSERT_FALSE(Holds(totalsPart(), c.resells, firstDay));
    BookAgain(5, c.resells, 0, true);
    ASSERT_FALSE(HasFailure());
    if (c.window) {
        const DayOutcome day = ByWindow(firstDay);
        ASSERT_EQ(asked.size(), 2u) << day.message.toStdString();
        for (std::size_t i = 0; i < asked.size(); ++i) {
            const ClearedQuestion &q = asked[i];
            EXPECT_TRUE(q.offersStillOnScales && q.offersCleared) << q.text.toStdString();
            EXPECT_TRUE(q.text.contains(QStringLiteral("la domanda viene fatta di nuovo per la macchina n. %1").arg(i + 1)))
                << q.text.toStdString();
            EXPECT_FALSE(q.text.contains(QStringLiteral("ha raggiunto la macchina"))) << q.text.toStdString();
        }
        EXPECT_EQ(day.result, kClosed) << day.message.toStdString();
        ExpectOnce(kKl, firstDay, {c.holds});
        return;
    }
    // A batch run asks nobody, and never says it asks again.
    const DayOutcome refused = RefusedThenWayOut(kKl, firstDay, {c.holds}, true);
    EXPECT_TRUE(refused.message.contains(
        QStringLiteral("e di nuovo non si sa se la macchina n. 1 conservi ancora quelle vendite")))
        << refused.message.toStdString();
    EXPECT_FALSE(refused.message.contains(QStringLiteral("la domanda viene fatta di nuovo"))) << refused.message.toStdString();
    ExpectSentences(refused.message);
    // Refused for the way out nobody took: no fault, no full disk, to remove.
    EXPECT_FALSE(refused.message.contains(QStringLiteral("disco"))) << refused.message.toStdString();
    EXPECT_TRUE(refused.message.contains(QStringLiteral("Nulla memorizzato né azzerato, in attesa di quanto detto "
                                                        "sopra: bilance KL;")))
        << refused.message.toStdString();
    EXPECT_FALSE(refused.message.contains(QStringLiteral("ha raggiunto la macchina"))) << refused.message.toStdString();
}

const OrderCase kOrderCases[] = {
    {"OneResellsWindow", 1, 2, true},
    {"TwoResellsWindow", 2, 1, true},
    {"OneResellsBatch", 1, 2, false},
    {"TwoResellsBatch", 2, 1, false},
};

INSTANTIATE_TEST_SUITE_P(Orders, OnlyProofsChainTest, ::testing::ValuesIn(kOrderCases),
                         [](const ::testing::TestParamInfo<OrderCase> &p) { return std::string(p.param.name); });

// The clearing reaches both scales, its answer "error" alone and the machine
// totals read after it failing; scale 2, which held one sale, sells nothing
// since: its own totals prove it cleared. Scale 1 sells again its five cleared
// sales, two of them swapping their values at different hours: its machine
// totals read exactly what was stored, and it would be presumed to hold the
// day, so that what is read would be kept as what is left of it. But nobody
// sold since and scale 2 holds nothing: what the hours read is scale 1's
// alone, and an hour that counts as many transactions as were stored reads
// another value. The presumption is withdrawn: the window asks (its "No"
// stores every sale once), a batch run refuses and "/Z SI" stores every sale
// once.
class SplitBesideClearedTest : public RejudgedFixture, public ::testing::WithParamInterface<bool>
{
};

TEST_P(SplitBesideClearedTest, APresumptionTheReadingContradictsIsWithdrawn)
{
    BookSales(5, 1);
    SwapShown(1, kByHour);
    ASSERT_FALSE(HasFatalFailure());
    BookSales(1, 2);
    const qint64 firstDay = LastSale();
    ClearedAnsweredError();
    ASSERT_EQ(kKl.closeDay(), kClosed);
    setProgress({});
    ASSERT_EQ(PendingFamilies(db()), std::vector{rq740ol::ScaleFamily::KL});
    ASSERT_EQ(OpenValue("KL"), 0.0);
    BookAgain(5, 1, 0, true);
    ASSERT_FALSE(HasFailure());
    if (GetParam()) {
        const DayOutcome day = ByWindow(firstDay);
        ASSERT_EQ(asked.size(), 1u) << day.message.toStdString();
        EXPECT_TRUE(asked.front().offersCleared) << asked.front().text.toStdString();
        EXPECT_TRUE(asked.front().text.contains(QStringLiteral("La macchina n. 2 è stata azzerata e da allora")))
            << asked.front().text.toStdString();
        EXPECT_EQ(day.result, kClosed) << day.message.toStdString();
        ExpectOnce(kKl, firstDay, {});
        return;
    }
    RefusedThenWayOut(kKl, firstDay, {}, true);
}

INSTANTIATE_TEST_SUITE_P(By, SplitBesideClearedTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool> &p) { return std::string(p.param ? "Window" : "Batch"); });

// ---- A key proves only by what its record accounts for ------------------------

// KL scale 2 sold ten times on the first day, the others nothing; the
// clearing missed it, its answer naming no scale, the machine totals read
// after it failing. Then scale 2 does what the records allow and a sale is
// not: a return its product and department lines do not count, a void, a
// discount on a product or on a receipt, on a receipt of its own or given
// on a line already sold. Its product line (and, for a discount, its
// machine totals) then reads as many transactions as stored with another
// value, which proves nothing there; its grand, operator and hourly totals
// count the event, or (a discount with no receipt of its own) carry it in
// their discount values alone, which leaves their other values open as
// well. It is asked (it still holds the day, as
// its subtotals show), and every sale is stored once; a batch run refuses
// the family, and "/Z SI" stores every sale once.
struct EventCase
{
    const char *name;
    test::BookedEvent event;
    bool window;
};

void PrintTo(const EventCase &c, std::ostream *os)
{
    *os << c.name;
}

class KeyAccountsTest : public RejudgedFixture, public ::testing::WithParamInterface<EventCase>
{
};

TEST_P(KeyAccountsTest, AFigureItsRecordDoesNotAccountForProvesNothing)
{
    const EventCase &c = GetParam();
    BookSales(10, 2);
    const qint64 firstDay = LastSale();
    ClearingUntold(QStringLiteral("2"));
    ASSERT_EQ(kKl.closeDay(), kClosed);
    setProgress({});
    ASSERT_EQ(PendingFamilies(db()), std::vector{rq740ol::ScaleFamily::KL});
    ASSERT_TRUE(Holds(totalsPart(), 2, firstDay));
    BookEvents(c.event, 1, 2);
    ASSERT_FALSE(HasFailure());
    if (c.window) {
        const DayOutcome day = ByWindow(firstDay);
        ASSERT_EQ(asked.size(), 1u) << day.message.toStdString();
        const ClearedQuestion &q = asked.front();
        EXPECT_TRUE(q.offersStillOnScales && q.offersCleared) << q.text.toStdString();
        EXPECT_TRUE(q.text.contains(QStringLiteral("non si sa se la macchina n. 2 sia stata azzerata"))) << q.text.toStdString();
        EXPECT_FALSE(q.text.contains(QStringLiteral("quindi è stata azzerata"))) << q.text.toStdString();
        EXPECT_EQ(day.result, kClosed) << day.message.toStdString();
        EXPECT_FALSE(day.message.contains(QStringLiteral("è stata azzerata, e da allora"))) << day.message.toStdString();
        ExpectOnce(kKl, firstDay, {});
        return;
    }
    RefusedThenWayOut(kKl, firstDay, {2}, true);
}

using Event = test::BookedEvent;
const EventCase kEventCases[] = {
    {"UncountedReturnWindow", Event::UncountedReturn, true}, {"UncountedReturnBatch", Event::UncountedReturn, false},
    {"VoidWindow", Event::Void, true},                       {"VoidBatch", Event::Void, false},
    {"PluDiscountWindow", Event::PluDiscount, true},         {"PluDiscountBatch", Event::PluDiscount, false},
    {"ReceiptDiscountWindow", Event::ReceiptDiscount, true}, {"ReceiptDiscountBatch", Event::ReceiptDiscount, false},
    {"PluDiscountNoReceiptWindow", Event::PluDiscountNoReceipt, true},
    {"PluDiscountNoReceiptBatch", Event::PluDiscountNoReceipt, false},
    {"ReceiptDiscountNoReceiptWindow", Event::ReceiptDiscountNoReceipt, true},
    {"ReceiptDiscountNoReceiptBatch", Event::ReceiptDiscountNoReceipt, false},
};

INSTANTIATE_TEST_SUITE_P(Events, KeyAccountsTest, ::testing::ValuesIn(kEventCases),
                         [](const ::testing::TestParamInfo<EventCase> &p) { return std::string(p.param.name); });

} // namespace

namespace {

// ---- A scale that holds nothing is never asked about ----------------------------

// KL scales 1 and 2 sell, scale 3 never does. The first clearing reaches 1
// and not 2, its answer naming neither: right after, 1's own totals prove
// it cleared and 2's that it still holds the day, which is kept as what is
// left of it. The next day the clearing reaches every scale, its answer
// "error" alone, and the machine totals read after it fail: the question
// right after it asks about the scales that may hold something, never about
// scale 3, of which no closing stored anything; nor did the first closing
// say scale 1, proved cleared, or 3 unknown. Answered as the scales show
// it, every sale once.
class NothingHeldTest : public RejudgedFixture
{
};

TEST_F(NothingHeldTest, AScaleTheClosingsStoredNothingOfIsNeverAskedAbout)
{
    BookSales(5, 1);
    BookSales(5, 2);
    statusOnly = true;
    FaultAt(QStringLiteral("AZZERA TOTALI"), QStringLiteral("absent 2"));
    QStringList told;
    {
        const GatherMessages gathered;
        ASSERT_EQ(kKl.closeDay(), kClosed);
        told = gathered.texts();
    }
    setProgress({});
    statusOnly = false;
    ASSERT_EQ(PendingFamilies(db()), std::vector{rq740ol::ScaleFamily::KL});
    // Scale 1, proved cleared, is not said unknown; nor is 3.
    const QRegularExpression unknownOneOrThree(
        QStringLiteral("non si sa se (la macchina n\\. [13] |le macchine n\\. ([0-9]+, )*[13][ ,])"));
    ASSERT_FALSE(told.isEmpty());
    for (const QString &text : told)
        EXPECT_FALSE(text.contains(unknownOneOrThree)) << text.toStdString();
    BookSales(2, 1);
    BookSales(2, 2);
    const qint64 secondDay = LastSale();
    ClearedAnsweredError();
    QStringList questions;
    const AskCleared truthful = Truthful(secondDay);
    const DayOutcome second = CloseDayOfEveryFamily(
        db(), kYes,
        [&](rq740ol::ScaleFamily family, const QString &question) {
            questions.append(question);
            return truthful(family, question);
        },
        [](const QString &) {}, true, kYes, ClosingBy::Window);
    setProgress({});
    for (const QString &question : questions)
        EXPECT_FALSE(question.contains(QStringLiteral("macchina n. 3"))) << question.toStdString();
    EXPECT_FALSE(second.message.contains(QStringLiteral("non si sa se la macchina n. 3"))) << second.message.toStdString();
    BookSales(1, 1);
    const DayOutcome third = ByWindow(LastSale());
    EXPECT_EQ(third.result, kClosed) << third.message.toStdString();
    for (const ClearedQuestion &question : asked)
        EXPECT_FALSE(question.text.contains(QStringLiteral("macchina n. 3"))) << question.text.toStdString();
    ExpectOnce(kKl, secondDay, {});
}

} // namespace
