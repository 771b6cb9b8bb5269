// The driver's control files "Network.ctl" and "Default.ctl": the exact
// bytes for every family and link, and the refusal of texts their layout
// cannot carry, which leaves the previous file in place.
#include "driverfolder.h"

#include "rq740ol/error.h"
#include "rq740ol/rq740default.h"
#include "rq740ol/rq740network.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <functional>
#include <limits>

namespace rq740ol {
namespace {

using test::DriverFolder;

// Checks the writers of the two control files against stored expected files and against exact
// error messages. Tables of callbacks drive a Rq740NetWork through open, add and close calls, and
// Commit then puts the finished file in place of the old one. A refused call throws and also makes
// the later Commit throw, so the previous file survives. Rq740Default works the same way, but
// first needs a Network.ctl in the folder, because it files each department's values under the
// groups found there.
QByteArray Expected(const char *file)
{
    return test::ExpectedFile(QStringLiteral("network/") + QLatin1String(file));
}

// Contains a blank, which the writer refuses in an address or port that it does write. A serial
// host that accepts this text therefore shows that the two are not even checked.
const QString kUnused = QStringLiteral("non usato");

// Also serves as the good first host of a refusal case, so it has to remain a complete host, from
// open to close, that the writer accepts.
void KlSerialHost(Rq740NetWork &n)
{
    // The address and port of a serial link are not written, blanks or not.
    n.OpenNetworkKl(1, 1, QStringLiteral("SER"), QStringLiteral("COM1"), QStringLiteral("9600"), QStringLiteral("0"),
                    kUnused, kUnused, QStringLiteral("NRX314"), 900, true, true);
    n.AddMachineKl(1, 0, 5, 2);
    n.AddMachineKl(2, 1, 5, 2);
    n.CloseNetworkKl();
}

struct NetworkCase
{
    // Becomes the last part of the test name, where googletest takes only letters, digits and
    // underscores and wants no duplicates.
    const char *name;
    const char *expected;
    // Must not commit: the test still expects the old file after this callback and calls Commit
    // itself.
    std::function<void(Rq740NetWork &)> build;
};

void PrintTo(const NetworkCase &c, std::ostream *os)
{
    *os << c.name;
}

const NetworkCase kNetworks[] = {
    {"KlSerial", "kl_serial.ctl", KlSerialHost},
    {"KlDepartment0", "kl_department0.ctl",
     [](Rq740NetWork &n) {
         // The last argument of the machines runs 0, 0, 1, 1, 0. Grouping by neighbours gives
         // three groups, while grouping by value would give two, so the order of these calls
         // matters.
         n.OpenNetworkKl(2, 4, QStringLiteral("TCP"), QStringLiteral("COM1"), QStringLiteral("9600"),
                         QStringLiteral("NOECHO"), QStringLiteral("192.168.1.20"), QStringLiteral("3001"),
                         QStringLiteral("NRX314"), 900, false, true);
         n.AddMachineKl(4, 0, 0, 0);
         n.AddMachineKl(5, 1, 0, 0);
         n.AddMachineKl(6, 2, 7, 1);
         n.AddMachineKl(7, 3, 8, 1);  // same machine department, other store department: same group
         n.AddMachineKl(8, 4, 0, 0);  // machine department met again: a new group
         n.CloseNetworkKl();
     }},
    {"VeldraSlaves", "veldra_slaves.ctl",
     [](Rq740NetWork &n) {
         // A serial link may leave address and port null. The second argument of the machine calls
         // is the position within the host and starts at 0.
         n.OpenNetworkVELDRA(3, 10, QStringLiteral("SER"), QStringLiteral("COM2"), QStringLiteral("19200"),
                             QStringLiteral("ECHO"), QString(), QString(), QStringLiteral("VEL"), 898, 12, 0, true,
                             false);
         n.AddMachineVELDRA2(10, 0, 12, 1);
         n.AddMachineVELDRA2(11, 1, 12, 1);
         n.AddMachineVELDRA2(12, 2, 13, 2);
         n.CloseNetworkVELDRA();
     }},
    {"VeldraWithoutMachines", "veldra_empty.ctl",
     [](Rq740NetWork &n) {
         // Closing directly after the open is legal: a host without machines still has to give a
         // file.
         n.OpenNetworkVELDRA(5, 15, QStringLiteral("UDP"), QStringLiteral("COM1"), QStringLiteral("9600"),
                             QStringLiteral("NOECHO"), QStringLiteral("10.1.1.15"), QStringLiteral("4001"),
                             QStringLiteral("VEL"), 898, 0, 0, false, false);
         n.CloseNetworkVELDRA();
     }},
    {"T422Groups", "t422_groups.ctl",
     [](Rq740NetWork &n) {
         // One object takes several hosts in a row, each closed before the next is opened, and a
         // single Commit writes them together. The second host has no machines.
         n.OpenNetworkT422(4, 20, QStringLiteral("SER"), QStringLiteral("COM3"), QStringLiteral("9600"),
                           QStringLiteral("NOECHO"), QString(), QString(), QStringLiteral("NRT422"), 900, 6, true,
                           true);
         n.AddMachineT422(20, 0);
         n.AddMachineT422(21, 1);
         n.CloseNetworkT422();
         n.OpenNetworkT422(5, 30, QStringLiteral("TCP"), QStringLiteral("COM1"), QStringLiteral("9600"),
                           QStringLiteral("NOECHO"), QStringLiteral("10.1.1.30"), QStringLiteral("5000"),
                           QStringLiteral("NRT422"), 900, 7, true, true);
         n.CloseNetworkT422();
     }},
    {"ModemLinesOfEveryFamily", "modem_lines.ctl",
     [](Rq740NetWork &n) {
         // On a modem link the address argument carries what to dial and the port stays null. KL
         // takes a telephone number, which may hold no blank; VELDRA takes a connection name,
         // which may.
         const QString mdm = QStringLiteral("MDM");
         const QString com = QStringLiteral("COM1");
         const QString baud = QStringLiteral("9600");
         const QString echo = QStringLiteral("NOECHO");
         n.OpenNetworkKl(6, 30, mdm, com, baud, echo, QStringLiteral("0551234567"), QString(),
                         QStringLiteral("NRX314"), 900, true, true);
         n.AddMachineKl(30, 0, 5, 1);
         n.AddMachineKl(31, 1, 5, 1);
         n.CloseNetworkKl();
         // The name has blanks inside and at both ends. They must not cause a refusal, and the
         // expected file settles how they are written.
         n.OpenNetworkVELDRA(7, 40, mdm, com, baud, echo, QStringLiteral("  Bilance Negozio  "), QString(),
                             QStringLiteral("VEL"), 898, 12, 0, false, false);
         n.AddMachineVELDRA2(40, 0, 12, 3);
         n.CloseNetworkVELDRA();
         n.OpenNetworkZT(8, 50, mdm, com, baud, echo, QStringLiteral("Zt Remota"), QString(), QStringLiteral("ZT"),
                         900, 14, 0, true, false);
         n.AddMachineZT(50, 0, 14, 0);
         n.AddMachineZT(51, 1, 14, 0);
         n.CloseNetworkZT();
         n.OpenNetworkT422(9, 60, mdm, com, baud, echo, QStringLiteral("0557654321"), QString(),
                           QStringLiteral("NRT422"), 900, 16, false, true);
         n.AddMachineT422(60, 0);
         n.CloseNetworkT422();
     }},
};

class NetworkFile : public ::testing::TestWithParam<NetworkCase>
{
protected:
    // The writers get no path and find the folder through the environment, so this member has to
    // exist before a test body constructs one. Each test gets a fresh folder.
    DriverFolder folder{DriverFolder::WithoutPrograms};
};

TEST_P(NetworkFile, IsWrittenByteForByte)
{
    // Gives the file a known content, so that a write before Commit shows up as a difference.
    folder.write(QStringLiteral("Network.ctl"), "old\r\n");
    Rq740NetWork network;
    GetParam().build(network);
    EXPECT_EQ(folder.read(QStringLiteral("Network.ctl")), "old\r\n");  // in place only when committed
    network.Commit();
    EXPECT_EQ(folder.read(QStringLiteral("Network.ctl")), Expected(GetParam().expected));
}

// The generator replaces the default numeric suffix with the case name, so one case can be picked
// with a test filter.
INSTANTIATE_TEST_SUITE_P(Families, NetworkFile, ::testing::ValuesIn(kNetworks),
                         [](const auto &param) { return std::string(param.param.name); });

struct RefusedCase
{
    const char *name;
    std::function<void(Rq740NetWork &)> build;
    // Compared whole, including the quoted text exactly as it was passed, even its line breaks. It
    // is decoded as UTF-8 because of the accented letters.
    const char *message;
};

void PrintTo(const RefusedCase &c, std::ostream *os)
{
    *os << c.name;
}

// Only opens the host and never closes it, so a case that uses nothing else proves that the open
// call itself refuses the text.
void KlHost(Rq740NetWork &n, const QString &link, const QString &com, const QString &address, const QString &port,
            const QString &type = QStringLiteral("NRX314"))
{
    n.OpenNetworkKl(1, 1, link, com, QStringLiteral("9600"), QStringLiteral("0"), address, port, type, 900, true,
                    true);
}

// Uses the modem link so that the name is written and checked as a dial-up connection name. "Nord"
// passes, which lets a case go on to the machine calls.
void VeldraModem(Rq740NetWork &n, const QString &name)
{
    n.OpenNetworkVELDRA(2, 10, QStringLiteral("MDM"), QStringLiteral("COM1"), QStringLiteral("9600"),
                        QStringLiteral("0"), name, QString(), QStringLiteral("VEL"), 898, 0, 0, true, true);
}

// There are two sets of forbidden characters. Ports, addresses, telephone numbers and scale types
// may hold no blank, bar or line break; a connection name may hold blanks but no quotation mark,
// bar or line break.
const RefusedCase kRefused[] = {
    {"BlankInTheScaleType",
     [](Rq740NetWork &n) { KlHost(n, QStringLiteral("SER"), QStringLiteral("COM1"), {}, {}, QStringLiteral("NRX 314")); },
     "Network.ctl: il modello di bilancia \"NRX 314\" non può contenere spazi, \"|\" o a capo"},
    {"EmptyScaleType",
     [](Rq740NetWork &n) { KlHost(n, QStringLiteral("SER"), QStringLiteral("COM1"), {}, {}, QString()); },
     "Network.ctl, host 1: manca il modello di bilancia"},
    {"BlankInTheSerialPort", [](Rq740NetWork &n) { KlHost(n, QStringLiteral("SER"), QStringLiteral("COM 1"), {}, {}); },
     "Network.ctl: la porta seriale \"COM 1\" non può contenere spazi, \"|\" o a capo"},
    {"BarInTheNetworkPort",
     [](Rq740NetWork &n) {
         KlHost(n, QStringLiteral("TCP"), {}, QStringLiteral("10.0.0.1"), QStringLiteral("30|01"));
     },
     "Network.ctl: la porta di rete \"30|01\" non può contenere spazi, \"|\" o a capo"},
    {"LineBreakInTheAddress",
     [](Rq740NetWork &n) {
         // The line break stands at the very end: it has to be refused, not trimmed away.
         KlHost(n, QStringLiteral("UDP"), {}, QStringLiteral("10.0.0.1\r\n"), QStringLiteral("3001"));
     },
     "Network.ctl: l'indirizzo \"10.0.0.1\r\n\" non può contenere spazi, \"|\" o a capo"},
    {"BlankInTheTelephoneNumber",
     [](Rq740NetWork &n) { KlHost(n, QStringLiteral("MDM"), {}, QStringLiteral("055 1234"), {}); },
     "Network.ctl: il numero di telefono \"055 1234\" non può contenere spazi, \"|\" o a capo"},
    {"QuoteInTheDialUpName", [](Rq740NetWork &n) { VeldraModem(n, QStringLiteral("Bilance \"Nord\"")); },
     "Network.ctl: il nome della connessione \"Bilance \"Nord\"\" non può contenere virgolette, \"|\" o a capo"},
    {"LineFeedInTheDialUpName", [](Rq740NetWork &n) { VeldraModem(n, QStringLiteral("Bilance\nNord")); },
     "Network.ctl: il nome della connessione \"Bilance\nNord\" non può contenere virgolette, \"|\" o a capo"},
    {"ASecondHostAfterAGoodOne",
     [](Rq740NetWork &n) {
         // The first host is complete and closed before the second one fails, yet Commit must
         // still refuse the whole file.
         KlSerialHost(n);
         KlHost(n, QStringLiteral("SER"), QStringLiteral("COM\t2"), {}, {});
     },
     "Network.ctl: la porta seriale \"COM\t2\" non può contenere spazi, \"|\" o a capo"},
    {"SlaveNumberBeyond32Bits",
     [](Rq740NetWork &n) {
         VeldraModem(n, QStringLiteral("Nord"));
         // The position is written plus one, so the largest int would need 2147483648. The open
         // has already succeeded, so it is the machine call that throws.
         n.AddMachineVELDRA2(10, std::numeric_limits<int>::max(), 5, 1);
     },
     "Network.ctl: il numero 2147483647 + 1 è fuori misura"},
    {"HostGroupBeyond32Bits",
     [](Rq740NetWork &n) {
         // The group of a host is its number plus 900, as host 3 gives 903. Here the sum would
         // pass the 32-bit limit, and it has to be reported instead of wrapping to a negative
         // number.
         n.OpenNetworkZT(std::numeric_limits<int>::max(), 50, QStringLiteral("SER"), QStringLiteral("COM1"),
                         QStringLiteral("9600"), QStringLiteral("0"), {}, {}, QStringLiteral("ZT"), 900, 0, 0, true,
                         true);
         n.CloseNetworkZT();
     },
     "Network.ctl: il numero 2147483647 + 900 è fuori misura"},
};

class NetworkFileRefuses : public ::testing::TestWithParam<RefusedCase>
{
protected:
    DriverFolder folder{DriverFolder::WithoutPrograms};
};

TEST_P(NetworkFileRefuses, ATextItsLayoutCannotCarryAndLeavesThePreviousFile)
{
    folder.write(QStringLiteral("Network.ctl"), "old\r\n");
    // Taken after the old file is written, so the comparison at the end finds only what the writer
    // left behind. entryList sorts by name, so equal folders give equal lists.
    const QStringList before = QDir(folder.root()).entryList(QDir::Files);
    {
        // The inner block destroys the writer before the folder is listed again; a temporary file
        // that lives as long as its object would otherwise be counted.
        Rq740NetWork network;
        try {
            GetParam().build(network);
            // Returns from the test at once, so the checks below run only after the expected
            // error.
            FAIL() << "no error";
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(GetParam().message));
        }
        EXPECT_THROW(network.Commit(), Error);  // a file with a host missing never takes the old one's place
    }
    EXPECT_EQ(folder.read(QStringLiteral("Network.ctl")), "old\r\n");
    EXPECT_EQ(QDir(folder.root()).entryList(QDir::Files), before);  // no temporary left behind
}

INSTANTIATE_TEST_SUITE_P(Texts, NetworkFileRefuses, ::testing::ValuesIn(kRefused),
                         [](const auto &param) { return std::string(param.param.name); });

TEST(NetworkFileCreation, FailsWhenTheDriverFolderIsMissing)
{
    DriverFolder folder{DriverFolder::WithoutPrograms};
    // The paths are set through a temporary object and still reach the writers created afterwards,
    // so the setting is shared and not kept in that object. The constructors themselves have to
    // throw, before any host or default is added.
    Rq740Environment().SetEnvironment(folder.path(QStringLiteral("missing")), folder.root());
    EXPECT_THROW(Rq740NetWork(), Error);
    EXPECT_THROW(Rq740Default(), Error);
}

// Department defaults, filed under the groups of a hand-written network.
class DefaultFile : public ::testing::Test
{
protected:
    // The folder is declared further down but is a member with an initializer, so it is ready
    // before this body runs.
    DefaultFile() { folder.write(QStringLiteral("Network.ctl"), Expected("default_network.ctl")); }

    // Fills seven of the twelve values and leaves the third, sixth, eighth, eleventh and twelfth
    // null. The values are texts, so the leading zeros of "01" and "010" reach the writer.
    static void AddFive(Rq740Default &d)
    {
        d.AddDefault(5, QStringLiteral("3"), QStringLiteral("01"), QString(), QStringLiteral("7"),
                     QStringLiteral("2"), QString(), QStringLiteral("5"), QString(), QStringLiteral("1"),
                     QStringLiteral("010"), QString(), QString());
    }

    DriverFolder folder{DriverFolder::WithoutPrograms};
};

TEST_F(DefaultFile, IsFiledUnderEveryGroupOfTheDepartmentInFileOrder)
{
    // 5 matches neither "05" nor "15", nor a header without its second number;
    // department 0 is the all-departments group 900.
    Rq740Default defaults;
    AddFive(defaults);
    defaults.AddDefault(0, QString(), QString(), QStringLiteral("4"), QString(), QString(), QStringLiteral("9"),
                        QString(), QStringLiteral("12"), QString(), QString(), QStringLiteral("0"),
                        QStringLiteral("3"));
    // A department that no group carries is not an error: the call returns normally and Commit
    // still succeeds.
    defaults.AddDefault(7, QStringLiteral("1"), {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {});  // in no group
    defaults.Commit();
    EXPECT_EQ(folder.read(QStringLiteral("Default.ctl")), Expected("default_5_then_0.ctl"));
}

TEST_F(DefaultFile, ADepartmentWithoutDefaultsStillNamesItsGroups)
{
    Rq740Default defaults;
    // All twelve values are null, yet the department's groups must still appear in the file.
    defaults.AddDefault(0, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {});
    defaults.Commit();
    EXPECT_EQ(folder.read(QStringLiteral("Default.ctl")), Expected("default_0_empty.ctl"));
}

TEST_F(DefaultFile, AValueWithABlankOrABarIsRefusedAndThePreviousFileStays)
{
    folder.write(QStringLiteral("Default.ctl"), "old\r\n");
    // One value for each forbidden character class. Each round needs its own Rq740Default, because
    // an object that has refused a value can no longer commit.
    for (const QString &value : {QStringLiteral("1 2"), QStringLiteral("1|2"), QStringLiteral("12\r\n")}) {
        Rq740Default defaults;
        AddFive(defaults);
        try {
            // The value is the eighth of the twelve, which the message reports as field 1057. The
            // good record added before it must not reach the file either.
            defaults.AddDefault(5, {}, {}, {}, {}, {}, {}, {}, value, {}, {}, {}, {});
            FAIL() << "no error";
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Default.ctl: il valore 1057 del reparto 5 \"%1\" non può contenere "
                                                  "spazi, \"|\" o a capo")
                                       .arg(value));
        }
        EXPECT_THROW(defaults.Commit(), Error);
        EXPECT_EQ(folder.read(QStringLiteral("Default.ctl")), "old\r\n");
    }
}

TEST_F(DefaultFile, AMissingNetworkDescriptionFailsTheCallAndKeepsThePreviousFile)
{
    folder.write(QStringLiteral("Default.ctl"), "old\r\n");
    QFile::remove(folder.path(QStringLiteral("Network.ctl")));
    // The constructor succeeds without the network description; the first AddDefault is what needs
    // it and throws.
    Rq740Default defaults;
    EXPECT_THROW(AddFive(defaults), Error);
    EXPECT_THROW(defaults.Commit(), Error);
    EXPECT_EQ(folder.read(QStringLiteral("Default.ctl")), "old\r\n");
}

TEST_F(DefaultFile, TheNetworkDescriptionIsFoundWhateverItsLetterCase)
{
    // On a case-sensitive file system a plain open of "Network.ctl" would now fail, so the lookup
    // has to compare names without regard to case.
    QFile::rename(folder.path(QStringLiteral("Network.ctl")), folder.path(QStringLiteral("NETWORK.CTL")));
    Rq740Default defaults;
    defaults.AddDefault(0, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {});
    defaults.Commit();
    EXPECT_EQ(folder.read(QStringLiteral("Default.ctl")), Expected("default_0_empty.ctl"));
}

} // namespace
} // namespace rq740ol
