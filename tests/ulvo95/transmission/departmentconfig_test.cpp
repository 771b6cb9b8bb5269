// The department configuration: the five jobs byte for byte, as one batch
// through the stand-in driver with its one log row; values that have no
// place in their list leave the scale out with an error row of their job.
#include "tests/ulvo95/transmission/senderrows.h"

#include "rq740ol/rq740environment.h"
#include "ulvo95/core/notifier.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/transmission/departmentconfig.h"
#include "ulvo95/transmission/networkrebuild.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

#include <functional>
#include <ostream>
#include <vector>

using namespace ulvo;
using namespace ulvo::transmission;
using rq740ol::test::ExpectedFile;

namespace {

// Puts an Rq740Environment into the shared state for the length of each test. The tests call the
// senders on the shared database, then read what reached the driver's folder and the log, so a
// test that needs the network tables rebuilt calls BuildNetwork itself.
class ConfigurationTest : public test::SenderRowsTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the environment is released
        // while the base is still in place.
        SenderRowsTest::SetUp();
        shared().gEnvironment = std::make_shared<rq740ol::Rq740Environment>();
    }
    void TearDown() override
    {
        shared().gEnvironment.reset();
        SenderRowsTest::TearDown();
    }

    // Takes the bare file number, "044" for Command.044. This name hides the base class's command,
    // which takes the whole file name, so the base has to be called by its qualified name.
    QByteArray command(const char *number) const
    {
        return SenderRowsTest::command(QStringLiteral("Command.") + QLatin1String(number));
    }
};

} // namespace

// The five command files are compared with the same expected files that SenderTest uses, so a
// sender has to write the same bytes in the batch as alone. What differs is the log: one row with
// the batch's own name instead of a row for each job.
TEST_F(ConfigurationTest, OneBatchOneDriverRunOneLogRow)
{
    transmission::BuildNetwork(ulvo::shared().gDatabase);
    transmission::SendDepartmentConfiguration(ulvo::shared().gDatabase);

    // Compared whole, so a job that is missing, added or moved in the list fails here.
    EXPECT_EQ(driver.read(QStringLiteral("Filedef.ctl")), ExpectedFile(QStringLiteral("network/filedef_batch.txt")));
    EXPECT_EQ(command("044"), ExpectedFile(QStringLiteral("network/command044.txt")));
    EXPECT_EQ(command("071"), ExpectedFile(QStringLiteral("network/command071.txt")));
    EXPECT_EQ(command("064"), ExpectedFile(QStringLiteral("network/command064.txt")));
    EXPECT_EQ(command("066"), ExpectedFile(QStringLiteral("network/command066.txt")));
    EXPECT_EQ(command("050"), ExpectedFile(QStringLiteral("network/command050.txt")));
    const std::vector<test::LogRow> rows = log();
    // An assertion that stops the test, because rows[0] is read next and would not exist in an
    // empty log.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].command, QStringLiteral("AGGIORNA CONFIGURAZIONE REPARTI"));
    EXPECT_EQ(rows[0].error, 0) << rows[0].message.toStdString();
    EXPECT_TRUE(driver.exists(QStringLiteral("Default.ctl")));
    EXPECT_TRUE(notifier.seen.empty());
}

// With the driver made to fail, the batch still leaves exactly one row, and that row carries the
// error; the jobs add none of their own.
TEST_F(ConfigurationTest, DriverFailureIsTheBatchRowVerdict)
{
    transmission::BuildNetwork(ulvo::shared().gDatabase);
    // The fault file has to be in the driver's folder before the send, which is when the driver is
    // run.
    driver.write(QStringLiteral("simulator.fault"), "fail\n");
    transmission::SendDepartmentConfiguration(ulvo::shared().gDatabase);
    const std::vector<test::LogRow> rows = log();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].error, 1);
}

// ---- One sender run alone ---------------------------------------------------

struct SenderCase
{
    const char *name;
    // The tests pass the two ints together: 1, 1 for a sender run alone, which lists its command
    // file and logs its row, and 0, 0 for a sender inside a batch, which leaves both to the batch.
    std::function<void(Database &, int, int)> send;
    const char *command;  // command file number
    const char *job;      // its log row when run alone
};

// GoogleTest finds this by the type of its argument and prints the case's name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const SenderCase &c, std::ostream *os)
{
    *os << c.name;
}

class SenderTest : public ConfigurationTest, public ::testing::WithParamInterface<SenderCase>
{
};

// The single row asserted below also shows that BuildNetwork logs nothing, since it runs before
// the sender on the same log.
TEST_P(SenderTest, RunAloneWritesItsOwnJobListAndLogRow)
{
    transmission::BuildNetwork(ulvo::shared().gDatabase);
    GetParam().send(ulvo::shared().gDatabase, 1, 1);
    // The job list holds one command file and its format line: for case 071, Com-File\Command.071
    // and then the CSV line, each closed by CR LF.
    EXPECT_EQ(driver.read(QStringLiteral("Filedef.ctl")),
              "Com-File\\Command." + QByteArray(GetParam().command) + "\r\nCSV LEADING CMDinHEADER 1\r\n");
    EXPECT_EQ(command(GetParam().command),
              ExpectedFile(QStringLiteral("network/command%1.txt").arg(QLatin1String(GetParam().command))));
    const std::vector<test::LogRow> rows = log();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].command, QString::fromUtf8(GetParam().job));
    EXPECT_EQ(rows[0].error, 0) << rows[0].message.toStdString();
}

// The missing Status.Log shows that the driver was not run. The empty log also shows that the
// fixture's own rows all have a place, because a value left out is logged even with 0, 0, as
// LeftOutTest checks.
TEST_P(SenderTest, InABatchWritesNoLogRowAndRunsNothing)
{
    GetParam().send(ulvo::shared().gDatabase, 0, 0);
    EXPECT_TRUE(log().empty());
    EXPECT_FALSE(driver.exists(QStringLiteral("Status.Log")));
}

// The lambda makes the case name the test's suffix, so a name must be unique and made of letters
// and digits, without spaces.
INSTANTIATE_TEST_SUITE_P(
    Senders, SenderTest,
    ::testing::Values(SenderCase{"MacDept", transmission::SendMacDept, "044", "AGG. REPARTI MACCHINA"},
                      SenderCase{"AssignMacDept", transmission::SendAssignMacDept, "071", "ASSEGNA REPARTI MACCHINA"},
                      SenderCase{"AssignScroll", transmission::SendAssignScroll, "064",
                                 "ASSEGNA MESSAGGI PUBBLICITARI"},
                      SenderCase{"AssignTalon", transmission::SendAssignTalon, "066", "ASSEGNA TALON"},
                      SenderCase{"NetworkParams", transmission::SendNetworkParams, "050", "AGG. PARAMETRI DI RETE"}),
    [](const auto &param) { return std::string(param.param.name); });

// Sent with 1, 1, which would otherwise write the job list and a row, so their absence comes from
// the emptied table alone.
TEST_F(ConfigurationTest, NoDepartmentInUseNoNetworkParameterJob)
{
    run(QStringLiteral("DELETE FROM \"Rete-Reparto\""));
    transmission::SendNetworkParams(ulvo::shared().gDatabase, 1, 1);
    EXPECT_FALSE(driver.exists(QStringLiteral("Filedef.ctl")));
    EXPECT_TRUE(log().empty());
}

// ---- Values without a place -------------------------------------------------

struct LeftOutCase
{
    const char *name;
    // One or more statements parted by "; ". The test splits on exactly that, so a literal in the
    // SQL must not contain it.
    const char *sql;
    std::function<void(Database &, int, int)> send;
    const char *command;
    const char *expectedLine;  // the network's line, the scale left out
    const char *job;
    // Without the closing CR LF, which the test adds before comparing.
    const char *message;
};

void PrintTo(const LeftOutCase &c, std::ostream *os)
{
    *os << c.name;
}

class LeftOutTest : public ConfigurationTest, public ::testing::WithParamInterface<LeftOutCase>
{
};

// One value without a place must not stop the job: the command file is still written with the
// network's line, and the error goes to the log under the job's name.
TEST_P(LeftOutTest, ScaleLeftOutWithAnErrorRowTheRestSent)
{
    for (const QString &sql : QString::fromUtf8(GetParam().sql).split(QStringLiteral("; ")))
        run(sql);
    // Run as in a batch, so the job adds no row of its own and the one row found is the error row.
    GetParam().send(ulvo::shared().gDatabase, 0, 0);
    // Looks for the one line within the file; the lines of the other networks are not compared
    // here.
    EXPECT_TRUE(command(GetParam().command).contains(GetParam().expectedLine)) << command(GetParam().command).constData();
    const std::vector<test::LogRow> rows = log();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].error, 1);
    EXPECT_EQ(rows[0].command, QString::fromUtf8(GetParam().job));
    EXPECT_EQ(rows[0].message, QString::fromUtf8(GetParam().message) + QStringLiteral("\r\n"));
}

// A value can fail by its size or by its position. In KlMachineDepartmentTwelve the scale's
// position exists but 12 needs two digits, so the list keeps its zeros; the scale and its
// department row are changed together so that they still agree. In VeldraSlot31 the value 2 would
// fit, but the slot is past the end, while the 01 of another scale stays in the list.
// KlNameBeyondNine concerns a department name, so its message gives the network and no scale or
// position.
INSTANTIATE_TEST_SUITE_P(
    Ranges, LeftOutTest,
    ::testing::Values(
        // A KL scale in machine department 12: one digit cannot carry it.
        LeftOutCase{"KlMachineDepartmentTwelve",
                    "UPDATE \"Rete-Scale\" SET IdReparto_Scale = 12 WHERE IdScale = 3; "
                    "UPDATE \"Rete-Reparto\" SET IdReparto_Scale = 12 WHERE IdHostrete = 1 AND IdReparto_Scale = 1",
                    transmission::SendAssignMacDept, "071", "|901|,|00000000000000000000000000000000|",
                    "ASSEGNA REPARTI MACCHINA",
                    "Rete 1, bilancia 3 (posizione 2): il valore 12 non ha posto nell'elenco ed è stato escluso"},
        // A VELDRA scale in slot 31: its two digits lie past the 64.
        LeftOutCase{"VeldraSlot31", "UPDATE \"Rete-Scale\" SET IdSlave = 31 WHERE IdScale = 7",
                    transmission::SendAssignMacDept, "071",
                    "|904|,|00000000000000000000000000000000|,|0001000000000000000000000000000000000000000000000000000000000000|,|1|",
                    "ASSEGNA REPARTI MACCHINA",
                    "Rete 4, bilancia 7 (posizione 31): il valore 2 non ha posto nell'elenco ed è stato escluso"},
        LeftOutCase{"VeldraSlot31Scroll", "UPDATE \"Rete-Scale\" SET IdSlave = 31 WHERE IdScale = 7",
                    transmission::SendAssignScroll, "064", "|904|,|05000000000000000000000000000000|",
                    "ASSEGNA MESSAGGI PUBBLICITARI",
                    "Rete 4, bilancia 7 (posizione 31): il valore 5 non ha posto nell'elenco ed è stato escluso"},
        // A KL machine department 12 has no name among 0 to 9.
        LeftOutCase{"KlNameBeyondNine",
                    "UPDATE \"Rete-Reparto\" SET IdReparto_Scale = 12 WHERE IdHostrete = 2 AND IdReparto_Scale = 1",
                    transmission::SendMacDept, "044", "|902|,|1|,| |", "AGG. REPARTI MACCHINA",
                    "Rete 2: il reparto macchina 12 supera i 9 nomi della rete ed è stato escluso"}),
    [](const auto &param) { return std::string(param.param.name); });
