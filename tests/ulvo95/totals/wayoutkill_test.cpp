// A power cut in the way out: a KL scale stays unknown after a clearing the
// driver answered with "error" alone, the shop sells, and "scambo /A
// CHIUSURA_GIORNATA /Z SI" is killed with its driver while it takes the way
// out: in its reading, in its store, in its clearing before the driver
// answered and after. The next batch run with /Z SI and the days after close,
// and every sale ends stored once against the simulator's book, key by key
// (the machine totals included): a closing stored apart holds, besides the
// sales only it holds, what the closings before it stored of its parts, and
// nothing of it is counted twice by what a later closing proves or subtracts.
#include "closingfixture.h"
#include "ulvo95/totals/clearingruns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <functional>
#include <map>
#include <utility>
#include <ostream>

using namespace ulvo;
using namespace ulvo::totals;

namespace {

using test::ClosingFixture;
using test::kKl;
using test::kT422;
using test::kVeldra;

// What the driver does with the way out's clearing of the KL sales totals.
enum class Driver {
    Plain,       // the simulator: the program is killed before the clearing
    Silent,      // killed with the program before it answered: nothing cleared
    Clears,      // answers once the program is dead: every scale cleared
    StillStuck,  // answers once the program is dead: "error", scale 2 not cleared
};

struct KillCase
{
    const char *name;
    const char *step;  // where the way out is killed (see totals_closing_helper)
    Driver driver;
    bool apartAtKill;  // the way out stored its closing apart before it died
    // The next run stores one more apart, holding again what the closings
    // before it stored: scale 2's sales up to the first day or, with
    // secondUpToKill, up to the kill; with wholeSinceFirstDay, every
    // scale's from the first day to the kill too.
    bool secondApart;
    bool secondUpToKill;
    bool wholeSinceFirstDay;
};

void PrintTo(const KillCase &c, std::ostream *os)
{
    *os << c.name;
}

class WayOutKillFixture : public ClosingFixture
{
protected:
    DayOutcome Batch(bool clearApart)
    {
        return CloseDayOfEveryFamily(
            db(), [](rq740ol::ScaleFamily, const QString &) { return true; },
            [](rq740ol::ScaleFamily, const QString &) { return ClearedAnswer::Unknown; }, [](const QString &) {}, true,
            [clearApart](rq740ol::ScaleFamily, const QString &) { return clearApart; });
    }

    // The first KL sales clearing the driver meets waits for "go", then does
    // what the case says; every other run goes to the simulator.
    void HoldTheClearing(Driver driver) const
    {
        QByteArray then;
        if (driver == Driver::StillStuck)
            then = "  echo 'status-only absent 2' > simulator.fault\n";
        if (driver != Driver::Silent)
            then += "  " ULVO_BIN_DIR "/Vx_Relay \"$@\"\n";
        folder.replaceDriver("#!/bin/sh\nif [ ! -e go ] && grep -qi totalcom.090 Filedef.ctl; then\n"
                             "  touch clearing\n  while [ ! -e go ]; do sleep 0.02; done\n" + then + "  touch done\n"
                             "  exit 0\nfi\nexec " ULVO_BIN_DIR "/Vx_Relay \"$@\"\n");
    }

    // "scambo /A CHIUSURA_GIORNATA /Z SI" in a program of its own, killed
    // (kill -9) where the case says; its driver, when held, is let go after.
    void KillTheWayOut(const KillCase &c)
    {
        if (c.driver != Driver::Plain)
            HoldTheClearing(c.driver);
        const QString marker = folder.path(QStringLiteral("stopped"));
        QProcess helper;
        helper.start(QStringLiteral(ULVO_CLOSING_HELPER),
                     {m_folder.app(), m_folder.data(), folder.root(), QString::fromUtf8(c.step), marker,
                      QStringLiteral("DAY")});
        ASSERT_TRUE(helper.waitForStarted());
        const QString reached = c.driver == Driver::Plain ? marker : folder.path(QStringLiteral("clearing"));
        ASSERT_TRUE(AppearsSoon(reached)) << helper.readAllStandardError().toStdString();
        ::kill(pid_t(helper.processId()), SIGKILL);
        helper.waitForFinished();
        if (c.driver != Driver::Plain) {
            folder.write(QStringLiteral("go"), "");
            ASSERT_TRUE(AppearsSoon(folder.path(QStringLiteral("done"))));
        }
        ASSERT_TRUE(DriverLeft());
        folder.replaceDriver("#!/bin/sh\nexec " ULVO_BIN_DIR "/Vx_Relay \"$@\"\n");
    }

    // The sales booked that keep, by every key but the carcasses' (the
    // carcass clearing went through: they are stored as they are).
    std::map<QString, double> Held(const std::function<bool(qint64 id, int scale)> &keep) const
    {
        std::map<QString, double> held = BookedByKey(
            kKl,
            [&](const std::map<QString, QString> &sale) {
                return keep(sale.at(QStringLiteral("id")).toLongLong(), sale.at(QStringLiteral("bilancia")).toInt());
            },
            false);
        std::erase_if(held, [](const auto &entry) { return entry.first.startsWith(QLatin1String("carcassa ")); });
        return held;
    }

    // Every family with nothing open and nothing owed, every sale stored
    // once; KL's closings stored apart hold overlap beside the sales since.
    void ExpectStoredOnce(const std::map<QString, double> &overlap) const
    {
        for (const test::Family *f : {&kKl, &kT422, &kVeldra}) {
            EXPECT_EQ(OpenValue(f->name), 0.0) << f->name;
            EXPECT_EQ(Unbalanced(*f, f == &kKl ? &overlap : nullptr), QStringList()) << f->name;
        }
        EXPECT_TRUE(PendingFamilies(db()).empty());
    }

    // KL's clearing answers "error" alone and leaves scale 2 as it was; scale
    // 2 sells once right after (the machine totals prove scales 1 and 3
    // cleared, and leave scale 2 open); the shop sells, and the way out is
    // killed as the case says. The last sale of the first day and the last
    // before the kill.
    std::pair<qint64, qint64> KilledAfterADayLeftOnScale2(const KillCase &c)
    {
        statusOnly = true;
        BookSales(4);
        const qint64 firstDay = LastSale();
        SilentThenSells(2);
        const DayOutcome first = Batch(false);
        setProgress({});
        EXPECT_EQ(first.result, kClosed) << first.message.toStdString();
        EXPECT_TRUE(first.leftSplit) << first.message.toStdString();
        EXPECT_EQ(PendingFamilies(db()), std::vector{rq740ol::ScaleFamily::KL});
        EXPECT_TRUE(Holds(totalsPart(), 2, firstDay));
        EXPECT_FALSE(Holds(totalsPart(), 1, firstDay));
        BookSales(3);
        const qint64 killed = LastSale();
        KillTheWayOut(c);
        return {firstDay, killed};
    }
};

class WayOutKillTest : public WayOutKillFixture, public ::testing::WithParamInterface<KillCase>
{
};

TEST_P(WayOutKillTest, StoresEverySaleOnceAndTheMachinesNeverTwice)
{
    const KillCase &c = GetParam();
    const auto [firstDay, killed] = KilledAfterADayLeftOnScale2(c);
    if (HasFailure())
        return;
    EXPECT_EQ(Count(QStringLiteral("Total_NonSeparabile")), c.apartAtKill ? 1 : 0);
    // Fewer sales since than the first day: counters that added the closing
    // stored apart to the owed one would read as a clearing.
    BookSales(2);

    const DayOutcome wayOut = Batch(true);
    EXPECT_EQ(wayOut.result, kClosed) << wayOut.message.toStdString();
    for (int day = 0; day < 2; ++day) {
        BookSales(2);
        BookReturns(1);
        const DayOutcome next = Batch(false);
        EXPECT_EQ(next.result, kClosed) << next.message.toStdString();
        EXPECT_FALSE(next.leftSplit) << next.message.toStdString();
    }

    // One closing apart holds what scale 2 kept of the first day beside the
    // sales since, taken by the way out that died or by the run after it.
    const int apart = 1 + (c.secondApart ? 1 : 0);
    EXPECT_EQ(Count(QStringLiteral("Total_NonSeparabile")), apart);
    // What the closings stored apart hold of sales stored before them.
    std::map<QString, double> overlap = Held([&](qint64 id, int scale) { return id <= firstDay && scale == 2; });
    if (c.secondApart) {
        const qint64 upTo = c.secondUpToKill ? killed : firstDay;
        for (const auto &[where, value] : Held([&](qint64 id, int scale) {
                 return (id <= upTo && scale == 2) || (c.wholeSinceFirstDay && id > firstDay && id <= killed);
             }))
            overlap[where] += value;
    }
    ExpectStoredOnce(overlap);
}

const KillCase kKillCases[] = {
    // Nothing of the way out was stored: the next run takes it whole.
    {"InTheReading", "RICEZIONE TOTALI PLU#3", Driver::Plain, false, false, false, false},
    {"InTheStore", "MEMORIZZAZIONE TOTALI", Driver::Plain, false, false, false, false},
    // Stored apart, nothing cleared and nobody knows it: the next run stores
    // apart again what every scale holds, the first apart closing's sales too.
    {"InTheClearingBeforeTheAnswer", "-", Driver::Silent, true, true, false, true},
    // Stored apart and cleared: the next run stores what was sold since.
    {"InTheClearingAfterTheAnswer", "-", Driver::Clears, true, false, false, false},
    // Stored apart, scales 1 and 3 cleared, scale 2 not known again: the
    // next run stores apart what scale 2 holds, up to the kill.
    {"InTheClearingAfterAnAnswerThatLeftAScale", "-", Driver::StillStuck, true, true, true, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, WayOutKillTest, ::testing::ValuesIn(kKillCases),
                         [](const ::testing::TestParamInfo<KillCase> &p) { return std::string(p.param.name); });

// ---- The window after a power cut in the way out's clearing ------------------

// What the user answers to the question on the way out's clearing, which the
// driver never answered: the scales still hold its sales, or nobody can say
// (the way out is offered again and taken).
struct WindowCase
{
    const char *name;
    ClearedAnswer answer;
};

void PrintTo(const WindowCase &c, std::ostream *os)
{
    *os << c.name;
}

class WayOutKillWindowTest : public WayOutKillFixture, public ::testing::WithParamInterface<WindowCase>
{
protected:
    void SetUp() override
    {
        WayOutKillFixture::SetUp();
        shared().gPriceFactor = 100;
        shared().gValutaRif = CurrencyCode::Euro;
    }

    // "12 transazioni per 1.234,56 €" as transactions and price units.
    static std::pair<qint64, double> Figures(const QRegularExpressionMatch &m, int first)
    {
        QString amount = m.captured(first + 1);
        amount.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
        return {m.captured(first).toLongLong(), std::round(amount.toDouble() * 100)};
    }

    // The KL sales the simulator booked that keep: how many, and their value.
    std::pair<qint64, double> Booked(const std::function<bool(const std::map<QString, QString> &sale)> &keep) const
    {
        qint64 count = 0;
        const std::map<QString, double> value = BookedByKey(
            kKl,
            [&](const std::map<QString, QString> &sale) {
                const bool kept = keep(sale);
                count += kept ? 1 : 0;
                return kept;
            },
            false);
        const auto grand = value.find(QStringLiteral("gran totale"));
        return {count, grand == value.end() ? 0.0 : grand->second};
    }
};

// The way out stored its closing apart (scale 2's first day with every
// scale's sales since) and was killed in its clearing, which the driver never
// answered; the shop sells. The window's questions on that clearing, one a
// scale, compare what each scale holds now with what that closing took off
// it, together each sale once: the owed closing's rows, whose scale-2 sales
// the closing apart holds again, are not added. The way out's own question lists what each machine
// holds now. Answered either way, every sale ends stored once, nothing owed.
TEST_P(WayOutKillWindowTest, TheQuestionsCountWhatTheClosingApartTookOnce)
{
    const WindowCase &c = GetParam();
    const KillCase killed{"InTheClearingBeforeTheAnswer", "-", Driver::Silent, true, true, false, true};
    const auto [firstDay, kill] = KilledAfterADayLeftOnScale2(killed);
    if (HasFailure())
        return;
    ASSERT_EQ(Count(QStringLiteral("Total_NonSeparabile")), 1);
    BookSales(2);
    const auto field = [](const std::map<QString, QString> &sale, const char *name) {
        return sale.at(QString::fromLatin1(name));
    };
    // What the closing apart took: scale 2 up to the kill, the others since the first day.
    const auto apart = Booked([&](const std::map<QString, QString> &sale) {
        const qint64 id = field(sale, "id").toLongLong();
        return id <= kill && (field(sale, "bilancia") == QLatin1String("2") || id > firstDay);
    });
    const auto open = Booked([&](const std::map<QString, QString> &sale) { return field(sale, "totali") == QLatin1String("1"); });
    std::map<int, std::pair<qint64, double>> machines;
    for (const int scale : {1, 2, 3}) {
        machines[scale] = Booked([&](const std::map<QString, QString> &sale) {
            return field(sale, "bilancia").toInt() == scale && field(sale, "macchina") == QLatin1String("1");
        });
    }

    QStringList asked;
    QStringList wayOut;
    const DayOutcome day = CloseDayOfEveryFamily(
        db(), [](rq740ol::ScaleFamily, const QString &) { return true; },
        [&](rq740ol::ScaleFamily, const QString &question) {
            asked.append(question);
            return c.answer;
        },
        [](const QString &) {}, true,
        [&](rq740ol::ScaleFamily, const QString &question) {
            wayOut.append(question);
            return true;
        },
        ClosingBy::Window);
    EXPECT_EQ(day.result, kClosed) << day.message.toStdString();

    // Each scale is asked alone, with its own figures: together they count
    // each sale once.
    ASSERT_EQ(asked.size(), c.answer == ClearedAnswer::Unknown ? 1 : 3)
        << asked.join(QStringLiteral("\n---\n")).toStdString();
    std::pair<qint64, double> stored{0, 0};
    std::pair<qint64, double> read{0, 0};
    for (int scale = 1; scale <= 3 && c.answer != ClearedAnswer::Unknown; ++scale) {
        const QRegularExpressionMatch outcome =
            QRegularExpression(QStringLiteral("Sulla macchina n\\. %1 erano state memorizzate (\\d+) transazioni per "
                                              "([\\d.]+,\\d\\d) €; ora ne segna (\\d+) per ([\\d.]+,\\d\\d) €")
                                   .arg(scale))
                .match(asked.join(QLatin1Char('\n')));
        ASSERT_TRUE(outcome.hasMatch()) << scale << "\n" << asked.join(QLatin1Char('\n')).toStdString();
        stored.first += Figures(outcome, 1).first;
        stored.second += Figures(outcome, 1).second;
        read.first += Figures(outcome, 3).first;
        read.second += Figures(outcome, 3).second;
    }
    if (c.answer != ClearedAnswer::Unknown) {
        EXPECT_EQ(stored, apart) << "taken off the scales once: " << asked.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(read, open) << asked.join(QLatin1Char('\n')).toStdString();
    }

    std::map<QString, double> overlap = Held([&](qint64 id, int scale) { return id <= firstDay && scale == 2; });
    if (c.answer == ClearedAnswer::StillOnScales) {
        EXPECT_TRUE(wayOut.isEmpty()) << wayOut.join(QStringLiteral("\n---\n")).toStdString();
        EXPECT_EQ(Count(QStringLiteral("Total_NonSeparabile")), 1);
    } else {
        ASSERT_EQ(wayOut.size(), 1);
        const QRegularExpressionMatch all =
            QRegularExpression(QStringLiteral("Le macchine segnano ora: (\\d+) transazioni per ([\\d.]+,\\d\\d) €"))
                .match(wayOut.front());
        ASSERT_TRUE(all.hasMatch()) << wayOut.front().toStdString();
        EXPECT_EQ(Figures(all, 1), open) << wayOut.front().toStdString();
        for (const auto &[scale, held] : machines) {
            const QRegularExpressionMatch machine =
                QRegularExpression(QStringLiteral("macchina n. %1: (\\d+) transazioni per ([\\d.]+,\\d\\d) €").arg(scale))
                    .match(wayOut.front());
            ASSERT_TRUE(machine.hasMatch()) << scale << "\n" << wayOut.front().toStdString();
            EXPECT_EQ(Figures(machine, 1), held) << "what machine " << scale << " holds now, the closing apart's "
                                                 << "sales not added: " << wayOut.front().toStdString();
        }
        // The second closing apart holds what the first one did.
        EXPECT_EQ(Count(QStringLiteral("Total_NonSeparabile")), 2);
        for (const auto &[where, value] :
             Held([&](qint64 id, int scale) { return (id <= firstDay && scale == 2) || (id > firstDay && id <= kill); }))
            overlap[where] += value;
    }
    ExpectStoredOnce(overlap);
}

const WindowCase kWindowCases[] = {
    {"WindowAfterTheKillStillOnScales", ClearedAnswer::StillOnScales},
    {"WindowAfterTheKillNobodyKnows", ClearedAnswer::Unknown},
};

INSTANTIATE_TEST_SUITE_P(Cases, WayOutKillWindowTest, ::testing::ValuesIn(kWindowCases),
                         [](const ::testing::TestParamInfo<WindowCase> &p) { return std::string(p.param.name); });

} // namespace
