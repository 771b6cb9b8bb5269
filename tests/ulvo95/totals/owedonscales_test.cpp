// The retry of an owed clearing takes off the reading exactly what the
// scales still hold of the owed closings, as the driver answered for each
// run of their clearings, scale by scale: a return sold meanwhile is no
// clearing, and a clearing that reached some scales and not others is
// settled only where what is read can be told apart. Every figure is checked
// against the sales the simulator booked.
#include "closingfixture.h"
#include "ulvo95/totals/totalsstore.h"

#include <gtest/gtest.h>

#include <tuple>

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

// Each case with the simulator naming the scales a clearing reaches, and
// with its status line alone (the user then says what the scales hold).
class ReturnBeforeRetryTest : public ClosingFixture, public ::testing::WithParamInterface<std::tuple<ReturnCase, bool>>
{
};

// A return lowers the figures of its product, and of the grand total when
// nothing else is sold: it is no clearing. The retry takes the stored day
// off, and stores the net of what was sold since, below 0 where it must.
TEST_P(ReturnBeforeRetryTest, IsStoredOnceAsTheNetOfTheDayAfter)
{
    const ReturnCase &c = std::get<0>(GetParam());
    const Family &f = *c.family;
    statusOnly = std::get<1>(GetParam());
    BookSales(4);
    const qint64 firstSales = LastSale();
    FaultAt(QStringLiteral("AZZERA TOTALI"), QStringLiteral("fail"));
    ASSERT_EQ(f.closeDay(), kClosed);
    ASSERT_EQ(PendingFamilies(db()), std::vector{f.family});
    if (c.salesSince)
        BookSales(c.salesSince);
    BookReturns(1);
    setProgress({});

    QStringList asked;
    EXPECT_TRUE(RetryClearing(db(), f.family, Truthful(firstSales, &asked)));
    // Without the driver's words: the KL machine totals read at once after
    // the clearing tell it, and the T422 machines' own totals with the
    // products at the retry; SERIE R's figures leave it to the user.
    EXPECT_EQ(asked.size(), statusOnly && f.family == kVeldra.family ? 1 : 0);

    EXPECT_EQ(OpenValue(f.name), 0.0);
    EXPECT_EQ(Unbalanced(f), QStringList());
    EXPECT_TRUE(PendingFamilies(db()).empty());
}

INSTANTIATE_TEST_SUITE_P(Families, ReturnBeforeRetryTest,
                         ::testing::Combine(::testing::Values(ReturnCase{&kKl, 0}, ReturnCase{&kVeldra, 0},
                                                              ReturnCase{&kT422, 0}, ReturnCase{&kKl, 2},
                                                              ReturnCase{&kVeldra, 2}, ReturnCase{&kT422, 2}),
                                            ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<ReturnCase, bool>> &p) {
                             const ReturnCase &c = std::get<0>(p.param);
                             return std::string(c.family->name) + "_" + std::to_string(c.salesSince)
                                 + (std::get<1>(p.param) ? "_StatusOnly" : "");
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
    // What comes between the clearing and the reading that follows it: a
    // sale on every scale, or the reading fails; either way what the silent
    // scale holds cannot be kept apart.
    enum class Between { Nothing, Sale, FailedReading } between = Between::Nothing;
};

void PrintTo(const PartCase &c, std::ostream *os)
{
    *os << c.name;
}

// Each case with the simulator naming the scales a clearing reaches, and
// with its status line alone: the user then says at once, scale by scale,
// what the scales the driver did not name still hold.
class OneScaleOfTwoTest : public ClosingFixture, public ::testing::WithParamInterface<std::tuple<PartCase, bool>>
{
};

// The user's word on what a clearing just made left on each scale (the
// question the status-only driver leaves), as the scales show it; no word
// on anything else.
AskCleared AtOnceOnly(const AskCleared &truthful)
{
    return [truthful](rq740ol::ScaleFamily family, const QString &question) {
        if (!question.contains(QStringLiteral("appena fatto non dice se")))
            return ClearedAnswer::Unknown;
        // Asked scale by scale, each named in the singular.
        EXPECT_TRUE(question.contains(QStringLiteral("abbia raggiunto la macchina n. "))) << question.toStdString();
        return truthful(family, question);
    };
}

// The driver cleared the other scales and named the silent one: the day it
// still holds is stored, and what the scales read now cannot be parted by
// scale unless they sold nothing since. The closing reads them again at once
// and, when the KL machine totals, one a scale, prove that nothing was sold
// meanwhile, keeps what the silent one holds: the retry then takes off
// exactly that, whatever was sold since. For VELDRA only the user can tell
// (the closing here has nobody to ask). Otherwise nothing is stored or
// cleared and the user is told which scales.
TEST_P(OneScaleOfTwoTest, IsSettledOnlyWhereTheReadingCanBeToldApart)
{
    const PartCase &c = std::get<0>(GetParam());
    statusOnly = std::get<1>(GetParam());
    const Family &f = *c.family;
    if (f.family == rq740ol::ScaleFamily::VELDRA)
        AddSecondVeldraScale();
    BookSales(4);
    const double firstDay = BookedValue(f.name);
    // The silent scale stays silent when asked again in the same closing.
    const QByteArray fault = QByteArray(statusOnly ? "status-only " : "") + "absent " + c.silent;
    setProgress([this, &c, fault, cleared = false, between = false](const QString &now) mutable {
        if (now == QLatin1String("AZZERA TOTALI")) {
            folder.write(QStringLiteral("simulator.fault"), fault);
            cleared = true;
        } else if (cleared && !between && now == QLatin1String("RICEZIONE GRAN TOTALE")) {
            if (c.between == PartCase::Between::Sale)
                BookSales(1);
            else if (c.between == PartCase::Between::FailedReading)
                folder.write(QStringLiteral("simulator.fault"), "fail");
            between = true;
        }
    });
    ASSERT_EQ(CloseDay(db(), f.family, statusOnly ? AtOnceOnly(Truthful(LastSale())) : AskCleared()), kClosed);
    ASSERT_EQ(PendingFamilies(db()), std::vector{f.family});
    ASSERT_FALSE(notifier.seen.empty());
    // One scale is named in the singular; whether it did not answer or the
    // user said it still holds its sales, it is told as not cleared.
    EXPECT_TRUE(notifier.seen.back().text.contains(
        QStringLiteral("La macchina n. %1 non è stata azzerata e conserva ancora").arg(QLatin1String(c.silent))))
        << notifier.seen.back().text.toStdString();
    EXPECT_FALSE(notifier.seen.back().text.contains(QStringLiteral("risposto")))
        << notifier.seen.back().text.toStdString();
    ASSERT_GT(OpenValue(f.name), 0) << "the silent scale keeps its day";
    ASSERT_LT(OpenValue(f.name), BookedValue(f.name)) << "the others were cleared";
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
        EXPECT_TRUE(question.contains(QStringLiteral("non la macchina n. %1, che conserva").arg(QLatin1String(c.silent))))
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
        EXPECT_TRUE(notifier.seen.back().text.contains(
            QStringLiteral("ma non la macchina n. %1,").arg(QLatin1String(c.silent))))
            << "the scales that still hold the day are named: " << notifier.seen.back().text.toStdString();
    }
}

using A = ClearedAnswer;

const PartCase kPartCases[] = {
    {"KlNothingSoldSince", &kKl, "2", 0, false, A::Unknown, false, true},
    {"KlSoldSince", &kKl, "2", 3, true, A::StillOnScales, false, true},
    {"KlSoldBeforeTheReading", &kKl, "2", 3, true, A::StillOnScales, false, false, PartCase::Between::Sale},
    {"KlTheReadingFails", &kKl, "2", 3, true, A::StillOnScales, false, false, PartCase::Between::FailedReading},
    {"VeldraNothingSoldSinceAnswered", &kVeldra, "31", 0, true, A::StillOnScales, true, true},
    {"VeldraSoldSinceAnswered", &kVeldra, "31", 3, true, A::Cleared, true, false},
    {"VeldraNobodyToAsk", &kVeldra, "31", 0, false, A::Unknown, false, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, OneScaleOfTwoTest, ::testing::Combine(::testing::ValuesIn(kPartCases), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<PartCase, bool>> &p) {
                             return std::string(std::get<0>(p.param).name) + (std::get<1>(p.param) ? "StatusOnly" : "");
                         });

} // namespace

namespace {

// ---- What a partial clearing left, kept until the scales are cleared --------

struct RemainderCase
{
    const char *name;
    const Family *family;
    // The scales that do not answer the clearing of each day's closing in
    // turn ("": every scale answers it).
    std::vector<const char *> silent;
};

void PrintTo(const RemainderCase &c, std::ostream *os)
{
    *os << c.name;
}

// Each case with the simulator naming the scales a clearing reaches, and
// with its status line alone (the user then says at once which scales still
// hold the closing).
class RemainderTest : public ClosingFixture, public ::testing::WithParamInterface<std::tuple<RemainderCase, bool>>
{
protected:
    // The next clearing does not reach scales, nor does it when asked again.
    void Silent(const char *scales)
    {
        if (*scales)
            FaultAt(QStringLiteral("AZZERA TOTALI"), QStringLiteral("absent ") + QLatin1String(scales), true);
        else
            setProgress({});
    }
    // What the user is told when what the silent scales hold is kept.
    static QString Kept(const char *scales)
    {
        const QString listed = QString::fromLatin1(scales);
        return (listed.contains(QLatin1Char(' '))
                    ? QStringLiteral("Le macchine n. %1 non sono state azzerate e conservano ancora vendite")
                    : QStringLiteral("La macchina n. %1 non è stata azzerata e conserva ancora vendite"))
            .arg(QString(listed).replace(QLatin1Char(' '), QStringLiteral(", ")));
    }
};

// A clearing reached some scales of the family and not the others; those
// were read at once and what they hold kept apart. Then the shop sold and
// took returns on every scale, day after day, and each day's closing
// reached the scales or not: every sale ends stored once, by product,
// department, group, operator, hour, machine, carcass and in the grand
// total, as the simulator booked it, and the family closes again.
TEST_P(RemainderTest, EverySaleIsStoredOnceWhateverIsSoldBeforeTheScalesAnswer)
{
    const RemainderCase &c = std::get<0>(GetParam());
    statusOnly = std::get<1>(GetParam());
    const Family &f = *c.family;
    const bool veldra = f.family == rq740ol::ScaleFamily::VELDRA;
    if (veldra)
        AddSecondVeldraScale();
    int asked = 0;
    const AskCleared ask = [&](rq740ol::ScaleFamily family, const QString &question) {
        // What the driver did not tell, the user reads on the scales.
        if (statusOnly && question.contains(QStringLiteral("appena fatto non dice se")))
            return Truthful(LastSale())(family, question);
        EXPECT_EQ(family, f.family);
        EXPECT_TRUE(question.contains(QStringLiteral("Dall'azzeramento appena fatto nessuna di queste macchine ha venduto")))
            << question.toStdString();
        ++asked;
        return ClearedAnswer::StillOnScales;
    };
    BookSales(4);
    Silent(c.silent.front());
    ASSERT_EQ(CloseDay(db(), f.family, ask), kClosed);
    ASSERT_FALSE(notifier.seen.empty());
    EXPECT_TRUE(notifier.seen.back().text.contains(Kept(c.silent.front()))) << notifier.seen.back().text.toStdString();
    // Which closing's sales they hold, and when they will be cleared.
    const std::optional<PendingClearing> owed = pendingClearing(db(), f.family);
    ASSERT_TRUE(owed);
    EXPECT_TRUE(notifier.seen.back().text.contains(QStringLiteral("vendite della chiusura del %1").arg(owed->stamp)))
        << notifier.seen.back().text.toStdString();
    EXPECT_TRUE(notifier.seen.back().text.contains(QString::fromLatin1(c.silent.front()).contains(QLatin1Char(' '))
                                                                ? QStringLiteral("Verranno azzerate alla prossima chiusura giornata")
                                                                : QStringLiteral("Verrà azzerata alla prossima chiusura giornata")))
        << notifier.seen.back().text.toStdString();
    // One message, and one thing to do: nothing to repeat before the next closing.
    EXPECT_FALSE(notifier.seen.back().text.contains(QStringLiteral("va ripetuto"))) << notifier.seen.back().text.toStdString();
    EXPECT_GT(OpenValue(f.name), 0) << "the silent scales keep their day";
    EXPECT_EQ(PendingFamilies(db()), std::vector{f.family});
    int partial = 1;

    for (std::size_t day = 1; day < c.silent.size(); ++day) {
        BookSales(3);
        BookReturns(1);
        Silent(c.silent[day]);
        const DayOutcome outcome = CloseDayOfEveryFamily(
            db(), [](rq740ol::ScaleFamily, const QString &) { return true; }, ask, [](const QString &) {}, true);
        EXPECT_EQ(outcome.result, kClosed) << "day " << day << ": " << outcome.message.toStdString();
        if (*c.silent[day]) {
            ++partial;
            EXPECT_TRUE(outcome.message.contains(Kept(c.silent[day]))) << outcome.message.toStdString();
        }
    }

    EXPECT_EQ(OpenValue(f.name), 0.0);
    EXPECT_EQ(Unbalanced(f), QStringList());
    EXPECT_TRUE(PendingFamilies(db()).empty());
    // Only VELDRA, which reads no totals of one scale, asks whether they sold.
    EXPECT_EQ(asked, veldra ? partial : 0);
    BookSales(2);
    EXPECT_EQ(f.closeDay(), kClosed) << "the family closes again";
    EXPECT_EQ(Unbalanced(f), QStringList());
}

const RemainderCase kRemainderCases[] = {
    {"KlOneOfThreeThenAll", &kKl, {"2", ""}},
    {"KlStillSilentAtTheSecondClosing", &kKl, {"2", "2", ""}},
    {"KlTheOtherSilentAtTheSecondClosing", &kKl, {"2", "1", ""}},
    // The scales holding it are split again: the newer reading replaces it.
    {"KlTwoSilentThenOne", &kKl, {"2 3", "3", ""}},
    {"VeldraOneOfTwoThenBoth", &kVeldra, {"31", ""}},
    {"VeldraStillSilentAtTheSecondClosing", &kVeldra, {"31", "31", ""}},
    // The T422 products are read for both machines together.
    {"T422OneMachineThenBoth", &kT422, {"21", ""}},
};

INSTANTIATE_TEST_SUITE_P(Cases, RemainderTest, ::testing::Combine(::testing::ValuesIn(kRemainderCases), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<RemainderCase, bool>> &p) {
                             return std::string(std::get<0>(p.param).name) + (std::get<1>(p.param) ? "StatusOnly" : "");
                         });

// ---- An answer the figures contradict ----------------------------------------

class KlAnswerTest : public ClosingFixture
{
protected:
    // A day closing of the window: the owed clearing retried, the question
    // of what the scales hold answered as given (each kept in asked), the
    // way out refused.
    DayOutcome Close(ClearedAnswer answer)
    {
        return CloseDayOfEveryFamily(
            db(), [](rq740ol::ScaleFamily, const QString &) { return true; },
            [this, answer](rq740ol::ScaleFamily, const ClearedQuestion &question) {
                asked.append(question.text);
                offersCleared.push_back(question.offersCleared);
                return answer;
            },
            [](const QString &) {}, true, [](rq740ol::ScaleFamily, const QString &) { return false; },
            ClosingBy::Window);
    }
    QStringList asked;
    std::vector<bool> offersCleared;  // of each question asked
};

// A KL clearing answered with its status line alone while scale 2 did not
// answer, the machine totals read right after it failing: nothing is
// settled at once. At the next day closing (nothing sold since) each scale
// is judged by its own machine totals: scales 1 and 3 read fewer
// transactions than stored (cleared), scale 2 exactly what was stored (it
// still holds the day). Nobody is asked, so the answer "cleared" that those
// figures contradict is never taken, and the closing says what the figures
// decided; every sale stored once, nothing owed at the end.
TEST_F(KlAnswerTest, AClearedAnswerThatTheScalesOwnFiguresContradictIsNeverStored)
{
    BookSales(5);
    ClearingUntold(QStringLiteral("2"));
    const DayOutcome first = Close(ClearedAnswer::Unknown);
    setProgress({});
    ASSERT_EQ(PendingFamilies(db()), std::vector{rq740ol::ScaleFamily::KL}) << first.message.toStdString();
    ASSERT_GT(OpenValue("KL"), 0);
    asked.clear();

    const DayOutcome next = Close(ClearedAnswer::Cleared);
    EXPECT_TRUE(asked.isEmpty()) << asked.join(QStringLiteral("\n")).toStdString();
    EXPECT_EQ(next.result, kClosed) << next.message.toStdString();
    EXPECT_TRUE(next.message.contains(QStringLiteral("la macchina n. 2 segna proprio quanto"))) << next.message.toStdString();
    ExpectBalanced();
}

// ---- A stop between the rows of a clearing run -------------------------------

// The database refuses the KL clearing run's row of scale 2 after taking
// scale 1's (a stop between them): the run is on record with every scale it
// reaches or with none, so it never started for any of them. After more
// sales, a standing batch with the way out allowed retries the clearing
// knowing that the scales still hold the whole owed closing: nothing goes
// apart as if scale 1 alone might hold it; every sale stored once, nothing
// owed.
TEST_F(KlAnswerTest, AStopBetweenTheRowsOfAClearingRunLeavesNoScaleOfItInDoubt)
{
    BookSales(4);
    run(QStringLiteral("CREATE TEMP TRIGGER StopBetweenRows BEFORE INSERT ON Total_Azzeramento WHEN NEW.IdScale = 2 "
                       "BEGIN SELECT RAISE(ABORT, 'stop'); END"));
    const DayOutcome stopped = CloseDayOfEveryFamily(
        db(), [](rq740ol::ScaleFamily, const QString &) { return true; },
        [](rq740ol::ScaleFamily, const QString &) { return ClearedAnswer::Unknown; }, [](const QString &) {}, true,
        [](rq740ol::ScaleFamily, const QString &) { return true; });
    run(QStringLiteral("DROP TRIGGER temp.StopBetweenRows"));
    ASSERT_EQ(PendingFamilies(db()), std::vector{rq740ol::ScaleFamily::KL}) << stopped.message.toStdString();
    EXPECT_EQ(Count(QStringLiteral("Total_Azzeramento WHERE IdScale IN (1, 2, 3)")), 0)
        << "no row of the run without the others";
    EXPECT_GT(OpenValue("KL"), 0) << "nothing cleared";

    BookSales(2);
    const DayOutcome retried = CloseDayOfEveryFamily(
        db(), [](rq740ol::ScaleFamily, const QString &) { return true; },
        [](rq740ol::ScaleFamily, const QString &) { return ClearedAnswer::Unknown; }, [](const QString &) {}, true,
        [](rq740ol::ScaleFamily, const QString &) { return true; });
    EXPECT_EQ(retried.result, kClosed) << retried.message.toStdString();
    EXPECT_EQ(Count(QStringLiteral("Total_NonSeparabile")), 0) << retried.message.toStdString();
    ExpectBalanced();
}

} // namespace
