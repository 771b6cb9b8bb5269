// Scales that each read their own figures, left in doubt together by a
// clearing the driver did not tell: each KL scale is asked alone, with its
// own machine totals; the T422 machines are judged by their own totals
// against their department's products, and nobody is asked. Every question
// that offers "No" says what it stores if wrong. By the window and by batch
// runs, judged against the simulator's booked sales: stored once (or apart
// beside it, where the scales hold together what cannot be parted), nothing
// left on the scales, nothing owed.
#include "closingfixture.h"

#include "ulvo95/totals/clearingruns.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace ulvo;
using namespace ulvo::totals;

namespace {

using test::Family;
using test::kKl;
using test::kT422;

const auto kYes = [](rq740ol::ScaleFamily, const QString &) { return true; };

class EachScaleTest : public test::EuroClosingFixture
{
protected:
    // A day closing as the window runs it, the person answering as the
    // scales' own subtotals show it (Truthful) and agreeing to the way out.
    DayOutcome ByWindow(qint64 heldUpTo)
    {
        return CloseDayOfEveryFamily(db(), kYes, Truthful(heldUpTo, &asked), [](const QString &) {}, true, kYes,
                                     ClosingBy::Window);
    }
    // A batch run: nobody to ask; with wayOut, "/Z SI".
    DayOutcome ByBatch(bool wayOut)
    {
        return CloseDayOfEveryFamily(
            db(), kYes, [](rq740ol::ScaleFamily, const QString &) { return ClearedAnswer::Unknown; },
            [](const QString &) {}, true, [wayOut](rq740ol::ScaleFamily, const QString &) { return wayOut; },
            ClosingBy::Batch);
    }

    // The family's first day, closed with a clearing that reached every
    // scale but silent (the status saying none), the machine totals read
    // right after failing; the last sale of that day.
    qint64 ClearedButOne(const Family &f, const QString &silent)
    {
        BookSales(5);
        const qint64 firstDay = LastSale();
        ClearingUntold(silent);
        EXPECT_EQ(f.closeDay(), kClosed);
        setProgress({});
        EXPECT_EQ(PendingFamilies(db()), std::vector{f.family});
        return firstDay;
    }

    // Every family balanced, f's closings stored apart holding, beside the
    // sales since, what the scales silent held of the first day (their
    // machine totals too, where nobody said whether they were cleared).
    void ExpectOnce(const Family &f, qint64 firstDay, const std::set<int> &silent, bool machinesApart = false) const
    {
        QStringList exact{QStringLiteral("carcassa ")};
        if (!machinesApart)
            exact.append(QStringLiteral("macchina "));
        const std::map<QString, double> held = Overlap(f, firstDay, silent, exact);
        for (const Family *family : {&test::kKl, &test::kT422, &test::kVeldra}) {
            EXPECT_EQ(OpenValue(family->name), 0.0) << family->name;
            EXPECT_EQ(Unbalanced(*family, family == &f ? &held : nullptr), QStringList()) << family->name;
        }
        EXPECT_TRUE(PendingFamilies(db()).empty());
    }

    QStringList asked;
};

// ---- Each KL scale alone ------------------------------------------------------

// KL scales 1 and 3 cleared, 2 not, the status saying none; then scales 1
// and 3 sell more than the closing stored on them and scale 2 once: each
// reads at least what was stored, so the figures leave all three open. Each
// is asked alone, naming it with its own figures: a word on all three
// together would be true of none. Answered so, scale 2 alone still holds
// the day, mixed on the scales with the sales since: the way out stores it
// apart, every sale once.
TEST_F(EachScaleTest, ThreeKlScalesAreAskedEachAloneWithItsOwnFigures)
{
    const qint64 firstDay = ClearedButOne(kKl, QStringLiteral("2"));
    BookSales(6, 1);
    BookSales(1, 2);
    BookSales(6, 3);
    const DayOutcome day = ByWindow(firstDay);
    ASSERT_EQ(asked.size(), 3) << asked.join(QStringLiteral("\n---\n")).toStdString();
    for (int scale = 1; scale <= 3; ++scale) {
        // A box after others ends saying that Annulla drops their answers.
        const QString question = asked[scale - 1].section(QStringLiteral("\n(Annulla"), 0, 0);
        const QString dropped[] = {QString(),
                                   QStringLiteral("\n(Annulla vale anche per la risposta già data sulla macchina n. 1, "
                                                  "che non viene usata.)"),
                                   QStringLiteral("\n(Annulla vale anche per le risposte già date sulle macchine n. 1, 2, "
                                                  "che non vengono usate.)")};
        EXPECT_TRUE(asked[scale - 1].endsWith(dropped[scale - 1])) << asked[scale - 1].toStdString();
        for (const QString &said :
             {QStringLiteral("non si sa se la macchina n. %1 sia stata azzerata").arg(scale),
              QStringLiteral("Sulla macchina n. %1 erano state memorizzate 5 transazioni per ").arg(scale),
              QStringLiteral("La macchina n. %1 conserva ancora quelle vendite?").arg(scale),
              QStringLiteral("se invece conserva ancora quelle vendite, queste sarebbero memorizzate due volte")})
            EXPECT_TRUE(question.contains(said)) << said.toStdString() << "\n" << question.toStdString();
        EXPECT_FALSE(question.contains(QStringLiteral("macchine n. "))) << question.toStdString();
    }
    EXPECT_EQ(day.result, kClosed) << day.message.toStdString();
    EXPECT_TRUE(day.message.contains(QStringLiteral("totali non separabili"))) << day.message.toStdString();
    ExpectOnce(kKl, firstDay, {2});
}

// A batch run cannot ask: the family is refused, nothing cleared; /Z SI
// stores apart what the scales read, every sale once.
TEST_F(EachScaleTest, ThreeKlScalesInDoubtByBatchTakeTheWayOut)
{
    const qint64 firstDay = ClearedButOne(kKl, QStringLiteral("2"));
    BookSales(6, 1);
    BookSales(1, 2);
    BookSales(6, 3);
    const double open = OpenValue("KL");
    const DayOutcome refused = ByBatch(false);
    EXPECT_NE(refused.result & kKlFailed, 0) << refused.message.toStdString();
    EXPECT_EQ(OpenValue("KL"), open) << "nothing cleared";
    const DayOutcome wayOut = ByBatch(true);
    EXPECT_EQ(wayOut.result, kClosed) << wayOut.message.toStdString();
    ExpectOnce(kKl, firstDay, {2}, true);
}

// ---- The T422 machines by their own totals ------------------------------------

// The T422 products' clearing reached machine 20 and not 21, the status
// saying neither, and the machines' clearing was never started; both sold
// since. Each machine's own totals tell what it sold since; the products
// read beyond that are exactly what the closing stored on machine 21: it
// still holds the day, machine 20 was cleared. Nobody is asked; the
// products, which the machines hold together, go apart as the way out
// stores them, every sale once.
TEST_F(EachScaleTest, TwoT422MachinesAreJudgedByTheirOwnTotals)
{
    const qint64 firstDay = ClearedButOne(kT422, QStringLiteral("21"));
    BookSales(2);
    const DayOutcome day = ByWindow(firstDay);
    EXPECT_TRUE(asked.isEmpty()) << asked.join(QStringLiteral("\n---\n")).toStdString();
    EXPECT_EQ(day.result, kClosed) << day.message.toStdString();
    for (const QString &said : {QStringLiteral("i prodotti del reparto 8, tolto quanto ciascuna macchina ha venduto dopo"),
                                QStringLiteral("la macchina n. 21 conserva ancora quelle vendite"),
                                QStringLiteral("la macchina n. 20 è stata azzerata")})
        EXPECT_TRUE(day.message.contains(said)) << said.toStdString() << "\n" << day.message.toStdString();
    ExpectOnce(kT422, firstDay, {21});
}

TEST_F(EachScaleTest, TwoT422MachinesByBatchAreJudgedAlike)
{
    const qint64 firstDay = ClearedButOne(kT422, QStringLiteral("21"));
    BookSales(2);
    const DayOutcome refused = ByBatch(false);
    EXPECT_TRUE(refused.message.contains(QStringLiteral("la macchina n. 21 conserva ancora quelle vendite")))
        << refused.message.toStdString();
    EXPECT_TRUE(refused.wayOutRefused) << refused.message.toStdString();
    const DayOutcome wayOut = ByBatch(true);
    EXPECT_EQ(wayOut.result, kClosed) << wayOut.message.toStdString();
    ExpectOnce(kT422, firstDay, {21});
}

// ---- One T422 machine left open beside one that holds -------------------------

// Two T422 closings: the first one's clearing failed, the second one's
// products' clearing reached machine 21 and not 20, its status saying
// neither; right after, machine 20 was said to still hold the sales and 21
// was left open. Machine 21 sells on those days only with sold21. The last
// sale of the second day.
struct T422Case
{
    const char *name;
    bool sold21;  // machine 21 sold on the owed days
};

void PrintTo(const T422Case &c, std::ostream *os)
{
    *os << c.name;
}

class OneT422MachineTest : public EachScaleTest, public ::testing::WithParamInterface<T422Case>
{
protected:
    qint64 TwentyHeldTwentyOneOpen()
    {
        BookSales(3, 20);
        if (GetParam().sold21)
            BookSales(3, 21);
        FaultAt(QStringLiteral("AZZERA TOTALI"), QStringLiteral("fail"));
        EXPECT_EQ(kT422.closeDay(), kClosed);
        BookSales(2, 20);
        if (GetParam().sold21)
            BookSales(2, 21);
        const qint64 secondDay = LastSale();
        statusOnly = true;
        FaultAt(QStringLiteral("AZZERA TOTALI"), QStringLiteral("absent 20"));
        CloseDayOfEveryFamily(
            db(), kYes,
            [](rq740ol::ScaleFamily, const ClearedQuestion &question) {
                return question.text.contains(QStringLiteral("raggiunto la macchina n. 20")) ? ClearedAnswer::StillOnScales
                                                                                            : ClearedAnswer::Unknown;
            },
            [](const QString &) {}, true, kYes, ClosingBy::Window);
        setProgress({});
        statusOnly = false;
        EXPECT_EQ(PendingFamilies(db()), std::vector{rq740ol::ScaleFamily::T422});
        if (GetParam().sold21) {
            // Its cleared sales again, and one more.
            BookAgain(5, 21, 0);
            BookSales(1, 21);
        } else {
            BookSales(2);
        }
        return secondDay;
    }
    // What the figures decided of machine 21, in the closing's words.
    static QString Decided()
    {
        return GetParam().sold21 ? QStringLiteral("la macchina n. 21 è stata azzerata")
                                 : QStringLiteral("la macchina n. 21 non aveva nessuna vendita dell");
    }
    // Every sale once: what 20 holds goes apart with the sales since where
    // 21 was cleared; where 21 held nothing, the sales since are stored alone.
    void ExpectOnceAfter(qint64 secondDay) const
    {
        if (GetParam().sold21)
            ExpectOnce(kT422, secondDay, {20});
        else
            ExpectOnce(kT422, secondDay, {});
    }
};

// Machine 21's own totals tell what it sold since, and the products read
// beyond what each machine sold since tell whether it still holds its share:
// nobody is asked about it, so no answer the figures contradict is offered.
TEST_P(OneT422MachineTest, ByTheWindowIsDecidedByTheFiguresWithoutAsking)
{
    const qint64 secondDay = TwentyHeldTwentyOneOpen();
    const DayOutcome day = ByWindow(secondDay);
    EXPECT_TRUE(asked.isEmpty()) << asked.join(QStringLiteral("\n---\n")).toStdString();
    EXPECT_EQ(day.result, kClosed) << day.message.toStdString();
    EXPECT_TRUE(day.message.contains(Decided())) << day.message.toStdString();
    ExpectOnceAfter(secondDay);
}

// A batch run decides alike: with nothing left to part it closes; else it
// refuses saying what the figures decided, and /Z SI stores every sale once.
TEST_P(OneT422MachineTest, ByBatchIsDecidedAlike)
{
    const qint64 secondDay = TwentyHeldTwentyOneOpen();
    const DayOutcome first = ByBatch(false);
    EXPECT_TRUE(first.message.contains(Decided())) << first.message.toStdString();
    EXPECT_FALSE(first.message.contains(QStringLiteral("non si sa se la macchina n. 21"))) << first.message.toStdString();
    if (GetParam().sold21) {
        EXPECT_TRUE(first.wayOutRefused) << first.message.toStdString();
        const DayOutcome wayOut = ByBatch(true);
        EXPECT_EQ(wayOut.result, kClosed) << wayOut.message.toStdString();
    } else {
        EXPECT_EQ(first.result, kClosed) << first.message.toStdString();
    }
    ExpectOnceAfter(secondDay);
}

const T422Case kT422Cases[] = {
    {"SoldAndCleared", true},
    {"HeldNothing", false},
};
INSTANTIATE_TEST_SUITE_P(Cases, OneT422MachineTest, ::testing::ValuesIn(kT422Cases),
                         [](const ::testing::TestParamInfo<T422Case> &info) { return std::string(info.param.name); });

// ---- One SERIE R scale beside one that holds -----------------------------------

// A second SERIE R scale; the day's clearing reached 31 and not 30, the
// status saying neither; right after, 30 was said to still hold the day and
// 31 was left open. Then 31 sells its cleared sales again and one more:
// every key reads at least what was stored on both, so the figures leave 31
// open, and it is asked alone, about its share of what both read. The way
// out stores apart what 30 holds with the sales since, every sale once.
class OneSerieRScaleTest : public EachScaleTest
{
protected:
    qint64 ThirtyHeldThirtyOneOpen()
    {
        AddSecondVeldraScale();
        BookSales(5);
        const qint64 firstDay = LastSale();
        statusOnly = true;
        FaultAt(QStringLiteral("AZZERA TOTALI"), QStringLiteral("absent 30"));
        CloseDay(db(), rq740ol::ScaleFamily::VELDRA, [](rq740ol::ScaleFamily, const ClearedQuestion &question) {
            return question.text.contains(QStringLiteral("raggiunto la macchina n. 30")) ? ClearedAnswer::StillOnScales
                                                                                        : ClearedAnswer::Unknown;
        });
        setProgress({});
        statusOnly = false;
        EXPECT_EQ(PendingFamilies(db()), std::vector{rq740ol::ScaleFamily::VELDRA});
        BookAgain(5, 31, 0);
        BookSales(1, 31);
        return firstDay;
    }
    // The SERIE R scales read no figures of one scale: what the question
    // gives are the figures of both, and it says so.
    static void ExpectFiguresOfBoth(const QString &said)
    {
        EXPECT_TRUE(said.contains(QStringLiteral("non si sa se la macchina n. 31 sia stata azzerata"))) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("Sulle macchine n. 30, 31 insieme erano state memorizzate 10 transazioni per ")))
            << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("La macchina n. 30 conserva ancora la sua parte di quelle vendite")))
            << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("Sulla macchina n. 31 erano state memorizzate"))) << said.toStdString();
    }
};

TEST_F(OneSerieRScaleTest, IsAskedAloneWithTheFiguresItReadsWithTheOther)
{
    const qint64 firstDay = ThirtyHeldThirtyOneOpen();
    const DayOutcome day = ByWindow(firstDay);
    ASSERT_FALSE(asked.isEmpty()) << day.message.toStdString();
    // About its own share, in the singular.
    EXPECT_TRUE(asked.front().contains(QStringLiteral("La macchina n. 31 conserva ancora la sua parte di quelle vendite?\n"
                                                      "Sì: la conserva;")))
        << asked.front().toStdString();
    ExpectFiguresOfBoth(asked.front());
    EXPECT_EQ(day.result, kClosed) << day.message.toStdString();
    ExpectOnce(test::kVeldra, firstDay, {30});
}

// A batch run asks nobody: it refuses naming scale 31 alone, giving no
// figures of one scale, and /Z SI stores every sale once.
TEST_F(OneSerieRScaleTest, ByBatchIsRefusedNamingItAloneThenTakesTheWayOut)
{
    const qint64 firstDay = ThirtyHeldThirtyOneOpen();
    const DayOutcome refused = ByBatch(false);
    EXPECT_NE(refused.result & kVeldraFailed, 0) << refused.message.toStdString();
    EXPECT_TRUE(refused.message.contains(QStringLiteral("non ha confermato se abbia raggiunto la macchina n. 31,")))
        << refused.message.toStdString();
    EXPECT_FALSE(refused.message.contains(QStringLiteral("Sulla macchina n. 31 erano state memorizzate")))
        << refused.message.toStdString();
    const DayOutcome wayOut = ByBatch(true);
    EXPECT_EQ(wayOut.result, kClosed) << wayOut.message.toStdString();
    ExpectOnce(test::kVeldra, firstDay, {30}, true);
}

// ---- Every "No" says what it stores if wrong --------------------------------

// Right after a KL clearing the status left silent on scale 2, which sold
// once at once: the question on scale 2 offers "No" saying that the day
// would be stored a second time if the scale still holds it. Answered as
// the scale shows it (it does), the day's sale on it leaves it mixed with
// the new ones: the way out stores it apart, every sale once.
TEST_F(EachScaleTest, TheNoRightAfterAClearingSaysWhatItStoresIfWrong)
{
    BookSales(5);
    const qint64 firstDay = LastSale();
    SilentThenSells(2);
    const DayOutcome first = ByWindow(firstDay);
    setProgress({});
    ASSERT_EQ(asked.size(), 1) << first.message.toStdString();
    EXPECT_TRUE(asked.front().contains(QStringLiteral("La macchina n. 2 conserva ancora quelle vendite?")))
        << asked.front().toStdString();
    EXPECT_TRUE(asked.front().contains(QStringLiteral("No: è stata azzerata (se invece conserva ancora quelle vendite, "
                                                      "la prossima chiusura le memorizzerebbe una seconda volta).")))
        << asked.front().toStdString();
    BookSales(2);
    const DayOutcome next = ByWindow(firstDay);
    EXPECT_EQ(next.result, kClosed) << next.message.toStdString();
    ExpectOnce(kKl, firstDay, {2});
}

// ---- Two silent clearings in a row ---------------------------------------------

// KL scale 1 alone sold; the clearing reached every scale but answered
// "error" alone, and the machine totals right after could not be read.
// The next day's retry settles the scales the closing stored nothing of
// without asking, asks about scale 1 alone (it was cleared, it sold again
// the same and more),
// and its own clearing is as silent again: right after, it asks about scale
// 1 alone (nobody answers), never about 2 and 3, which hold nothing of it.
// The day after, the question names the one closing scale 1 may still
// hold, in the singular; answered as the scale shows it, every sale once.
TEST_F(EachScaleTest, AfterTwoSilentClearingsTheQuestionNamesTheOneClosingAScaleMayHold)
{
    BookSales(5, 1);
    const qint64 firstDay = LastSale();
    ClearedAnsweredError();
    ASSERT_EQ(kKl.closeDay(), kClosed);
    setProgress({});
    ASSERT_EQ(PendingFamilies(db()), std::vector{rq740ol::ScaleFamily::KL});

    // The first day's sales again and one more: its figures leave it open.
    BookAgain(5, 1, 0);
    BookSales(1, 1);
    const qint64 secondDay = LastSale();
    ASSERT_TRUE(QFile::remove(folder.path(QStringLiteral("doctored"))));
    ClearedAnsweredError();
    const totals::AskCleared truthful = Truthful(firstDay, &asked);
    const DayOutcome second = CloseDayOfEveryFamily(
        db(), kYes,
        [&](rq740ol::ScaleFamily family, const ClearedQuestion &question) {
            // Right after the clearing nobody answers.
            if (question.text.contains(QStringLiteral("appena fatto"))) {
                asked.append(question.text);
                return ClearedAnswer::Unknown;
            }
            return truthful(family, question);
        },
        [](const QString &) {}, true, kYes, ClosingBy::Window);
    setProgress({});
    ASSERT_EQ(asked.size(), 2) << asked.join(QStringLiteral("\n---\n")).toStdString();
    for (const QString &question : asked) {
        EXPECT_TRUE(question.contains(QStringLiteral("la macchina n. 1"))) << question.toStdString();
        EXPECT_FALSE(question.contains(QStringLiteral("macchina n. 2"))) << question.toStdString();
        EXPECT_FALSE(question.contains(QStringLiteral("macchina n. 3"))) << question.toStdString();
    }
    EXPECT_TRUE(second.message.contains(QStringLiteral("la macchina n. 2 non aveva nessuna vendita dell")))
        << second.message.toStdString();
    ASSERT_EQ(PendingFamilies(db()), std::vector{rq740ol::ScaleFamily::KL}) << second.message.toStdString();
    const QStringList closings = [] {
        QSqlQuery q = db().execSql(QStringLiteral("SELECT IdData FROM Total_Chiusura WHERE CodGroupScale = 0 ORDER BY rowid"));
        QStringList stamps;
        while (q.next())
            stamps.append(QDateTime::fromString(q.value(0).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                              .toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
        return stamps;
    }();
    ASSERT_EQ(closings.size(), 2);

    // The second day's sales again and one more: on every key at least what
    // was stored, some more, so its figures leave it open.
    BookAgain(6, 1, 0);
    BookSales(1, 1);
    asked.clear();
    const DayOutcome third = ByWindow(secondDay);
    ASSERT_EQ(asked.size(), 1) << asked.join(QStringLiteral("\n---\n")).toStdString();
    EXPECT_TRUE(asked.front().contains(QStringLiteral("La chiusura del %1 è memorizzata").arg(closings[1])))
        << asked.front().toStdString();
    EXPECT_FALSE(asked.front().contains(closings[0])) << asked.front().toStdString();
    EXPECT_FALSE(asked.front().contains(QStringLiteral("macchina n. 2"))) << asked.front().toStdString();
    EXPECT_EQ(third.result, kClosed) << third.message.toStdString();
    ExpectOnce(kKl, firstDay, {});
}

} // namespace

