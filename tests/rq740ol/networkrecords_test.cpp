// The records that set up a scale network: date and time, network check,
// network parameters and the machine-department streams, byte for byte and
// through the stand-in driver, alone and as the department editor's batch.
#include "driverfolder.h"

#include "rq740ol/error.h"
#include "rq740ol/networkparameters_50.h"
#include "rq740ol/networkstatus_99.h"
#include "rq740ol/rq740assmacdept_71.h"
#include "rq740ol/rq740assscroll_64.h"
#include "rq740ol/rq740asstalon_66.h"
#include "rq740ol/rq740datetime_48.h"
#include "rq740ol/rq740default.h"
#include "rq740ol/rq740macdept_44.h"
#include "rq740ol/rq740network.h"

#include <gtest/gtest.h>

#include <QFile>

#include <functional>

namespace rq740ol {
namespace {

using test::DriverFolder;
using test::Verdict;
using test::VerdictOf;

QByteArray Expected(const char *file)
{
    return test::ExpectedFile(QStringLiteral("network/") + QLatin1String(file));
}

// Pads the assignment strings to the full length used here: 64 characters for record 71 and 32 for
// records 64 and 66.
QString Zeros(int count)
{
    return QString(count, QLatin1Char('0'));
}

struct StreamCase
{
    const char *name;
    // Name inside Com-File, while the two expected names below belong to the stored network files.
    QString commandFile;
    const char *expectedCommand;
    const char *expectedJobList;
    // Returns a Verdict because the record object is local to the callback: its error flag and
    // message have to be carried out before it is destroyed.
    std::function<Verdict()> send;
};

void PrintTo(const StreamCase &c, std::ostream *os)
{
    *os << c.name;
}

// Each case opens and sends with 1, so it makes its own job list and runs the driver alone.
const StreamCase kStreams[] = {
    {"MachineDepartmentNames44", "Command.044", "command044.txt", "filedef044.txt",
     [] {
         Rq740MacDept_44 names;
         names.OpenMacDept(1);
         // Starts host 3 with the numbers 1 to 4. Only 2 and 4 get a name; a number without one
         // still travels, with a blank as its name.
         names.NewMacDept(3, 1, 4);
         names.AddMacDept(2, QStringLiteral("Macelleria"));
         names.AddMacDept(4, QStringLiteral("Gastronomia"));
         // Writes the collected names of the host. Without this call the host would be missing
         // from the command file, whatever was added.
         names.UpdateMacDept();
         names.NewMacDept(1, 0, 2);  // the names of host 3 are gone
         names.AddMacDept(0, QStringLiteral("Generico"));
         names.UpdateMacDept();
         names.SendMacDept(1);
         return VerdictOf(names);
     }},
    {"MachineDepartments71", "Command.071", "command071.txt", "filedef071.txt",
     [] {
         Rq740AssMacDept_71 departments;
         departments.OpenAssignMacDept(1);
         // The string is 4 + 27 + 1 + 31 + 1 = 64 characters long, with values at the start, in
         // the middle and at the very last place, so a shifted or cut string shows.
         departments.AddAssignMacDept(5, QStringLiteral("1230") + Zeros(27) + QStringLiteral("5") + Zeros(31) + QStringLiteral("7"), 0);
         // The last argument selects how the string is read: with 0 a scale's value is one
         // character, with 2 it is a pair such as "01".
         departments.AddAssignMacDept(6, QStringLiteral("00010200") + Zeros(56), 2);
         departments.AddAssignMacDept(7, Zeros(64), 3);
         departments.AddAssignMacDept(8, Zeros(64), -1);
         departments.SendAssignMacDept(1);
         return VerdictOf(departments);
     }},
    {"ScrollMessages64", "Command.064", "command064.txt", "filedef064.txt",
     [] {
         Rq740AssScroll_64 messages;
         messages.OpenAssignScroll(1);
         messages.AddAssignScroll(2, QStringLiteral("3") + Zeros(31));
         // In a VELDRA host the first scale reads the second character, so the 4 belongs to
         // position 0.
         messages.AddAssignScroll(3, QStringLiteral("04") + Zeros(30));
         messages.SendAssignScroll(1);
         return VerdictOf(messages);
     }},
    {"Talons66", "Command.066", "command066.txt", "filedef066.txt",
     [] {
         Rq740AssTalon_66 talons;
         talons.OpenAssignTalon(1);
         talons.AddAssignTalon(2, QStringLiteral("1") + Zeros(31));
         talons.SendAssignTalon(1);
         return VerdictOf(talons);
     }},
    {"NetworkParameters50", "Command.050", "command050.txt", "filedef050.txt",
     [] {
         NetworkParameters_50 parameters;
         parameters.OpenNetworkParam(4, 1);
         parameters.AddNetworkParam(7, true, false, true, 10);
         parameters.AddNetworkParam(8, false, false, false, 0);
         parameters.AddNetworkParam(12, true, true, true, 365);
         parameters.SendNetworkParam(1);  // the fourth position travels as an empty line
         return VerdictOf(parameters);
     }},
};

class NetworkStream : public ::testing::TestWithParam<StreamCase>
{
protected:
    DriverFolder folder;
};

TEST_P(NetworkStream, IsWrittenByteForByteAndAcceptedByTheDriver)
{
    // Has to come first: the send writes both files that are read below and runs the driver on
    // them.
    const Verdict verdict = GetParam().send();
    EXPECT_EQ(folder.read(QStringLiteral("Com-File/") + GetParam().commandFile), Expected(GetParam().expectedCommand));
    EXPECT_EQ(folder.read(QStringLiteral("Filedef.ctl")), Expected(GetParam().expectedJobList));
    EXPECT_FALSE(verdict.isError) << verdict.message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Records, NetworkStream, ::testing::ValuesIn(kStreams),
                         [](const auto &param) { return std::string(param.param.name); });

class NetworkRecords : public ::testing::Test
{
protected:
    DriverFolder folder;
};

TEST_F(NetworkRecords, DateAndTimeUseTheJobListWrittenAtCreationForEverySend)
{
    // The constructor alone writes the job list; no send has happened when it is read on the next
    // line.
    Rq740DateTime_48 clock;
    EXPECT_EQ(folder.read(QStringLiteral("Filedef.ctl")), Expected("filedef048.txt"));
    clock.SendDateTime(898, QDateTime(QDate(2010, 1, 1), QTime(9, 5, 30)));
    // The year 2010 travels as 10, and 9:05:30 as 9 and 5, without leading zeros. The department
    // code 898 goes into the header line.
    EXPECT_EQ(folder.read(QStringLiteral("Com-File/Command.048")), "|48|,|898|\r\n|1|,|1|,|10|,|9|,|5|\r\n");
    clock.SendDateTime(900, QDateTime(QDate(2005, 3, 5), QTime(14, 7, 59)));  // seconds are not sent
    EXPECT_EQ(folder.read(QStringLiteral("Com-File/Command.048")), Expected("command048.txt"));
    EXPECT_EQ(folder.read(QStringLiteral("Filedef.ctl")), Expected("filedef048.txt"));
    // Two sends give two driver runs, although the job list was written only once.
    EXPECT_EQ(folder.companions(), (QStringList{"Vx_Relay", "Vx_Relay"}));
    EXPECT_FALSE(clock.IsError()) << clock.MessageLog().toStdString();
    // A null QDateTime has no date to write and is refused with an exception, not through IsError.
    EXPECT_THROW(clock.SendDateTime(900, QDateTime()), Error);
}

TEST_F(NetworkRecords, NetworkParametersSentWithoutActionRunNothing)
{
    NetworkParameters_50 parameters;
    parameters.OpenNetworkParam(2, 1);
    parameters.AddNetworkParam(7, true, false, true, 10);
    parameters.AddNetworkParam(8, false, false, false, 0);
    // Unlike a refused call on the network writer, this one does not spoil the object: the send
    // below still writes the two good lines.
    EXPECT_THROW(parameters.AddNetworkParam(9, false, false, false, 0), Error);  // beyond the two of the open
    parameters.SendNetworkParam(0);
    EXPECT_EQ(folder.read(QStringLiteral("Com-File/Command.050")),
              "|50|\r\n|7|,|1|,|0|,|1|,|10|\r\n|8|,|0|,|0|,|0|,|0|\r\n");
    // A send with 0 only writes the file. As nothing ran, there is no error and both logs stay
    // empty.
    EXPECT_TRUE(folder.companions().isEmpty());
    EXPECT_FALSE(parameters.IsError());
    EXPECT_EQ(parameters.DateLog(), QString());
    EXPECT_EQ(parameters.MessageLog(), QString());
}

TEST_F(NetworkRecords, MachineDepartmentNamesOutsideTheirHostAreRefused)
{
    Rq740MacDept_44 names;
    names.OpenMacDept(1);
    EXPECT_THROW(names.AddMacDept(0, QStringLiteral("Salumi")), Error);  // no host yet
    EXPECT_THROW(names.UpdateMacDept(), Error);
    names.NewMacDept(2, 0, 3);
    // The host was started with the bounds 0 and 3, so 4 and -1 lie outside on either side.
    EXPECT_THROW(names.AddMacDept(4, QStringLiteral("Salumi")), Error);
    EXPECT_THROW(names.AddMacDept(-1, QStringLiteral("Salumi")), Error);
    // Host 2 was started but never passed to UpdateMacDept, so the file holds only the header
    // line. The refused calls have left nothing in it.
    names.SendMacDept(1);  // runs even without a host written
    EXPECT_EQ(folder.read(QStringLiteral("Com-File/Command.044")), "|44|\r\n");
    EXPECT_EQ(folder.companions(), QStringList{"Vx_Relay"});
}

TEST_F(NetworkRecords, AnAssignmentOutsideItsOpenFileIsRefused)
{
    Rq740AssScroll_64 messages;
    // Nothing is open yet. The same call after the send fails too, because a send closes the file
    // even with 0, when no driver runs.
    EXPECT_THROW(messages.AddAssignScroll(2, Zeros(32)), Error);
    messages.OpenAssignScroll(1);
    messages.SendAssignScroll(0);
    EXPECT_THROW(messages.AddAssignScroll(2, Zeros(32)), Error);
    Rq740AssMacDept_71 departments;
    departments.OpenAssignMacDept(1);
    EXPECT_THROW(departments.AddAssignMacDept(2, QStringLiteral("1|2"), 0), Error);  // "|" would split the line
}

// Two networks: KL host 2 (scales 1, 2, 3) and VELDRA host 3 (scales 10, 11).
void WriteNetwork()
{
    // Takes the place of Network.ctl only at the Commit in the last line. The driver knows a host
    // only through this file, so the tests call this before they expect an answer from hosts 2 and
    // 3.
    Rq740NetWork network;
    network.OpenNetworkKl(2, 1, QStringLiteral("SER"), QStringLiteral("COM1"), QStringLiteral("9600"),
                          QStringLiteral("NOECHO"), QString(), QString(), QStringLiteral("NRX314"), 900, true, true);
    network.AddMachineKl(1, 0, 5, 1);
    network.AddMachineKl(2, 1, 5, 1);
    network.AddMachineKl(3, 2, 6, 2);
    network.CloseNetworkKl();
    network.OpenNetworkVELDRA(3, 10, QStringLiteral("TCP"), QStringLiteral("COM1"), QStringLiteral("9600"),
                              QStringLiteral("NOECHO"), QStringLiteral("10.0.0.3"), QStringLiteral("3001"),
                              QStringLiteral("VEL"), 898, 12, 0, true, true);
    // Scales 10 and 11 have the department numbers 12 and 13, so a record for department 12 can be
    // told apart from one for 13.
    network.AddMachineVELDRA2(10, 0, 12, 1);
    network.AddMachineVELDRA2(11, 1, 13, 2);
    network.CloseNetworkVELDRA();
    network.Commit();
}

// Asks for three scales on two hosts, 1 and 2 on host 3 and 5 on host 4. The error text must name
// host 3 once, not once per scale.
void CheckHosts(NetworkStatus_99 &check)
{
    check.NewEnquiry();
    check.AddScale(1, 3, 0, 0);
    check.AddScale(2, 3, 1, 0);
    check.AddScale(5, 4, 0, 0);
    check.CheckNetwork();
}

TEST_F(NetworkRecords, TheNetworkCheckAsksEveryHostAndFailsWhenAScaleDoesNotAnswer)
{
    // No network has been written at this point, so both hosts are unknown.
    NetworkStatus_99 unknownHosts;
    CheckHosts(unknownHosts);
    EXPECT_EQ(folder.read(QStringLiteral("Com-File/Command.099")), Expected("command099.txt"));
    EXPECT_EQ(folder.read(QStringLiteral("Filedef.ctl")), Expected("filedef099.txt"));
    EXPECT_TRUE(unknownHosts.IsError());
    EXPECT_EQ(unknownHosts.MessageLog(), QStringLiteral("Com-File\\Command.099: controllo rete fallito: host 3 non "
                                                        "presente in Network.ctl; host 4 non presente in "
                                                        "Network.ctl\r\n"));

    WriteNetwork();
    NetworkStatus_99 check;
    check.NewEnquiry();
    // Host 3 is added before host 2, and the answers come back in that order, not by host number.
    check.AddScale(10, 3, 0, 0);
    check.AddScale(11, 3, 1, 0);
    // Only scale 1 of host 2 is added, yet scales 1, 2 and 3 all answer: the enquiry goes to the
    // host, and the network file tells which scales belong to it.
    check.AddScale(1, 2, 0, 0);
    folder.write(QStringLiteral("Rec-File/Total.099"), "|99|,|999|,|99|\r\n");  // a previous check's answers
    check.CheckNetwork();
    EXPECT_FALSE(check.IsError()) << check.MessageLog().toStdString();
    EXPECT_EQ(folder.read(QStringLiteral("Rec-File/Total.099")),
              "|99|,|903|,|10|\r\n|99|,|903|,|11|\r\n|99|,|902|,|1|\r\n|99|,|902|,|2|\r\n|99|,|902|,|3|\r\n");

    folder.write(QStringLiteral("simulator.fault"), "absent 11 3");
    NetworkStatus_99 silent;
    silent.NewEnquiry();
    silent.AddScale(10, 3, 0, 0);
    silent.AddScale(1, 2, 0, 0);
    silent.CheckNetwork();
    EXPECT_TRUE(silent.IsError());
    EXPECT_EQ(silent.MessageLog(), QStringLiteral("Com-File\\Command.099: controllo rete fallito: host 3: non "
                                                  "rispondono le bilance 11; host 2: non rispondono le bilance "
                                                  "3\r\n"));
    // A failed check still leaves the answers of the scales that did reply.
    EXPECT_EQ(folder.read(QStringLiteral("Rec-File/Total.099")), "|99|,|903|,|10|\r\n|99|,|902|,|1|\r\n|99|,|902|,|2|\r\n");
}

TEST_F(NetworkRecords, TheDepartmentBatchRunsTheDriverOnceAndConfiguresEveryScale)
{
    // Must come before the defaults, which look up their groups in the committed Network.ctl.
    WriteNetwork();
    {
        Rq740Default defaults;
        // The first value of department 5 appears in the dump as field 1033 on scales 1 and 2.
        // Scale 3 has department 6 and gets none.
        defaults.AddDefault(5, QStringLiteral("3"), {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {});
        // The fifth value becomes field 1035. It reaches both scales of host 3, although only
        // scale 11 was added with 13.
        defaults.AddDefault(13, {}, {}, {}, {}, QStringLiteral("2"), {}, {}, {}, {}, {}, {}, {});
        defaults.Commit();
    }
    Rq740Environment environment;
    // Starts the batch. The opens and sends below pass 0, so their jobs gather in one list and
    // wait for ExecCommand; an open with 1 belongs to a record sent alone.
    environment.NewCommand();

    Rq740MacDept_44 names;
    names.OpenMacDept(0);
    names.NewMacDept(2, 1, 2);
    names.AddMacDept(1, QStringLiteral("Salumi"));
    names.AddMacDept(2, QStringLiteral("Formaggi"));
    names.UpdateMacDept();
    // Host 3 has the numbers 1 and 2 but a name only for 1, so the dump shows a blank name for 2.
    names.NewMacDept(3, 1, 2);
    names.AddMacDept(1, QStringLiteral("Pane"));
    names.UpdateMacDept();
    names.SendMacDept(0);

    Rq740AssMacDept_71 departments;
    departments.OpenAssignMacDept(0);
    // One character per scale of host 2: "112" gives 1 to scales 1 and 2, and 2 to scale 3.
    departments.AddAssignMacDept(2, QStringLiteral("112") + Zeros(61), 0);
    // Read in pairs, "000102" is 00, 01, 02. The first pair belongs to no scale here: scale 10 at
    // position 0 gets 01 and scale 11 gets 02.
    departments.AddAssignMacDept(3, QStringLiteral("000102") + Zeros(58), 2);
    departments.SendAssignMacDept(0);

    Rq740AssScroll_64 messages;
    messages.OpenAssignScroll(0);
    messages.AddAssignScroll(2, QStringLiteral("357") + Zeros(29));
    // The same shift by one with single characters: "046" gives 4 to scale 10 and 6 to scale 11,
    // while "357" for host 2 starts with scale 1.
    messages.AddAssignScroll(3, QStringLiteral("046") + Zeros(29));
    messages.SendAssignScroll(0);

    Rq740AssTalon_66 talons;
    talons.OpenAssignTalon(0);
    // Only host 2 is assigned, so the dump has no record 66 for scales 10 and 11.
    talons.AddAssignTalon(2, QStringLiteral("101") + Zeros(29));
    talons.SendAssignTalon(0);

    NetworkParameters_50 parameters;
    parameters.OpenNetworkParam(2, 0);
    parameters.AddNetworkParam(5, true, false, true, 10);
    parameters.AddNetworkParam(12, false, true, false, 3);
    parameters.SendNetworkParam(0);

    // Five sends so far and still no driver run; only the job list has grown.
    EXPECT_TRUE(folder.companions().isEmpty());
    EXPECT_EQ(folder.read(QStringLiteral("Filedef.ctl")), Expected("filedef_batch.txt"));
    environment.ExecCommand();
    EXPECT_EQ(folder.companions(), QStringList{"Vx_Relay"});
    // An assertion and not an expectation, because the dump below means nothing if the run has
    // failed.
    ASSERT_FALSE(environment.IsError()) << environment.MessageLog().toStdString();

    // Created only after the batch has run: its constructor writes a job list of its own to the
    // same Filedef.ctl.
    Rq740DateTime_48 clock;
    // 900 reaches the scales of the KL host and 898 those of the VELDRA host. The two times differ
    // by a minute, so the dump shows which send set which clock.
    clock.SendDateTime(900, QDateTime(QDate(2026, 3, 5), QTime(9, 7)));
    clock.SendDateTime(898, QDateTime(QDate(2026, 3, 5), QTime(9, 8)));
    ASSERT_FALSE(clock.IsError()) << clock.MessageLog().toStdString();

    // Compares the whole state, so a record that reached a wrong scale fails as surely as a
    // missing one. For example, parameters for department 5 appear on scales 1 and 2 alone, and
    // those for department 12 on scale 10 alone.
    EXPECT_EQ(folder.dump(), (QStringList{
                                 "bilancia 1 KL host 2 posizione 0 SER COM1 orologio 2026-03-05 09:07",
                                 "bilancia 1 44 |902|,|1|,|Salumi|",
                                 "bilancia 1 44 |902|,|2|,|Formaggi|",
                                 "bilancia 1 50 |5|,|1|,|0|,|1|,|10|",
                                 "bilancia 1 64 |3|",
                                 "bilancia 1 66 |1|",
                                 "bilancia 1 71 |1|",
                                 "bilancia 1 Default |1033|,|NUMERIC|,|3|",
                                 "bilancia 2 KL host 2 posizione 1 SER COM1 orologio 2026-03-05 09:07",
                                 "bilancia 2 44 |902|,|1|,|Salumi|",
                                 "bilancia 2 44 |902|,|2|,|Formaggi|",
                                 "bilancia 2 50 |5|,|1|,|0|,|1|,|10|",
                                 "bilancia 2 64 |5|",
                                 "bilancia 2 66 |0|",
                                 "bilancia 2 71 |1|",
                                 "bilancia 2 Default |1033|,|NUMERIC|,|3|",
                                 "bilancia 3 KL host 2 posizione 2 SER COM1 orologio 2026-03-05 09:07",
                                 "bilancia 3 44 |902|,|1|,|Salumi|",
                                 "bilancia 3 44 |902|,|2|,|Formaggi|",
                                 "bilancia 3 64 |7|",
                                 "bilancia 3 66 |1|",
                                 "bilancia 3 71 |2|",
                                 "bilancia 10 VELDRA host 3 posizione 0 TCP 10.0.0.3:3001 orologio 2026-03-05 09:08",
                                 "bilancia 10 44 |903|,|1|,|Pane|",
                                 "bilancia 10 44 |903|,|2|,| |",
                                 "bilancia 10 50 |12|,|0|,|1|,|0|,|3|",
                                 "bilancia 10 64 |4|",
                                 "bilancia 10 71 |01|",
                                 "bilancia 10 Default |1035|,|NUMERIC|,|2|",
                                 "bilancia 11 VELDRA host 3 posizione 1 TCP 10.0.0.3:3001 orologio 2026-03-05 09:08",
                                 "bilancia 11 44 |903|,|1|,|Pane|",
                                 "bilancia 11 44 |903|,|2|,| |",
                                 "bilancia 11 64 |6|",
                                 "bilancia 11 71 |02|",
                                 "bilancia 11 Default |1035|,|NUMERIC|,|2|",
                             }));
}

} // namespace
} // namespace rq740ol
