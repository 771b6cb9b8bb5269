// What goes wrong around a day closing: an owed clearing retried after more
// sales, a second program meanwhile, a driver left running by a killed
// program, a product the archive does not list, a database that stops
// taking writes after the commit. Every sale ends stored once or still on
// the scales, and the user is told what was stored and what was cleared.
#include "closingfixture.h"

#include "rq740ol/driverclaim.h"
#include "rq740ol/error.h"
#include "rq740ol/rq740environment.h"
#include "ulvo95/totals/rq740kl_rx.h"
#include "ulvo95/totals/rq740t422_rx.h"
#include "ulvo95/totals/rq740veldra_rx.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/totals/totalsstore.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

#include <csignal>
#include <map>
#include <ostream>

using namespace ulvo;

namespace {

using namespace std::chrono_literals;
using test::ClosingFixture;

struct Family
{
    const char *name;  // as the simulator's dump names it
    int family;
    int (*closeDay)();
    const char *machines;  // the IdScale list of the machine totals it reads
};

const Family kKl{"KL", 0, &Rq740Kl_Rx::CloseDay, "1, 2, 3"};
const Family kT422{"T422", 1, &Rq740T422_Rx::CloseDay, "20, 21"};
const Family kVeldra{"VELDRA", 2, &Rq740Veldra_Rx::CloseDay, ""};

// What the permanent tables hold of a family: its machines' sales (the
// VELDRA closing reads no machine totals: its grand totals), which every
// closing stores whole.
double StoredValue(const Family &f)
{
    if (!*f.machines)
        return ClosingFixture::Sum(QStringLiteral("SELECT COALESCE(SUM(SalesValue), 0) FROM Total_Grand"));
    return ClosingFixture::Sum(
        QStringLiteral("SELECT COALESCE(SUM(SalesValue), 0) FROM Total_Macchina WHERE IdScale IN (%1)")
            .arg(QLatin1String(f.machines)));
}

// Sales value by department and product: as the simulator booked them for
// a family, and as the permanent product totals hold them.
std::map<std::pair<int, int>, double> BookedProducts(const QStringList &dump, const char *family)
{
    std::map<std::pair<int, int>, double> values;
    for (const QString &line : dump) {
        if (!line.startsWith(QLatin1String("vendita ")) || !line.contains(QStringLiteral(" famiglia=%1 ").arg(QLatin1String(family))))
            continue;
        int department = 0;
        int plu = 0;
        double value = 0;
        for (const QString &word : line.split(QLatin1Char(' '))) {
            if (word.startsWith(QLatin1String("reparto=")))
                department = word.mid(8).toInt();
            else if (word.startsWith(QLatin1String("plu=")))
                plu = word.mid(4).toInt();
            else if (word.startsWith(QLatin1String("valore=")))
                value = word.mid(7).toDouble();
        }
        values[{department, plu}] += value;
    }
    return values;
}

std::map<std::pair<int, int>, double> StoredProducts()
{
    QSqlQuery q = shared().gDatabase.execSql(
        QStringLiteral("SELECT CodReparto, CodPlu, SUM(SalesValue) FROM Total_Plu GROUP BY CodReparto, CodPlu"));
    std::map<std::pair<int, int>, double> values;
    while (q.next())
        values[{q.value(0).toInt(), q.value(1).toInt()}] = q.value(2).toDouble();
    return values;
}

// ---- The owed clearing, retried after a day of sales ------------------------

struct RetryCase
{
    const Family *family;
    const char *clearing;   // the clearing step that fails at the closing
    const char *retryFault; // a fault during the retry's first reading, or ""
};

void PrintTo(const RetryCase &c, std::ostream *os)
{
    *os << c.family->name << " " << c.clearing << " " << c.retryFault;
}

class OwedClearingTest : public ClosingFixture, public ::testing::WithParamInterface<RetryCase>
{
};

TEST_P(OwedClearingTest, StoresTheSalesMadeSinceBeforeClearing)
{
    const RetryCase &c = GetParam();
    const Family &f = *c.family;
    BookSales(4);
    FaultAt(QString::fromLatin1(c.clearing), QStringLiteral("fail"));
    ASSERT_EQ(f.closeDay(), 0);
    ASSERT_EQ(DayClose::PendingFamilies(), std::vector<int>{f.family});
    const double firstDay = StoredValue(f);
    ASSERT_EQ(firstDay, BookedValue(f.name));

    BookSales(4);  // the next day's sales, before the clearing is retried
    const double booked = BookedValue(f.name);
    ASSERT_GT(booked, firstDay);

    if (*c.retryFault) {
        FaultAt(QStringLiteral("RICEZIONE TOTALI MACCHINA"), QString::fromLatin1(c.retryFault));
        const double open = OpenValue(f.name);
        EXPECT_FALSE(DayClose::RetryClearing(f.family));
        EXPECT_EQ(StoredValue(f), firstDay) << "nothing stored";
        EXPECT_EQ(OpenValue(f.name), open) << "nothing cleared";
        EXPECT_EQ(DayClose::PendingFamilies(), std::vector<int>{f.family});
    }
    DayClose::setProgress({});
    EXPECT_TRUE(DayClose::RetryClearing(f.family));

    EXPECT_EQ(OpenValue(f.name), 0.0);
    EXPECT_EQ(StoredValue(f), booked) << "every sale stored once";
    // The KL product rows carry every price kind in SalesValue (the other
    // families leave some out).
    if (f.family == kKl.family) {
        EXPECT_EQ(StoredProducts(), BookedProducts(folder.dump(), f.name)) << "product by product";
        EXPECT_EQ(Sum(QStringLiteral("SELECT SUM(SalesValue) FROM Total_Grand")), booked);
        EXPECT_EQ(Sum(QStringLiteral("SELECT SUM(SalesValue) FROM Total_Orario")), booked);
    }
    EXPECT_TRUE(DayClose::PendingFamilies().empty());
    EXPECT_EQ(f.closeDay(), 0);
    EXPECT_EQ(StoredValue(f), booked);
}

const RetryCase kRetryCases[] = {
    {&kKl, "AZZERA TOTALI", ""},
    {&kKl, "CANCELLAZIONE TOTALI CARCASSA", ""},  // sales cleared, carcasses owed
    {&kKl, "AZZERA TOTALI", "fail"},
    {&kT422, "AZZERA TOTALI", ""},
    {&kT422, "AZZERAMENTO MACCHINA 21", ""},      // products and machine 20 cleared
    {&kVeldra, "AZZERA TOTALI", ""},
};

INSTANTIATE_TEST_SUITE_P(Families, OwedClearingTest, ::testing::ValuesIn(kRetryCases));

// ---- Other programs and a killed one ----------------------------------------

class ClosingFaultsTest : public ClosingFixture
{
protected:
    // Starts the closing helper on this installation, stopped at step.
    void StartHelper(QProcess &helper, const char *step) const
    {
        helper.start(QStringLiteral(ULVO_CLOSING_HELPER),
                     {m_folder.app(), m_folder.data(), folder.root(), QString::fromUtf8(step), Marker()});
        ASSERT_TRUE(helper.waitForStarted());
    }
    QString Marker() const { return folder.path(QStringLiteral("stopped")); }

    bool WaitFor(const QString &path) const
    {
        QDeadlineTimer deadline(60s);
        while (!QFile::exists(path) && !deadline.hasExpired())
            QThread::msleep(20);
        return QFile::exists(path);
    }

    // The last thing the user was told.
    QString Told() const { return notifier.seen.empty() ? QString() : notifier.seen.back().text; }
};

TEST_F(ClosingFaultsTest, ASecondProgramsClosingIsRefusedWhileTheFirstStores)
{
    BookSales(5);
    const double booked = BookedValue("KL");
    QProcess helper;
    StartHelper(helper, "MEMORIZZAZIONE TOTALI");
    ASSERT_TRUE(WaitFor(Marker())) << helper.readAllStandardError().toStdString();
    // The first program holds the closing lock until this one has tried:
    // it goes on storing only when told to.
    EXPECT_EQ(Rq740Kl_Rx::CloseDay(), 1);
    EXPECT_TRUE(Told().contains(QStringLiteral("è in corso la chiusura giornata"))) << Told().toStdString();
    EXPECT_THROW(rq740ol::Rq740Environment().NewCommand(), rq740ol::Error) << "no send meanwhile either";
    EXPECT_EQ(helper.state(), QProcess::Running) << "the first program still holds its closing";
    folder.write(QStringLiteral("stopped.go"), "");

    ASSERT_TRUE(helper.waitForFinished(60000));
    EXPECT_EQ(helper.exitCode(), 0);
    EXPECT_EQ(OpenValue("KL"), 0.0);
    EXPECT_EQ(Sum(QStringLiteral("SELECT SUM(SalesValue) FROM Total_Grand")), booked) << "stored once";
    EXPECT_EQ(StoredValue(kKl), booked);
    EXPECT_EQ(Rq740Kl_Rx::CloseDay(), 0);
    EXPECT_EQ(StoredValue(kKl), booked);
}

TEST_F(ClosingFaultsTest, ADriverLeftRunningByAKilledProgramKeepsTheDriverUntilItEnds)
{
    BookSales(5);
    const double booked = BookedValue("KL");
    // A driver that answers only once told to: the killed program's run outlives it.
    QFile::remove(folder.path(QStringLiteral("Vx_Relay")));
    folder.write(QStringLiteral("Vx_Relay"), "#!/bin/sh\ntouch running\nwhile [ ! -e go ]; do sleep 0.02; done\n"
                                             ULVO_BIN_DIR "/Vx_Relay \"$@\"\ntouch done\n");
    QFile::setPermissions(folder.path(QStringLiteral("Vx_Relay")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcess helper;
    StartHelper(helper, "-");
    ASSERT_TRUE(WaitFor(folder.path(QStringLiteral("running"))));
    ::kill(pid_t(helper.processId()), SIGKILL);
    helper.waitForFinished();
    rq740ol::Rq740Environment::SetDriverTimeout(std::chrono::seconds(3));

    EXPECT_EQ(Rq740Kl_Rx::CloseDay(), 1);
    EXPECT_TRUE(Told().contains(QStringLiteral("il driver che ha avviato è ancora in esecuzione"))) << Told().toStdString();

    folder.write(QStringLiteral("go"), "");
    ASSERT_TRUE(WaitFor(folder.path(QStringLiteral("done"))));
    // Free once the orphan's last process has ended.
    QDeadlineTimer deadline(10s);
    bool free = false;
    while (!free && !deadline.hasExpired()) {
        try {
            const rq740ol::ClosingLock probe;
            free = true;
        } catch (const rq740ol::Error &) {
            QThread::msleep(20);
        }
    }
    ASSERT_TRUE(free);
    EXPECT_EQ(Rq740Kl_Rx::CloseDay(), 0);
    EXPECT_EQ(OpenValue("KL"), 0.0);
    EXPECT_EQ(Sum(QStringLiteral("SELECT SUM(SalesValue) FROM Total_Grand")), booked) << "stored once";
}

// ---- A T422 product the archive does not list -------------------------------

TEST_F(ClosingFaultsTest, AT422ProductTheArchiveDoesNotListIsClearedWithTheOthers)
{
    BookSales(20);
    bool sold = false;
    for (const QString &line : folder.dump())
        sold = sold || (line.contains(QLatin1String(" famiglia=T422 ")) && line.contains(QLatin1String(" plu=32 ")));
    ASSERT_TRUE(sold);
    run(QStringLiteral("DELETE FROM Plu WHERE CodPlu = 32"));
    const double booked = BookedValue("T422");

    ASSERT_EQ(Rq740T422_Rx::CloseDay(), 0);
    EXPECT_EQ(OpenValue("T422"), 0.0);
    const double products = Sum(QStringLiteral("SELECT SUM(SalesValue) FROM Total_Plu"));
    ASSERT_EQ(Rq740T422_Rx::CloseDay(), 0);
    EXPECT_EQ(Sum(QStringLiteral("SELECT SUM(SalesValue) FROM Total_Plu")), products) << "not stored again";
    EXPECT_EQ(StoredValue(kT422), booked);
}

// ---- What the user is told ----------------------------------------------------

TEST_F(ClosingFaultsTest, AFailedClearingIsToldOnceAndNotAsTotalsNotRead)
{
    BookSales(3);
    FaultAt(QStringLiteral("AZZERA TOTALI"), QStringLiteral("fail"));
    const DayClose::DayOutcome outcome = DayClose::CloseDayOfEveryFamily(
        [](int, const QString &) { return true; }, [](const QString &) {}, true);

    EXPECT_EQ(outcome.result, DayClose::kClosed);
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("totali memorizzati, macchine non azzerate")))
        << outcome.message.toStdString();
    EXPECT_FALSE(outcome.message.contains(QStringLiteral("I totali non sono stati recuperati")))
        << outcome.message.toStdString();
    EXPECT_TRUE(notifier.seen.empty()) << "one message, told by the caller";
}

TEST_F(ClosingFaultsTest, ClearedScalesThatTheDatabaseCannotRecordAreNotOwed)
{
    BookSales(3);
    const double booked = BookedValue("KL");
    // Right after the commit the database takes no more writes of the owed state.
    DayClose::setProgress([](const QString &step) {
        if (step != QLatin1String("AZZERAMENTO TOTALI"))
            return;
        for (const char *event : {"INSERT", "UPDATE", "DELETE"})
            run(QStringLiteral("CREATE TRIGGER IF NOT EXISTS dati.readonly_%1 BEFORE %1 ON Total_ClearPending "
                               "BEGIN SELECT RAISE(ABORT, 'database in sola lettura'); END")
                    .arg(QLatin1String(event)));
    });

    EXPECT_EQ(Rq740Kl_Rx::CloseDay(), 0);
    EXPECT_EQ(OpenValue("KL"), 0.0);
    ASSERT_EQ(notifier.seen.size(), 1u);
    EXPECT_TRUE(Told().contains(QStringLiteral("totali memorizzati e macchine azzerate"))) << Told().toStdString();

    DayClose::setProgress({});
    for (const char *event : {"INSERT", "UPDATE", "DELETE"})
        run(QStringLiteral("DROP TRIGGER dati.readonly_%1").arg(QLatin1String(event)));
    EXPECT_TRUE(DayClose::PendingFamilies().empty()) << "the scales' answer holds";
    EXPECT_EQ(Count(QStringLiteral("Total_ClearPending")), 0);
    BookSales(3);
    EXPECT_EQ(Rq740Kl_Rx::CloseDay(), 0);
    EXPECT_EQ(StoredValue(kKl), BookedValue("KL"));
    EXPECT_GT(BookedValue("KL"), booked);
}

} // namespace
