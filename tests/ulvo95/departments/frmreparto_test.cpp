// The department editor: its checks and the values it stores, the carcass
// and default rules, department 0, the tree by sector, the print and the
// defaults file rebuilt on every close.
#include "tests/ulvo95/widgets/archivefixture.h"
#include "rq740ol/rq740environment.h"
#include "tests/ulvo95/reports/reportfixture.h"
#include "ulvo95/departments/frmreparto.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using namespace ulvo;
using namespace ulvo::departments;

namespace {

// Each test gets three departments in two sectors, one of them served by a network, and a driver
// folder of its own. Messages go to the scripted notifier, so a test can count them and answer
// questions beforehand.
class RepartoTest : public test::EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        Notifier::install(&notifier);
        run(QStringLiteral("INSERT INTO Settore (CodSettore, DesSettore) VALUES (1, 'Freschi'), (2, 'Secchi')"));
        // The codes have gaps, so a position in the editor is not a department code; showCode
        // bridges the two. Department 5 starts as Preset with a receipt and tare code "4", the
        // other two with no carcass and no defaults.
        run(QStringLiteral("INSERT INTO Reparto (CodReparto, DesReparto, CodSettore, CodMesPub, TALON, fCarcassa, "
                           "fCarcassaOnLine, fCarcassaReceipt, CarcassaShelfLife, fTabTara, CodTabTara) VALUES "
                           "(3, 'Pane', 2, 0, 0, 0, 0, 0, NULL, 0, NULL), "
                           "(5, 'Macelleria', 1, 0, 1, 0, 1, 1, NULL, 1, '4'), "
                           "(7, 'Salumeria', 1, 0, 0, 0, 0, 0, NULL, 0, NULL)"));
        // Department 5 is served by a KL network: its defaults go to the scales.
        run(QStringLiteral("INSERT INTO Rete (IdHostRete, DesRete, CodGroupScale, CodTipoScale) VALUES (1, 'KL', 0, 1)"));
        run(QStringLiteral("INSERT INTO [Rete-Reparto] (CodReparto, IdHostrete, IdReparto_Scale) VALUES (5, 1, 1)"));
        // The driver's paths point into the temporary folder, so the control files a test reads or
        // writes there never touch those of another test.
        rq740ol::Rq740Environment().SetEnvironment(m_driver.path(), m_driver.path());
        QDir(m_driver.path()).mkpath(QStringLiteral("Com-File"));
    }
    void TearDown() override
    {
        // The installed notifier is a member of this fixture. It must be taken out before the
        // fixture is destroyed, or the program would keep a pointer to a dead object.
        Notifier::install(nullptr);
        EditorTest::TearDown();
    }
    std::unique_ptr<frmReparto> open() { return openEditor<frmReparto>(); }
    // Moves to the department with that code.
    static void showCode(frmReparto &w, int code)
    {
        // Steps through the rows until the code box shows the wanted number. If none does, the
        // test is marked as failed but runs on, with the editor left on the last row.
        for (int i = 0; i < w.count(); ++i) {
            w.moveTo(i);
            if (w.txtFields[0]->text() == QString::number(code))
                return;
        }
        ADD_FAILURE() << "no department " << code;
    }
    static QVariant field(int code, const char *name)
    {
        // The name is pasted into the SELECT as it stands, so an expression works as well as a
        // column: "COUNT(*)" tells whether the department still exists. It must come from the test
        // itself, never from data.
        return value(QStringLiteral("SELECT %1 FROM Reparto WHERE CodReparto = %2").arg(QLatin1String(name)).arg(code));
    }
    QString driverFile(const QString &name) const { return QDir(m_driver.path()).filePath(name); }
    // A network whose only group serves department 5.
    void writeNetwork() const
    {
        // The defaults tests need this file in place before the editor closes or sends. Its group
        // number 4 comes back as the "#4" line of the defaults file.
        QFile network(driverFile(QStringLiteral("Network.ctl")));
        ASSERT_TRUE(network.open(QIODevice::WriteOnly));
        network.write("\r\n#4 NRX314  5 2\r\n   1 HOST   1 0 SER COM1 0 9600 YES ON\r\n\r\n");
    }
    QByteArray defaultsFile() const
    {
        QFile defaults(driverFile(QStringLiteral("Default.ctl")));
        // The marker keeps a file that cannot be opened apart from one that was written empty,
        // which would otherwise both compare as no bytes.
        return defaults.open(QIODevice::ReadOnly) ? defaults.readAll() : QByteArray("(none)");
    }

    QTemporaryDir m_driver;
};

TEST_F(RepartoTest, DepartmentZeroKeepsItsCodeAndSector)
{
    auto w = open();
    // The fixture inserts three departments; the fourth is department 0, which comes first. Its
    // code and sector boxes are locked, and moving to the next row must unlock them.
    EXPECT_EQ(w->Data1->text(), QStringLiteral("Reparto:1/4"));
    EXPECT_EQ(w->txtFields[0]->text(), QStringLiteral("0"));
    EXPECT_FALSE(w->txtFields[0]->isEnabled());
    EXPECT_FALSE(w->cmbFields[0]->isEnabled());
    EXPECT_EQ(w->lblGroup->text(), text(221));
    w->moveTo(1);
    EXPECT_TRUE(w->txtFields[0]->isEnabled());
    EXPECT_TRUE(w->cmbFields[0]->isEnabled());
    // Going back to department 0 first makes Add start from locked boxes, so the test would notice
    // if they stayed locked for the new row.
    w->moveTo(0);
    QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
    // The proposed code is one above the largest stored: 7 gives 8. The gaps at 1, 2, 4 and 6 are
    // not filled.
    EXPECT_EQ(w->txtFields[0]->text(), QStringLiteral("8"));
    EXPECT_TRUE(w->txtFields[0]->isEnabled());
    EXPECT_TRUE(w->cmbFields[0]->isEnabled());
}

// One attempt to save a new department. A message of 0 means the row must be stored; another value
// is the string table number of the one refusal expected.
struct SaveCase
{
    const char *name;
    const char *code;
    const char *department;
    int sectorIndex;  // -1: none chosen
    int message;      // 0: stored
};

// RepartoTest is already a test class, so only the parameter interface is added. TestWithParam
// would bring in a second Test base.
class RepartoSaveTest : public RepartoTest, public ::testing::WithParamInterface<SaveCase>
{
};

TEST_P(RepartoSaveTest, NewDepartment)
{
    const SaveCase &c = GetParam();
    auto w = open();
    QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
    type(w->txtFields[0], QString::fromLatin1(c.code));
    type(w->txtFields[1], QString::fromUtf8(c.department));
    // An index of -1 clears the choice in the combo box, which gives the case with no sector
    // chosen.
    w->cmbFields[0]->setCurrentIndex(c.sectorIndex);
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    // The row is looked for by name, which no fixture row uses. For the existing code 5 a count of
    // 0 therefore also shows that department 5 was not overwritten with the new name.
    const int stored = value(QStringLiteral("SELECT COUNT(*) FROM Reparto WHERE DesReparto = '%1'")
                                 .arg(QString::fromUtf8(c.department)))
                           .toInt();
    if (c.message == 0) {
        // The text after << is evaluated only when the check fails, that is, when there is a
        // message. So front() is never called on an empty list.
        EXPECT_TRUE(notifier.seen.empty()) << notifier.seen.front().text.toStdString();
        EXPECT_EQ(stored, 1);
        return;
    }
    ASSERT_EQ(notifier.seen.size(), 1u);
    EXPECT_EQ(notifier.seen[0].text, text(c.message));
    EXPECT_EQ(stored, 0);
    // After a refusal the editor is still on the new row, so the user can correct the entry and
    // save again.
    EXPECT_TRUE(w->isNew());
}

// Sector list: index 0 is sector 0, 1 "Freschi", 2 "Secchi".
INSTANTIATE_TEST_SUITE_P(
    Cases, RepartoSaveTest,
    ::testing::Values(SaveCase{"Code800", "800", "Forno", 1, 0}, SaveCase{"Code801", "801", "Forno", 1, 224},
                      SaveCase{"Letters", "ab", "Forno", 1, 224}, SaveCase{"SectorZero", "9", "Forno", 0, 225},
                      SaveCase{"NoSector", "9", "Forno", -1, 65521}, SaveCase{"BarInName", "9", "For|no", 1, 65526},
                      SaveCase{"ExistingCode", "5", "Forno", 1, 65521}),
    [](const ::testing::TestParamInfo<SaveCase> &p) { return std::string(p.param.name); });

TEST_F(RepartoTest, NessunaStoresNoCarcassAndShelfLife30)
{
    auto w = open();
    showCode(*w, 5);
    EXPECT_TRUE(w->opnFields[2]->isChecked());
    EXPECT_EQ(w->txtShelfLife->text(), QStringLiteral("30"));  // stored Null
    EXPECT_TRUE(w->chkFields[1]->isChecked());
    // Choosing no carcass locks the receipt box and empties the shelf life on screen. The stored
    // row differs from the screen: the shelf life is saved as 30 and fCarcassaClearTot as 1, as
    // checked below.
    w->opnFields[0]->click();
    EXPECT_FALSE(w->chkFields[1]->isEnabled());
    EXPECT_FALSE(w->chkFields[3]->isChecked());
    EXPECT_EQ(w->txtShelfLife->text(), QString());
    EXPECT_TRUE(w->cmdUpdate->isEnabled());
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    EXPECT_TRUE(notifier.seen.empty());
    EXPECT_EQ(field(5, "fCarcassa").toInt(), 0);
    EXPECT_EQ(field(5, "fCarcassaOnLine").toInt(), 0);
    EXPECT_EQ(field(5, "fCarcassaReceipt").toInt(), 0);
    EXPECT_EQ(field(5, "fCarcassaCounter").toInt(), 0);
    EXPECT_EQ(field(5, "fCarcassaClearTot").toInt(), 1);
    EXPECT_EQ(field(5, "CarcassaShelfLife").toInt(), 30);
}

TEST_F(RepartoTest, CarcassOptionsFollowTheirRules)
{
    auto w = open();
    showCode(*w, 3);
    // Department 3 starts with no carcass. Choosing Non-Preset frees the receipt box without
    // ticking it, ticks and locks the last option, and proposes a shelf life of 30.
    w->opnFields[1]->click();
    EXPECT_TRUE(w->chkFields[1]->isEnabled());
    EXPECT_FALSE(w->chkFields[1]->isChecked());
    EXPECT_TRUE(w->chkFields[3]->isChecked());
    EXPECT_FALSE(w->chkFields[3]->isEnabled());
    EXPECT_EQ(w->txtShelfLife->text(), QStringLiteral("30"));

    // A character typed on Preset ticks receipt and counter; on Non-Preset
    // it switches them off although Non-Preset stays chosen.
    QTest::keyClick(w->opnFields[2], Qt::Key_A);
    EXPECT_TRUE(w->chkFields[1]->isChecked());
    EXPECT_TRUE(w->chkFields[2]->isChecked());
    // A letter key does not select a radio button, so the earlier key on Preset left Non-Preset
    // chosen. The rules still run for the button that got the key, and here they lock the receipt
    // box and empty the shelf life.
    QTest::keyClick(w->opnFields[1], Qt::Key_A);
    EXPECT_TRUE(w->opnFields[1]->isChecked());
    EXPECT_FALSE(w->chkFields[1]->isEnabled());
    EXPECT_EQ(w->txtShelfLife->text(), QString());

    // An empty shelf life is stored as 30.
    w->opnFields[2]->click();
    type(w->txtShelfLife, QString());
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    EXPECT_EQ(field(3, "fCarcassaOnLine").toInt(), 1);
    EXPECT_EQ(field(3, "CarcassaShelfLife").toInt(), 30);
}

TEST_F(RepartoTest, DefaultsStartAt0AndAreStoredEmptyWhenUnticked)
{
    auto w = open();
    showCode(*w, 5);
    // Tick box and code box with the same index belong together: 7 is stored in fTabTara and
    // CodTabTara, 9 in fDurata1 and CodDurata1. Unticking empties and locks the code box, and
    // ticking starts it at "0".
    EXPECT_TRUE(w->chkDefault[7]->isChecked());
    EXPECT_EQ(w->txtDefault[7]->text(), QStringLiteral("4"));
    w->chkDefault[7]->click();
    EXPECT_EQ(w->txtDefault[7]->text(), QString());
    EXPECT_FALSE(w->txtDefault[7]->isEnabled());
    w->chkDefault[9]->click();
    EXPECT_EQ(w->txtDefault[9]->text(), QStringLiteral("0"));
    type(w->txtDefault[9], QStringLiteral("120"));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    EXPECT_TRUE(notifier.seen.empty());
    EXPECT_EQ(field(5, "fTabTara").toInt(), 0);
    // toString() gives an empty text for Null as well as for an empty string, so this check
    // accepts either in the column.
    EXPECT_EQ(field(5, "CodTabTara").toString(), QString());
    EXPECT_EQ(field(5, "fDurata1").toInt(), 1);
    EXPECT_EQ(field(5, "CodDurata1").toString(), QStringLiteral("120"));
}

TEST_F(RepartoTest, ABarInADefaultCodeIsRefused)
{
    auto w = open();
    showCode(*w, 5);
    type(w->txtDefault[7], QStringLiteral("|"));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    ASSERT_EQ(notifier.seen.size(), 1u);
    EXPECT_EQ(notifier.seen[0].text, text(65526));
    // The refusal stops the whole save: the old tare code 4 is still in the row.
    EXPECT_EQ(field(5, "CodTabTara").toString(), QStringLiteral("4"));
}

TEST_F(RepartoTest, AChangedCodeOfAnExistingDepartmentIsNotStored)
{
    auto w = open();
    showCode(*w, 7);
    // Two fields are edited in one save. The name must be stored while the code is left out: row 7
    // gets "Salumi" and the code box goes back from 70 to 7.
    type(w->txtFields[0], QStringLiteral("70"));
    type(w->txtFields[1], QStringLiteral("Salumi"));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    EXPECT_EQ(field(7, "DesReparto").toString(), QStringLiteral("Salumi"));
    EXPECT_EQ(w->txtFields[0]->text(), QStringLiteral("7"));
}

TEST_F(RepartoTest, DeletingDepartmentZeroOrAUsedOneIsRefused)
{
    // One article is enough to count department 7 as used.
    run(QStringLiteral("INSERT INTO Plu (CodReparto, CodPlu, DesPlu) VALUES (7, 1, 'Prosciutto')"));
    auto w = open();
    // The editor opens on department 0, so this click tries to delete it. The refusal comes before
    // the question, which is why nothing may have been asked.
    QTest::mouseClick(w->cmdElimina, Qt::LeftButton);
    ASSERT_EQ(notifier.seen.size(), 1u);
    EXPECT_EQ(notifier.seen[0].text, text(224));
    EXPECT_TRUE(notifier.asked.empty());

    showCode(*w, 7);
    // For department 7 the question does come, and the refusal only follows the Yes. The notifier
    // keeps its messages, so this one is the second in the list.
    notifier.answers = {Notifier::Answer::Yes};
    QTest::mouseClick(w->cmdElimina, Qt::LeftButton);
    ASSERT_EQ(notifier.asked.size(), 1u);
    EXPECT_EQ(notifier.asked[0].text, text(222));
    ASSERT_EQ(notifier.seen.size(), 2u);
    EXPECT_EQ(notifier.seen[1].text, text(223));
    EXPECT_EQ(field(7, "COUNT(*)").toInt(), 1);
}

TEST_F(RepartoTest, TreeGroupsBySectorAndLeadsToTheRow)
{
    shared().gDesNegozio = QStringLiteral("Negozio");
    auto w = open();
    w->SSTab1->setCurrentIndex(3);
    QTreeWidgetItem *root = w->TreeView1->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    // Department 0 has its own entry directly under the root, and the sectors follow it. Freschi
    // holds departments 5 and 7, Secchi holds department 3.
    ASSERT_EQ(root->childCount(), 3);  // "Prodotti comuni", Freschi, Secchi
    EXPECT_EQ(root->child(0)->text(0), text(220));
    EXPECT_EQ(root->child(1)->text(0), QStringLiteral("Freschi"));
    ASSERT_EQ(root->child(1)->childCount(), 2);
    EXPECT_EQ(root->child(2)->child(0)->text(0), QStringLiteral("Pane"));

    // The chosen item is the sector Secchi, not a department. Leaving the tree tab must then show
    // the sector's department, Pane.
    w->TreeView1->setCurrentItem(root->child(2));
    w->SSTab1->setCurrentIndex(0);
    EXPECT_EQ(w->txtFields[1]->text(), QStringLiteral("Pane"));
    w->SSTab1->setCurrentIndex(3);
    // The item is fetched again from the tree instead of through root, because a tree refilled on
    // returning to the tab would have deleted the old items. It is the second department of
    // Freschi, and leaving for tab 1 must work as leaving for tab 0 does.
    w->TreeView1->setCurrentItem(w->TreeView1->topLevelItem(0)->child(1)->child(1));
    w->SSTab1->setCurrentIndex(1);
    EXPECT_EQ(w->txtFields[1]->text(), QStringLiteral("Salumeria"));
}

TEST_F(RepartoTest, PrintsTheDepartmentsBySector)
{
    auto w = open();
    w->Stampa(1);
    const QString pdf = reports::test::pdfText(pdfPath());
    // One name is a department and the other a sector, so the print must contain both levels.
    // Their place on the page is not checked.
    EXPECT_TRUE(pdf.contains(QStringLiteral("Macelleria"))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("Secchi"))) << pdf.toStdString();
}

TEST_F(RepartoTest, ClosingRebuildsTheDefaultsFile)
{
    writeNetwork();
    auto w = open();
    w->show();
    w->close();
    EXPECT_TRUE(notifier.seen.empty());
    // "#4" is the group from the network file, and the 4 at the end of the second line is the tare
    // code stored for department 5, its only ticked default.
    EXPECT_EQ(defaultsFile(), QByteArray("#4\r\n1057 NUMERIC 4\r\n\r\n"));
}

// Trasmetti sends what is stored: an unsaved edit takes no part.
TEST_F(RepartoTest, TrasmettiRebuildsTheDefaultsFromTheStoredRows)
{
    writeNetwork();
    auto w = open();
    showCode(*w, 5);
    // The 9 is typed but not saved. The file must still end in the stored 4, and changed() at the
    // end shows that sending neither saved nor dropped the edit.
    type(w->txtDefault[7], QStringLiteral("9"));
    QTest::mouseClick(w->cmbSend, Qt::LeftButton);
    EXPECT_TRUE(notifier.seen.empty());
    EXPECT_EQ(defaultsFile(), QByteArray("#4\r\n1057 NUMERIC 4\r\n\r\n"));
    // The configuration went to the driver as one run with its log row.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM ErrorLog WHERE Command LIKE 'AGGIORNA CONFIGURAZIONE REPARTI%'")).toInt(), 1);
    EXPECT_TRUE(w->changed());
}

TEST_F(RepartoTest, ClosingWithoutANetworkFileShowsTheErrorOnceAndCloses)
{
    auto w = open();
    w->show();
    // No network file was written, so the rebuild fails. close() returns true all the same: the
    // error is shown once but does not hold the window open. The window is shown first so that
    // isVisible() has something to prove.
    EXPECT_TRUE(w->close());
    EXPECT_EQ(notifier.seen.size(), 1u);
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(QFile::exists(driverFile(QStringLiteral("Default.ctl"))));
}

} // namespace
