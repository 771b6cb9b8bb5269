// The network rules: new numbers, the checks before a save, the save and the
// delete in one transaction keyed on the network's own number, the common
// department links, assigning and unlinking, the assignment tree keys.
#include "tests/ulvo95/transmission/networkrows.h"

#include "platform/error.h"
#include "rq740ol/rq740environment.h"
#include "ulvo95/transmission/networkstore.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QSqlRecord>

#include <functional>
#include <ostream>

using namespace ulvo;
using namespace ulvo::transmission;

namespace {

// Checks the rules for storing networks by calling NetworkStore on a small set of rows and reading
// the three network tables back as text. Most tests take a new or loaded record, change some
// boxes, save it, and compare scales and links with a short string. A save writes its scales
// unlinked, so linking comes afterwards, through the link queries for the common department or
// through an assignment. Refused operations are judged by a snapshot of the three tables taken
// before and after. The last tests cover the text keys that carry host and machine department in
// the assignment tree.
class NetworkStoreTest : public test::NetworkRowsTest
{
protected:
    // Joins columns with commas and rows with semicolons, so one comparison covers values, order
    // and number of rows. No rows give an empty string.
    static QString rows(const QString &sql)
    {
        QSqlQuery q = db().execSql(sql);
        QStringList lines;
        while (q.next()) {
            QStringList values;
            // A NULL is spelled out, so it cannot pass for an empty text: "SER,,," means three
            // empty strings, not three NULLs.
            for (int i = 0; i < q.record().count(); ++i)
                values.append(q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
            lines.append(values.join(QLatin1Char(',')));
        }
        return lines.join(QLatin1Char(';'));
    }
    // One entry per scale in slot order; host 2 starts as "4,0,0,M,1,1". The last figure is
    // fReparto, 1 once the scale's machine department is linked and 0 after a save.
    static QString scalesOf(int host)
    {
        return rows(QStringLiteral("SELECT IdScale, IdSlave, \"master-slave\", DesScale, IdReparto_Scale, fReparto "
                                   "FROM \"Rete-Scale\" WHERE IdHostRete = %1 ORDER BY IdSlave")
                        .arg(host));
    }
    // One entry per link, department first and machine department second; host 4 starts as
    // "6,1;6,2".
    static QString linksOf(int host)
    {
        return rows(QStringLiteral("SELECT CodReparto, IdReparto_Scale FROM \"Rete-Reparto\" WHERE IdHostrete = %1 "
                                   "ORDER BY CodReparto, IdReparto_Scale")
                        .arg(host));
    }
    // A snapshot of networks, scales and links together. Equal text before and after shows that a
    // refused operation left nothing half written in these tables.
    static QString everything()
    {
        return rows(QStringLiteral("SELECT * FROM Rete ORDER BY IdHostRete")) + QLatin1Char('|')
               + rows(QStringLiteral("SELECT * FROM \"Rete-Scale\" ORDER BY IdScale")) + QLatin1Char('|')
               + rows(QStringLiteral("SELECT * FROM \"Rete-Reparto\" ORDER BY IdHostrete, IdReparto_Scale"));
    }

    // A new KL network 6: master in machine department 0, a slave in 1.
    static NetworkRecord klNetwork()
    {
        // storedHost is left unset, which makes the save treat the record as a new network and
        // take its number from the host box.
        NetworkRecord r;
        r.hostNumber = QStringLiteral("6");
        r.description = QStringLiteral("Nuova");
        r.family = QStringLiteral("0");
        r.model = QStringLiteral("1");
        r.com = QStringLiteral("COM1");
        r.baud = QStringLiteral("9600");
        r.echo = QStringLiteral("NOECHO");
        // The fields are tick, role, scale number, description and machine department. Numbers 20
        // and 21 lie above the largest stored scale, 11, so they collide with nothing.
        r.slot[0] = {true, 0, QStringLiteral("20"), QStringLiteral("Master"), QStringLiteral("0")};
        r.slot[1] = {true, 1, QStringLiteral("21"), QStringLiteral("Slave"), QStringLiteral("1")};
        return r;
    }

    // Turns the outcome of a save into text. A save that goes through gives "<saved>", which
    // equals none of the messages, so a record accepted by mistake fails the comparison.
    static QString messageOf(const NetworkRecord &record)
    {
        try {
            transmission::NetworkStore::SaveRecord(db(), record);
        } catch (const Error &e) {
            return e.message();
        }
        return QStringLiteral("<saved>");
    }
};

} // namespace

// ---- New numbers -------------------------------------------------------------

TEST_F(NetworkStoreTest, NewNumbersOnEmptyTablesStartAtOne)
{
    // Links go first, then scales, then networks, so no remaining row ever names a network already
    // deleted.
    run(QStringLiteral("DELETE FROM \"Rete-Reparto\""));
    run(QStringLiteral("DELETE FROM \"Rete-Scale\""));
    run(QStringLiteral("DELETE FROM Rete"));
    EXPECT_EQ(transmission::NetworkStore::NewCodice(db()), 1);
    // An empty table has no largest number and the empty record adds none, so counting has to
    // start at 1 by itself.
    EXPECT_EQ(transmission::NetworkStore::NewCodiceScale(db(), NetworkRecord()), 1);
}

TEST_F(NetworkStoreTest, NewScaleNumberLooksAtTableAndBoxes)
{
    EXPECT_EQ(transmission::NetworkStore::NewCodice(db()), 6);
    NetworkRecord shown;
    EXPECT_EQ(transmission::NetworkStore::NewCodiceScale(db(), shown), 12);  // the table's largest is 11
    // The number in the box beats the table: 30 is above 11, so the next is 31. Only the number is
    // set here, not the tick.
    shown.slot[4].scaleNumber = QStringLiteral("30");
    EXPECT_EQ(transmission::NetworkStore::NewCodiceScale(db(), shown), 31);
    // Two slots ticked one after the other before a save get consecutive numbers.
    NetworkRecord fresh = transmission::NetworkStore::NewRecord(db());
    // NewRecord has already put 12 in the master's box, though not in the table. The next number
    // must see it there and give 13.
    fresh.slot[1].scaleNumber = QString::number(transmission::NetworkStore::NewCodiceScale(db(), fresh));
    EXPECT_EQ(fresh.slot[0].scaleNumber, QStringLiteral("12"));
    EXPECT_EQ(fresh.slot[1].scaleNumber, QStringLiteral("13"));
}

TEST_F(NetworkStoreTest, NewRecordIsASerialNetworkWithItsMaster)
{
    const NetworkRecord r = transmission::NetworkStore::NewRecord(db());
    EXPECT_EQ(r.hostNumber, QStringLiteral("6"));
    // Nothing is stored yet. A later save relies on this to tell a new network from a change to an
    // existing one.
    EXPECT_FALSE(r.storedHost);
    EXPECT_EQ(r.link, LinkType::Serial);
    // Three boxes checked in one string: COM1, 1200 and NOECHO.
    EXPECT_EQ(r.com + r.baud + r.echo, QStringLiteral("COM11200NOECHO"));
    EXPECT_TRUE(r.slot[0].ticked);
    EXPECT_EQ(r.slot[0].role, 0);
    EXPECT_EQ(r.slot[0].machineDepartment, QStringLiteral("0"));
    EXPECT_FALSE(r.slot[1].ticked);
    // Slots that are not ticked start with machine department 0 as well, up to this last index.
    EXPECT_EQ(r.slot[31].machineDepartment, QStringLiteral("0"));
}

// ---- Link types -----------------------------------------------------------------

struct LinkCase
{
    LinkType link;
    // An empty place between the commas is an empty string, since a NULL would be spelled out.
    const char *stored;  // TypeRete, IPAdd, IDPort, NODE_ID as saved
};

void PrintTo(const LinkCase &c, std::ostream *os)
{
    *os << c.stored;
}

class LinkTest : public NetworkStoreTest, public ::testing::WithParamInterface<LinkCase>
{
};

TEST_P(LinkTest, StoresOnlyTheChosenLinksBoxes)
{
    // The boxes of all the link types are filled at once with different values, so a value saved
    // from the wrong link's boxes would show up in the result.
    NetworkRecord r = klNetwork();
    r.tcpAddress = QStringLiteral("10.0.0.9");
    r.tcpPort = QStringLiteral("4000");
    r.tcpNode = QStringLiteral("1");
    r.udpAddress = QStringLiteral("10.0.0.8");
    r.udpPort = QStringLiteral("5000");
    r.udpNode = QStringLiteral("2");
    r.modem = QStringLiteral("051123456");
    r.link = GetParam().link;
    transmission::NetworkStore::SaveRecord(db(), r);
    // The serial settings are expected for every link type: they are saved even when the network
    // does not use them.
    EXPECT_EQ(rows(QStringLiteral("SELECT TypeRete, IPAdd, IDPort, NODE_ID, Com, BAUD, ECHO FROM Rete "
                                  "WHERE IdHostRete = 6")),
              QString::fromUtf8(GetParam().stored) + QStringLiteral(",COM1,9600,NOECHO"));
}

// TCP and UDP store their own address, port and node. The modem stores its number in IPAdd and
// leaves port and node empty, and the serial link leaves all three empty.
INSTANTIATE_TEST_SUITE_P(Links, LinkTest,
                         ::testing::Values(LinkCase{LinkType::Serial, "SER,,,"},
                                           LinkCase{LinkType::Tcp, "TCP,10.0.0.9,4000,1"},
                                           LinkCase{LinkType::Udp, "UDP,10.0.0.8,5000,2"},
                                           LinkCase{LinkType::Modem, "MDM,051123456,,"}));

TEST_F(NetworkStoreTest, ChoosingTcpProposesPort3001)
{
    NetworkRecord r = klNetwork();
    // A port already typed in is replaced as soon as TCP is chosen, so 4000 must give way to 3001.
    r.tcpPort = QStringLiteral("4000");
    transmission::NetworkStore::ChooseLink(r, LinkType::Tcp);
    EXPECT_EQ(r.tcpPort, QStringLiteral("3001"));
    // Choosing UDP changes the link but leaves the TCP box as it was.
    transmission::NetworkStore::ChooseLink(r, LinkType::Udp);
    EXPECT_EQ(r.link, LinkType::Udp);
    EXPECT_EQ(r.tcpPort, QStringLiteral("3001"));
}

// ---- Save --------------------------------------------------------------------------

TEST_F(NetworkStoreTest, SaveWritesScalesUnlinkedAndLoadsBack)
{
    NetworkRecord r = klNetwork();
    // A scale without a role and with an empty machine department box, which is stored as -1 in
    // both columns.
    r.slot[2] = {true, -1, QStringLiteral("22"), QStringLiteral("Senza"), QString()};
    // Set together with the record's transaction flag before the save, after which TransColl()
    // must be true.
    run(QStringLiteral("UPDATE Opzioni SET bCollScon = 1"));
    r.transaction = true;
    EXPECT_EQ(transmission::NetworkStore::SaveRecord(db(), r), 6);
    // The trailing 0 of each entry is fReparto: the save writes scales as not linked, whatever
    // their machine department.
    EXPECT_EQ(scalesOf(6), QStringLiteral("20,0,0,Master,0,0;21,1,1,Slave,1,0;22,2,-1,Senza,-1,0"));
    EXPECT_TRUE(rq740ol::Rq740Environment::TransColl());
    const std::optional<NetworkRecord> loaded = transmission::NetworkStore::LoadRecord(db(), 6);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->storedHost, 6);
    // The stored -1 comes back as an empty box, so saving and loading gives the same record for
    // this slot.
    EXPECT_EQ(loaded->slot[2].machineDepartment, QString());
    EXPECT_EQ(loaded->slot[2].role, -1);
    EXPECT_EQ(loaded->slot[1].scaleNumber, QStringLiteral("21"));
    EXPECT_FALSE(loaded->slot[3].ticked);
    // A slot without a stored scale loads unticked with machine department 0, the same as in a new
    // record.
    EXPECT_EQ(loaded->slot[3].machineDepartment, QStringLiteral("0"));
    // A number that is not stored gives an empty result, not an error.
    EXPECT_FALSE(transmission::NetworkStore::LoadRecord(db(), 99));
}

TEST_F(NetworkStoreTest, SavingAStoredNetworkDropsItsLinksAndKeepsItsNumber)
{
    std::optional<NetworkRecord> r = transmission::NetworkStore::LoadRecord(db(), 2);
    ASSERT_TRUE(r);
    // The host box edited to another network's number: the stored number holds.
    r->hostNumber = QStringLiteral("1");
    r->description = QStringLiteral("Cambiata");
    const QString host1 = scalesOf(1) + linksOf(1);
    EXPECT_EQ(transmission::NetworkStore::SaveRecord(db(), *r), 2);
    EXPECT_EQ(rows(QStringLiteral("SELECT IdHostRete, DesRete FROM Rete WHERE IdHostRete IN (1, 2)")),
              QStringLiteral("1,KL seriale;2,Cambiata"));
    // Scale 4 was linked before, with a last figure of 1; the save writes it again with 0, and its
    // row in Rete-Reparto is gone too.
    EXPECT_EQ(scalesOf(2), QStringLiteral("4,0,0,M,1,0"));
    EXPECT_EQ(linksOf(2), QString());
    // Network 1, whose number was in the box, must keep its scales and links untouched.
    EXPECT_EQ(scalesOf(1) + linksOf(1), host1);
}

namespace {

struct RefusedCase
{
    const char *name;
    // Applied to a record that would otherwise save, so the change alone is the cause of the
    // refusal.
    std::function<void(NetworkRecord &)> change;
    const char *message;
};

void PrintTo(const RefusedCase &c, std::ostream *os)
{
    *os << c.name;
}

} // namespace

class RefusedSaveTest : public NetworkStoreTest, public ::testing::WithParamInterface<RefusedCase>
{
};

TEST_P(RefusedSaveTest, NothingWrittenAndTheMessageSaysWhy)
{
    NetworkRecord r = klNetwork();
    GetParam().change(r);
    // Taken after the record was changed in memory and before the save is tried, so any difference
    // later comes from the save.
    const QString before = everything();
    EXPECT_EQ(messageOf(r), QString::fromUtf8(GetParam().message));
    EXPECT_EQ(everything(), before);
}

// The general message, given for a number already taken by a network or a scale and for a missing
// family; the range checks have texts of their own.
const char kCannotSave[] = "Non è possibile salvare i dati con questo formato";
const char kVeldra[] = "Non possono esistere reparti macchina = 0 per bilance Serie R";

// Turns the record into a family 2 network. The master gets the valid machine department 3, so
// only the slave's value, passed in, decides the outcome.
void veldra(NetworkRecord &r, const char *department)
{
    r.family = QStringLiteral("2");
    r.slot[0].machineDepartment = QStringLiteral("3");
    r.slot[1].machineDepartment = QString::fromUtf8(department);
}

// Slot 0 is called "Master" in messages and the others by index plus one, so slot 3 is "Bilancia
// 4". The machine department limit depends on the family: "12" is refused for KL, which allows 0
// to 9, while family 2 allows two digits but no zero. There "0", "00", an empty box and a letter
// give the zero message, and "120" gives the range message. Scale 2 is a duplicate because it
// belongs to network 1.
INSTANTIATE_TEST_SUITE_P(
    Save, RefusedSaveTest,
    ::testing::Values(
        // The duplicate host rolls back everything, scales included.
        RefusedCase{"DuplicateHost", [](NetworkRecord &r) { r.hostNumber = QStringLiteral("1"); }, kCannotSave},
        RefusedCase{"DuplicateScale", [](NetworkRecord &r) { r.slot[1].scaleNumber = QStringLiteral("2"); },
                    kCannotSave},
        RefusedCase{"NoFamily", [](NetworkRecord &r) { r.family.clear(); }, kCannotSave},
        RefusedCase{"HostZero", [](NetworkRecord &r) { r.hostNumber = QStringLiteral("0"); },
                    "Il numero della rete \"0\" non è valido: deve essere un numero da 1 a 9999"},
        RefusedCase{"HostTooLarge", [](NetworkRecord &r) { r.hostNumber = QStringLiteral("10000"); },
                    "Il numero della rete \"10000\" non è valido: deve essere un numero da 1 a 9999"},
        RefusedCase{"HostEmpty", [](NetworkRecord &r) { r.hostNumber.clear(); },
                    "Il numero della rete \"\" non è valido: deve essere un numero da 1 a 9999"},
        RefusedCase{"ScaleNumberNotANumber", [](NetworkRecord &r) { r.slot[3] = {true, 1, QStringLiteral("abc"), QString(), QStringLiteral("0")}; },
                    "Bilancia 4: il numero di bilancia \"abc\" non è un numero valido"},
        RefusedCase{"MasterScaleNumberEmpty", [](NetworkRecord &r) { r.slot[0].scaleNumber.clear(); },
                    "Master: il numero di bilancia \"\" non è un numero valido"},
        RefusedCase{"KlMachineDepartmentTwoDigits", [](NetworkRecord &r) { r.slot[1].machineDepartment = QStringLiteral("12"); },
                    "Bilancia 2: il reparto macchina \"12\" non è valido: deve essere vuoto o un numero da 0 a 9"},
        RefusedCase{"MachineDepartmentLetter", [](NetworkRecord &r) { r.slot[1].machineDepartment = QStringLiteral("a"); },
                    "Bilancia 2: il reparto macchina \"a\" non è valido: deve essere vuoto o un numero da 0 a 9"},
        RefusedCase{"VeldraZero", [](NetworkRecord &r) { veldra(r, "0"); }, kVeldra},
        RefusedCase{"VeldraDoubleZero", [](NetworkRecord &r) { veldra(r, "00"); }, kVeldra},
        RefusedCase{"VeldraEmpty", [](NetworkRecord &r) { veldra(r, ""); }, kVeldra},
        RefusedCase{"VeldraLetter", [](NetworkRecord &r) { veldra(r, "a"); }, kVeldra},
        RefusedCase{"VeldraThreeDigits", [](NetworkRecord &r) { veldra(r, "120"); },
                    "Bilancia 2: il reparto macchina \"120\" non è valido: deve essere vuoto o un numero da 0 a 99"}),
    [](const auto &param) { return std::string(param.param.name); });

TEST_F(NetworkStoreTest, VeldraTwoDigitMachineDepartmentSaves)
{
    NetworkRecord r = klNetwork();
    // The same "12" that a KL network refuses; together with the refused "120" it marks the limit
    // of two digits for this family.
    veldra(r, "12");
    EXPECT_EQ(transmission::NetworkStore::SaveRecord(db(), r), 6);
    EXPECT_EQ(scalesOf(6), QStringLiteral("20,0,0,Master,3,0;21,1,1,Slave,12,0"));
}

TEST_F(NetworkStoreTest, DuplicateScaleOnAStoredNetworkKeepsItsScalesAndLinks)
{
    std::optional<NetworkRecord> r = transmission::NetworkStore::LoadRecord(db(), 4);
    ASSERT_TRUE(r);
    // Scale 1 belongs to network 1, so the save fails on the third slot.
    r->slot[2] = {true, 1, QStringLiteral("1"), QStringLiteral("Doppia"), QStringLiteral("3")};
    // Network 4 starts with scales 6 and 7 and two links. A successful save would rewrite the
    // scales and drop the links, so the failure has to bring both back.
    const QString before = everything();
    EXPECT_EQ(messageOf(*r), QString::fromUtf8(kCannotSave));
    EXPECT_EQ(everything(), before);
}

// ---- Delete ------------------------------------------------------------------------

TEST_F(NetworkStoreTest, DeleteRemovesOneNetworkWhole)
{
    // Networks 1 and 3 serve as witnesses: a delete with too wide a condition would change this
    // text.
    const QString others = scalesOf(1) + linksOf(1) + scalesOf(3) + linksOf(3);
    EXPECT_TRUE(transmission::NetworkStore::DeleteRecord(db(), 4));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM Rete WHERE IdHostRete = 4")), QStringLiteral("0"));
    EXPECT_EQ(scalesOf(4) + linksOf(4), QString());
    EXPECT_EQ(scalesOf(1) + linksOf(1) + scalesOf(3) + linksOf(3), others);
}

// ---- Common department and assignment --------------------------------------------

TEST_F(NetworkStoreTest, LinkQueriesLinkMachineDepartmentZeroToTheCommonProducts)
{
    transmission::NetworkStore::SaveRecord(db(), klNetwork());
    // Takes away both halves of the common link of network 1, the row here and the flag on its
    // scale below, so the queries have to restore the two.
    run(QStringLiteral("DELETE FROM \"Rete-Reparto\" WHERE IdHostrete = 1 AND CodReparto = 0"));
    run(QStringLiteral("UPDATE \"Rete-Scale\" SET fReparto = 0 WHERE IdHostRete = 1 AND IdReparto_Scale = 0"));
    transmission::NetworkStore::RunLinkQueries(db());
    transmission::NetworkStore::RunLinkQueries(db());  // a second close changes nothing
    // Only machine department 0 is linked by the queries. The slave in machine department 1 keeps
    // its 0 and waits for an assignment.
    EXPECT_EQ(linksOf(6), QStringLiteral("0,0"));
    EXPECT_EQ(scalesOf(6), QStringLiteral("20,0,0,Master,0,1;21,1,1,Slave,1,0"));
    EXPECT_EQ(linksOf(1), QStringLiteral("0,0;5,1"));
    // ZT network 3 keeps its machine department 0 with department 6.
    EXPECT_EQ(linksOf(3), QStringLiteral("6,0"));
}

// The close of the network editor runs the link queries whether or not
// anything changed: the common products stay linked to a network that has no
// scale in machine department 0 (department 0 is never offered for assignment,
// so a lost link could not be made again); saving the network drops its
// links as every save does.
TEST_F(NetworkStoreTest, LinkQueriesKeepTheCommonProductsOfANetworkUntilItIsSaved)
{
    // The only scale of network 2 is in machine department 1, so this link to 0 has no scale
    // behind it. Queries that rebuilt the links from the scales alone would lose it.
    run(QStringLiteral("INSERT INTO \"Rete-Reparto\" (CodReparto, IdHostrete, IdReparto_Scale) VALUES (0, 2, 0)"));
    const QString network2 = linksOf(2);
    ASSERT_TRUE(network2.startsWith(QStringLiteral("0,0"))) << network2.toStdString();
    transmission::NetworkStore::RunLinkQueries(db());
    transmission::NetworkStore::RunLinkQueries(db());
    EXPECT_EQ(linksOf(2), network2);

    std::optional<NetworkRecord> r = transmission::NetworkStore::LoadRecord(db(), 2);
    ASSERT_TRUE(r);
    EXPECT_EQ(transmission::NetworkStore::SaveRecord(db(), *r), 2);
    transmission::NetworkStore::RunLinkQueries(db());
    // The save dropped the links, and with no scale in machine department 0 the queries have
    // nothing from which to make the common one again.
    EXPECT_EQ(linksOf(2), QString());
}

TEST_F(NetworkStoreTest, AssignRefusesAnotherFamilyAndLinksWithinOne)
{
    // Network 6 is saved without links, so its family 0 is all that the assignment can compare
    // with the department.
    transmission::NetworkStore::SaveRecord(db(), klNetwork());
    // Department 6 already serves VELDRA and ZT networks; 5 serves KL ones.
    EXPECT_FALSE(transmission::NetworkStore::FamilyMatches(db(), 6, 6));
    const QString before = everything();
    // The arguments are network, machine department and department. The mismatch is a returned
    // result, not an exception, and it must leave the tables as they were.
    EXPECT_EQ(transmission::NetworkStore::Assign(db(), 6, 1, 6), transmission::NetworkStore::AssignResult::FamilyMismatch);
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(transmission::NetworkStore::Assign(db(), 6, 1, 5), transmission::NetworkStore::AssignResult::Assigned);
    EXPECT_EQ(linksOf(6), QStringLiteral("5,1"));
    // Only the slave, which is in machine department 1, gets its flag; the master in 0 stays
    // unlinked.
    EXPECT_EQ(scalesOf(6), QStringLiteral("20,0,0,Master,0,0;21,1,1,Slave,1,1"));
}

TEST_F(NetworkStoreTest, UnlinkDropsEveryLinkOfTheMachineDepartment)
{
    // Machine department 1 of network 4 now has two links, to departments 6 and 8, so removing
    // just one of them would be noticed.
    run(QStringLiteral("INSERT INTO \"Rete-Reparto\" (CodReparto, IdHostrete, IdReparto_Scale) VALUES (8, 4, 1)"));
    transmission::NetworkStore::Unlink(db(), 4, 1);
    EXPECT_EQ(linksOf(4), QStringLiteral("6,2"));
    // Scale 6 loses its flag along with the links. Scale 7 in machine department 2 keeps its own,
    // as does the link "6,2".
    EXPECT_EQ(scalesOf(4), QStringLiteral("6,0,0,R,1,0;7,1,1,R1,2,1"));
}

TEST_F(NetworkStoreTest, AssignOfAMissingDepartmentWritesNothing)
{
    const QString before = everything();
    // Machine department 4 of network 1 holds scale 9 and can be assigned; the missing department
    // 99 is what makes the call fail. The comparison below shows that no flag was set before the
    // error.
    EXPECT_THROW(transmission::NetworkStore::Assign(db(), 1, 4, 99), Error);
    EXPECT_EQ(everything(), before);
}

// ---- Tree keys -----------------------------------------------------------------------

struct KeyCase
{
    const char *key;
    bool assignable;
    bool network;
    int host;
    // -1 stands for a network whose scales have no machine department.
    int machineDepartment;
};

void PrintTo(const KeyCase &c, std::ostream *os)
{
    *os << c.key;
}

class TreeKeyTest : public ::testing::TestWithParam<KeyCase>
{
};

TEST_P(TreeKeyTest, KeysCarryHostAndMachineDepartment)
{
    const QString key = QString::fromLatin1(GetParam().key);
    EXPECT_EQ(transmission::NetworkStore::IsAssignableKey(key), GetParam().assignable);
    EXPECT_EQ(transmission::NetworkStore::IsNetworkKey(key), GetParam().network);
    // Host and machine department are compared only for keys that can be assigned, so the zeros in
    // the other cases are not checked.
    if (GetParam().assignable) {
        EXPECT_EQ(transmission::NetworkStore::HostOfKey(key), GetParam().host);
        EXPECT_EQ(transmission::NetworkStore::MachineDeptOfKey(key), GetParam().machineDepartment);
        // Builds the key again from its parts, with NetworkKey for -1 and MachineKey for the rest,
        // so reading and building must agree on the same text.
        const QString built = GetParam().machineDepartment == -1
                                  ? transmission::NetworkStore::NetworkKey(GetParam().host, -1)
                                  : transmission::NetworkStore::MachineKey(GetParam().host, GetParam().machineDepartment);
        EXPECT_EQ(built, key);
    }
}

// One slash and four digits name a network, and "-1" after them makes it assignable as a whole.
// Two slashes are followed by four digits of host and four of machine department: "//00010003" is
// host 1, machine department 3. The fixed width holds up to 9999, the largest host number a save
// accepts.
INSTANTIATE_TEST_SUITE_P(Keys, TreeKeyTest,
                         ::testing::Values(KeyCase{"/0001-1", true, true, 1, -1}, KeyCase{"/0001", false, true, 1, 0},
                                           KeyCase{"//00010003", true, false, 1, 3},
                                           KeyCase{"//99999999", true, false, 9999, 9999},
                                           KeyCase{"/0010-1", true, true, 10, -1}, KeyCase{"", false, false, 0, 0}));
