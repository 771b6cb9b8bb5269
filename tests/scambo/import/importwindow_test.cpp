// The import window offscreen in its three modes, with its configuration
// dialogs, the transcoding windows and the scale choice: captions and hidden
// controls, the grid's rules, "Aggiorna", the refusals, an import with its
// cancel question and the read-back through a stand-in driver.
#include "tests/rq740ol/driverfolder.h"
#include "tests/scambo/answeringnotifier.h"
#include "tests/scambo/import/importfixture.h"
#include "tests/scambo/queryregistration.h"

#include "platform/units.h"
#include "scambo/import/configdialogs.h"
#include "scambo/import/frmimport.h"
#include "scambo/import/frmimportscale.h"
#include "scambo/import/transcodingqueries.h"
#include "scambo/import/transcodingwindows.h"
#include "ulvo95/core/sharedstate.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <memory>

using namespace ulvo;
using namespace ulvo::scambo;
using namespace ulvo::scambo::import;

namespace {

// Grid columns as the tests address them. Two more are used by bare number: column 3 holds the
// computed end position and column 6 is "Prefisso".
enum { ColName, ColStart, ColLen };

// Each test runs on a store that holds two configurations: FORN, with TipoTot 0 for products, and
// CARC, with TipoTot 1 for carcasses. The tests call the window's click handlers directly instead
// of running an event loop. The notifier records what the window tells and asks, and the chooser
// hooks replace the file and scale dialogs.
class ImportWindowTest : public test::ImportFixture
{
protected:
    // The base SetUp comes before the INSERT because run() needs the store it prepares. FORN cuts
    // an 18-character record, so every file line written below is laid out as 4 + 6 + 8
    // characters.
    void SetUp() override
    {
        scambotest::registerOnce<&registerImportQueries>();
        ImportFixture::SetUp();
        // Department 1-4, code 5-10, price 11-18, and every product the text
        // of the row without position.
        run(QStringLiteral("INSERT INTO TabImportPlu (CodImportPlu, TipoConf, TipoTot, DesFieldPluDb, Start, Len, "
                           "TypeField, TypeTable, ValDefault) VALUES ('FORN', 'KL', 0, 'CodReparto', 1, 4, 'int', "
                           "'PLU', ''), ('FORN', 'KL', 0, 'CodPlu', 5, 6, 'int', 'PLU', ''), "
                           "('FORN', 'KL', 0, 'PzUnita', 11, 8, 'crcy', 'PLU', ''), "
                           "('FORN', 'KL', 0, 'DesPluRTF1', 0, 0, 'rtf', 'PLU', 'Prodotto'), "
                           "('CARC', 'KL', 1, 'Id', 1, 2, 'int', 'PLU', '')"));
    }

    // The window has to be shown, since isVisible() on a child control is false while its window
    // is hidden. The caller owns the window, and it goes with the unique_ptr at the end of the
    // scope.
    std::unique_ptr<frmImport> Open(int mode)
    {
        auto window = std::make_unique<frmImport>(mode);
        window->show();
        return window;
    }
    // Loads a configuration without going through the open dialog. The kind comes from the
    // window's own sTipoForm, so modes 0 and 2 look among the product configurations and mode 1
    // among the carcass ones.
    bool Load(frmImport &window, const char *name, const char *type = "KL")
    {
        return window.LoadImportConfig({QString(), QString::fromLatin1(name), QString::fromLatin1(type), window.sTipoForm});
    }
    // Makes the cell current before writing it, as a user would. The rules applied on leaving a
    // row therefore run only when a later call moves to another row; two edits in the same row do
    // not trigger them in between.
    static void Edit(frmImport &window, int row, int column, const QString &value)
    {
        window.grdGrid->setCurrentCell(row, column);
        window.grdGrid->item(row, column)->setText(value);
    }

    // Collects messages and questions for the tests to compare. An answer has to be queued with
    // answer() before the call that raises the question.
    scambotest::AnsweringNotifier notifier;
};

TEST_F(ImportWindowTest, EachModeHasItsCaptionControlsAndGrid)
{
    struct Case
    {
        int mode;
        const char *caption;
        bool products, notScale;
        // The grid's layout width in twips, converted to pixels for the comparison, which
        // tolerates 7 pixels less.
        int gridTwips;
    } cases[] = {
        {0, "Importazione prodotti", true, true, 6000},
        {1, "Importazione carcassa Preset", false, true, 7400},
        {2, "Importazione dati da bilancia", false, false, 6000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        auto window = Open(c.mode);
        EXPECT_EQ(window->windowTitle(), QString::fromLatin1(c.caption));
        // Mode 2 shares kind 0 with mode 0: reading back from a scale uses the product
        // configurations.
        EXPECT_EQ(window->sTipoForm, c.mode == 1 ? 1 : 0);
        // The casts give the braced list a single element type. The four controls are of different
        // widget classes, and the loop could not deduce a type from them otherwise.
        for (QWidget *w : {static_cast<QWidget *>(window->chkTrascRep), static_cast<QWidget *>(window->cmdTrascRep),
                           static_cast<QWidget *>(window->txtNoReparti), static_cast<QWidget *>(window->cmbData)})
            EXPECT_EQ(w->isVisible(), c.products) << w->objectName().toStdString();
        EXPECT_EQ(window->updTrasFlag->isVisible(), c.notScale);
        EXPECT_EQ(window->txtNoRighe->isVisible(), c.notScale);
        EXPECT_TRUE(window->txtfield->isVisible());
        EXPECT_EQ(window->grdGrid->isColumnHidden(6), c.mode != 1) << "Prefisso";
        EXPECT_EQ(window->grdGrid->horizontalHeaderItem(1)->text(), QStringLiteral("Inizio"));
        EXPECT_GE(window->grdGrid->maximumWidth(), platform::twipsToPixels(c.gridTwips) - 7) << "at least the layout's";
        EXPECT_EQ(window->freGroup->title(), QStringLiteral("Parametri d'importazione:"));
        EXPECT_EQ(window->cmbData->currentText(), QStringLiteral("ggmmaaaa"));
        // Aggiorna is enabled although nothing is loaded yet, so its handler must itself cope with
        // a missing configuration.
        EXPECT_TRUE(window->cmdUpdate->isEnabled());
        EXPECT_FALSE(window->cmdAnnulla->isEnabled());
        EXPECT_EQ(window->grdGrid->rowCount(), 0) << "nothing loaded on opening";
        EXPECT_GE(window->width(), platform::twipsToPixels(9105));
    }
}

TEST_F(ImportWindowTest, ANewConfigurationIsEditedAndAggiornaStoresItAsShown)
{
    auto window = Open(0);
    // The handler returns the dialog it opened instead of waiting for it, which lets the test fill
    // it in and press its OK. The cast gives null if another kind of window comes back.
    auto *dialog = qobject_cast<frmNuovo *>(window->cmdNuovo_Click());
    ASSERT_NE(dialog, nullptr);
    dialog->txtNomeConf->setText(QStringLiteral("Nuova"));
    dialog->cmdOk_Click();
    ASSERT_TRUE(window->config());
    // A new configuration starts with the rows of the template for its kind and scale type, not
    // with an empty grid.
    EXPECT_EQ(window->grdGrid->rowCount(), int(ConfigTemplate(0, QStringLiteral("KL")).size()));
    EXPECT_EQ(window->grdGrid->item(0, ColName)->text(), QStringLiteral("CodReparto"));

    // Leaving a row whose Start is 5 and Len 0 stores both as 0.
    Edit(*window, 1, ColStart, QStringLiteral("5"));
    // Still in row 1, so the pair 5 and 0 stands until the next line moves the current cell to row
    // 2.
    Edit(*window, 1, ColLen, QStringLiteral("0"));
    window->grdGrid->setCurrentCell(2, ColStart);
    EXPECT_EQ(window->grdGrid->item(1, ColStart)->text(), QStringLiteral("0"));
    // The end column follows the edit at once, while row 2 is still current. Aggiorna is later
    // pressed without leaving this row, and the new length must be stored all the same.
    Edit(*window, 2, ColLen, QStringLiteral("12"));
    EXPECT_EQ(window->grdGrid->item(2, 3)->text(), QStringLiteral("22")) << "the end: 11 + 12 - 1";
    window->txtNoRighe->setText(QStringLiteral("2"));
    // The leading blank is part of the check: the list must come back from the store untrimmed.
    window->txtNoReparti->setText(QStringLiteral(" 1;18"));
    window->cmbData->setCurrentIndex(1);
    window->cmdUpdate_Click();
    EXPECT_FALSE(window->cmdUpdate->isEnabled());

    // Reads the configuration from the database again, so the checks below see what was stored and
    // not what the window holds in memory.
    const std::optional<ImportConfig> stored = LoadImportConfig(shared().gDatabase, 0, QStringLiteral("Nuova"), QStringLiteral("KL"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->fields[1].start, 0);
    EXPECT_EQ(stored->fields[1].len, 0);
    EXPECT_EQ(stored->fields[2].len, 12);
    EXPECT_EQ(stored->noRow, 2);
    EXPECT_EQ(stored->noRepImport, QStringLiteral(" 1;18")) << "as typed";
    EXPECT_EQ(stored->formatData, 1);
}

// Aggiorna serves as the sign of unsaved changes: a key that can alter a value enables it, while
// moving through the grid does not.
TEST_F(ImportWindowTest, KeysInTheGridAndTheParametersEnableAggiornaButNotTheArrows)
{
    auto window = Open(0);
    ASSERT_TRUE(Load(*window, "FORN"));
    // Stores once to bring the button to its disabled state, because it is enabled when the window
    // opens. The same click is repeated below before each new check.
    window->cmdUpdate_Click();
    ASSERT_FALSE(window->cmdUpdate->isEnabled());
    window->grdGrid->setFocus();
    window->grdGrid->setCurrentCell(0, ColStart);
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_Right, Qt::Key_Escape})
        QTest::keyClick(window->grdGrid, key);
    EXPECT_FALSE(window->cmdUpdate->isEnabled());
    // A digit typed on the current cell counts as an edit at once, without the cell being left.
    QTest::keyClick(window->grdGrid, Qt::Key_7);
    EXPECT_TRUE(window->cmdUpdate->isEnabled());

    window->cmdUpdate_Click();
    QTest::keyClick(window->txtNoReparti, Qt::Key_3);
    EXPECT_TRUE(window->cmdUpdate->isEnabled());
    window->cmdUpdate_Click();
    // Ticking the box must leave the button as the preceding click set it, disabled.
    window->chkTrascRep->click();
    EXPECT_FALSE(window->cmdUpdate->isEnabled()) << "the transcoding box does not count";
}

TEST_F(ImportWindowTest, OkAndAggiornaWithoutAConfigurationTellAndDoNothing)
{
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        // One notifier serves the three windows in turn, so the messages of the previous mode have
        // to go first.
        notifier.messages.clear();
        auto window = Open(mode);
        // The file exists and has a line, so the refusal can only come from the missing
        // configuration.
        window->txtfield->setText(WriteFile({QStringLiteral("0005000001")}));
        window->cmdOK_Click();
        window->cmdUpdate_Click();
        // The list is the same text twice: one message for OK and one for Aggiorna.
        EXPECT_EQ(notifier.messages, QStringList(2, QStringLiteral("Aprire o creare prima una configurazione")));
        EXPECT_EQ(Count(QStringLiteral("Plu")), 0);
    }
}

TEST_F(ImportWindowTest, OkImportsTheFileAndRefusesAFileWithoutLinesAfterStoringTheConfiguration)
{
    auto window = Open(0);
    auto *open = qobject_cast<frmApri *>(window->cmdApri_Click());
    ASSERT_NE(open, nullptr);
    // The store also holds CARC, which has the other kind and must not be offered here.
    ASSERT_EQ(open->lstNome->count(), 1) << "product configurations only";
    open->lstNome->setCurrentRow(0);
    open->cmdOk_Click();
    ASSERT_TRUE(window->config());

    // Two empty lines give a file that exists and has bytes, namely two CR LF pairs, but no row to
    // import.
    window->txtfield->setText(WriteFile({QString(), QString()}, QStringLiteral("vuoto.txt")));
    // A changed parameter shows the order of steps in OK: the configuration is stored first and
    // the file is checked after it, so the 1 stays stored although the import is refused.
    window->txtNoRighe->setText(QStringLiteral("1"));
    window->cmdOK_Click();
    EXPECT_EQ(notifier.messages, QStringList({QString::fromUtf8("Il file non è utilizzabile per l'importazione o non esiste")}));
    EXPECT_EQ(LoadImportConfig(shared().gDatabase, 0, QStringLiteral("FORN"), QStringLiteral("KL"))->noRow, 1) << "stored even so";

    notifier.messages.clear();
    window->txtNoRighe->setText(QStringLiteral("0"));
    // The first line is cut as 0005, 000001 and 00000150: department 5, product 1, price 150,
    // which the price factor of 100 turns into 1.5. In the second, 00001999 becomes 19.99. Both
    // departments belong to the KL network, as the configuration's type requires.
    window->txtfield->setText(WriteFile({QStringLiteral("000500000100000150"), QStringLiteral("000600000200001999")}));
    window->cmdOK_Click();
    EXPECT_TRUE(notifier.messages.isEmpty()) << notifier.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_DOUBLE_EQ(Value(QStringLiteral("SELECT PzUnita FROM Plu WHERE CodReparto = 5 AND CodPlu = 1")).toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(Value(QStringLiteral("SELECT PzUnita FROM Plu WHERE CodReparto = 6 AND CodPlu = 2")).toDouble(), 19.99);
    EXPECT_EQ(window->lbllabels[1]->text(), QStringLiteral("Importazione conclusa correttamente"));
    // The buttons must return to their idle state after the run, or a second import could not be
    // started from the same window.
    EXPECT_TRUE(window->cmdOK->isEnabled());
    EXPECT_FALSE(window->cmdAnnulla->isEnabled());
}

TEST_F(ImportWindowTest, AConfirmedCancelRollsTheImportBackAndTheTranscodingWindowsAreReadOnlyMeanwhile)
{
    auto window = Open(0);
    ASSERT_TRUE(Load(*window, "FORN"));
    // Both transcoding windows are opened before the import starts, since the test watches how a
    // run changes windows that are already open.
    auto *departments = qobject_cast<TranscodingWindow *>(window->cmdTrascRep_Click());
    auto *flags = qobject_cast<TranscodingWindow *>(window->updTrasFlag_Click());
    ASSERT_NE(departments, nullptr);
    ASSERT_NE(flags, nullptr);
    std::vector<bool> editable;
    // The signal comes twice, with true at the start and false at the end. Each time the
    // department window is noted first and the flag window second, which gives the four entries
    // compared at the end of the test.
    QObject::connect(window.get(), &frmImport::runningChanged, window.get(), [&](bool running) {
        for (TranscodingWindow *w : {departments, flags}) {
            const QAbstractItemModel *model = w->grdGrid->model();
            // The row count is checked first because the department window has no stored pairs.
            // Without its new-row line the model is empty, and that counts as not editable.
            editable.push_back(model->rowCount() > 0 && (model->flags(model->index(0, 1)) & Qt::ItemIsEditable));
        }
        if (running) {
            EXPECT_FALSE(window->cmdChiudi->isEnabled());
            EXPECT_TRUE(window->cmdAnnulla->isEnabled());
            // Presses cancel from inside the signal, while cmdOK_Click is still running. The test
            // has no other moment to do it, as that call returns only when the import is over.
            window->cmdAnnulla_Click();
        }
    });
    notifier.answer({Notifier::Answer::Yes});
    // Left alone, a run stores both of these lines as products, so the empty Plu table below is
    // the effect of the cancel.
    window->txtfield->setText(WriteFile({QStringLiteral("000500000100000150"), QStringLiteral("000600000200001999")}));
    window->cmdOK_Click();
    EXPECT_EQ(notifier.questions,
              QStringList({QStringLiteral("Si vuole annullare completamente l'operazione di importazione?")}));
    EXPECT_EQ(notifier.messages, QStringList({QString::fromUtf8("L 'operazione di importazione è stata annullata")}));
    EXPECT_EQ(Count(QStringLiteral("Plu")), 0);
    // Flags has delivered rows; the department window's new-row line is its only row while editable.
    EXPECT_EQ(editable, (std::vector<bool>{false, false, true, true}));
}

TEST_F(ImportWindowTest, TheFileChooserRefusesAFileWithoutLinesAndOpensAgain)
{
    const QString empty = WriteFile({QString()}, QStringLiteral("vuoto.txt"));
    const QString blanks = WriteFile({QStringLiteral("   ")}, QStringLiteral("blank.txt"));
    for (int mode : {0, 2}) {
        SCOPED_TRACE(mode);
        notifier.messages.clear();
        auto window = Open(mode);
        // The names are handed out in this order: a file with only an empty line, a file that does
        // not exist, and one with a line of blanks. Mode 0 refuses the first two with a message
        // each and asks again; mode 2 takes the first.
        QStringList answers{empty, m_files.filePath(QStringLiteral("manca.txt")), blanks};
        // Stands in for the file dialog. Once the names are used up it returns an empty one, so
        // the handler is not left without an answer.
        window->chooseFile = [&] { return answers.isEmpty() ? QString() : answers.takeFirst(); };
        window->cmdFile_Click();
        if (mode == 0) {
            EXPECT_EQ(window->txtfield->text(), blanks) << "a line of blanks counts";
            EXPECT_EQ(notifier.messages.size(), 2);
        } else {
            EXPECT_EQ(window->txtfield->text(), empty) << "any name: the file is written";
            EXPECT_TRUE(notifier.messages.isEmpty());
        }
    }
}

// Model column 1 is RepartoCliente, 2 is RepartoUlvo and 3 is Note; column 0 is hidden. The
// new-row line stays the last row of the model.
TEST_F(ImportWindowTest, TheDepartmentWindowAddsChangesAndDeletesPairs)
{
    frmTrascReparti window;
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Trascodifica reparti"));
    EXPECT_TRUE(window.grdGrid->isColumnHidden(0));
    EXPECT_FALSE(window.cmdUpdate->isEnabled());
    QAbstractItemModel *model = window.grdGrid->model();
    ASSERT_EQ(model->rowCount(), 1) << "the new-row line";
    // The same customer department 5 is paired with 1 and then with 2: one customer department may
    // lead to several.
    for (int department : {1, 2}) {
        const int line = model->rowCount() - 1;
        window.grdGrid->setCurrentIndex(model->index(line, 1));
        ASSERT_TRUE(model->setData(model->index(line, 1), 5));
        ASSERT_TRUE(model->setData(model->index(line, 2), department));
        // The refused text must not harm the row: the 1 or 2 set just before is still what gets
        // stored.
        EXPECT_FALSE(model->setData(model->index(line, 2), QStringLiteral("x"))) << "a number column";
        window.cmdUpdate_Click();
    }
    EXPECT_EQ(Count(QStringLiteral("TabImportPluTrasc WHERE RepartoCliente = 5")), 2);
    ASSERT_EQ(model->rowCount(), 3);

    // Row 1 is the second pair, with RepartoUlvo 2. No Aggiorna follows; moving to row 0 is what
    // writes the note.
    ASSERT_TRUE(model->setData(model->index(1, 3), QStringLiteral("banco")));
    window.grdGrid->setCurrentIndex(model->index(0, 1));  // leaving the row stores it
    EXPECT_EQ(Value(QStringLiteral("SELECT Note FROM TabImportPluTrasc WHERE RepartoUlvo = 2")).toString(),
              QStringLiteral("banco"));
    // Deletes the current row, which is row 0 after the move above, directly from the table.
    QTest::keyClick(window.grdGrid, Qt::Key_Delete);
    EXPECT_EQ(Count(QStringLiteral("TabImportPluTrasc")), 1);
    EXPECT_TRUE(window.cmdUpdate->isEnabled());
}

TEST_F(ImportWindowTest, TheFlagWindowShowsTheDefaultFieldOfItsKindAndNewRowsCarryTheField)
{
    frmTrascFlag products(0);
    EXPECT_EQ(products.windowTitle(), QStringLiteral("Trascodifica Flag"));
    EXPECT_EQ(products.sDesFieldPluDB, QStringLiteral("fAttivo"));
    EXPECT_EQ(products.cmbFlag->count(), 1);
    EXPECT_EQ(products.grdGrid->model()->rowCount(), 3) << "two delivered rows and the new-row line";
    frmTrascFlag carcasses(1);
    EXPECT_EQ(carcasses.sDesFieldPluDB, QStringLiteral("Id"));
    EXPECT_EQ(carcasses.sDesFieldPluTx, QStringLiteral("Numero carcassa"));

    // Every row of the field goes: the new row still takes the field's names.
    run(QStringLiteral("DELETE FROM TabImportPluTrascFlag WHERE DesFieldPluDb = 'fAttivo'"));
    // The rows were deleted by SQL behind the window, so the grid is loaded again. With no row
    // left to copy from, the window has to supply the field's names itself.
    products.InitializeGrid(QStringLiteral("fAttivo"));
    QAbstractItemModel *model = products.grdGrid->model();
    ASSERT_EQ(model->rowCount(), 1);
    // Only columns 1 and 3 are typed, ValFlagUlvo and ValFlagUte. The field name, its description
    // and TipoTot in the stored row must come from the window.
    ASSERT_TRUE(model->setData(model->index(0, 1), 1));
    ASSERT_TRUE(model->setData(model->index(0, 3), QStringLiteral("S")));
    products.cmdUpdate_Click();
    QSqlQuery q = db().execSql(QStringLiteral(
        "SELECT DesFieldPluDb, ValFlagUlvo, ValFlagUte, TipoTot, DesFieldPluTx FROM TabImportPluTrascFlag "
        "WHERE DesFieldPluDb = 'fAttivo'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("fAttivo"));
    EXPECT_EQ(q.value(1).toInt(), 1);
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("S"));
    EXPECT_EQ(q.value(3).toInt(), 0);
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("Prodotto attivo"));
}

TEST_F(ImportWindowTest, TheScaleChoiceTakesTheUpperTickedScale)
{
    // Two scales of the KL network, whose IdScale values 1 and 2 differ from their list rows 0 and
    // 1. This keeps the chosen id from being mistaken for a row number.
    run(QStringLiteral("INSERT INTO \"Rete-Scale\" (IdScale, IdHostRete, IdSlave, \"master-slave\", DesScale, "
                       "IdReparto_Scale, fReparto) VALUES (1, 1, 0, 0, 'KL 1', 1, 1), (2, 1, 1, 1, 'KL 2', 1, 1)"));
    struct Case
    {
        std::vector<int> ticked;
        bool ok;
        int chosen;
    } cases[] = {{{0, 1}, true, 1}, {{1}, true, 2}, {{}, true, -1}, {{0}, false, -1}};
    // A new window for each case, so no tick carries over. With rows 0 and 1 ticked the answer is
    // scale 1; OK without a tick and a cancel with one both give -1.
    for (const Case &c : cases) {
        frmImportScale window(ScaleFamily::KL, QStringLiteral("KL"));
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Importazione plu da bilancia"));
        ASSERT_EQ(window.lstListMc->count(), 2);
        EXPECT_EQ(window.lstListMc->item(0)->text(), QStringLiteral("KL 1"));
        for (int i : c.ticked)
            window.lstListMc->item(i)->setCheckState(Qt::Checked);
        if (c.ok)
            window.cmdOk_Click();
        else
            window.cmdAnnulla->click();
        EXPECT_EQ(window.chosen(), c.chosen);
    }
}

TEST_F(ImportWindowTest, ReadBackModeWritesTheFileOfTheChosenScaleAndTellsAFailure)
{
    rq740ol::test::DriverFolder driver{rq740ol::test::DriverFolder::WithoutPrograms};
    run(QStringLiteral("INSERT INTO \"Rete-Scale\" (IdScale, IdHostRete, IdSlave, \"master-slave\", DesScale, "
                       "IdReparto_Scale, fReparto) VALUES (1, 1, 0, 0, 'KL 1', 1, 1)"));
    // Builds one record of 69 fields, each between bars and separated by commas. The first three
    // are 09, 5 and 12, field 11 is 150, and the others are empty.
    QByteArray line = "|09|,|5|,|12|";
    for (int field = 4; field <= 69; ++field)
        line += field == 11 ? ",|150|" : ",||";
    // Prepares the driver's reply before OK is pressed: a status of success and the answer file
    // that holds the record.
    driver.answer("OK,0\r\n", QStringLiteral("Rec-File/Search.009"), line + "\r\n");

    auto window = Open(2);
    ASSERT_TRUE(Load(*window, "FORN"));
    const QString out = m_files.filePath(QStringLiteral("letti.txt"));
    window->txtfield->setText(out);
    std::vector<ScaleFamily> asked;
    // Replaces the scale choice and notes each family asked for, so the test can also tell when no
    // choice was offered. The 1 returned is the IdScale of the row inserted above.
    window->chooseScale = [&](ScaleFamily family, const QString &) {
        asked.push_back(family);
        return 1;
    };
    window->cmdOK_Click();
    EXPECT_EQ(asked, std::vector<ScaleFamily>{ScaleFamily::KL});
    QFile written(out);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The values are padded with zeros to the configured widths: 5 in 4 characters, 12 in 6 and
    // 150 in 8. The description has no position in FORN and adds nothing to the line.
    EXPECT_EQ(written.readAll(), QByteArray("000500001200000150\r\n"));
    // Closed here because the same QFile is opened again after the second run.
    written.close();
    EXPECT_TRUE(notifier.messages.isEmpty());

    driver.answer("ERR,1\r\nbilancia 1 occupata\r\n");
    window->cmdOK_Click();
    ASSERT_EQ(notifier.messages.size(), 1);
    EXPECT_TRUE(notifier.messages[0].contains(QStringLiteral("bilancia 1 occupata")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // A failed read-back must leave the file of the earlier one as it was, neither emptied nor cut
    // short.
    EXPECT_EQ(written.readAll(), QByteArray("000500001200000150\r\n"));

    // A type without scales says so and asks for none.
    notifier.messages.clear();
    // The store's networks include none of type RW, so OK must stop before the scale choice and
    // the count of families asked stays at two.
    ASSERT_TRUE(Load(*window, "FORN", "RW"));
    window->cmdOK_Click();
    EXPECT_EQ(notifier.messages, QStringList({QString::fromUtf8("Nessuna bilancia della famiglia RW nella rete")}));
    EXPECT_EQ(asked.size(), 2u) << "the failed run asked too, the type without scales did not";
}

} // namespace

namespace {

TEST_F(ImportWindowTest, ChiudiClosesTheWindowAndWhatItOpenedEvenWhenTheCompactionCannotRun)
{
    auto window = Open(0);
    // A QPointer becomes null when its widget is destroyed, so the checks below tell deleted
    // windows from merely hidden ones.
    QPointer<QWidget> departments = window->cmdTrascRep_Click();
    QPointer<QWidget> open = window->cmdApri_Click();
    window->cmdChiudi_Click();
    // Deferred deletions wait for an event loop, which the test does not run, so they are
    // delivered by hand here. The main window still belongs to the unique_ptr, and for it only the
    // closing is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(departments);
    EXPECT_FALSE(open);
    EXPECT_TRUE(notifier.messages.isEmpty());
}

} // namespace
