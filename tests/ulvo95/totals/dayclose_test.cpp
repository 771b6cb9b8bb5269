// The day closing of each family through the stand-in driver: what the
// scales booked ends in the permanent tables exactly once, and the scales are
// cleared only of totals that were committed, whatever fails.
#include "closingfixture.h"

#include "rq740ol/rq740environment.h"
#include "ulvo95/totals/receivedtotals.h"
#include "ulvo95/totals/rq740kl_rx.h"
#include "ulvo95/totals/rq740t422_rx.h"
#include "ulvo95/totals/rq740veldra_rx.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace ulvo;
using namespace ulvo::totals;

namespace {

using test::ClosingFixture;

const QString kPermanentTables[] = {QStringLiteral("Total_Grand"),    QStringLiteral("Total_Plu"),
                                    QStringLiteral("Total_Macchina"), QStringLiteral("Total_Carcassa"),
                                    QStringLiteral("Total_Operatore"), QStringLiteral("Total_Reparto"),
                                    QStringLiteral("Total_Hand")};

int PermanentRows()
{
    int rows = 0;
    for (const QString &table : kPermanentTables)
        rows += int(ClosingFixture::Count(table));
    return rows;
}

struct Family
{
    const char *name;     // as the simulator's dump names it
    rq740ol::ScaleFamily family;
    int failedBit;
    const char *job;      // the closing's log job name

    int closeDay() const { return CloseDay(shared().gDatabase, family); }
};

const Family kKl{"KL", rq740ol::ScaleFamily::KL, 1, "CHIUSURA GIORNATA KL"};
const Family kT422{"T422", rq740ol::ScaleFamily::T422, 2, "CHIUSURA GIORNATA T422"};
const Family kVeldra{"VELDRA", rq740ol::ScaleFamily::VELDRA, 4, "CHIUSURA GIORNATA SERIE R"};

class DayCloseTest : public ClosingFixture
{
};

TEST_F(DayCloseTest, EveryFamilyStoresWhatWasBookedOnceAndClearsTheScales)
{
    BookSales(20);
    const double kl = OpenValue("KL");
    const double t422 = OpenValue("T422");
    ASSERT_GT(kl, 0);
    ASSERT_GT(t422, 0);
    ASSERT_GT(OpenValue("VELDRA"), 0);

    ASSERT_EQ(CloseDay(db(), rq740ol::ScaleFamily::KL), 0);
    EXPECT_EQ(Sum(QStringLiteral("SELECT SUM(SalesValue) FROM Total_Macchina WHERE IdScale IN (1, 2, 3)")), kl);
    EXPECT_EQ(Sum(QStringLiteral("SELECT SUM(SalesValue) FROM Total_Plu")), kl);
    EXPECT_EQ(Sum(QStringLiteral("SELECT SUM(SalesValue) FROM Total_Grand")), kl);
    EXPECT_EQ(Sum(QStringLiteral("SELECT VTax4 FROM Total_Grand")), 10.0);
    EXPECT_EQ(OpenValue("KL"), 0.0);
    EXPECT_EQ(OpenValue("T422"), t422) << "another family's totals are left alone";

    ASSERT_EQ(CloseDay(db(), rq740ol::ScaleFamily::T422), 0);
    EXPECT_EQ(Sum(QStringLiteral("SELECT SUM(SalesValue) FROM Total_Macchina WHERE IdScale IN (20, 21)")), t422);
    EXPECT_EQ(Sum(QStringLiteral("SELECT SUM(SalesValue) FROM Total_Plu WHERE CodReparto = 8")), t422);
    EXPECT_EQ(OpenValue("T422"), 0.0);
    EXPECT_EQ(Count(QStringLiteral("Total_Grand")), 1) << "the T422 closing has no grand total";

    ASSERT_EQ(CloseDay(db(), rq740ol::ScaleFamily::VELDRA), 0);
    EXPECT_EQ(OpenValue("VELDRA"), 0.0);
    EXPECT_EQ(Count(QStringLiteral("Total_Grand")), 2);
    EXPECT_GT(Count(QStringLiteral("Total_Hand")), 0);

    EXPECT_TRUE(PendingFamilies(db()).empty());
    const std::vector<LogRow> log = Log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().command, QLatin1String(kVeldra.job));
    EXPECT_EQ(log.back().message, QStringLiteral("OK: Totali acquisiti"));
    for (const LogRow &row : log)
        EXPECT_EQ(row.error, 0) << row.command.toStdString() << row.message.toStdString();
    EXPECT_TRUE(notifier.seen.empty());
}

// Each driver run of a closing leaves one row in the log under a job name
// that names the family it reaches, with no blank after it, and no two runs
// share a row's name and lead: the T422 clearing's runs, one a department
// and one a machine, each lead their row with what they cleared.
struct LoggedRun
{
    const char *command;
    const char *lead = "";  // the first line of the row's message
};

struct ClosingLogCase
{
    const Family *family;
    std::vector<LoggedRun> runs;  // in the order the closing makes them
};

void PrintTo(const ClosingLogCase &c, std::ostream *os)
{
    *os << c.family->name;
}

class ClosingLogTest : public ClosingFixture, public ::testing::WithParamInterface<ClosingLogCase>
{
};

TEST_P(ClosingLogTest, EachRunIsLoggedOnceUnderAJobNamingItsFamily)
{
    const ClosingLogCase &c = GetParam();
    BookSales(5);
    ASSERT_EQ(c.family->closeDay(), 0);
    const std::vector<LogRow> log = Log();
    QStringList commands;
    for (const LogRow &row : log)
        commands << row.command;
    QStringList expected;
    for (const LoggedRun &run : c.runs)
        expected << QString::fromUtf8(run.command);
    expected << QString::fromUtf8(c.family->job);
    ASSERT_EQ(commands, expected);
    for (std::size_t i = 0; i < c.runs.size(); ++i) {
        EXPECT_TRUE(log[i].message.startsWith(QString::fromUtf8(c.runs[i].lead)))
            << log[i].command.toStdString() << ": " << log[i].message.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryFamily, ClosingLogTest,
    ::testing::Values(
        ClosingLogCase{&kKl,
                       {{"RICEZIONE GRAN TOTALE KL"},
                        {"RICEZIONE TOTALI GRUPPI MERC. KL"},
                        {"RICEZIONE TOTALI MACCHINA KL"},
                        {"RICEZIONE TOTALI OPERATORI KL"},
                        {"RICEZIONE TOTALI ORARI KL"},
                        {"RICEZIONE TOTALI REPARTO KL"},
                        {"RICEZIONE TOTALI PLU KL"},
                        {"RICEZIONE TOTALI CARCASSA KL"},
                        {"AZZERA TOTALI KL"},
                        {"CANCELLAZIONE TOTALI CARCASSA KL"}}},
        ClosingLogCase{&kT422,
                       {{"RICEZIONE TOTALI PLU CLIENTE T422"},
                        {"RICEZIONE TOTALI MACCHINA T422"},
                        {"RICEZIONE TOTALI CARCASSA T422"},
                        {"AZZERA TOTALI PLU T422", "Reparto 8\r\n"},
                        {"AZZERA TOTALI MACCHINA T422", "Macchina 20\r\n"},
                        {"AZZERA TOTALI MACCHINA T422", "Macchina 21\r\n"},
                        {"CANCELLAZIONE TOTALI CARCASSA T422"}}},
        ClosingLogCase{&kVeldra,
                       {{"RICEZIONE GRAN TOTALE SERIE R"},
                        {"RICEZIONE TOTALI OPERATORI SERIE R"},
                        {"RICEZIONE TOTALI REPARTO SERIE R"},
                        {"RICEZIONE TOTALI PLU SERIE R"},
                        {"RICEZIONE TOTALI PROMOZIONALI PLU SERIE R"},
                        {"RICEZIONE TOTALI GRUPPI MERC. SERIE R"},
                        {"RICEZIONE TOTALI OPERAZIONI MANUALI SERIE R"},
                        {"RICEZIONE TOTALI CARCASSA SERIE R"},
                        // No SERIE R department sells carcasses: no carcass clearing runs.
                        {"AZZERA TOTALI SERIE R"}}}),
    [](const ::testing::TestParamInfo<ClosingLogCase> &p) { return std::string(p.param.family->name); });

// In the log a clearing's time never runs before the rows it follows: its
// rows carry the moment it ended, and never a moment before the closing's
// stamp, which the readings' rows carry. The closing's clock is set an hour
// behind the PC's, and an hour ahead (as a closing stamped just after
// another, without waiting for the clock, is a little ahead).
class ClearingTimeTest : public ClosingFixture, public ::testing::WithParamInterface<int>
{
};

TEST_P(ClearingTimeTest, AClearingsRowNeverRunsBeforeTheRowsItFollows)
{
    struct Clock
    {
        explicit Clock(int seconds)
        {
            setClock([seconds] { return QDateTime::currentDateTime().addSecs(seconds); });
        }
        ~Clock() { setClock({}); }
    } const shifted(GetParam());
    BookSales(5);
    ASSERT_GT(OpenValue("KL"), 0);
    ASSERT_EQ(CloseDay(db(), rq740ol::ScaleFamily::KL), 0);
    QSqlQuery q = db().execSql(QStringLiteral("SELECT Command, IdDate FROM ErrorLog ORDER BY IdErrorLog"));
    QString latest;
    QStringList clearings;
    QStringList backwards;
    while (q.next()) {
        const QString command = q.value(0).toString().trimmed();
        const QString at = q.value(1).toString();
        const bool clearing = command == QLatin1String("AZZERA TOTALI KL")
            || command == QLatin1String("CANCELLAZIONE TOTALI CARCASSA KL");
        if (clearing) {
            clearings << command;
            if (at < latest)
                backwards << command + QStringLiteral(" at ") + at + QStringLiteral(" after ") + latest;
        }
        if (command != QLatin1String(kKl.job))
            latest = std::max(latest, at);
    }
    EXPECT_EQ(clearings, (QStringList{QStringLiteral("AZZERA TOTALI KL"), QStringLiteral("CANCELLAZIONE TOTALI CARCASSA KL")}));
    EXPECT_TRUE(backwards.isEmpty()) << backwards.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(ClosingClock, ClearingTimeTest, ::testing::Values(-3600, 3600),
                         [](const ::testing::TestParamInfo<int> &p) {
                             return std::string(p.param < 0 ? "HourBehind" : "HourAhead");
                         });

// ---- Faults while reading: nothing stored, nothing cleared ------------------

struct ReadFault
{
    const Family *family;
    const char *step;   // the reading during which the driver fails
    const char *fault;  // what the simulator's fault file asks
    const char *job;    // the reading's job name in the log, naming its family
};

void PrintTo(const ReadFault &c, std::ostream *os)
{
    *os << c.family->name << " " << c.step << " " << c.fault;
}

class ReadFaultTest : public ClosingFixture, public ::testing::WithParamInterface<ReadFault>
{
};

TEST_P(ReadFaultTest, RollsBackKeepsTheDriversLogRowAndLeavesTheScalesUncleared)
{
    const ReadFault &c = GetParam();
    BookSales(5);
    const double before = OpenValue(c.family->name);
    ASSERT_GT(before, 0);
    FaultAt(QString::fromLatin1(c.step), QString::fromLatin1(c.fault));

    EXPECT_EQ(c.family->closeDay(), c.family->failedBit);

    EXPECT_EQ(PermanentRows(), 0);
    EXPECT_EQ(OpenValue(c.family->name), before);
    EXPECT_TRUE(PendingFamilies(db()).empty());
    const std::vector<LogRow> log = Log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().command, QLatin1String(c.family->job));
    EXPECT_EQ(log.back().error, 1);
    // A result file that holds what no scale writes came through the link
    // whole: the closing's row says what failed.
    const bool spoiled = QLatin1String(c.fault) == QLatin1String("malformed-totals");
    EXPECT_TRUE(log.back().message.startsWith(
        spoiled ? QStringLiteral("I totali letti dalle macchine non sono leggibili o non sono attendibili: nulla è "
                                 "stato memorizzato né azzerato\r\n")
                : QStringLiteral("Si è verificato un errore sulla connessione alle macchine\r\n")))
        << log.back().message.toStdString();
    bool readerRow = false;
    for (const LogRow &row : log)
        readerRow = readerRow || (row.error == 1 && row.command == QLatin1String(c.job));
    EXPECT_TRUE(readerRow) << "the failed reading's own row survives the rollback";
}

const ReadFault kReadFaults[] = {
    {&kKl, "RICEZIONE GRAN TOTALE", "fail", "RICEZIONE GRAN TOTALE KL"},
    {&kKl, "RICEZIONE TOTALI GRUPPI MERC.", "fail", "RICEZIONE TOTALI GRUPPI MERC. KL"},
    {&kKl, "RICEZIONE TOTALI MACCHINA", "fail", "RICEZIONE TOTALI MACCHINA KL"},
    {&kKl, "RICEZIONE TOTALI OPERATORI", "fail", "RICEZIONE TOTALI OPERATORI KL"},
    {&kKl, "RICEZIONE TOTALI ORARI", "crash", "RICEZIONE TOTALI ORARI KL"},
    {&kKl, "RICEZIONE TOTALI REPARTO", "no-status", "RICEZIONE TOTALI REPARTO KL"},
    {&kKl, "RICEZIONE TOTALI PLU", "malformed-totals", "RICEZIONE TOTALI PLU KL"},
    {&kKl, "RICEZIONE TOTALI CARCASSA", "fail", "RICEZIONE TOTALI CARCASSA KL"},
    {&kKl, "RICEZIONE TOTALI OPERATORI", "hang", "RICEZIONE TOTALI OPERATORI KL"},
    {&kT422, "RICEZIONE TOTALI PLU CLIENTE", "fail", "RICEZIONE TOTALI PLU CLIENTE T422"},
    {&kT422, "RICEZIONE TOTALI MACCHINA", "malformed-totals", "RICEZIONE TOTALI MACCHINA T422"},
    {&kT422, "RICEZIONE TOTALI CARCASSA", "fail", "RICEZIONE TOTALI CARCASSA T422"},
    {&kVeldra, "RICEZIONE GRAN TOTALE", "fail", "RICEZIONE GRAN TOTALE SERIE R"},
    {&kVeldra, "RICEZIONE TOTALI OPERATORI", "fail", "RICEZIONE TOTALI OPERATORI SERIE R"},
    {&kVeldra, "RICEZIONE TOTALI REPARTO", "fail", "RICEZIONE TOTALI REPARTO SERIE R"},
    {&kVeldra, "RICEZIONE TOTALI PLU", "fail", "RICEZIONE TOTALI PLU SERIE R"},
    {&kVeldra, "RICEZIONE TOTALI PROMOZIONALI PLU SERIE R", "fail", "RICEZIONE TOTALI PROMOZIONALI PLU SERIE R"},
    {&kVeldra, "RICEZIONE TOTALI GRUPPI MERC.", "fail", "RICEZIONE TOTALI GRUPPI MERC. SERIE R"},
    {&kVeldra, "RICEZIONE TOTALI OPERAZIONI MANUALI", "fail", "RICEZIONE TOTALI OPERAZIONI MANUALI SERIE R"},
    {&kVeldra, "RICEZIONE TOTALI CARCASSA", "hang", "RICEZIONE TOTALI CARCASSA SERIE R"},
};

INSTANTIATE_TEST_SUITE_P(EveryReading, ReadFaultTest, ::testing::ValuesIn(kReadFaults));

// A result file the KL product reading cannot trust stops the KL closing:
// what the batch run tells (and the window) names what spoiled it, as the
// reading found it, not only that the connection failed. Nothing of KL is
// stored or cleared; the other families close; every sale stored once.
struct SpoiledCase
{
    const char *fault;  // the simulator's
    const char *cause;  // what the message says of it
};

void PrintTo(const SpoiledCase &c, std::ostream *os)
{
    *os << c.fault;
}

class SpoiledResultTest : public ClosingFixture, public ::testing::WithParamInterface<SpoiledCase>
{
};

TEST_P(SpoiledResultTest, TheDayNamesWhatSpoiledTheReading)
{
    BookSales(5);
    const double open = OpenValue("KL");
    FaultAt(QStringLiteral("RICEZIONE TOTALI PLU"), QString::fromLatin1(GetParam().fault));
    const DayOutcome day = CloseDayOfEveryFamily(
        db(), [](rq740ol::ScaleFamily, const QString &) { return true; },
        [](rq740ol::ScaleFamily, const QString &) { return ClearedAnswer::Unknown; }, [](const QString &) {}, true);
    EXPECT_EQ(day.result, kKl.failedBit) << day.message.toStdString();
    EXPECT_TRUE(day.message.contains(QStringLiteral("chiusura non eseguita, nulla è stato memorizzato né azzerato: "
                                                    "RICEZIONE TOTALI PLU KL: ")))
        << day.message.toStdString();
    EXPECT_TRUE(day.message.contains(QString::fromUtf8(GetParam().cause))) << day.message.toStdString();
    // The KL closing's log row says what failed: what the driver left, not
    // the link to the scales, which answered.
    QString closingRow;
    for (const LogRow &row : Log()) {
        if (row.command == QLatin1String(kKl.job))
            closingRow = row.message;
    }
    EXPECT_TRUE(closingRow.startsWith(QStringLiteral("I totali letti dalle macchine non sono leggibili o non sono "
                                                     "attendibili: nulla è stato memorizzato né azzerato\r\n")))
        << closingRow.toStdString();
    EXPECT_FALSE(closingRow.contains(QStringLiteral("errore sulla connessione"))) << closingRow.toStdString();
    EXPECT_EQ(OpenValue("KL"), open) << "nothing cleared";
    for (const test::Family *f : {&test::kKl, &test::kT422, &test::kVeldra})
        EXPECT_EQ(Unbalanced(*f), QStringList()) << f->name;
    EXPECT_EQ(OpenValue("T422"), 0.0);
    EXPECT_EQ(OpenValue("VELDRA"), 0.0);
}

const SpoiledCase kSpoiledCases[] = {
    {"short-line", "Total.012, riga 1: riga corta: manca il campo"},
    {"read-twice", "Totali letti due volte per CodReparto"},
    {"beyond-capacity", "oltre la capacità di un totale"},
    {"no-result", "Total.012: il driver non ha scritto il file dei risultati"},
    {"malformed-totals", "RICEZIONE TOTALI PLU KL: totali non leggibili: Total.012, riga "},
};

INSTANTIATE_TEST_SUITE_P(EveryCase, SpoiledResultTest, ::testing::ValuesIn(kSpoiledCases),
                         [](const ::testing::TestParamInfo<SpoiledCase> &p) {
                             QString name = QString::fromLatin1(p.param.fault);
                             return name.remove(QLatin1Char('-')).toStdString();
                         });

TEST_F(DayCloseTest, AnAppendThatDropsRowsFailsTheClosing)
{
    BookSales(5);
    const double before = OpenValue("KL");
    // Rows silently skipped on the way into the permanent table: those of
    // the lowest product received, which the random sales always include.
    // The program's own connection's (the closing refuses one in the files).
    run(QStringLiteral("CREATE TEMP TRIGGER skip_product BEFORE INSERT ON dati.Total_Plu "
                       "WHEN NEW.CodPlu = (SELECT MIN(CodPlu) FROM Total_Plu_Sub) "
                       "BEGIN SELECT RAISE(IGNORE); END"));

    EXPECT_EQ(CloseDay(db(), rq740ol::ScaleFamily::KL), 1);

    EXPECT_EQ(PermanentRows(), 0);
    EXPECT_EQ(OpenValue("KL"), before);
    EXPECT_TRUE(Log().back().message.contains(QLatin1String("qryTotal_Plu_Sub_group")));
}

// ---- Faults while clearing: the day stays stored, the clearing owed ---------

struct ClearFault
{
    const char *step;   // the clearing whose driver run goes wrong
    // "fail", or "hang": no answer until the time-out stops it, so that what
    // the driver did is not known and the retry asks (the scales still hold
    // the day, the user answers).
    const char *fault;
    const char *job;  // the clearing's job name in the log, naming the family
};

void PrintTo(const ClearFault &c, std::ostream *os) { *os << c.step << " " << c.fault; }

class ClearFaultTest : public ClosingFixture, public ::testing::WithParamInterface<ClearFault>
{
};

TEST_P(ClearFaultTest, StoresTheDayOnceAndOwesTheClearingUntilItIsRetried)
{
    // Carcass totals on the scales, so that a carcass clearing has a day to owe.
    for (int round = 0; round < 50 && !HoldsOpenCarcass("KL"); ++round)
        BookSales(5);
    ASSERT_TRUE(HoldsOpenCarcass("KL"));
    const double before = OpenValue("KL");
    FaultAt(QString::fromLatin1(GetParam().step), QString::fromLatin1(GetParam().fault));

    EXPECT_EQ(CloseDay(db(), rq740ol::ScaleFamily::KL), 0);
    EXPECT_EQ(Sum(QStringLiteral("SELECT SUM(SalesValue) FROM Total_Grand")), before);
    ASSERT_EQ(notifier.seen.size(), 1u);
    EXPECT_TRUE(notifier.seen[0].text.contains(QStringLiteral("totali memorizzati, macchine non azzerate")));
    EXPECT_EQ(PendingFamilies(db()), std::vector{rq740ol::ScaleFamily::KL});
    bool clearRow = false;
    for (const LogRow &row : Log())
        clearRow = clearRow || (row.error == 1 && row.command == QLatin1String(GetParam().job));
    EXPECT_TRUE(clearRow);

    // The next closing would read the same totals again: refused.
    setProgress({});
    EXPECT_EQ(CloseDay(db(), rq740ol::ScaleFamily::KL), 1);
    EXPECT_EQ(Count(QStringLiteral("Total_Grand")), 1);
    EXPECT_EQ(notifier.seen.size(), 2u);

    int asked = 0;
    EXPECT_TRUE(RetryClearing(db(), rq740ol::ScaleFamily::KL, [&](rq740ol::ScaleFamily, const QString &question) {
        ++asked;
        EXPECT_TRUE(question.contains(QStringLiteral("non si sa se le macchine n. ")))
            << question.toStdString();
        return ClearedAnswer::StillOnScales;
    }));
    // A refused run did nothing; one stopped at the time-out is not known
    // from the driver, but the scales read exactly what was stored (nothing
    // sold since): they still hold it, and nobody is asked.
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(OpenValue("KL"), 0.0);
    EXPECT_TRUE(PendingFamilies(db()).empty());
    EXPECT_EQ(CloseDay(db(), rq740ol::ScaleFamily::KL), 0);
    EXPECT_EQ(Sum(QStringLiteral("SELECT SUM(SalesValue) FROM Total_Grand")), before);
}

INSTANTIATE_TEST_SUITE_P(EveryClearing, ClearFaultTest,
                         ::testing::Values(ClearFault{"AZZERA TOTALI", "fail", "AZZERA TOTALI KL"},
                                           ClearFault{"CANCELLAZIONE TOTALI CARCASSA", "fail",
                                                      "CANCELLAZIONE TOTALI CARCASSA KL"},
                                           ClearFault{"AZZERA TOTALI", "hang", "AZZERA TOTALI KL"},
                                           ClearFault{"CANCELLAZIONE TOTALI CARCASSA", "hang",
                                                      "CANCELLAZIONE TOTALI CARCASSA KL"}));

TEST_F(DayCloseTest, AMachineThatRefusesItsClearingIsLoggedAndTheClearingOwed)
{
    BookSales(3);
    FaultAt(QStringLiteral("AZZERAMENTO MACCHINA 21"), QStringLiteral("fail"));

    EXPECT_EQ(CloseDay(db(), rq740ol::ScaleFamily::T422), 0);

    EXPECT_EQ(PendingFamilies(db()), std::vector{rq740ol::ScaleFamily::T422});
    int refused = 0;
    for (const LogRow &row : Log())
        refused += row.error == 1 && row.command == QStringLiteral("AZZERA TOTALI MACCHINA T422")
                   && row.message.startsWith(QStringLiteral("Macchina 21\r\n"));
    EXPECT_EQ(refused, 1);
}

TEST_F(DayCloseTest, ARetryThatFailsAgainKeepsTheClearingOwed)
{
    BookSales(3);
    FaultAt(QStringLiteral("AZZERA TOTALI"), QStringLiteral("fail"));
    ASSERT_EQ(CloseDay(db(), rq740ol::ScaleFamily::KL), 0);
    FaultAt(QStringLiteral("AZZERA TOTALI"), QStringLiteral("fail"));

    EXPECT_FALSE(RetryClearing(db(), rq740ol::ScaleFamily::KL));
    EXPECT_EQ(PendingFamilies(db()), std::vector{rq740ol::ScaleFamily::KL});
    EXPECT_GT(OpenValue("KL"), 0.0);
}

TEST_F(DayCloseTest, CloseAllFamiliesShowsEachTitleAndAddsTheFailures)
{
    BookSales(3);
    QStringList titles;
    FaultAt(QStringLiteral("RICEZIONE TOTALI PLU CLIENTE"), QStringLiteral("fail"));
    const int result = CloseAllFamilies(db(), [&titles](const QString &t) { titles.append(t); });
    EXPECT_EQ(result, 2);
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Chiusura giornaliera bilance KL"),
                                   QStringLiteral("Chiusura giornaliera confezionatrici T422"),
                                   QStringLiteral("Chiusura giornaliera bilance SERIE R")}));
    EXPECT_EQ(OpenValue("KL"), 0.0);
    EXPECT_GT(OpenValue("T422"), 0.0);
    EXPECT_EQ(OpenValue("VELDRA"), 0.0);
}

// ---- Network test and clearing without a closing ----------------------------

struct NetworkCase
{
    const char *fault;
    bool failed;
};

class NetworkCheckTest : public ClosingFixture, public ::testing::WithParamInterface<NetworkCase>
{
};

TEST_P(NetworkCheckTest, ReportsAMachineThatDoesNotAnswerAndLogsOneRow)
{
    if (*GetParam().fault)
        folder.write(QStringLiteral("simulator.fault"), GetParam().fault);
    EXPECT_EQ(CheckNetwork(db(), QStringLiteral("05/03/2026 20:15:00")), GetParam().failed);
    const std::vector<LogRow> log = Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].command, QStringLiteral("STATO DELLA RETE"));
    EXPECT_EQ(log[0].error, GetParam().failed ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, NetworkCheckTest,
                         ::testing::Values(NetworkCase{"", false}, NetworkCase{"absent 20", true},
                                           NetworkCase{"fail", true}));

TEST_F(DayCloseTest, ClearingAFamilyWithoutClosingRunsNothingForZt)
{
    const qsizetype runs = folder.companions().size();
    EXPECT_TRUE(ClearTotals(db(), rq740ol::ScaleFamily::ZT, std::nullopt));
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(folder.companions().size(), runs);
}

} // namespace
