// A clearing that reached some of a family's scales and not others, told
// by a driver that names each scale or by one that answers only "error",
// closed by the window or by a batch run; and the way out when what the
// scales hold can no longer be parted from what they sold since. Every sale
// ends stored once (the closings stored apart hold, besides the sales since,
// what was left of the owed closing on the scales that kept it: nothing
// else), by every key the closings store, against the simulator's book, and
// nothing is left owed.
#include "closingfixture.h"
#include "ulvo95/totals/clearingruns.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>

using namespace ulvo;
using namespace ulvo::totals;

namespace {

using test::ClosingFixture;
using test::Family;
using test::kKl;
using test::kT422;
using test::kVeldra;

class WayOutFixture : public ClosingFixture
{
protected:
    // A day closing as the main window runs it: the user says what the
    // scales hold, as they show it, and agrees to the way out.
    DayOutcome Window(qint64 heldUpTo)
    {
        return CloseDayOfEveryFamily(
            db(), [](rq740ol::ScaleFamily, const QString &) { return true; }, Truthful(heldUpTo),
            [](const QString &) {}, true, [this](rq740ol::ScaleFamily, const QString &question) {
                printed.append(question);
                return true;
            });
    }
    // A day closing as "scambo /A CHIUSURA_GIORNATA" runs it: nobody to ask;
    // with /Z SI (clearApart) the way out is taken once what the scales hold
    // was written out.
    DayOutcome Batch(bool clearApart)
    {
        return CloseDayOfEveryFamily(
            db(), [](rq740ol::ScaleFamily, const QString &) { return true; },
            [](rq740ol::ScaleFamily, const QString &) { return ClearedAnswer::Unknown; }, [](const QString &) {}, true,
            [this, clearApart](rq740ol::ScaleFamily, const QString &question) {
                printed.append(question);
                return clearApart;
            });
    }

    // A few days of sales and returns, each closed as given; each must close.
    void DaysOfSales(int days, const std::function<DayOutcome()> &close)
    {
        for (int day = 0; day < days; ++day) {
            BookSales(3);
            BookReturns(1);
            const DayOutcome outcome = close();
            EXPECT_EQ(outcome.result, kClosed) << outcome.message.toStdString();
            EXPECT_FALSE(outcome.leftSplit) << outcome.message.toStdString();
        }
    }

    // Every family ends with nothing open and nothing owed, every sale
    // stored once; the family f's closings stored apart hold overlap beside
    // the sales since.
    void ExpectBalanced(const Family &f, const std::map<QString, double> *overlap = nullptr)
    {
        for (const Family *family : {&kKl, &kT422, &kVeldra}) {
            EXPECT_EQ(OpenValue(family->name), 0.0) << family->name;
            EXPECT_EQ(Unbalanced(*family, family == &f ? overlap : nullptr), QStringList()) << family->name;
        }
        EXPECT_TRUE(PendingFamilies(db()).empty());
    }

    static int ApartClosings() { return Count(QStringLiteral("Total_NonSeparabile")); }

    // The batch run with /Z SI takes the way out: one closing apart holds
    // what the silent scales sold up to firstDay (beside the parts exact,
    // settled exactly); two more days close as usual and every family
    // balances. The way out's own outcome, for what it says.
    DayOutcome TakeTheWayOutByBatch(const Family &f, qint64 firstDay, const std::set<int> &silent,
                                    const QStringList &exact)
    {
        const DayOutcome wayOut = Batch(true);
        EXPECT_EQ(wayOut.result, kClosed) << wayOut.message.toStdString();
        EXPECT_EQ(ApartClosings(), 1);
        DaysOfSales(2, [&] { return Batch(false); });
        const std::map<QString, double> overlap = Overlap(f, firstDay, silent, exact);
        ExpectBalanced(f, &overlap);
        return wayOut;
    }

    QStringList printed;  // the way-out questions, with what the scales held
};

// ---- A driver that answers only "error" ---------------------------------------

struct StatusOnlyCase
{
    const char *name;
    const Family *family;
    const char *silent;  // the scale the clearing does not reach
    bool window;         // closed by the window (else by batch runs)
};

void PrintTo(const StatusOnlyCase &c, std::ostream *os)
{
    *os << c.name;
}

class StatusOnlyTest : public WayOutFixture, public ::testing::WithParamInterface<StatusOnlyCase>
{
};

// The clearing reached every scale but one and the driver said only
// "error". The closing settles at once what the scales' own machine totals
// prove (a KL scale's, read just after, fewer transactions than stored or
// exactly what was stored: batch or window alike), then, in the window, the
// user's word scale by scale: what the silent scale holds is kept apart and
// the next days close exactly. A batch run cannot ask: where the figures
// leave it open, it ends saying so (DayOutcome::leftSplit); after a day of
// sales the batch run with /Z SI takes the way out.
TEST_P(StatusOnlyTest, IsSettledByTheScalesAndTheUserOrByTheWayOut)
{
    const StatusOnlyCase &c = GetParam();
    const Family &f = *c.family;
    statusOnly = true;
    if (f.family == rq740ol::ScaleFamily::VELDRA)
        AddSecondVeldraScale();
    BookSales(4);
    const qint64 firstDay = LastSale();
    // Every family's clearing of the day meets it; it reaches the family's alone.
    FaultAt(QStringLiteral("AZZERA TOTALI"), QStringLiteral("absent ") + QLatin1String(c.silent), true);
    const DayOutcome first = c.window ? Window(firstDay) : Batch(false);
    setProgress({});
    EXPECT_EQ(first.result, kClosed) << first.message.toStdString();
    ASSERT_EQ(PendingFamilies(db()), std::vector{f.family});
    // The scales named: the silent one (a batch run cannot tell it from the others).
    ASSERT_TRUE(first.message.contains(QRegularExpression(QStringLiteral("n\\. (\\d+, )*%1\\b").arg(QLatin1String(c.silent)))))
        << first.message.toStdString();
    const int silent = QString::fromLatin1(c.silent).toInt();
    EXPECT_TRUE(Holds(f.family == rq740ol::ScaleFamily::T422 ? QStringLiteral("reparto 8") : totalsPart(), silent,
                      firstDay))
        << "the silent scale keeps its day";

    if (c.window || f.family == rq740ol::ScaleFamily::KL) {
        EXPECT_FALSE(first.leftSplit) << "kept apart at once: " << first.message.toStdString();
        DaysOfSales(2, [&] { return c.window ? Window(LastSale()) : Batch(false); });
        EXPECT_EQ(ApartClosings(), 0);
        EXPECT_TRUE(printed.isEmpty());
        ExpectBalanced(f);
        return;
    }
    EXPECT_TRUE(first.leftSplit) << first.message.toStdString();
    EXPECT_TRUE(first.message.contains(QStringLiteral("/A CHIUSURA_GIORNATA /Z SI"))) << first.message.toStdString();
    BookSales(3);
    const double open = OpenValue(f.name);
    const DayOutcome refused = Batch(false);
    EXPECT_TRUE(refused.leftSplit);
    EXPECT_EQ(refused.result, f.failedBit);
    EXPECT_EQ(OpenValue(f.name), open) << "nothing cleared without /Z SI";
    ASSERT_EQ(printed.size(), 1) << "what they hold is written out";
    EXPECT_TRUE(printed.front().contains(QStringLiteral("Le macchine segnano ora: "))) << printed.front().toStdString();
    // What is said of the machine totals is what is done with them: T422
    // and VELDRA store none apart.
    EXPECT_FALSE(printed.front().contains(QRegularExpression(QStringLiteral("tranne quelli dell[ae] macchin"))))
        << printed.front().toStdString();

    // The T422 machines were never cleared, and the carcasses were.
    const QStringList exact = f.family == rq740ol::ScaleFamily::T422 ? QStringList{QStringLiteral("macchina "), QStringLiteral("carcassa ")}
                                                                   : QStringList{QStringLiteral("carcassa ")};
    const DayOutcome wayOut = TakeTheWayOutByBatch(f, firstDay, {silent}, exact);
    EXPECT_FALSE(wayOut.leftSplit);
    EXPECT_TRUE(wayOut.message.contains(QStringLiteral("totali non separabili"))) << wayOut.message.toStdString();
}

const StatusOnlyCase kStatusOnlyCases[] = {
    {"KlWindow", &kKl, "2", true},
    {"KlBatch", &kKl, "2", false},
    {"VeldraWindow", &kVeldra, "31", true},
    {"VeldraBatch", &kVeldra, "31", false},
    {"T422Window", &kT422, "21", true},
    {"T422Batch", &kT422, "21", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, StatusOnlyTest, ::testing::ValuesIn(kStatusOnlyCases),
                         [](const ::testing::TestParamInfo<StatusOnlyCase> &p) { return std::string(p.param.name); });

// ---- A SERIE R scale that does not answer, in a batch run -------------------

// The driver names scale 31 as not answering: the clearing is sent again at
// once, and a scale that answers then is cleared with the others.
TEST_F(WayOutFixture, ASerieRScaleThatAnswersWhenAskedAgainIsCleared)
{
    AddSecondVeldraScale();
    BookSales(4);
    FaultAt(QStringLiteral("AZZERA TOTALI"), QStringLiteral("absent 31"));
    const DayOutcome day = Batch(false);
    setProgress({});
    EXPECT_EQ(day.result, kClosed) << day.message.toStdString();
    EXPECT_FALSE(day.leftSplit);
    ExpectBalanced(kVeldra);
}

// Scale 31 stays silent however often it is asked; a batch run has nobody to
// say that no scale sold since, so nothing is kept apart: the closing ends
// saying what to do. After a day of sales the next batch run writes what
// the scales hold and clears nothing; with /Z SI it clears them, storing
// apart what cannot be parted. The days after close as usual.
TEST_F(WayOutFixture, ASerieRScaleSilentInABatchRunIsClearedByTheWayOut)
{
    AddSecondVeldraScale();
    BookSales(4);
    const qint64 firstDay = LastSale();
    FaultAt(QStringLiteral("AZZERA TOTALI"), QStringLiteral("absent 31"), true);
    const DayOutcome first = Batch(false);
    setProgress({});
    EXPECT_EQ(first.result, kClosed);
    EXPECT_TRUE(first.leftSplit) << first.message.toStdString();
    EXPECT_TRUE(first.message.contains(QStringLiteral("La macchina n. 31 non è stata azzerata e conserva ancora")))
        << first.message.toStdString();

    BookSales(3);
    const DayOutcome refused = Batch(false);
    EXPECT_TRUE(refused.leftSplit);
    EXPECT_EQ(refused.result, kVeldraFailed);
    EXPECT_TRUE(refused.message.contains(QStringLiteral("/A CHIUSURA_GIORNATA /Z SI"))) << refused.message.toStdString();
    EXPECT_EQ(ApartClosings(), 0);

    TakeTheWayOutByBatch(kVeldra, firstDay, {31}, {QStringLiteral("carcassa ")});
}

// ---- A scale line the program cannot read ------------------------------------

// The driver's line for KL scale 2 comes garbled: the clearing reached 1 and
// 3, scale 2 did not answer, and nothing says so. The scales' machine totals,
// read at once, prove 1 and 3 cleared and scale 2 not (exactly what was
// stored on it): a batch run needs nobody to ask, keeps what scale 2 holds,
// and the next days close as usual, every sale once, nothing apart.
TEST_F(WayOutFixture, AGarbledKlScaleLineInABatchRunIsSettledByTheScalesOwnFigures)
{
    BookSales(4);
    const qint64 firstDay = LastSale();
    folder.replaceDriver("#!/bin/sh\nif [ ! -e garbled ] && grep -qi totalcom.090 Filedef.ctl; then\n"
                         "  touch garbled\n  echo 'absent 2' > simulator.fault\n  " ULVO_BIN_DIR "/Vx_Relay \"$@\"\n"
                         "  sed -i 's/bilancia 2 non risponde/bil#ncia 2 ?!/' Status.Log\n  exit 0\nfi\n"
                         "exec " ULVO_BIN_DIR "/Vx_Relay \"$@\"\n");
    const DayOutcome first = Batch(false);
    EXPECT_EQ(first.result, kClosed) << first.message.toStdString();
    EXPECT_FALSE(first.leftSplit);
    EXPECT_TRUE(first.message.contains(QStringLiteral("la macchina n. 2 segna proprio quanto"))) << first.message.toStdString();
    ASSERT_TRUE(Holds(totalsPart(), 2, firstDay));

    DaysOfSales(2, [&] { return Batch(false); });
    EXPECT_EQ(ApartClosings(), 0);
    ExpectBalanced(kKl);
}

} // namespace
