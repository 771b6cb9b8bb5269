// The day closing against the PC's clock, with the clock the closings read
// set by the test (the program runs with TZ=Europe/Rome): the night the
// clocks go back, a closing taken with the clock a year ahead and the clock
// put right, a clock put back a few minutes. Every sale ends stored once,
// against the simulator's book, and nothing is left owed.
#include "closingfixture.h"

#include <gtest/gtest.h>

#include <QSet>

#include <ostream>

using namespace ulvo;
using namespace ulvo::totals;

namespace {

using test::ClosingFixture;

const QString kDbFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// A moment given in UTC, as the PC's clock shows it in Rome.
QDateTime Utc(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC).toLocalTime();
}

class ClosingClockTest : public ClosingFixture
{
protected:
    void SetUp() override
    {
        ClosingFixture::SetUp();
        setClock([this] { return clock; });
    }
    void TearDown() override
    {
        setClock({});
        ClosingFixture::TearDown();
    }

    // A day closing of the main window; wayOut: the user's answer to the
    // way out offered, each question kept in asked.
    DayOutcome CloseDayAt(const QDateTime &at, bool wayOut = false)
    {
        clock = at;
        const auto answer = [this, wayOut](const QString &question) {
            asked.append(question);
            return wayOut;
        };
        return CloseDayOfEveryFamily(
            db(), [](rq740ol::ScaleFamily, const QString &) { return true; },
            [](rq740ol::ScaleFamily, const QString &) { return ClearedAnswer::Unknown; }, [](const QString &) {}, true,
            [answer](rq740ol::ScaleFamily, const QString &question) { return answer(question); }, ClosingBy::Window,
            [answer](const QString &, const QString &question) { return answer(question); });
    }

    // A batch day closing that always passes /Z SI (the way out of a clearing
    // that cannot be parted), and /D future when given.
    DayOutcome StandingBatchAt(const QDateTime &at, const QString &future = QString())
    {
        clock = at;
        return CloseDayOfEveryFamily(
            db(), [](rq740ol::ScaleFamily, const QString &) { return true; },
            [](rq740ol::ScaleFamily, const QString &) { return ClearedAnswer::Unknown; }, [](const QString &) {}, true,
            [](rq740ol::ScaleFamily, const QString &) { return true; }, ClosingBy::Batch,
            [future](const QString &stamp, const QString &) { return !future.isEmpty() && stamp == future; });
    }

    static double RowsOfDay(const QDate &day)
    {
        return Sum(QStringLiteral("SELECT COUNT(*) FROM Total_Plu WHERE IdData LIKE '%1%'")
                       .arg(day.toString(QStringLiteral("yyyy-MM-dd"))));
    }

    static QStringList Stamps()
    {
        QSqlQuery q = db().execSql(QStringLiteral("SELECT IdData FROM Total_Chiusura ORDER BY rowid"));
        QStringList stamps;
        while (q.next())
            stamps.append(q.value(0).toString());
        return stamps;
    }

    QDateTime clock;
    QStringList asked;
};

// ---- The night the clocks go back --------------------------------------------

// The KL clearing refused at 02:50 summer time, sales, then closings at
// 02:10, 02:30 and 03:05 winter time, sales between: the retry of the owed
// clearing at 02:10 takes off the owed closing once and settles it; each
// closing is stamped with the wall clock, every stamp once; nothing is lost
// or stored twice, and nothing is owed at the end.
TEST_F(ClosingClockTest, TheNightTheClocksGoBackKeepsTheClosingsInTheirOrder)
{
    ASSERT_EQ(Utc(2026, 10, 25, 0, 50).toString(kDbFormat), QStringLiteral("2026-10-25 02:50:00"))
        << "the test runs in Rome's time zone";
    ASSERT_EQ(Utc(2026, 10, 25, 1, 10).toString(kDbFormat), QStringLiteral("2026-10-25 02:10:00"));

    BookSales(3);
    FaultAt(QStringLiteral("AZZERA TOTALI"), QStringLiteral("fail"));
    const DayOutcome owed = CloseDayAt(Utc(2026, 10, 25, 0, 50));
    ASSERT_EQ(PendingFamilies(db()), std::vector{rq740ol::ScaleFamily::KL}) << owed.message.toStdString();
    setProgress({});

    struct Closing
    {
        int hour, minute;  // UTC
        const char *stamp;
    };
    for (const Closing &c : {Closing{1, 10, "2026-10-25 02:10:00"}, Closing{1, 30, "2026-10-25 02:30:00"},
                             Closing{2, 5, "2026-10-25 03:05:00"}}) {
        SCOPED_TRACE(c.stamp);
        BookSales(2);
        BookReturns(1);
        const DayOutcome day = CloseDayAt(Utc(2026, 10, 25, c.hour, c.minute));
        EXPECT_EQ(day.result, kClosed) << day.message.toStdString();
        EXPECT_FALSE(day.clockBehind);
        EXPECT_TRUE(PendingFamilies(db()).empty()) << day.message.toStdString();
        EXPECT_TRUE(Stamps().contains(QLatin1String(c.stamp))) << Stamps().join(QLatin1Char(' ')).toStdString();
    }
    ExpectBalanced();
    const QStringList stamps = Stamps();
    EXPECT_EQ(QSet<QString>(stamps.begin(), stamps.end()).size(), stamps.size()) << "no stamp twice";
    EXPECT_EQ(stamps.first(), QStringLiteral("2026-10-25 02:50:00"));
}

// Within the repeated hour a wall-clock second that a closing of the first
// hour has is not taken again: the next free second is.
TEST_F(ClosingClockTest, AClosingOfTheRepeatedHourTakesTheNextFreeSecond)
{
    BookSales(2);
    ASSERT_EQ(CloseDayAt(Utc(2026, 10, 25, 0, 50)).result, kClosed);
    const QStringList first = Stamps();
    BookSales(2);
    const DayOutcome day = CloseDayAt(Utc(2026, 10, 25, 1, 50));
    EXPECT_EQ(day.result, kClosed) << day.message.toStdString();
    QStringList later = Stamps().mid(first.size());
    ASSERT_EQ(later.size(), first.size());
    for (qsizetype i = 0; i < later.size(); ++i) {
        EXPECT_FALSE(first.contains(later[i])) << later[i].toStdString();
        EXPECT_TRUE(later[i].startsWith(QLatin1String("2026-10-25 02:50:0"))) << later[i].toStdString();
    }
    ExpectBalanced();
}

// ---- A closing stamped in the future -----------------------------------------

// A day closed with the clock a year ahead, the clock put right, sales: the
// closing is refused while nobody says that closing lies in the future (the
// message names it and how to go on); agreed (the window's "Sì", or Scambo's
// /Z SI), the day closes with today's stamps, the closing in the future keeps
// its own, and every sale is stored once: today's under today's date.
TEST_F(ClosingClockTest, AClosingStampedAYearAheadIsPassedWhenTheUserSaysSo)
{
    const QDateTime today = Utc(2026, 12, 16, 9, 0);
    const QDateTime yearAhead = Utc(2027, 12, 17, 9, 0);
    BookSales(3);
    ASSERT_EQ(CloseDayAt(yearAhead).result, kClosed);
    const double aheadRows = Sum(QStringLiteral("SELECT COUNT(*) FROM Total_Plu WHERE IdData LIKE '2027-12-17%'"));
    ASSERT_GT(aheadRows, 0);
    BookSales(3);
    BookReturns(1);

    clock = today;
    EXPECT_EQ(CloseDay(db(), rq740ol::ScaleFamily::KL), kKlFailed) << "no way out without the user";
    const DayOutcome refused = CloseDayAt(today, false);
    EXPECT_TRUE(refused.clockBehind);
    EXPECT_EQ(refused.result, kKlFailed + kT422Failed + kVeldraFailed);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.front().contains(QStringLiteral("17/12/2027 10:00:"))) << asked.front().toStdString();
    EXPECT_TRUE(asked.front().contains(QStringLiteral("datata nel futuro"))) << asked.front().toStdString();
    EXPECT_TRUE(refused.message.contains(QStringLiteral("17/12/2027 10:00:"))) << refused.message.toStdString();
    EXPECT_TRUE(refused.message.contains(QStringLiteral("rispondere Sì alla domanda su quella chiusura")))
        << refused.message.toStdString();

    const DayOutcome standing = StandingBatchAt(today);
    EXPECT_TRUE(standing.clockBehind) << "/Z SI is no word on the clock";

    const DayOutcome passed = CloseDayAt(today, true);
    EXPECT_EQ(passed.result, kClosed) << passed.message.toStdString();
    EXPECT_FALSE(passed.clockBehind);
    EXPECT_TRUE(passed.message.contains(QStringLiteral("la chiusura continua con la data e l'ora del PC")))
        << passed.message.toStdString();
    EXPECT_EQ(Sum(QStringLiteral("SELECT COUNT(*) FROM Total_Plu WHERE IdData LIKE '2027-12-17%'")), aheadRows)
        << "the closing in the future keeps what it stored";
    EXPECT_GT(Sum(QStringLiteral("SELECT COUNT(*) FROM Total_Plu WHERE IdData LIKE '2026-12-16 10:00:%'")), 0)
        << "today's sales under today's date";
    EXPECT_EQ(Sum(QStringLiteral("SELECT COUNT(*) FROM Total_Chiusura WHERE IdData LIKE '2026-12-16 10:00:%'")), 3);
    ExpectBalanced();

    // The next day closes without a question: the latest closing is today's.
    asked.clear();
    BookSales(2);
    const DayOutcome next = CloseDayAt(today.addSecs(3600));
    EXPECT_EQ(next.result, kClosed) << next.message.toStdString();
    EXPECT_TRUE(asked.isEmpty());
    ExpectBalanced();
}

// The PC's clock a day behind, a batch that passes /Z SI every night: the
// way out of a clearing is no word on the clock, so the day closes nothing
// (today's sales are not filed under yesterday) until the clock is put right,
// or /D names the latest closing as the one in the future. Then every sale
// is stored once, nothing owed.
TEST_F(ClosingClockTest, AStandingWayOutNeverPassesAClockADayBehind)
{
    const QDateTime today = Utc(2026, 12, 16, 17, 0);
    const QDateTime dayBehind = today.addDays(-1).addSecs(3600);
    BookSales(3);
    ASSERT_EQ(StandingBatchAt(today).result, kClosed);
    BookSales(3);
    BookReturns(1);

    const DayOutcome behind = StandingBatchAt(dayBehind);
    EXPECT_TRUE(behind.clockBehind) << behind.message.toStdString();
    EXPECT_EQ(behind.result, kKlFailed + kT422Failed + kVeldraFailed);
    EXPECT_EQ(RowsOfDay(dayBehind.date()), 0) << "nothing filed under the day before";
    EXPECT_TRUE(behind.message.contains(QStringLiteral("/D ") + today.toString(QStringLiteral("dd/MM/yyyy HH:mm:"))))
        << "names the switch and the closing: " << behind.message.toStdString();
    EXPECT_GT(OpenValue("KL"), 0) << "the scales keep the day";

    // /D naming any other closing passes nothing either.
    const DayOutcome other = StandingBatchAt(dayBehind, QStringLiteral("01/01/2020 00:00:00"));
    EXPECT_TRUE(other.clockBehind);
    EXPECT_EQ(RowsOfDay(dayBehind.date()), 0);

    // The clock put right: the day closes, every sale once.
    const DayOutcome right = StandingBatchAt(today.addSecs(3600));
    EXPECT_EQ(right.result, kClosed) << right.message.toStdString();
    ExpectBalanced();
}

// The PC's clock an hour behind a closing of the same day: the refusal, and
// the way out's "No", speak of the time a closing after it would carry, not
// of another day, which it would not be; a day behind, they do.
TEST_F(ClosingClockTest, AClockBehindAClosingOfTheSameDaySpeaksOfTheTimeNotOfAnotherDay)
{
    const QDateTime later = Utc(2026, 12, 16, 16, 0);
    BookSales(2);
    ASSERT_EQ(CloseDayAt(later).result, kClosed);
    BookSales(2);
    const DayOutcome sameDay = CloseDayAt(later.addSecs(-3600));
    EXPECT_TRUE(sameDay.clockBehind) << sameDay.message.toStdString();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_FALSE(sameDay.message.contains(QStringLiteral("un altro giorno"))) << sameDay.message.toStdString();
    EXPECT_TRUE(sameDay.message.contains(QStringLiteral("a un'ora che l'orologio del PC non ha ancora raggiunto")))
        << sameDay.message.toStdString();
    const DayOutcome dayBefore = CloseDayAt(later.addDays(-1));
    EXPECT_TRUE(dayBefore.message.contains(QStringLiteral("finirebbe sotto un altro giorno"))) << dayBefore.message.toStdString();
    const DayOutcome right = CloseDayAt(later.addSecs(3600));
    EXPECT_EQ(right.result, kClosed) << right.message.toStdString();
    ExpectBalanced();
}

// A clock put back a few minutes (a synchronisation): no question and no
// refusal; the closings are stamped right after the latest one and the
// message says why, instead of asking to check the PC's date and time.
TEST_F(ClosingClockTest, AClockPutBackAFewMinutesClosesAndSaysSo)
{
    const QDateTime ahead = Utc(2026, 12, 16, 9, 3);
    BookSales(2);
    ASSERT_EQ(CloseDayAt(ahead).result, kClosed);
    BookSales(2);
    const DayOutcome day = CloseDayAt(Utc(2026, 12, 16, 9, 0));
    EXPECT_EQ(day.result, kClosed) << day.message.toStdString();
    EXPECT_FALSE(day.clockBehind);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(day.message.contains(QStringLiteral("corretto di pochi minuti"))) << day.message.toStdString();
    EXPECT_FALSE(day.message.contains(QStringLiteral("Controllare la data e l'ora del PC"))) << day.message.toStdString();
    const QStringList stamps = Stamps();
    ASSERT_EQ(stamps.size(), 6);
    for (qsizetype i = 3; i < stamps.size(); ++i)
        EXPECT_TRUE(stamps[i] > stamps[2]) << "after the latest: " << stamps[i].toStdString();
    ExpectBalanced();
}

// The PC's clock far behind the closings: reset to 01/01/2000 after one day
// closing, or two less than six hours apart (a date before this release,
// years behind every closing), or put back two weeks behind the closings of
// two days. It is the clock that is wrong, not a closing dated in the
// future: the day closes nothing, says why and to set the clock, and
// proposes no /D (which, followed, would file the day under the clock's
// wrong date); a /D naming the latest closing passes nothing, and the
// window asks nothing. The clock set right closes, every sale once.
struct ResetCase
{
    const char *name;
    int year, month, day;  // the clock's date after the closings
    int hoursApart;        // of the two day closings before it; 0: one
    const char *why;       // what the words say is wrong
};

void PrintTo(const ResetCase &c, std::ostream *os)
{
    *os << c.name;
}

class ClockResetTest : public ClosingClockTest, public ::testing::WithParamInterface<ResetCase>
{
};

TEST_P(ClockResetTest, AClockBehindEveryClosingIsToBeSetRight)
{
    const ResetCase &c = GetParam();
    const QDateTime today = Utc(2026, 12, 16, 17, 0);
    if (c.hoursApart) {
        BookSales(2);
        ASSERT_EQ(StandingBatchAt(today.addSecs(-3600 * c.hoursApart)).result, kClosed);
    }
    BookSales(2);
    ASSERT_EQ(StandingBatchAt(today).result, kClosed);
    const QString latest = Stamps().constLast();
    BookSales(2);

    const QDateTime reset = Utc(c.year, c.month, c.day, 9, 0);
    const QString named = QDateTime::fromString(latest.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                              .toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    ASSERT_FALSE(named.isEmpty()) << latest.toStdString();
    const DayOutcome batch = StandingBatchAt(reset, named);
    EXPECT_TRUE(batch.clockBehind) << batch.message.toStdString();
    EXPECT_TRUE(batch.message.contains(QString::fromUtf8(c.why))) << batch.message.toStdString();
    EXPECT_TRUE(batch.message.contains(QStringLiteral("Regolare la data e l'ora del PC"))) << batch.message.toStdString();
    EXPECT_FALSE(batch.message.contains(QStringLiteral("/D "))) << batch.message.toStdString();
    const DayOutcome window = CloseDayAt(reset, true);
    EXPECT_TRUE(window.clockBehind);
    EXPECT_TRUE(asked.isEmpty()) << asked.join(QStringLiteral("\n")).toStdString();
    EXPECT_EQ(RowsOfDay(reset.date()), 0) << "nothing filed under the clock's date";

    EXPECT_EQ(StandingBatchAt(today.addSecs(3600)).result, kClosed);
    ExpectBalanced();
}

const ResetCase kResets[] = {
    {"ResetAfterOneDayClosing", 2000, 1, 1, 0, "segna una data anteriore a questa versione del programma"},
    {"ResetAfterTwoFiveHoursApart", 2000, 1, 1, 5, "segna una data anteriore a questa versione del programma"},
    {"PutBackBehindTheClosingsOfTwoDays", 2026, 12, 2, 24, "Le chiusure giornaliere di giorni diversi sono datate"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ClockResetTest, ::testing::ValuesIn(kResets),
                         [](const ::testing::TestParamInfo<ResetCase> &p) { return std::string(p.param.name); });

// The PC's clock put back a day while the KL clearing ran: KL was stored and
// cleared, the families after it are refused. The message says KL was
// closed and that the clock went back while the day closed, proposes no /D
// (the latest closing is the one this day closing just made), and the day
// is no "closed nothing": its code is the refused families'.
TEST_F(ClosingClockTest, AClockPutBackWhileTheDayClosesSaysWhatWasClosed)
{
    const QDateTime today = Utc(2026, 12, 16, 17, 0);
    BookSales(2);
    setProgress([this, today](const QString &now) {
        if (now == QLatin1String("AZZERA TOTALI"))
            clock = today.addDays(-1);
    });
    const DayOutcome day = StandingBatchAt(today);
    setProgress({});
    EXPECT_FALSE(day.clockBehind) << day.message.toStdString();
    EXPECT_EQ(day.result, kT422Failed + kVeldraFailed) << day.message.toStdString();
    EXPECT_TRUE(day.message.contains(QStringLiteral("Chiusura giornaliera bilance KL: totali memorizzati e macchine azzerate")))
        << day.message.toStdString();
    EXPECT_TRUE(day.message.contains(QStringLiteral("spostato indietro mentre la chiusura era in corso")))
        << day.message.toStdString();
    EXPECT_FALSE(day.message.contains(QStringLiteral("/D "))) << day.message.toStdString();
    EXPECT_EQ(OpenValue("KL"), 0.0);

    EXPECT_EQ(StandingBatchAt(today.addSecs(3600)).result, kClosed);
    ExpectBalanced();
}

} // namespace
