// The stand-in driver plays the scales of "Network.ctl": one simulated scale
// per host and slave line, and what each job delivers kept per scale.
#include "relayfolder.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

using vx::test::NetworkFile;
using vx::test::ProductLine;

// Shared ground of the tests below. Each test has a temporary folder of its own, and each Run is a
// new driver process, yet what the scales hold carries over from one run to the next. So the order
// of runs inside a test matters, and Scales shows the sum of the runs before it.
class VxNetwork : public vx::test::RelayFolder
{
protected:
    // An empty job list lets a test call Run for the network or the defaults alone. The base class
    // is built first, so the folder is there to write to.
    VxNetwork() { Write(QStringLiteral("Filedef.ctl"), ""); }

    // Runs the job of one command file and answers with the status.
    QByteArray RunJob(const QString &file, const QByteArray &format, const QByteArray &lines)
    {
        // Replaces the whole list, so a run has exactly one job and none of an earlier RunJob is
        // repeated. The driver's file names take a backslash; the file itself is written through
        // Qt with a slash.
        Write(QStringLiteral("Filedef.ctl"), "Com-File\\" + file.toLatin1() + "\r\n" + format + "\r\n");
        Write(QStringLiteral("Com-File/") + file, lines);
        Run();
        // Without a status file this gives "<missing>", so a comparison fails instead of passing
        // on empty text. An ASSERT that fails in Write leaves only Write, and the run goes on.
        return Read(QStringLiteral("Status.Log"));
    }

    // Holds the line of each scale and, after it, the lines of what that scale holds. Skipping
    // empty parts drops the piece behind the last line end and makes an empty dump an empty list,
    // which the refusal tests rely on.
    QStringList Scales() const { return QString::fromUtf8(Dump()).split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
};

struct ScalesCase
{
    // Also gives the test its name, cut at the first dot: "t422_groups.ctl" becomes "t422_groups".
    // That part must be unique and made of letters, digits and underscores.
    const char *network;
    QStringList scales;
};

// GoogleTest finds this by the type of its argument and shows the file name in place of the raw
// bytes of the struct.
void PrintTo(const ScalesCase &c, std::ostream *os)
{
    *os << c.network;
}

class VxNetworkScales : public VxNetwork, public ::testing::WithParamInterface<ScalesCase>
{
};

TEST_P(VxNetworkScales, OneScalePerHostAndSlaveLineWithItsFamilyHostSlotAndLink)
{
    Write(QStringLiteral("Network.ctl"), NetworkFile(GetParam().network));
    Run();
    EXPECT_EQ(Read(QStringLiteral("Status.Log")), "OK,0\r\n");
    // Compares order and number too. As no job ran, a single held line in the dump would already
    // break the match.
    EXPECT_EQ(Scales(), GetParam().scales);
}

// Positions count from 0 and start again with each host: scales 30 and 31 are positions 0 and 1 of
// host 6, scale 40 is position 0 of host 7. A modem entry may hold a space, as "Bilance Negozio"
// does, and is printed whole.
INSTANTIATE_TEST_SUITE_P(
    Networks, VxNetworkScales,
    ::testing::Values(
        ScalesCase{"kl_department0.ctl",
                   {"bilancia 4 KL host 2 posizione 0 TCP 192.168.1.20:3001 orologio -",
                    "bilancia 5 KL host 2 posizione 1 TCP 192.168.1.20:3001 orologio -",
                    "bilancia 6 KL host 2 posizione 2 TCP 192.168.1.20:3001 orologio -",
                    "bilancia 7 KL host 2 posizione 3 TCP 192.168.1.20:3001 orologio -",
                    "bilancia 8 KL host 2 posizione 4 TCP 192.168.1.20:3001 orologio -"}},
        ScalesCase{"veldra_slaves.ctl",
                   {"bilancia 10 VELDRA host 3 posizione 0 SER COM2 orologio -",
                    "bilancia 11 VELDRA host 3 posizione 1 SER COM2 orologio -",
                    "bilancia 12 VELDRA host 3 posizione 2 SER COM2 orologio -"}},
        ScalesCase{"t422_groups.ctl",
                   {"bilancia 20 T422 host 4 posizione 0 SER COM3 orologio -",
                    "bilancia 21 T422 host 4 posizione 1 SER COM3 orologio -"}},
        ScalesCase{"modem_lines.ctl",
                   {"bilancia 30 KL host 6 posizione 0 MDM 0551234567 orologio -",
                    "bilancia 31 KL host 6 posizione 1 MDM 0551234567 orologio -",
                    "bilancia 40 VELDRA host 7 posizione 0 MDM Bilance Negozio orologio -",
                    "bilancia 50 ZT host 8 posizione 0 MDM Zt Remota orologio -",
                    "bilancia 51 ZT host 8 posizione 1 MDM Zt Remota orologio -",
                    "bilancia 60 T422 host 9 posizione 0 MDM 0557654321 orologio -"}}),
    [](const auto &param) { return QString::fromLatin1(param.param.network).section(QLatin1Char('.'), 0, 0).toStdString(); });

TEST_F(VxNetwork, AModelOfTheDriverListNamesItsFamily)
{
    // Ties the model BANCO-R to VEL, which the dump then shows as VELDRA. A model the driver does
    // not know makes it refuse the network, as the case UnknownModel below shows.
    Write(QStringLiteral("drivers.def"), "# modelli\r\nBANCO-R\tVEL 1\r\n");
    Write(QStringLiteral("Network.ctl"), "\r\n#1 BANCO-R  903 0\r\n   7 HOST   1 1 TCP 10.0.0.7 3001 NO OFF\r\n");
    Run();
    EXPECT_EQ(Scales(), QStringList{"bilancia 7 VELDRA host 3 posizione 0 TCP 10.0.0.7:3001 orologio -"});
}

struct MalformedNetwork
{
    const char *name;
    QByteArray network;
    // The driver's message without its line end, which the test adds.
    const char *reason;
};

void PrintTo(const MalformedNetwork &c, std::ostream *os)
{
    *os << c.name;
}

class VxNetworkRefuses : public VxNetwork, public ::testing::WithParamInterface<MalformedNetwork>
{
};

TEST_P(VxNetworkRefuses, ARunOverANetworkItCannotRead)
{
    Write(QStringLiteral("Network.ctl"), GetParam().network);
    Run();
    // The exact match means that one reason is given and nothing after it. The explicit QByteArray
    // is needed because two plain character pointers cannot be joined with +.
    EXPECT_EQ(Read(QStringLiteral("Status.Log")), QByteArray("ERR,1\r\n") + GetParam().reason + "\r\n");
    EXPECT_TRUE(Scales().isEmpty());
}

// A complete serial host line of ten words, the last two being YES ON. The cases put it under a
// faulty header or group, or leave out words of it: without the 0 before 9600 it has the 9 words
// that SerialLinkShort reports.
const QByteArray kHost = "   1 HOST   1 0 SER COM1 0 9600 YES ON\r\n";

INSTANTIATE_TEST_SUITE_P(
    Files, VxNetworkRefuses,
    ::testing::Values(
        MalformedNetwork{"UnknownModel", "\r\n#1 BILANCIA  901 0\r\n" + kHost,
                         "Network.ctl, riga 2: modello di bilancia \"BILANCIA\" sconosciuto"},
        MalformedNetwork{"HeaderWithoutSecondNumber", "\r\n#1 NRX314  901\r\n" + kHost,
                         "Network.ctl, riga 2: intestazione di gruppo di 3 parole invece di 4"},
        MalformedNetwork{"LineOutsideAGroup", kHost, "Network.ctl, riga 1: riga fuori da un gruppo"},
        MalformedNetwork{"NoHostGroup", "\r\n#1 NRX314  5 1\r\n" + kHost,
                         "Network.ctl, riga 3: la bilancia 1 non appartiene a nessun gruppo host"},
        MalformedNetwork{"ClosingWordsMissing", "\r\n#1 NRX314  901 0\r\n   1 HOST   1 0 SER COM1 0 9600\r\n",
                         "Network.ctl, riga 3: riga host senza le due parole finali"},
        MalformedNetwork{"SerialLinkShort", "\r\n#1 NRX314  901 0\r\n   1 HOST   1 0 SER COM1 9600 NO OFF\r\n",
                         "Network.ctl, riga 3: collegamento SER di 9 parole"},
        MalformedNetwork{"UnknownLine", "\r\n#1 NRX314  901 0\r\n" + kHost + "   2 SCHIAVO  1 1\r\n",
                         "Network.ctl, riga 4: riga non riconosciuta"},
        MalformedNetwork{"LineEndWithoutCr", "\n#1 NRX314  901 0\r\n" + kHost,
                         "Network.ctl, riga 1: la riga non termina con CR LF"}),
    [](const auto &param) { return std::string(param.param.name); });

// Goes with files whose first line has two fields, the command and the department, as "|49|,|7|".
// Files that start with the command alone use the same words ending in 1.
const QByteArray kFormat12 = "CSV LEADING CMDinHEADER 1 2";

TEST_F(VxNetwork, ATableReachesTheScalesOfItsGroupAndAllOfTheFamilyForAllDepartments)
{
    Write(QStringLiteral("Network.ctl"), NetworkFile("kl_department0.ctl"));
    EXPECT_EQ(RunJob(QStringLiteral("Command.049"), kFormat12, "|49|,|7|\r\n|1|,|10|\r\n"),
              "OK,0\r\nCom-File\\Command.049: sconti, KL bilance 4, 6, 7\r\n");
    EXPECT_EQ(RunJob(QStringLiteral("Command.055"), kFormat12, "|55|,|900|\r\n|2|,|150|\r\n"),
              "OK,0\r\nCom-File\\Command.055: tare, KL bilance 4, 5, 6, 7, 8\r\n");
    // The same record 55 under another file name is meant for another family. This network has KL
    // scales only, so the job ends with an error, and the dump below shows nothing added by it.
    EXPECT_EQ(RunJob(QStringLiteral("CommandVEL.055"), kFormat12, "|55|,|898|\r\n|2|,|150|\r\n"),
              "ERR,1\r\nCom-File\\CommandVEL.055: nessuna bilancia SERIE R nel gruppo 898\r\n");
    // Each scale is followed by what it holds, in order of record number. Scales 5 and 8 have the
    // tare sent to all departments but not the discount of department 7.
    EXPECT_EQ(Scales(), (QStringList{"bilancia 4 KL host 2 posizione 0 TCP 192.168.1.20:3001 orologio -",
                                   "bilancia 4 49 |1|,|10|", "bilancia 4 55 |2|,|150|",
                                   "bilancia 5 KL host 2 posizione 1 TCP 192.168.1.20:3001 orologio -",
                                   "bilancia 5 55 |2|,|150|",
                                   "bilancia 6 KL host 2 posizione 2 TCP 192.168.1.20:3001 orologio -",
                                   "bilancia 6 49 |1|,|10|", "bilancia 6 55 |2|,|150|",
                                   "bilancia 7 KL host 2 posizione 3 TCP 192.168.1.20:3001 orologio -",
                                   "bilancia 7 49 |1|,|10|", "bilancia 7 55 |2|,|150|",
                                   "bilancia 8 KL host 2 posizione 4 TCP 192.168.1.20:3001 orologio -",
                                   "bilancia 8 55 |2|,|150|"}));
}

// A keyboard, sent in the KL family's file to any scale, is told with each
// scale's own family, SERIE R as the programs name it; one that holds no key
// says so.
TEST_F(VxNetwork, AKeyboardNamesTheFamilyOfEachScaleItReaches)
{
    Write(QStringLiteral("Network.ctl"), NetworkFile("modem_lines.ctl"));
    const QByteArray format = "CSV LEADING CMDinHEADER 1";
    // The file names scale 40 before scale 30, but the status gives the KL scales first. The
    // family that the dump calls VELDRA is SERIE R here.
    EXPECT_EQ(RunJob(QStringLiteral("Command.124"), format,
                     "|124|\r\n|40|,|1|,|301|,|2|,|0|,|0|,|0|,|3|,|10|,|3|,|1|\r\n"
                     "|30|,|1|,|301|,|2|,|0|,|0|,|0|,|3|,|10|,|3|,|1|\r\n"),
              "OK,0\r\nCom-File\\Command.124: tastiera, KL bilance 30; SERIE R bilance 40\r\n");
    EXPECT_EQ(RunJob(QStringLiteral("Command.124"), format, "|124|\r\n"),
              "OK,0\r\nCom-File\\Command.124: tastiera, nessuna riga\r\n");
}

TEST_F(VxNetwork, AScaleThatLeavesTheNetworkForgetsWhatItHeld)
{
    Write(QStringLiteral("Network.ctl"), NetworkFile("kl_serial.ctl"));
    RunJob(QStringLiteral("Command.049"), kFormat12, "|49|,|900|\r\n|1|,|10|\r\n");
    // The text to remove must match the line of the data file to the last space, or nothing is
    // replaced and scale 2 stays in the network.
    Write(QStringLiteral("Network.ctl"), NetworkFile("kl_serial.ctl").replace("   2 SLAVE  1 1\r\n", ""));
    // Without this the run would send the discounts a second time, and scale 1 holding its line
    // would no longer show that it was kept.
    Write(QStringLiteral("Filedef.ctl"), "");
    Run();
    EXPECT_EQ(Scales(), (QStringList{"bilancia 1 KL host 1 posizione 0 SER COM1 orologio -", "bilancia 1 49 |1|,|10|"}));
}

TEST_F(VxNetwork, EveryScaleOfAGroupKeepsItsDefaultsAndStaleGroupsArePassedOver)
{
    Write(QStringLiteral("Network.ctl"), NetworkFile("kl_serial.ctl"));
    // Groups 1 and 3 both set 1033, to 3 and then 4. Scale 1 is in both and ends with 4, scale 2
    // is in group 1 alone and keeps 3. Group 9 is not in this network: its 1035 reaches no scale
    // and the status is still OK.
    Write(QStringLiteral("Default.ctl"), "#1\r\n1033 NUMERIC 3\r\n1038 FLAG 1\r\n\r\n#3\r\n1033 NUMERIC 4\r\n\r\n"
                                         "#9\r\n1035 NUMERIC 2\r\n\r\n");
    Run();
    EXPECT_EQ(Read(QStringLiteral("Status.Log")), "OK,0\r\n");
    // Scale 1 is the host machine of groups 1 and 3: the later group's value wins.
    EXPECT_EQ(Scales(), (QStringList{"bilancia 1 KL host 1 posizione 0 SER COM1 orologio -",
                                   "bilancia 1 Default |1033|,|NUMERIC|,|4|", "bilancia 1 Default |1038|,|FLAG|,|1|",
                                   "bilancia 2 KL host 1 posizione 1 SER COM1 orologio -",
                                   "bilancia 2 Default |1033|,|NUMERIC|,|3|",
                                   "bilancia 2 Default |1038|,|FLAG|,|1|"}));

    Write(QStringLiteral("Default.ctl"), "#1\r\n1033 NUMERICO 3\r\n");
    Run();
    EXPECT_EQ(Read(QStringLiteral("Status.Log")), "ERR,1\r\nDefault.ctl, riga 2: riga \"1033 NUMERICO 3\" non valida\r\n");
}

// A scale keeps a product by department and code, as the records name both:
// the common product 1 (department 900) and product 1 of department 7 are
// both held where both are sent; within one department the later line of a
// code is kept.
TEST_F(VxNetwork, AScaleKeepsAProductByDepartmentAndCodeAndWithinADepartmentTheLaterLine)
{
    Write(QStringLiteral("Network.ctl"), NetworkFile("kl_department0.ctl"));
    const QByteArray all = ProductLine(1, "Tutti", 900);
    const QByteArray seven = ProductLine(1, "Sette", 7);
    const QByteArray later = ProductLine(2, "Secondo", 7);
    // The status counts lines sent, not products kept: department 7 has 3 lines, though "Secondo"
    // replaces "Primo" under code 2. Departments are reported in rising order, although the file
    // starts with 900.
    EXPECT_EQ(RunJob(QStringLiteral("Command.001"), "CSV LEADING CMDinHEADER 1",
                     "|01|\r\n" + all + "\r\n" + seven + "\r\n" + ProductLine(2, "Primo", 7) + "\r\n" + later
                         + "\r\n"),
              "OK,0\r\n"
              "Com-File\\Command.001: prodotti del reparto 7, 3 righe, bilance 4, 6, 7\r\n"
              "Com-File\\Command.001: prodotti del reparto 900, 1 righe, bilance 4, 5, 6, 7, 8\r\n");
    // A later send of the department's product leaves the common one as it is.
    const QByteArray sevenAgain = ProductLine(1, "Sette bis", 7);
    EXPECT_EQ(RunJob(QStringLiteral("Command.001"), "CSV LEADING CMDinHEADER 1", "|01|\r\n" + sevenAgain + "\r\n"),
              "OK,0\r\nCom-File\\Command.001: prodotti del reparto 7, 1 righe, bilance 4, 6, 7\r\n");
    QStringList held;
    for (const QString &line : Scales()) {
        // Only the lines that describe a scale contain " host ", so the product lines are left.
        if (!line.contains(QStringLiteral(" host ")))
            held.append(line);
    }
    const QString a = QString::fromLatin1(all);
    const QString s = QString::fromLatin1(sevenAgain);
    const QString b = QString::fromLatin1(later);
    // Ordered by code, then by department: code 1 of department 7, code 1 of 900, code 2 of 7.
    // "Secondo" was not in the second file and is still held, so a send replaces the products it
    // names and does not empty the department.
    EXPECT_EQ(held, QStringList({"bilancia 4 01 " + s, "bilancia 4 01 " + a, "bilancia 4 01 " + b,
                                 "bilancia 5 01 " + a,
                                 "bilancia 6 01 " + s, "bilancia 6 01 " + a, "bilancia 6 01 " + b,
                                 "bilancia 7 01 " + s, "bilancia 7 01 " + a, "bilancia 7 01 " + b,
                                 "bilancia 8 01 " + a}));
}

} // namespace
