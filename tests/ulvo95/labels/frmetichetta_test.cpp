// The label format editor: the formats of one orientation, the variables
// with their position boxes and font, the checks of a save, Nuovo in the
// orientation's block, Elimina by the stored code, the import of a label
// definition file, and Trasmetti sending the stored formats.
#include "tests/ulvo95/labels/barcodefixture.h"
#include "tests/ulvo95/labels/labelfile.h"
#include "platform/settingsstore.h"
#include "ulvo95/labels/frmetichetta.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>
#include <utility>

using namespace ulvo;
using namespace ulvo::labels;
using ulvo::labels::test::LabelFile;

namespace {

// The positions' list rows.
constexpr int kTesto1 = 0, kPeso = 7, kBarCode = 9, kMessaggio1 = 10, kMessaggio2 = 11;

// The order here fixes the order of the values in each tuple given to labels(), eleven per row.
// The layout columns that are not named, such as Prezzo and BarCode, are left to the table's
// defaults.
const char *const kColumns = "CodEtichetta, DesEtichetta, CodType, fPreProg, CodMsg1, CodMsg2, CodMsg3, "
                             "TestoProdotto1, Peso, Messaggio1, Messaggio2";

// The editor with the file its import dialog would return.
class ImportingEtichetta : public frmEtichetta
{
public:
    using frmEtichetta::frmEtichetta;
    // Stays empty until import() sets it.
    QString file;

protected:
    // Stands in for the modal file dialog, which would block the test. What cmdImporta does with
    // the returned path is still the form's own code.
    QString chooseImportFile() override { return file; }
};

// Each test gets a fresh object of this class, so the temporary folder, the file counter and the
// recorded messages start anew. The static helpers reach the window through its public widgets, as
// a user would.
class EtichettaFormTest : public labels::test::BarCodeTest
{
protected:
    // Messages 1 and 2 belong to scale group 0 and message 3 to group 1, so that a list showing
    // three entries would reveal a missing filter on the group.
    void SetUp() override
    {
        BarCodeTest::SetUp();
        run(QStringLiteral("INSERT INTO MesEtichetta (CodGroupScale, CodMesEtichetta, DesMesEtichetta) VALUES "
                           "(0, 1, 'Offerta'), (0, 2, 'Da consumarsi cotto'), (1, 3, 'Di un altra famiglia')"));
    }
    // The tests insert their formats before this call, so that the window's first load finds them.
    std::unique_ptr<ImportingEtichetta> open() { return openEditor<ImportingEtichetta>(); }
    // Rows of columns kColumns.
    static void labels(const QString &values)
    {
        // The values may hold several parenthesised tuples, so one call can insert many rows. The
        // two-argument form of arg() replaces both places in one pass, so a percent sign within
        // the values is not taken for a placeholder.
        run(QStringLiteral("INSERT INTO Etichetta (%1) VALUES %2").arg(QLatin1String(kColumns), values));
    }
    // A layout is X1, X2, Y1 and Y2 in three digits each, then the font letter. '010035040000A'
    // runs from X 10 to 35 and from Y 40 down to 0 in font A. Twelve zeros mean that the variable
    // is not placed. Formats 10 and 12 lie in the first orientation's block, 31 in the second's,
    // which lets the tests tell the orientations apart.
    void someFormats()
    {
        labels(QStringLiteral("(10, 'Peso e prezzo', 0, 0, 1, 2, 0, '010035040000A', '000000000000D', "
                              "'001040060055F', '002004003001C'), "
                              "(12, 'Solo prezzo', 0, 0, 0, 0, 0, '005055044036B', NULL, NULL, NULL), "
                              "(31, 'Vaschetta', 90, 0, 0, 0, 0, '000000000000D', '060090040030C', NULL, NULL)"));
    }
    static QVariant field(const char *column, int code)
    {
        // Gives a null QVariant when no format has that code, which the Elimina tests use to see
        // that a row is gone.
        return value(QStringLiteral("SELECT %1 FROM Etichetta WHERE CodEtichetta = %2").arg(QLatin1String(column)).arg(code));
    }
    static int userFormats()
    {
        // Leaves out the 30 pre-programmed formats that the database starts with, so the counts in
        // the tests are those of the rows they added themselves.
        return value(QStringLiteral("SELECT COUNT(*) FROM Etichetta WHERE fPreProg = 0")).toInt();
    }
    static QStringList boxes(const frmEtichetta &w)
    {
        // In the order X1, Y1, length, height. The boxes hold sizes where the stored layout holds
        // end points, so the two never compare directly: '010035040000A' reads here as 10, 40, 25,
        // 40.
        return {w.txtFields[2]->text(), w.txtFields[3]->text(), w.txtFields[4]->text(), w.txtFields[5]->text()};
    }
    static void tick(frmEtichetta &w, int row, bool on)
    {
        // Setting a check mark does not make the row current, so a test that goes on to fill the
        // position boxes must also select the row.
        w.lstVariabili->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    // Fills the boxes of whichever variable is current, so the row has to be selected first. The
    // values go through type() as user input, and the form takes them as an edit.
    static void place(frmEtichetta &w, const char *x1, const char *y1, const char *length, const char *height)
    {
        type(w.txtFields[2], QString::fromLatin1(x1));
        type(w.txtFields[3], QString::fromLatin1(y1));
        type(w.txtFields[4], QString::fromLatin1(length));
        type(w.txtFields[5], QString::fromLatin1(height));
    }
    // The refusal of a code outside the block that starts at first.
    static QString blockRefusal(int first)
    {
        // A block is ten codes long: a first code of 30 gives "da 30 a 39".
        return QStringLiteral("Il codice Etichetta non rispetta i vincoli previsti: deve essere un numero da %1 a %2")
            .arg(first)
            .arg(first + 9);
    }
    // As the user's click, whether or not the window is laid out.
    static void click(QAbstractButton *button) { button->click(); }
    QString writeFile(const QByteArray &bytes)
    {
        // The counter gives every call its own name, so a test can import two files without the
        // second overwriting the first. The QFile closes when the function returns, so the bytes
        // are on disk before the caller uses the path.
        const QString path = m_files.filePath(QStringLiteral("etichetta%1.lbl").arg(++m_fileCount));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    // The path must be set before the click, because the handler asks chooseImportFile() for it
    // while the click is being processed.
    void import(ImportingEtichetta &w, const QString &path)
    {
        w.file = path;
        click(w.cmdImporta);
    }

    // Deleted with its files when the test object goes. It is protected, not private, because the
    // test of the import folder uses its path as well.
    QTemporaryDir m_files;

private:
    // Raised before use, so the first file is etichetta1.lbl.
    int m_fileCount = 0;
};

// Walks through the three orientations in one window: two formats in the first, one in the second
// and none in the third, checking the counter, the ticks, the boxes and the tree.
TEST_F(EtichettaFormTest, ShowsTheUserFormatsOfTheChosenOrientation)
{
    shared().gDesNegozio = QStringLiteral("Negozio");
    someFormats();
    auto w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Etichetta"));
    EXPECT_FALSE(w->canPrint());
    // The pre-programmed formats 0 to 9 are not shown.
    EXPECT_EQ(w->Data1->text(), QStringLiteral("Etichetta:1/2"));
    EXPECT_TRUE(w->opnFields[0]->isChecked());
    EXPECT_EQ(w->txtFields[0]->text(), QStringLiteral("10"));
    EXPECT_EQ(w->txtFields[1]->text(), QStringLiteral("Peso e prezzo"));
    // An assertion that stops the test, since item() returns null past the end of the list and the
    // next checks dereference its result.
    ASSERT_EQ(w->lstVariabili->count(), 24);
    EXPECT_EQ(w->lstVariabili->item(kBarCode)->text(), QStringLiteral("BarCode"));
    EXPECT_EQ(w->lstVariabili->item(23)->text(), QStringLiteral("Secondo messaggio"));
    // Gathers the ticks of all the rows, so an unexpected tick shows up as well as a missing one.
    QStringList ticked;
    for (int i = 0; i < 24; ++i)
        if (w->lstVariabili->item(i)->checkState() == Qt::Checked)
            ticked.append(w->lstVariabili->item(i)->text());
    EXPECT_EQ(ticked, (QStringList{QStringLiteral("Testo Prodotto 1"), QStringLiteral("Messaggio 1"),
                                   QStringLiteral("Messaggio 2")}));
    // The boxes show the first variable: X1, Y1, length, height.
    EXPECT_EQ(w->lstVariabili->currentRow(), 0);
    // From '010035040000A': the length is 35 - 10 = 25 and the height is 40 - 0 = 40, because Y1
    // is the upper edge.
    EXPECT_EQ(boxes(*w), (QStringList{"10", "40", "25", "40"}));
    EXPECT_EQ(w->updFont->text(), QStringLiteral("A"));
    // Letter A stands at step 24, and the sample is drawn at the step's value.
    EXPECT_EQ(w->picSample->points(), 24);
    EXPECT_EQ(w->cmbFields[0]->currentText(), QStringLiteral("Offerta"));
    EXPECT_EQ(w->cmbFields[1]->currentText(), QStringLiteral("Da consumarsi cotto"));
    // Only the messages of the KL and VELDRA families are offered.
    EXPECT_EQ(w->cmbFields[2]->count(), 2);
    // A message list is enabled by the tick of its variable: messages 1 and 2 are placed in format
    // 10, the third is not.
    EXPECT_TRUE(w->cmbFields[0]->isEnabled());
    EXPECT_FALSE(w->cmbFields[2]->isEnabled());
    // Loading a format fills the boxes, ticks and lists from code, and that must not count as an
    // edit.
    EXPECT_FALSE(w->changed());

    // The tree lists the formats of the chosen orientation only: 10 and 12 are there, 31 is not.
    w->SSTab1->setCurrentIndex(1);
    QTreeWidgetItem *group = w->TreeView1->topLevelItem(0)->child(0);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->text(0), QStringLiteral("Etichetta"));
    ASSERT_EQ(group->childCount(), 2);
    EXPECT_EQ(group->child(1)->text(0), QStringLiteral("12 -  Solo prezzo"));
    w->SSTab1->setCurrentIndex(0);

    // Format 31 has zeros for Testo Prodotto 1 and a rectangle for Peso, so the tick follows the
    // stored rectangle and not the mere presence of a value.
    click(w->opnFields[1]);
    EXPECT_EQ(w->Data1->text(), QStringLiteral("Etichetta:1/1"));
    EXPECT_EQ(w->txtFields[0]->text(), QStringLiteral("31"));
    EXPECT_EQ(w->lstVariabili->item(kPeso)->checkState(), Qt::Checked);
    EXPECT_EQ(w->lstVariabili->item(kTesto1)->checkState(), Qt::Unchecked);

    // With no format to show, the form falls back to blank values: an empty code, zero boxes and
    // font D.
    click(w->opnFields[2]);
    EXPECT_EQ(w->Data1->text(), QStringLiteral("Etichetta:0/0"));
    EXPECT_EQ(w->txtFields[0]->text(), QString());
    EXPECT_EQ(boxes(*w), (QStringList{"0", "0", "0", "0"}));
    EXPECT_EQ(w->updFont->text(), QStringLiteral("D"));
}

// Follows two variables of one format from the boxes to the database and back, with both limits on
// the way: a height that reaches below zero and a font step past the last one.
TEST_F(EtichettaFormTest, BoxesAreStoredAsTheLayoutAndShownBack)
{
    someFormats();
    auto w = open();
    w->moveTo(1);
    // The height of 50 is more than Y1, which is 40, so the lower edge would be at -10. It is
    // stored as 000, and after the save the height reads 40 and not 50.
    place(*w, "10", "40", "25", "50");
    EXPECT_EQ(w->updFont->text(), QStringLiteral("B"));
    // Steps down from B, the letter stored in format 12, to A.
    w->updFont->stepBy(-1);
    EXPECT_EQ(w->updFont->text(), QStringLiteral("A"));
    // Peso: its own boxes, step 44.
    w->lstVariabili->setCurrentRow(kPeso);
    tick(*w, kPeso, true);
    place(*w, "60", "40", "30", "10");
    // Peso has no stored layout in format 12 and starts at D, step 27. Twenty more would be 47, so
    // the value stops at 44, the step of letter Z.
    w->updFont->stepBy(20);
    EXPECT_EQ(w->updFont->value(), 44);
    EXPECT_EQ(w->updFont->text(), QStringLiteral("Z"));
    EXPECT_EQ(w->picSample->points(), 44);
    click(w->cmdUpdate);
    EXPECT_EQ(seen(), QStringList());
    EXPECT_EQ(field("TestoProdotto1", 12).toString(), QStringLiteral("010035040000A"));
    // X2 is 60 + 30 = 90 and Y2 is 40 - 10 = 30.
    EXPECT_EQ(field("Peso", 12).toString(), QStringLiteral("060090040030Z"));
    // Not ticked: not printed, whatever it held.
    EXPECT_EQ(field("Prezzo", 12).toString(), QStringLiteral("000000000000D"));
    EXPECT_EQ(field("CodType", 12).toInt(), 0);
    EXPECT_EQ(field("fPreProg", 12).toInt(), 0);

    EXPECT_FALSE(w->changed());
    EXPECT_EQ(w->txtFields[0]->text(), QStringLiteral("12"));
    // The save reloads the format and selects the first variable again, so these are the boxes of
    // Testo Prodotto 1, with the height cut to what was stored.
    EXPECT_EQ(boxes(*w), (QStringList{"10", "40", "25", "40"}));
    w->lstVariabili->setCurrentRow(kPeso);
    EXPECT_EQ(boxes(*w), (QStringList{"60", "40", "30", "10"}));
    EXPECT_EQ(w->updFont->value(), 44);
    // Viewing another variable counts as an edit.
    EXPECT_TRUE(w->changed());
}

// The tick has no column of its own. It is worked out from the rectangle at each load, so a tick
// without a position is lost by the save.
TEST_F(EtichettaFormTest, ATickedVariableThatStaysAtZeroComesBackUnticked)
{
    someFormats();
    auto w = open();
    tick(*w, kPeso, true);
    w->lstVariabili->setCurrentRow(kPeso);
    EXPECT_EQ(boxes(*w), (QStringList{"0", "0", "0", "0"}));
    // Step 27 is letter D, the font of a variable that is not placed.
    EXPECT_EQ(w->updFont->value(), 27);
    click(w->cmdUpdate);
    EXPECT_EQ(field("Peso", 10).toString(), QStringLiteral("000000000000D"));
    EXPECT_EQ(w->lstVariabili->item(kPeso)->checkState(), Qt::Unchecked);
}

// The code stored for a message depends on the tick and not on the list alone: the list keeps its
// text when disabled, yet CodMsg2 is written as 0.
TEST_F(EtichettaFormTest, UntickingAMessageStoresNoMessageAndDisablesItsList)
{
    someFormats();
    auto w = open();
    EXPECT_TRUE(w->cmbFields[1]->isEnabled());
    w->lstVariabili->setCurrentRow(kMessaggio2);
    tick(*w, kMessaggio2, false);
    EXPECT_FALSE(w->cmbFields[1]->isEnabled());
    EXPECT_EQ(w->cmbFields[1]->currentText(), QStringLiteral("Da consumarsi cotto"));
    click(w->cmdUpdate);
    EXPECT_EQ(field("CodMsg1", 10).toInt(), 1);
    EXPECT_EQ(field("CodMsg2", 10).toInt(), 0);
    // The old rectangle '002004003001C' is replaced entirely, font letter included. Messaggio 1,
    // which was not touched, keeps its own.
    EXPECT_EQ(field("Messaggio2", 10).toString(), QStringLiteral("000000000000D"));
    EXPECT_EQ(field("Messaggio1", 10).toString(), QStringLiteral("001040060055F"));
}

// The check runs both on leaving the variable and on Applica. A coordinate has three digits in the
// layout, so 999 is the highest end point it can hold; 600 + 400 = 1000 is one too many.
TEST_F(EtichettaFormTest, APositionPastNineHundredNinetyNineIsRefusedNamingTheVariable)
{
    someFormats();
    auto w = open();
    w->lstVariabili->setCurrentRow(kMessaggio1);
    place(*w, "600", "10", "400", "5");
    const QString message = QStringLiteral("La posizione X1 più la lunghezza di \"Messaggio 1\" supera 999 mm");
    // The boxes stay on their variable.
    w->lstVariabili->setCurrentRow(kPeso);
    // The change of row is taken back, so the wrong values stay in view under the variable that
    // the message names.
    EXPECT_EQ(seen(), QStringList{message});
    EXPECT_EQ(notifier.seen[0].title, QStringLiteral("Attenzione"));
    EXPECT_EQ(w->lstVariabili->currentRow(), kMessaggio1);
    EXPECT_EQ(w->txtFields[2]->text(), QStringLiteral("600"));
    click(w->cmdUpdate);
    // The list of messages grows over the whole test, so the second refusal stands after the
    // first.
    EXPECT_EQ(seen(), (QStringList{message, message}));
    EXPECT_EQ(field("Messaggio1", 10).toString(), QStringLiteral("001040060055F"));
    // 600 + 399 = 999 is just within the limit. No third message appears and the layout is stored
    // with X2 at 999.
    type(w->txtFields[4], QStringLiteral("399"));
    click(w->cmdUpdate);
    EXPECT_EQ(notifier.seen.size(), 2u);
    EXPECT_EQ(field("Messaggio1", 10).toString(), QStringLiteral("600999010005F"));
}

// J and the euro sign are letters that no step produces. The spin box shows the stored letter
// while its value reads 24, so a save that wrote the letter of the value would turn J into A
// without the user having touched the font.
TEST_F(EtichettaFormTest, AStoredLetterOutsideTheStepsIsKeptUntilTheStepChanges)
{
    labels(QStringLiteral("(10, 'Importata', 0, 0, 0, 0, 0, '010050020005J', '060090040030\u20ac', NULL, NULL)"));
    auto w = open();
    EXPECT_EQ(w->updFont->text(), QStringLiteral("J"));
    EXPECT_EQ(w->updFont->value(), 24);
    w->lstVariabili->setCurrentRow(kPeso);
    EXPECT_EQ(w->updFont->text(), QStringLiteral("\u20ac"));
    // Goes back to the first row so that the later step applies to Testo Prodotto 1. The visit to
    // Peso must not alter its letter either.
    w->lstVariabili->setCurrentRow(kTesto1);
    click(w->cmdUpdate);
    EXPECT_EQ(field("TestoProdotto1", 10).toString(), QStringLiteral("010050020005J"));
    EXPECT_EQ(field("Peso", 10).toString(), QStringLiteral("060090040030\u20ac"));
    // The step counts from the value behind the letter: 24 + 1 = 25, which is B. From here on the
    // stored J is given up.
    w->updFont->stepBy(1);
    EXPECT_EQ(w->updFont->text(), QStringLiteral("B"));
    click(w->cmdUpdate);
    EXPECT_EQ(field("TestoProdotto1", 10).toString(), QStringLiteral("010050020005B"));
}

// Codes 30, 31 and 33 are taken, so the gap at 32 is proposed rather than 34. The proposal is for
// the chosen orientation's block only.
TEST_F(EtichettaFormTest, NuovoProposesTheLowestFreeCodeOfTheOrientation)
{
    labels(QStringLiteral("(30, 'a', 90, 0, 0, 0, 0, NULL, NULL, NULL, NULL), "
                          "(31, 'b', 90, 0, 0, 0, 0, NULL, NULL, NULL, NULL), "
                          "(33, 'c', 90, 0, 0, 0, 0, '010035040000A', NULL, NULL, NULL)"));
    auto w = open();
    // No user format lies in the first orientation's block, so its first code is free.
    EXPECT_EQ(w->NewCodice(10, 10), 10);
    click(w->opnFields[1]);
    // Counts from zero: index 2 is format 33, the only one with a placed variable. Starting from
    // it shows that Nuovo clears the ticks and boxes of the format shown before.
    w->moveTo(2);
    EXPECT_EQ(w->lstVariabili->item(kTesto1)->checkState(), Qt::Checked);
    click(w->cmdAdd);
    EXPECT_TRUE(w->isNew());
    EXPECT_EQ(w->txtFields[0]->text(), QStringLiteral("32"));
    EXPECT_EQ(w->txtFields[1]->text(), QString());
    EXPECT_EQ(w->lstVariabili->item(kTesto1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(boxes(*w), (QStringList{"0", "0", "0", "0"}));
    EXPECT_EQ(w->updFont->text(), QStringLiteral("D"));
    EXPECT_FALSE(w->cmbFields[0]->isEnabled());
    type(w->txtFields[1], QStringLiteral("Nuova"));
    tick(*w, kTesto1, true);
    place(*w, "5", "30", "50", "10");
    click(w->cmdUpdate);
    EXPECT_EQ(seen(), QStringList());
    EXPECT_EQ(field("CodType", 32).toInt(), 90);
    EXPECT_EQ(field("TestoProdotto1", 32).toString(), QStringLiteral("005055030020D"));
    // The new format 32 sorts between 31 and 33, hence third of four.
    EXPECT_EQ(w->Data1->text(), QStringLiteral("Etichetta:3/4"));
}

// Each orientation's Nuovo proposes the first code of its own block on an
// empty block.
TEST_F(EtichettaFormTest, NuovoOnAnEmptyOrientationProposesItsFirstCode)
{
    auto w = open();
    // One window serves all three rounds and no format is saved, so the later rounds change
    // orientation while a new format is still pending. The first orientation comes last because
    // the window already opens on it.
    for (const auto &[option, code] : {std::pair{1, "30"}, std::pair{2, "50"}, std::pair{0, "10"}}) {
        SCOPED_TRACE(code);
        click(w->opnFields[std::size_t(option)]);
        click(w->cmdAdd);
        EXPECT_EQ(w->txtFields[0]->text(), QString::fromLatin1(code));
        EXPECT_EQ(seen(), QStringList());
    }
}

// Nuovo, then the orientation of the new format: the new format goes on in
// that orientation's block, with its lowest free code, and is added there.
TEST_F(EtichettaFormTest, NuovoThenAnOrientationProposesThatBlocksCode)
{
    labels(QStringLiteral("(30, 'a', 90, 0, 0, 0, 0, NULL, NULL, NULL, NULL)"));
    auto w = open();
    click(w->cmdAdd);
    type(w->txtFields[1], QStringLiteral("Dimenticata"));
    // Code 30 is taken, so the block of 90 degrees offers 31. Coming back to it after the third
    // orientation gives 31 again, since a proposal reserves no code.
    for (const auto &[option, code] : {std::pair{1, "31"}, std::pair{2, "50"}, std::pair{1, "31"}}) {
        SCOPED_TRACE(code);
        click(w->opnFields[std::size_t(option)]);
        EXPECT_TRUE(w->isNew());
        EXPECT_EQ(w->txtFields[0]->text(), QString::fromLatin1(code));
        // The change of orientation starts the new format afresh, so the description typed before
        // it is dropped.
        EXPECT_EQ(w->txtFields[1]->text(), QString());
        EXPECT_TRUE(w->cmdUpdate->isEnabled());
    }
    type(w->txtFields[1], QStringLiteral("Verticale"));
    click(w->cmdUpdate);
    EXPECT_EQ(seen(), QStringList());
    EXPECT_EQ(field("CodType", 31).toInt(), 90);
    EXPECT_EQ(field("DesEtichetta", 31).toString(), QStringLiteral("Verticale"));
    EXPECT_FALSE(w->isNew());
    // Browsing, a change of orientation only shows that orientation's formats.
    click(w->opnFields[2]);
    EXPECT_FALSE(w->isNew());
    EXPECT_EQ(w->txtFields[0]->text(), QString());
}

// The import's file dialog opens where the installation keeps the files to
// import.
TEST_F(EtichettaFormTest, TheImportDialogOpensInTheImportFolder)
{
    const QString folder = m_files.path();
    platform::SettingsStore settings;
    // The setting outlives the test, so the old value is kept and put back. The check in between
    // is an EXPECT, which does not leave the function on a mismatch, so the value is restored in
    // either case.
    const QString before = settings.value(QStringLiteral("Environment"), QStringLiteral("ImportD"));
    settings.setValue(QStringLiteral("Environment"), QStringLiteral("ImportD"), folder);
    EXPECT_EQ(frmEtichetta::importFolder(), folder);
    settings.setValue(QStringLiteral("Environment"), QStringLiteral("ImportD"), before);
}

// Ten formats fill the block from 50 to 59. Nuovo reports that no code is free but still enters
// the new-row state, with the code of the format shown before left in the box.
TEST_F(EtichettaFormTest, AFullBlockStillEntersTheNewRowStateAndApplicaFails)
{
    for (int code = 50; code < 60; ++code)
        labels(QStringLiteral("(%1, 'f%1', 180, 0, 0, 0, 0, NULL, NULL, NULL, NULL)").arg(code));
    auto w = open();
    click(w->opnFields[2]);
    w->moveTo(4);
    click(w->cmdAdd);
    ASSERT_EQ(seen(), QStringList{text(462)});
    EXPECT_EQ(notifier.seen[0].title, QString());
    EXPECT_TRUE(w->isNew());
    // Index 4 was code 54. Applica then tries to add a second format 54, which the database
    // refuses, so the count stays at ten.
    EXPECT_EQ(w->txtFields[0]->text(), QStringLiteral("54"));
    EXPECT_TRUE(w->cmdAnnulla->isEnabled());
    click(w->cmdUpdate);
    EXPECT_EQ(seen(), (QStringList{text(462), text(65521)}));
    EXPECT_EQ(userFormats(), 10);
    click(w->cmdAnnulla);
    EXPECT_FALSE(w->isNew());
}

// One code typed after Nuovo. The option is the index of the orientation button: 0, 1 and 2 take
// the codes from 10, 30 and 50.
struct CodeCase
{
    const char *name;
    int option;
    const char *code;
    int message;  // 0: saved
};

class EtichettaCodeTest : public EtichettaFormTest, public ::testing::WithParamInterface<CodeCase>
{
};

// Every case replaces the proposed code, so the check is made on what the box holds and not on the
// proposal.
TEST_P(EtichettaCodeTest, TheCodeMustLieInTheOrientationsBlock)
{
    const CodeCase &c = GetParam();
    auto w = open();
    click(w->opnFields[std::size_t(c.option)]);
    click(w->cmdAdd);
    type(w->txtFields[0], QString::fromLatin1(c.code));
    type(w->txtFields[1], QStringLiteral("Prova"));
    click(w->cmdUpdate);
    if (c.message == 0) {
        EXPECT_EQ(seen(), QStringList());
        EXPECT_EQ(userFormats(), 1);
        return;
    }
    // The refusal of a code says which codes the orientation takes.
    const int first = 10 + 20 * c.option;
    // Message 461 has its text built from the limits of the block, for option 1 from 30 to 39.
    // Another number is looked up as it stands.
    const QString expected = c.message == 461 ? blockRefusal(first) : text(c.message);
    ASSERT_EQ(seen(), QStringList{expected});
    EXPECT_EQ(notifier.seen[0].title, c.message == 461 ? QStringLiteral("Attenzione") : QString());
    EXPECT_EQ(userFormats(), 0);
    // After a refused Applica the typed values stay for the user to correct. A refused import
    // behaves otherwise and shows the stored format again.
    EXPECT_EQ(w->txtFields[1]->text(), QStringLiteral("Prova"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EtichettaCodeTest,
    ::testing::Values(CodeCase{"ZeroDegreesNineteen", 0, "19", 0},
                      // A pre-programmed code.
                      CodeCase{"TwentyFiveAtZeroDegrees", 0, "25", 461},
                      CodeCase{"ThirtyAtZeroDegrees", 0, "30", 461},
                      CodeCase{"FiveAtZeroDegrees", 0, "5", 461},
                      CodeCase{"NinetyDegreesThirtyNine", 1, "39", 0},
                      CodeCase{"FortyAtNinetyDegrees", 1, "40", 461},
                      CodeCase{"OneEightyFifty", 2, "50", 0},
                      CodeCase{"Empty", 0, "", 461}),
    [](const ::testing::TestParamInfo<CodeCase> &p) { return std::string(p.param.name); });

// The row is updated under the code it was loaded with, so typing 15 over 10 neither renames the
// format nor adds one: the count stays at three and the box returns to 10.
TEST_F(EtichettaFormTest, AnExistingFormatKeepsItsStoredCode)
{
    someFormats();
    auto w = open();
    type(w->txtFields[0], QStringLiteral("15"));
    type(w->txtFields[1], QStringLiteral("Rinominata"));
    click(w->cmdUpdate);
    EXPECT_EQ(seen(), QStringList());
    EXPECT_EQ(field("DesEtichetta", 10).toString(), QStringLiteral("Rinominata"));
    EXPECT_EQ(userFormats(), 3);
    EXPECT_EQ(w->txtFields[0]->text(), QStringLiteral("10"));
}

// The answer is the one given to the confirmation. With three user formats at the start, two left
// means that the shown one, code 12, was deleted.
struct DeleteCase
{
    const char *name;
    const char *codeBox;     // typed into the code box before Elimina
    bool usedByProduct;
    Notifier::Answer answer;
    int message;             // 0: none
    int left;                // user formats left
};

class EtichettaDeleteTest : public EtichettaFormTest, public ::testing::WithParamInterface<DeleteCase>
{
};

// The shown format goes by its stored code, whatever the code box says.
TEST_P(EtichettaDeleteTest, EliminaDeletesTheShownFormat)
{
    // The window always stands on format 12, while the box may name another format, a
    // pre-programmed one or no number at all.
    const DeleteCase &c = GetParam();
    someFormats();
    if (c.usedByProduct)
        run(QStringLiteral("INSERT INTO Plu (CodReparto, CodPlu, \"CodEtich-P\") VALUES (0, 1, 12)"));
    auto w = open();
    w->moveTo(1);
    // Whatever the box came to hold (typing would leave Browsing, where
    // Elimina is off).
    w->txtFields[0]->setText(QString::fromLatin1(c.codeBox));
    // A click on a disabled button does nothing in Qt, so without this the case answered No could
    // pass with no question asked.
    ASSERT_TRUE(w->cmdElimina->isEnabled());
    // The answer has to be queued before the click, because the question is asked within it.
    notifier.answers.push_back(c.answer);
    click(w->cmdElimina);
    ASSERT_EQ(notifier.asked.size(), 1u);
    EXPECT_EQ(notifier.asked[0].text, text(459));
    EXPECT_EQ(notifier.asked[0].title, QStringLiteral("Attenzione"));
    // The question comes even when a product uses the format; the refusal follows only after the
    // Yes.
    EXPECT_EQ(seen(), c.message ? QStringList{text(c.message)} : QStringList());
    EXPECT_EQ(userFormats(), c.left);
    // Format 10 must survive also when the box holds "10".
    EXPECT_EQ(field("CodEtichetta", 10).toInt(), 10);
    EXPECT_EQ(field("CodEtichetta", 12).isNull(), c.left == 2);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM Etichetta WHERE fPreProg <> 0")).toInt(), 30);
}

// In the last case the product uses format 12 while the box says 10, so the search for products
// must go by the stored code too.
INSTANTIATE_TEST_SUITE_P(
    Cases, EtichettaDeleteTest,
    ::testing::Values(DeleteCase{"ShownFormat", "12", false, Notifier::Answer::Yes, 0, 2},
                      DeleteCase{"BoxNamesAnother", "10", false, Notifier::Answer::Yes, 0, 2},
                      DeleteCase{"BoxNamesAPreProgrammedOne", "5", false, Notifier::Answer::Yes, 0, 2},
                      DeleteCase{"BoxNotANumber", "x", false, Notifier::Answer::Yes, 0, 2},
                      DeleteCase{"AnsweredNo", "12", false, Notifier::Answer::No, 0, 3},
                      DeleteCase{"UsedByAProduct", "10", true, Notifier::Answer::Yes, 460, 3}),
    [](const ::testing::TestParamInfo<DeleteCase> &p) { return std::string(p.param.name); });

// Even a confirmed Elimina has no row to work on here. It gives the same message as for a format
// in use, and the 30 pre-programmed formats remain.
TEST_F(EtichettaFormTest, EliminaOnAnEmptyOrientationDeletesNothing)
{
    auto w = open();
    notifier.answers.push_back(Notifier::Answer::Yes);
    click(w->cmdElimina);
    EXPECT_EQ(seen(), QStringList{text(460)});
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM Etichetta")).toInt(), 30);
}

// The file of the examples: Testo Prodotto 1 from "01", Peso from the second
// "04", the barcode's rectangle from "10".
LabelFile importFile(const char *orientation, const char *description)
{
    // The coordinates of a record come as X1, Y1, X2, Y2, with the font as a decimal character
    // code: 065 is A. The stored layout has X1, X2, Y1, Y2, so the middle two change places.
    LabelFile f;
    f.orientation = orientation;
    f.description = description;
    f.records = {{"01", "010", "020", "050", "005", "065"},
                 {"04", "060", "040", "090", "030", "067"},
                 {"10", "005", "050", "095", "035", "065"},
                 {"04", "061", "041", "091", "031", "068"}};
    return f;
}

// The import writes to the database at once, without Applica. The description typed before it is
// discarded, and the window then shows the stored result.
TEST_F(EtichettaFormTest, ImportRewritesTheShownFormat)
{
    someFormats();
    auto w = open();
    type(w->txtFields[1], QStringLiteral("Non salvato"));
    import(*w, writeFile(importFile("000", "Da file").bytes()));
    EXPECT_EQ(seen(), QStringList());
    EXPECT_EQ(userFormats(), 3);
    EXPECT_EQ(field("DesEtichetta", 10).toString(), QStringLiteral("Da file"));
    // From "010", "020", "050", "005", "065": X 10 to 50, Y 20 to 5, font A.
    EXPECT_EQ(field("TestoProdotto1", 10).toString(), QStringLiteral("010050020005A"));
    // The file has two records "04" and the later one wins, with its own font 068, which is D.
    EXPECT_EQ(field("Peso", 10).toString(), QStringLiteral("061091041031D"));
    // The barcode is stored with D although its record says 065.
    EXPECT_EQ(field("BarCode", 10).toString(), QStringLiteral("005095050035D"));
    // The messages and what the file does not place are gone.
    EXPECT_EQ(field("CodMsg1", 10).toInt(), 0);
    EXPECT_EQ(field("CodMsg2", 10).toInt(), 0);
    EXPECT_EQ(field("Messaggio1", 10).toString(), QStringLiteral("000000000000D"));
    EXPECT_EQ(w->txtFields[1]->text(), QStringLiteral("Da file"));
    EXPECT_EQ(w->lstVariabili->item(kMessaggio1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(w->lstVariabili->item(kBarCode)->checkState(), Qt::Checked);
    EXPECT_FALSE(w->changed());
}

// The import completes the pending new format: it takes the code from the box and the orientation
// from the window, and the file's description replaces the typed one.
TEST_F(EtichettaFormTest, ImportAfterNuovoAddsTheProposedCode)
{
    labels(QStringLiteral("(10, 'a', 0, 0, 0, 0, 0, NULL, NULL, NULL, NULL), "
                          "(11, 'b', 0, 0, 0, 0, 0, NULL, NULL, NULL, NULL)"));
    auto w = open();
    click(w->cmdAdd);
    EXPECT_EQ(w->txtFields[0]->text(), QStringLiteral("12"));
    type(w->txtFields[1], QStringLiteral("Scritta a mano"));
    import(*w, writeFile(importFile("000", "Banco salumi").bytes()));
    EXPECT_EQ(seen(), QStringList());
    EXPECT_EQ(userFormats(), 3);
    EXPECT_EQ(field("DesEtichetta", 12).toString(), QStringLiteral("Banco salumi"));
    EXPECT_EQ(field("CodType", 12).toInt(), 0);
    EXPECT_EQ(field("TestoProdotto1", 12).toString(), QStringLiteral("010050020005A"));
    EXPECT_EQ(w->txtFields[0]->text(), QStringLiteral("12"));
    EXPECT_EQ(w->txtFields[1]->text(), QStringLiteral("Banco salumi"));
    EXPECT_FALSE(w->isNew());
    EXPECT_EQ(w->Data1->text(), QStringLiteral("Etichetta:3/3"));
}

// The orientation in the file must match the one chosen in the window. The same file is refused at
// zero degrees and accepted at 90, so the refusal comes from the orientation and not from its
// contents.
TEST_F(EtichettaFormTest, TheHandWrittenFileOfOneQuarterTurnImportsOnlyAtNinetyDegrees)
{
    someFormats();
    auto w = open();
    const QString file = QStringLiteral(ULVO_TEST_DATA "/label90.lbl");
    import(*w, file);
    EXPECT_EQ(seen(), QStringList{text(5941)});
    EXPECT_EQ(notifier.seen[0].title, QStringLiteral("Attenzione"));
    EXPECT_EQ(field("DesEtichetta", 10).toString(), QStringLiteral("Peso e prezzo"));

    click(w->opnFields[1]);
    click(w->cmdAdd);
    EXPECT_EQ(w->txtFields[0]->text(), QStringLiteral("30"));
    import(*w, file);
    // Still the one message from the first attempt: the second import raised none.
    EXPECT_EQ(seen(), QStringList{text(5941)});
    EXPECT_EQ(field("DesEtichetta", 30).toString(), QStringLiteral("Vaschetta 90 gradi"));
    EXPECT_EQ(field("CodType", 30).toInt(), 90);
    EXPECT_EQ(field("TestoProdotto1", 30).toString(), QStringLiteral("005055055045B"));
    EXPECT_EQ(field("BarCode", 30).toString(), QStringLiteral("005058018002D"));
}

// The file is made by a function, so that each case builds its own bytes when it runs. Lambdas
// without captures convert to this pointer type.
struct RefusedCase
{
    const char *name;
    int message;
    QByteArray (*file)();    // nullptr: a file that does not exist
    const char *code;        // nullptr: no Nuovo; else Nuovo, then this code typed
};

QByteArray goodFile()
{
    return importFile("000", "Buona").bytes();
}

class EtichettaImportRefusedTest : public EtichettaFormTest, public ::testing::WithParamInterface<RefusedCase>
{
};

// Whatever the reason for the refusal, the form drops the typed text, leaves the new-row state and
// shows format 10 as stored.
TEST_P(EtichettaImportRefusedTest, NothingIsWrittenAndTheStoredFormatShows)
{
    const RefusedCase &c = GetParam();
    someFormats();
    auto w = open();
    if (c.code) {
        click(w->cmdAdd);
        type(w->txtFields[0], QString::fromLatin1(c.code));
    }
    type(w->txtFields[1], QStringLiteral("Non salvato"));
    import(*w, c.file ? writeFile(c.file()) : QStringLiteral("/nessuna/cartella/etichetta.lbl"));
    // The code check has its text built from the block, here 10 to 19; the other refusals use
    // numbered texts.
    ASSERT_EQ(seen(), QStringList{c.message == 461 ? blockRefusal(10) : text(c.message)});
    // The refusal of the database write is the only one here without a title.
    EXPECT_EQ(notifier.seen[0].title, c.message == 65521 ? QString() : QStringLiteral("Attenzione"));
    EXPECT_EQ(userFormats(), 3);
    EXPECT_EQ(field("DesEtichetta", 10).toString(), QStringLiteral("Peso e prezzo"));
    EXPECT_EQ(field("DesEtichetta", 12).toString(), QStringLiteral("Solo prezzo"));
    // The import clears the messages of a format when it succeeds, so a message code still at 1
    // shows that no part of it was written.
    EXPECT_EQ(field("CodMsg1", 10).toInt(), 1);
    EXPECT_EQ(w->txtFields[0]->text(), QStringLiteral("10"));
    EXPECT_EQ(w->txtFields[1]->text(), QStringLiteral("Peso e prezzo"));
    EXPECT_FALSE(w->isNew());
    EXPECT_FALSE(w->changed());
}

// Message 5940 covers a file that is missing or cannot be read as a label, 5941 a readable one for
// another orientation. Orientations 000 to 002 match the three buttons, so 003 counts as
// unreadable. Font 124 is the character '|', which encloses the fields of the command file. Code
// 12 passes the check of the block and fails only at the write, because the format exists.
INSTANTIATE_TEST_SUITE_P(
    Cases, EtichettaImportRefusedTest,
    ::testing::Values(
        RefusedCase{"NoFile", 5940, nullptr, nullptr},
        RefusedCase{"Empty", 5940, [] { return QByteArray(); }, nullptr},
        RefusedCase{"Short", 5940, [] { LabelFile f = importFile("000", "x"); f.recordCount = 24; return f.bytes(); }, nullptr},
        RefusedCase{"NoZeroRun", 5940, [] { LabelFile f = importFile("000", "x"); f.zeros = "1"; return f.bytes(); }, nullptr},
        RefusedCase{"OrientationThree", 5940, [] { return importFile("003", "x").bytes(); }, nullptr},
        RefusedCase{"LettersInACoordinate", 5940,
                    [] { LabelFile f = importFile("000", "x"); f.records[1].x2 = "O9O"; return f.bytes(); }, nullptr},
        RefusedCase{"FontBar", 5940,
                    [] { LabelFile f = importFile("000", "x"); f.records[0].font = "124"; return f.bytes(); }, nullptr},
        RefusedCase{"NoMarker", 5940, [] { LabelFile f = importFile("000", "x"); f.before.chop(5); return f.bytes(); }, nullptr},
        RefusedCase{"OtherOrientation", 5941, [] { return importFile("002", "x").bytes(); }, nullptr},
        // A pre-programmed code.
        RefusedCase{"CodeOutsideTheBlock", 461, goodFile, "25"},
        // A new format under a code that exists: the write is refused.
        RefusedCase{"ExistingCodeAfterNuovo", 65521, goodFile, "12"}),
    [](const ::testing::TestParamInfo<RefusedCase> &p) { return std::string(p.param.name); });

TEST_F(EtichettaFormTest, ImportChecksTheCodeBoxAsApplicaDoes)
{
    auto w = open();
    // An empty orientation without Nuovo: the code box is empty.
    import(*w, writeFile(importFile("000", "x").bytes()));
    // The file is good and its orientation fits; only the empty code box stops it.
    EXPECT_EQ(seen(), QStringList{blockRefusal(10)});
    EXPECT_EQ(userFormats(), 0);
    // Typed into an empty orientation, the code is added.
    type(w->txtFields[0], QStringLiteral("17"));
    import(*w, writeFile(importFile("000", "Prima").bytes()));
    // The count is still that of the first refusal, so the second import passed without a message.
    EXPECT_EQ(notifier.seen.size(), 1u);
    EXPECT_EQ(field("DesEtichetta", 17).toString(), QStringLiteral("Prima"));
}

// The lines of the command file, by the code in their first field.
QString lineOf(const QByteArray &file, int code)
{
    // The code is padded to two digits, as the command file has it. The closing bar and comma keep
    // the search from matching part of a longer first field.
    const QString start = QStringLiteral("|%1|,").arg(code, 2, 10, QLatin1Char('0'));
    for (const QByteArray &line : file.split('\n'))
        if (line.startsWith(start.toLatin1()))
            return QString::fromLatin1(line).trimmed();
    // An empty result makes the checks on the start and end of the line fail when the format was
    // not sent.
    return QString();
}

// Both scale families get a job and a command file of their own. Their lines are the same for
// format 10 and differ for format 31 in the orientation alone.
TEST_F(EtichettaFormTest, TrasmettiSendsTheStoredFormatsToTheKlAndVeldraScales)
{
    withScales();
    someFormats();
    auto w = open();
    // Left unsaved on purpose: Trasmetti must neither store it nor stop to ask about it.
    type(w->txtFields[1], QStringLiteral("Non salvato"));
    click(w->cmbSend);
    EXPECT_EQ(seen(), QStringList());
    EXPECT_EQ(jobs(), (std::vector<QString>{QStringLiteral("AGG. ETICHETTE KL"),
                                            QStringLiteral("AGG. ETICHETTE SERIE R")}));
    const QByteArray kl = command(QStringLiteral("Command.053"));
    const QByteArray veldra = command(QStringLiteral("CommandVEL.053"));
    EXPECT_TRUE(kl.startsWith("|53|,|900|\r\n"));
    EXPECT_TRUE(veldra.startsWith("|53|,|898|\r\n"));
    // Format 10: messages 1 and 2, Testo Prodotto 1 at 10,35 by 40,0.
    const QString ten = lineOf(kl, 10);
    // Coordinates are sent in hundredths with five digits, so 35 becomes 03500, in the stored
    // order X1, X2, Y1, Y2. The second variable is not placed, yet it is sent with zeros and D,
    // which keeps the positions in the line fixed.
    EXPECT_TRUE(ten.startsWith(QStringLiteral("|10|,|01|,|02|,|00|,|1|,|01000|,|03500|,|04000|,|00000|,|A|,"
                                              "|2|,|00000|,|00000|,|00000|,|00000|,|D|,")))
        << ten.toStdString();
    // Messaggio 1 is the eleventh field.
    EXPECT_TRUE(ten.contains(QStringLiteral("|11|,|00100|,|04000|,|06000|,|05500|,|F|,"))) << ten.toStdString();
    EXPECT_TRUE(ten.endsWith(QStringLiteral("|25|,|00000|,|00000|,|00000|,|00000|,|D|,|0|,|1|")));
    // Four leading fields, 25 groups of six and two closing fields make 156 fields, hence 155
    // commas. The list in the window has 24 variables; the 25th group goes out with zeros.
    EXPECT_EQ(ten.count(QLatin1Char(',')), 4 + 25 * 6 + 2 - 1);
    EXPECT_EQ(lineOf(veldra, 10), ten);
    // Format 31 is printed at 90 degrees on the VELDRA scales.
    const QString thirtyOne = lineOf(veldra, 31);
    // Peso is row 7 in the list and field 8 in the line, since the fields count from 1.
    EXPECT_TRUE(thirtyOne.contains(QStringLiteral("|8|,|06000|,|09000|,|04000|,|03000|,|C|,")));
    EXPECT_TRUE(thirtyOne.endsWith(QStringLiteral("|D|,|90|,|1|"))) << thirtyOne.toStdString();
    // The KL line carries 0 in the orientation field even for a format stored at 90 degrees.
    EXPECT_TRUE(lineOf(kl, 31).endsWith(QStringLiteral("|D|,|0|,|1|")));
    EXPECT_EQ(field("DesEtichetta", 10).toString(), QStringLiteral("Peso e prezzo"));
}

} // namespace
