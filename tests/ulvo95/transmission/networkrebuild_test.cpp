// "Network.ctl" and "Default.ctl" rebuilt from a few network and department
// rows, byte for byte; what the simulator then knows; the family lookups.
#include "tests/ulvo95/transmission/networkrows.h"

#include "platform/error.h"
#include "ulvo95/transmission/networkrebuild.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

#include <ostream>

using namespace ulvo;
using namespace ulvo::transmission;
using rq740ol::test::ExpectedFile;

namespace {

// Runs the rebuild of the two control files against a small set of networks and compares the
// result with reference files, with the simulator's own dump and with the expected error texts.
// BuildNetwork has to run before BuildDefaults, which fails without the network description. The
// tests change rows of the shared database first, then rebuild, then read the driver folder.
// Failure tests put known content in a file beforehand, so they can tell a kept file from a
// rewritten one. The family lookups query the same rows without building anything.
class RebuildTest : public test::NetworkRowsTest
{
};

} // namespace

TEST_F(RebuildTest, NetworkDescribesEveryLinkedScaleFamilyByFamily)
{
    transmission::BuildNetwork(ulvo::shared().gDatabase);
    EXPECT_EQ(driver.read(QStringLiteral("Network.ctl")), ExpectedFile(QStringLiteral("network/all_families.ctl")));
}

TEST_F(RebuildTest, SimulatorKnowsExactlyTheLinkedScales)
{
    transmission::BuildNetwork(ulvo::shared().gDatabase);
    rq740ol::Rq740Environment run;
    // The simulator learns the scales only from the file just written, so the command has to be
    // run after the build and before the dump is read.
    run.NewCommand();
    run.ExecCommand();
    ASSERT_FALSE(run.IsError()) << run.MessageLog().toStdString();
    QStringList known;  // "bilancia <id> <family> host <host> posizione <slot>"
    for (const QString &line : driver.dump()) {
        // Sections 0 to 6 are the first seven words, as in "bilancia 1 KL host 1 posizione 0";
        // whatever follows on the line is cut off.
        if (line.contains(QStringLiteral(" host ")))
            known.append(line.section(QLatin1Char(' '), 0, 6));
    }
    // Scale 9 is missing from the list: it sits in machine department 4 of host 1, which has no
    // row in Rete-Reparto.
    EXPECT_EQ(known, (QStringList{
                         QStringLiteral("bilancia 1 KL host 1 posizione 0"),
                         QStringLiteral("bilancia 2 KL host 1 posizione 1"),
                         QStringLiteral("bilancia 3 KL host 1 posizione 2"),
                         QStringLiteral("bilancia 4 KL host 2 posizione 0"),
                         QStringLiteral("bilancia 5 ZT host 3 posizione 0"),
                         QStringLiteral("bilancia 6 VELDRA host 4 posizione 0"),
                         QStringLiteral("bilancia 7 VELDRA host 4 posizione 1"),
                         QStringLiteral("bilancia 10 T422 host 5 posizione 0"),
                         QStringLiteral("bilancia 11 T422 host 5 posizione 1"),
                     }));
}

TEST_F(RebuildTest, NothingLinkedLeavesThePreviousFiles)
{
    // Only the links go; the networks and their scales stay. With nothing linked, both builds must
    // return without an error and without touching their files.
    run(QStringLiteral("DELETE FROM \"Rete-Reparto\""));
    driver.write(QStringLiteral("Network.ctl"), "previous\r\n");
    driver.write(QStringLiteral("Default.ctl"), "previous\r\n");
    transmission::BuildNetwork(ulvo::shared().gDatabase);
    transmission::BuildDefaults(ulvo::shared().gDatabase);
    EXPECT_EQ(driver.read(QStringLiteral("Network.ctl")), QByteArray("previous\r\n"));
    EXPECT_EQ(driver.read(QStringLiteral("Default.ctl")), QByteArray("previous\r\n"));
}

// The scales of a network without a machine department are linked as one
// group under -1: that group still opens with its own header and host line,
// before its scale lines.
TEST_F(RebuildTest, ScalesWithoutMachineDepartmentGetTheirOwnGroup)
{
    run(QStringLiteral("DELETE FROM \"Rete-Reparto\""));
    // Moves the scales of hosts 1 and 4 to -1, scale 9 included, so the two link rows below cover
    // them whole.
    run(QStringLiteral("UPDATE \"Rete-Scale\" SET IdReparto_Scale = -1 WHERE IdHostRete IN (1, 4)"));
    run(QStringLiteral("INSERT INTO \"Rete-Reparto\" (CodReparto, IdHostrete, IdReparto_Scale) VALUES "
                       "(5, 1, -1), (6, 4, -1)"));
    transmission::BuildNetwork(ulvo::shared().gDatabase);
    EXPECT_EQ(driver.read(QStringLiteral("Network.ctl")), ExpectedFile(QStringLiteral("network/no_machine_department.ctl")));

    rq740ol::Rq740Environment run;
    run.NewCommand();
    run.ExecCommand();
    ASSERT_FALSE(run.IsError()) << run.MessageLog().toStdString();
    int known = 0;
    for (const QString &line : driver.dump())
        known += line.contains(QStringLiteral(" host ")) ? 1 : 0;
    // Scale 9 is counted here although its fReparto is still 0, so it is the link row of its
    // machine department that brings a scale into the file.
    EXPECT_EQ(known, 6);  // host 1: four scales, host 4: two
}

struct BrokenNetworkCase
{
    const char *name;
    const char *sql;
    const char *message;
};

void PrintTo(const BrokenNetworkCase &c, std::ostream *os)
{
    *os << c.name;
}

class BrokenNetworkTest : public RebuildTest, public ::testing::WithParamInterface<BrokenNetworkCase>
{
};

TEST_P(BrokenNetworkTest, FailsNamingTheFaultAndKeepsThePreviousFile)
{
    // Known content, so the last check can tell that the failed build neither emptied nor replaced
    // the file.
    driver.write(QStringLiteral("Network.ctl"), "previous\r\n");
    run(QString::fromUtf8(GetParam().sql));
    try {
        transmission::BuildNetwork(ulvo::shared().gDatabase);
        // Reached only if the build raises nothing; without it a build that wrongly succeeds would
        // skip the message check unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), QString::fromUtf8(GetParam().message));
    }
    EXPECT_EQ(driver.read(QStringLiteral("Network.ctl")), QByteArray("previous\r\n"));
}

// Each statement breaks one lookup: network 3 gets a model number without a name, or family 2,
// used by network 4, loses its GroupScale row. The message must name that network or family.
INSTANTIATE_TEST_SUITE_P(
    Rebuild, BrokenNetworkTest,
    ::testing::Values(
        BrokenNetworkCase{"ModelWithoutName", "UPDATE Rete SET CodTipoScale = 99 WHERE IdHostRete = 3",
                          "La rete 3 non ha un modello di bilancia con nome"},
        BrokenNetworkCase{"FamilyWithoutGroupNumber", "DELETE FROM GroupScale WHERE CodGroupScale = 2",
                          "La famiglia di bilance 2 non ha il numero di gruppo"}),
    [](const auto &param) { return std::string(param.param.name); });

// ---- Department defaults ----------------------------------------------------

TEST_F(RebuildTest, DefaultsGoUnderEachGroupOfTheirDepartment)
{
    // 5: label format 03 and VAT 1 code 0 set, logo stored but off; 6: all
    // off; 0: the expiry kind; 7: off but present.
    run(QStringLiteral("UPDATE Reparto SET fFormEtich = 1, CodFormEtich = '03', fTabIva1 = 1, CodTabIva1 = '0', "
                       "fCliche = 0, CodCliche = '7' WHERE CodReparto = 5"));
    // Department 0 is linked to machine department 0 of host 1, so its values take part in the
    // file too.
    run(QStringLiteral("UPDATE Reparto SET fTipoData2 = 1, CodTipoData2 = '1', fDurata2 = 1, CodDurata2 = '15' "
                       "WHERE CodReparto = 0"));
    // The network description comes first, since the defaults cannot be built without it.
    transmission::BuildNetwork(ulvo::shared().gDatabase);
    transmission::BuildDefaults(ulvo::shared().gDatabase);
    EXPECT_EQ(driver.read(QStringLiteral("Default.ctl")), ExpectedFile(QStringLiteral("network/defaults.ctl")));
}

TEST_F(RebuildTest, DefaultSetWithoutCodeFailsAndKeepsThePreviousFile)
{
    // Built while the rows are still good, so the error caught below can only come from the
    // defaults.
    transmission::BuildNetwork(ulvo::shared().gDatabase);
    driver.write(QStringLiteral("Default.ctl"), "previous\r\n");
    // The flag says the default is on while its code is NULL. Department 6 is linked, to hosts 3
    // and 4, so the build does meet it.
    run(QStringLiteral("UPDATE Reparto SET fTabTara = 1, CodTabTara = NULL WHERE CodReparto = 6"));
    try {
        transmission::BuildDefaults(ulvo::shared().gDatabase);
        ADD_FAILURE() << "no error";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Reparto 6: il valore predefinito CodTabTara è attivo ma senza codice"));
    }
    EXPECT_EQ(driver.read(QStringLiteral("Default.ctl")), QByteArray("previous\r\n"));
}

TEST_F(RebuildTest, DefaultsNeedTheNetworkDescription)
{
    // The driver folder is new for this test and BuildNetwork has not run, so there is no
    // description to work from. The failure must not leave a Default.ctl behind.
    EXPECT_THROW(transmission::BuildDefaults(ulvo::shared().gDatabase), Error);
    EXPECT_FALSE(driver.exists(QStringLiteral("Default.ctl")));
}

// ---- Family lookups ---------------------------------------------------------

struct FamilyCase
{
    int family;
    bool used;
    // Expected group number, 0 for a family that is not in use.
    int number;
};

void PrintTo(const FamilyCase &c, std::ostream *os)
{
    *os << "family " << c.family;
}

class FamilyLookupTest : public RebuildTest, public ::testing::WithParamInterface<FamilyCase>
{
};

TEST_P(FamilyLookupTest, UsedOnlyWithALinkedDepartment)
{
    // The ZT network loses its link: the family has a GroupScale row but is not in use.
    run(QStringLiteral("DELETE FROM \"Rete-Reparto\" WHERE IdHostrete = 3"));
    // Both lookups see the same changed links, so a family out of use must answer false here and 0
    // below.
    EXPECT_EQ(transmission::IsGroupUsed(ulvo::shared().gDatabase, rq740ol::scaleFamilyOf(GetParam().family)), GetParam().used);
    EXPECT_EQ(transmission::GetNumGroupScale(ulvo::shared().gDatabase, rq740ol::scaleFamilyOf(GetParam().family)), GetParam().number);
}

// Families 0, 1 and 2 keep linked networks, and 0 and 1 share number 900. Family 3 loses its only
// link and gives 0 in spite of its GroupScale row; -1 and 4 have no network in these rows.
INSTANTIATE_TEST_SUITE_P(Lookups, FamilyLookupTest,
                         ::testing::Values(FamilyCase{0, true, 900}, FamilyCase{1, true, 900},
                                           FamilyCase{2, true, 898}, FamilyCase{3, false, 0},
                                           FamilyCase{-1, false, 0}, FamilyCase{4, false, 0}));
