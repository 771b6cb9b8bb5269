// The network editor: a new network saved with its scales, the host box
// locked once stored, the refusals that write nothing, and the close road
// that links the common departments and rebuilds the network description or
// sends the user on to assign the machine departments.
#include "tests/ulvo95/widgets/archivefixture.h"
#include "tests/rq740ol/driverfolder.h"
#include "ulvo95/departments/frmrete.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

using namespace ulvo;
using namespace ulvo::departments;

namespace {

// Opens the network editor on a database and driver folder of its own. Messages and requests for
// other windows are recorded, so a test can check where closing would send the user.
class ReteTest : public test::EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        Notifier::install(&notifier);
    }
    void TearDown() override
    {
        Notifier::install(nullptr);
        EditorTest::TearDown();
    }
    std::unique_ptr<frmRete> open()
    {
        auto w = std::make_unique<frmRete>();
        // Requests to open another window end up as names in opened, and no window is created. The
        // callback holds the fixture's address, so the editor must not outlive the fixture; as a
        // local of the test body it is gone before that.
        w->openWindow = [this](const QString &name) { opened.push_back(name); };
        return w;
    }
    static void chooseFamily(frmRete &w, int family)
    {
        const int index = w.cmbFields[0]->findData(family);
        w.cmbFields[0]->setCurrentIndex(index);
        // setCurrentIndex from code does not send activated, which Qt keeps for choices made by
        // the user. Without this line the form would not react to the new family. The second box
        // is set only after that reaction.
        emit w.cmbFields[0]->activated(index);
        w.cmbFields[1]->setCurrentIndex(0);
    }
    // A new network of that family with its master and one slave (slot 1)
    // in machine department `slaveDepartment`.
    static void fillNew(frmRete &w, int family, const QString &masterDepartment, const QString &slaveDepartment)
    {
        // Add has to come first, as the boxes belong to the new row it opens. Slot 0 is the master
        // and is only given its department; slot 1 must be ticked before its role, name and
        // department are filled in.
        QTest::mouseClick(w.cmdAdd, Qt::LeftButton);
        type(w.txtDescription, QStringLiteral("Banco"));
        chooseFamily(w, family);
        type(w.txtNumRep[0], masterDepartment);
        w.chkFields[1]->click();
        // Index 1 is the slave role; it is stored as 1 in the master-slave column, where the
        // master has 0.
        w.cmbMS[1]->setCurrentIndex(1);
        type(w.txtDesScale[1], QStringLiteral("Bilancia banco"));
        type(w.txtNumRep[1], slaveDepartment);
    }
    // Looks for the text among all messages recorded, so a test can require one message without
    // fixing the order or the number of the others.
    bool seen(int text) const
    {
        for (const auto &s : notifier.seen)
            if (s.text == LoadResString(text))
                return true;
        return false;
    }

    rq740ol::test::DriverFolder driver;
    QStringList opened;
};

// The window opens with the keyboard on the network's number, the first
// box it shows.
TEST_F(ReteTest, OpensOnTheHostNumber)
{
    auto w = open();
    static_cast<QWidget *>(w.get())->show();
    w->activateWindow();
    // Qt reports a focus widget only while one of the program's windows is active. The test
    // therefore waits for the activation and stops here if it does not come.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    EXPECT_EQ(QApplication::focusWidget(), w->txtHost);
}

TEST_F(ReteTest, NewNetworkIsSavedWithItsScalesAndLocksItsHost)
{
    auto w = open();
    EXPECT_EQ(w->lblTitolo[0]->text(), QStringLiteral("Master"));
    // The slots count from 0 and the titles from 1, so slot 31 is "Bilancia 32". Slot 0 has the
    // title Master instead of a number.
    EXPECT_EQ(w->lblTitolo[31]->text(), QStringLiteral("Bilancia 32"));
    EXPECT_EQ(w->count(), 0);
    fillNew(*w, 0, QStringLiteral("0"), QStringLiteral("1"));
    EXPECT_TRUE(w->cmdUpdate->isEnabled());
    // The new network is not stored yet, so there is nothing to delete and the button is off.
    EXPECT_FALSE(w->cmdElimina->isEnabled());
    EXPECT_EQ(w->txtNumScale[1]->text(), QStringLiteral("2"));  // above the master's 1
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);

    EXPECT_TRUE(notifier.seen.empty()) << notifier.seen.front().text.toStdString();
    EXPECT_EQ(value(QStringLiteral("SELECT DesRete || '/' || CodGroupScale FROM Rete WHERE IdHostRete = 1")).toString(),
              QStringLiteral("Banco/0"));
    // Each entry is scale, role and machine department: "1:0:0" is the master in department 0,
    // "2:1:1" the slave in department 1. The inner SELECT sorts the rows before they are joined,
    // and the quotes are needed because the names contain a hyphen.
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat(IdScale || ':' || \"master-slave\" || ':' || IdReparto_Scale, ' ') "
                                   "FROM (SELECT * FROM \"Rete-Scale\" WHERE IdHostRete = 1 ORDER BY IdSlave)"))
                  .toString(),
              QStringLiteral("1:0:0 2:1:1"));
    EXPECT_EQ(w->count(), 1);
    EXPECT_EQ(w->Data1->text(), QStringLiteral("Rete di bilance:1/1"));
    EXPECT_TRUE(w->txtHost->isReadOnly());
    EXPECT_FALSE(w->cmdUpdate->isEnabled());
}

TEST_F(ReteTest, RefusedSaveWritesNothingAndKeepsTheValues)
{
    struct Case
    {
        // A null host leaves the number that the editor proposes, so in the first case only the
        // department is wrong. In the second the department is the same 0, which family 0 accepts,
        // and only the host number is wrong.
        const char *name;
        int family;
        const char *host;
        const char *masterDepartment;
        int message;
    };
    const Case cases[] = {
        {"VELDRA machine department 0", 2, nullptr, "0", 4416},
        {"host number 0", 0, "0", "0", 4417},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The notifier is shared by all cases of the loop, so its list is emptied each time;
        // otherwise the count of one message would fail from the second case on.
        notifier.seen.clear();
        auto w = open();
        fillNew(*w, c.family, QString::fromLatin1(c.masterDepartment), QStringLiteral("1"));
        if (c.host)
            type(w->txtHost, QString::fromLatin1(c.host));
        QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
        ASSERT_EQ(notifier.seen.size(), 1u);
        // Only the first 20 characters are compared, so the rest of the message may differ from
        // the text in the string table.
        EXPECT_TRUE(notifier.seen[0].text.startsWith(LoadResString(c.message).left(20)))
            << notifier.seen[0].text.toStdString();
        // The check for the host or the department must come before the first write: no scale row
        // may be left behind, and the typed values stay in the boxes for a second try.
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM \"Rete-Scale\"")).toInt(), 0);
        EXPECT_EQ(w->txtDesScale[1]->text(), QStringLiteral("Bilancia banco"));
        EXPECT_TRUE(w->cmdUpdate->isEnabled());
    }
}

// The driver dials a TCP or UDP network at its port: a port it cannot dial
// is refused naming the box and its range, and nothing is written.
TEST_F(ReteTest, APortTheDriverCannotDialIsRefused)
{
    struct Case
    {
        const char *name;
        // The number is also the index of the radio button clicked below, and it decides which of
        // the two port boxes is filled.
        int link;  // 1 TCP, 2 UDP
        const char *port;
    };
    const Case cases[] = {
        {"TCP letters", 1, "abc"}, {"TCP zero", 1, "0"},      {"TCP past the last port", 1, "65536"},
        {"TCP empty", 1, ""},      {"TCP a fraction", 1, "30,5"}, {"UDP letters", 2, "abc"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        notifier.seen.clear();
        auto w = open();
        fillNew(*w, 0, QStringLiteral("0"), QStringLiteral("1"));
        w->opnFields[c.link]->click();
        QLineEdit *port = c.link == 1 ? w->txtTcpPort : w->txtUdpPort;
        type(port, QString::fromLatin1(c.port));
        // A bad port does not disable the save button. The refusal comes on the click, with the
        // port quoted as typed, so an empty box shows as "".
        EXPECT_TRUE(w->cmdUpdate->isEnabled());
        QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
        ASSERT_EQ(notifier.seen.size(), 1u);
        EXPECT_EQ(notifier.seen[0].text,
                  QStringLiteral("ID Porta: il valore \"%1\" non è valido, deve essere un numero da 1 a 65535")
                      .arg(QString::fromLatin1(c.port)));
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM Rete")).toInt(), 0);
        EXPECT_EQ(port->text(), QString::fromLatin1(c.port));
    }
    // A port it can dial is stored.
    notifier.seen.clear();
    // 65535 is the upper end of the range and must be accepted, while 65536 was refused above. The
    // two together fix the limit exactly.
    auto w = open();
    fillNew(*w, 0, QStringLiteral("0"), QStringLiteral("1"));
    w->opnFields[1]->click();
    type(w->txtTcpPort, QStringLiteral("65535"));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    EXPECT_TRUE(notifier.seen.empty()) << notifier.seen.front().text.toStdString();
    EXPECT_EQ(value(QStringLiteral("SELECT IDPort FROM Rete")).toString(), QStringLiteral("65535"));
}

// A port stored before it was checked (an older archive) is not written into
// the network description: the rebuild says which network to mend.
TEST_F(ReteTest, AStoredPortTheDriverCannotDialIsNotWritten)
{
    auto w = open();
    // Both scales are in machine department 0, the common one. Closing then goes on to the
    // rebuild, where department 1 would have sent the user off to assign it.
    fillNew(*w, 0, QStringLiteral("0"), QStringLiteral("0"));
    w->opnFields[1]->click();
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    ASSERT_TRUE(notifier.seen.empty()) << notifier.seen.front().text.toStdString();
    // The value is changed directly in the table, past the check made on saving, so that the
    // rebuild on closing is what meets it. Its message puts "Rete 1: " before the text the editor
    // itself uses.
    run(QStringLiteral("UPDATE Rete SET IDPort = 'abc'"));
    w->close();
    ASSERT_EQ(notifier.seen.size(), 1u);
    EXPECT_EQ(notifier.seen[0].text,
              QStringLiteral("Rete 1: ID Porta: il valore \"abc\" non è valido, deve essere un numero da 1 a 65535"));
    EXPECT_FALSE(driver.exists(QStringLiteral("Network.ctl")));
}

// Looking at a network and closing the window keeps every assignment the
// user made, those of store department 0 too.
TEST_F(ReteTest, CloseKeepsTheAssignments)
{
    run(QStringLiteral("INSERT INTO Reparto (CodReparto, DesReparto) VALUES (5, 'Macelleria')"));
    // Both networks are complete and each master has a link: machine department 1 of network 1
    // belongs to store department 0, and machine department 2 of network 2 to store department 5.
    // Closing therefore has nothing left to assign.
    run(QStringLiteral("INSERT INTO Rete (IdHostRete, DesRete, CodGroupScale, CodTipoScale, TypeRete, Com, BAUD, ECHO) "
                       "VALUES (1, 'Banco', 0, 1, 'SER', 'COM1', '1200', 'NOECHO'), "
                       "(2, 'Cassa', 0, 1, 'SER', 'COM1', '1200', 'NOECHO')"));
    run(QStringLiteral("INSERT INTO \"Rete-Scale\" (IdScale, IdHostRete, IdSlave, \"master-slave\", DesScale, "
                       "IdReparto_Scale, fReparto) VALUES (1, 1, 0, 0, 'Banco', 1, 1), (2, 2, 0, 0, 'Cassa', 2, 1)"));
    run(QStringLiteral("INSERT INTO \"Rete-Reparto\" (CodReparto, IdHostrete, IdReparto_Scale) "
                       "VALUES (0, 1, 1), (5, 2, 2)"));
    // Each entry is store department, network and machine department, sorted by network: "0/1/1
    // 5/2/2". The same text after closing shows that no link was removed, added or moved.
    const QString links = QStringLiteral("SELECT group_concat(CodReparto || '/' || IdHostrete || '/' || IdReparto_Scale, ' ') "
                                         "FROM (SELECT * FROM \"Rete-Reparto\" ORDER BY IdHostrete)");
    auto w = open();
    w->moveTo(1);
    w->close();
    EXPECT_EQ(value(links).toString(), QStringLiteral("0/1/1 5/2/2"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM \"Rete-Scale\" WHERE fReparto = 0")).toInt(), 0);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(notifier.seen.empty());
}

TEST_F(ReteTest, DeleteRemovesTheNetworkOrSaysWhyNot)
{
    auto w = open();
    // With no network shown, Delete must give a message even though a Yes is waiting. The list of
    // answers is set anew before each later click, so an unused answer cannot reach the next
    // question.
    notifier.answers = {Notifier::Answer::Yes};
    QTest::mouseClick(w->cmdElimina, Qt::LeftButton);  // no network shown
    ASSERT_EQ(notifier.seen.size(), 1u);
    EXPECT_EQ(notifier.seen[0].text, LoadResString(576));

    fillNew(*w, 0, QStringLiteral("0"), QStringLiteral("1"));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    ASSERT_EQ(w->count(), 1);
    // A No leaves the network in place; the Yes below removes it together with its scales. The
    // message count stays at the one from the empty editor, so deleting itself says nothing.
    notifier.answers = {Notifier::Answer::No};
    QTest::mouseClick(w->cmdElimina, Qt::LeftButton);
    EXPECT_EQ(w->count(), 1);
    notifier.answers = {Notifier::Answer::Yes};
    QTest::mouseClick(w->cmdElimina, Qt::LeftButton);
    EXPECT_EQ(w->count(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM \"Rete-Scale\"")).toInt(), 0);
    EXPECT_EQ(notifier.seen.size(), 1u);
}

TEST_F(ReteTest, CloseWithEveryScaleCommonRebuildsTheNetworkDescription)
{
    auto w = open();
    fillNew(*w, 0, QStringLiteral("0"), QStringLiteral("0"));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    // Saving alone does not write the network description. It appears only when the window closes,
    // so the file read below comes from that step.
    ASSERT_FALSE(driver.exists(QStringLiteral("Network.ctl")));
    w->close();

    // No scale may still be marked as unassigned: closing has linked the common department for the
    // master and the slave alike.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM \"Rete-Scale\" WHERE fReparto = 0")).toInt(), 0);
    // Two groups are expected with the same link settings: #1 lists the host and the slave, #2 the
    // host alone. The bytes are compared exactly, so blanks and line ends count too.
    EXPECT_EQ(driver.read(QStringLiteral("Network.ctl")),
              QByteArray("\r\n#1 NRX314  900 0\r\n   1 HOST   1 0 SER COM1 NOECHO 1200 NO OFF\r\n   2 SLAVE  1 1\r\n"
                         "\r\n#2 NRX314  901 0\r\n   1 HOST   1 0 SER COM1 NOECHO 1200 NO OFF\r\n"));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(notifier.seen.empty());
}

TEST_F(ReteTest, CloseWithAnUnassignedScaleSendsTheUserOn)
{
    struct Case
    {
        const char *name;
        bool storeDepartment;
        int message;
        const char *window;
    };
    // The slave is in machine department 1, which has no link. If department 0 is the only store
    // department, the user is sent to create one; if there is another, to assign it. The case
    // without one must run first, since the loop does not delete department 5 again.
    const Case cases[] = {
        {"only department 0", false, 65513, "frmReparto"},
        {"a store department", true, 65514, "frmReteReparto"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so the network stored by the case before is removed, its
        // links and scales ahead of the network itself.
        run(QStringLiteral("DELETE FROM \"Rete-Reparto\""));
        run(QStringLiteral("DELETE FROM \"Rete-Scale\""));
        run(QStringLiteral("DELETE FROM Rete"));
        if (c.storeDepartment)
            run(QStringLiteral("INSERT INTO Reparto (CodReparto, DesReparto) VALUES (5, 'Macelleria')"));
        notifier.seen.clear();
        opened.clear();
        auto w = open();
        fillNew(*w, 0, QStringLiteral("0"), QStringLiteral("1"));
        QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
        w->close();
        EXPECT_TRUE(seen(c.message));
        // Exactly one window may be asked for. With the assignment still open, closing must not
        // write the network description either.
        EXPECT_EQ(opened, QStringList{QString::fromLatin1(c.window)});
        EXPECT_FALSE(driver.exists(QStringLiteral("Network.ctl")));
    }
}

} // namespace
