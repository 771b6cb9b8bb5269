// The options window: loading and saving the options row, and the switch
// between single and multi-store operation.
#include "tests/ulvo95/shell/windowkeys.h"
#include "tests/ulvo95/shell/messagescript.h"
#include "tests/ulvo95/shell/testinstallation.h"

#include "lotrix/multistore.h"
#include "platform/settingsstore.h"
#include "rq740ol/rq740environment.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/options/frmopzioni.h"
#include "ulvo95/options/storemanagement.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>

using namespace ulvo;
using namespace ulvo::options;
using ulvotest::MessageScript;

namespace {

// Runs the real options window inside an MDI area against a test installation and checks what
// reaches the Opzioni row, the shared state, the MultiStore settings, the store folders and the
// main caption. The fixture sets up a known single-store start; a test then opens the window,
// types or clicks as a user would, presses OK, Annulla or Esegui, and reads the outcome back. A
// MessageScript has to exist before the click that raises a message box, because it answers the
// boxes and records their texts. Tests that start in multi-store mode call makeStores() before
// open(), since the window shows the mode it finds when it loads.
const QString kMultiStore = QStringLiteral("MultiStore");

// The MultiStore section is removed both before and after each test, so a store count left by one
// test cannot decide the starting mode of the next.
class OptionsWindowTest : public ::testing::Test
{
protected:
    OptionsWindowTest()
    {
        inst.openShared();
        SharedState &s = shared();
        s.gDBApp = QDir(inst.installDir()).filePath(QStringLiteral("Database/ScaleApp.mdb"));
        s.gDBDati = QDir(inst.installDir()).filePath(QStringLiteral("Database/Scale.mdb"));
        s.gRq740DriverD = inst.driverDir();
        // A marker value: the failed-save test expects to find it unchanged, while a successful
        // save replaces it with the new description.
        s.gDesNegozio = QStringLiteral("prima");
        // The flag is static and outlives a test. Without this reset the "none" case of the
        // receipt collection test could start with the true left by "oneCollects".
        rq740ol::Rq740Environment::TransColl(false);
        platform::SettingsStore().removeSection(kMultiStore);
        // The store's own driver files, which a new store takes with it.
        for (const char *name : {"default.ctl", "network.ctl", "T422.LFL"}) {
            QFile f(QDir(inst.driverDir()).filePath(QString::fromLatin1(name)));
            // EXPECT rather than ASSERT, because the fatal form returns from the function, which
            // GoogleTest does not support in a constructor.
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("; store\r\n");
        }
        InstallStoreManagement();
        // The bare caption. Activation is expected to append " / Esercente: " and the store's
        // name; refusals and removal must leave exactly this text.
        main.setWindowTitle(QStringLiteral("Ulvo 95"));
        main.setCentralWidget(area);
        main.show();
    }
    ~OptionsWindowTest() override { platform::SettingsStore().removeSection(kMultiStore); }

    // The returned pointer is valid while the window is open. Both the window and its frame delete
    // themselves on close, so nothing may be read through it once closed() has returned true.
    frmOpzioni *open()
    {
        auto *window = new frmOpzioni;
        window->setAttribute(Qt::WA_DeleteOnClose);
        frame = area->addSubWindow(window);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        frame->show();
        return window;
    }
    // WA_DeleteOnClose only posts the deletion, and the tests run no event loop that would carry
    // it out. The pending deletions are therefore delivered here, after which the QPointer is null
    // if the frame really closed. It watches the window opened last.
    bool closed()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return frame.isNull();
    }
    // Reads one column without a WHERE, relying on Opzioni holding a single row. The column name
    // is pasted into the SQL text, so pass literal names. A NULL turned into a string compares
    // equal to QString(), so the tests do not tell it from an empty text.
    static QVariant option(const char *column)
    {
        QSqlQuery q = shared().gDatabase.prepareSql(QStringLiteral("SELECT %1 FROM Opzioni").arg(QLatin1String(column)));
        return Database::scalar(q, QStringLiteral("test"));
    }
    // Reads through a new SettingsStore each time. An absent key comes back as an empty string,
    // which the tests take as "not multi-store".
    static QString storeSetting(const char *key)
    {
        return platform::SettingsStore().value(kMultiStore, QString::fromLatin1(key));
    }
    QString storeFolder(const char *name) const
    {
        // The stores lie beside the installation folder, not in it: no separator precedes the
        // suffix, so an installation in /x/ulvo keeps "Centro" in /x/ulvo.MultiStore/Centro.
        return inst.installDir() + QStringLiteral(".MultiStore/") + QString::fromLatin1(name);
    }
    // Multi-store operation with one store, made as the library makes it.
    void makeStores(const char *name)
    {
        // The shared connection is closed while the library works on the store's files and opened
        // again afterwards, as the window and option() need it.
        shared().gDatabase.close();
        lotrix::MultiStore store;
        store.setUlvoDir(inst.installDir());
        store.Create(QString::fromLatin1(name));
        inst.openShared();
    }
    // As typed: replaces the box's text (keyClicks cannot type "à").
    static void type(QLineEdit *box, const QString &text)
    {
        box->selectAll();
        // insert() replaces the selection, so an empty text clears the box; the postcode test uses
        // that for its last, accepted value.
        box->insert(text);
    }

    // Declared first and so destroyed last: the main window and the windows in it go while the
    // installation still exists.
    ulvotest::TestInstallation inst;
    QMainWindow main;
    // Not deleted by the fixture: the main window owns it from setCentralWidget() on.
    QMdiArea *area = new QMdiArea;
    // Becomes null by itself when the frame is deleted, which is what closed() tests. A second
    // open() overwrites it, so close the earlier window first.
    QPointer<QMdiSubWindow> frame;
};

// NULL columns must load as usable defaults: blank texts, unticked boxes, receipt collection on
// its first choice and a euro value of 1.
TEST_F(OptionsWindowTest, RowWithEmptyColumnsOpensBlank)
{
    inst.execShared(QStringLiteral(
        "UPDATE Opzioni SET NEGOZIO = NULL, INDIRIZZO = NULL, CAP = NULL, CITTA = NULL, PROV = NULL, "
        "CODNEGOZIO = NULL, ValEuro = NULL, AltChiusuraTot = NULL, bHideButton = NULL, bLastTotalDay = NULL, "
        "bCheckPromo = NULL, bCollScon = NULL"));
    frmOpzioni *w = open();
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(w->txtFields[i]->text().isEmpty()) << i;
    for (QCheckBox *check : {w->chkAltChiusuraTot, w->chkHideButton, w->chkLastTotalDay, w->chkCheckPromo})
        EXPECT_FALSE(check->isChecked()) << check->objectName().toStdString();
    EXPECT_TRUE(w->chkCollScon[0]->isChecked());
    EXPECT_EQ(w->txtFields[6]->text(), QStringLiteral("1"));
    EXPECT_TRUE(w->opnEserc[0]->isChecked());
    // Box 7 takes the store's name and is of use in multi-store mode alone. Esegui stays disabled
    // until one of the two mode options is clicked.
    EXPECT_FALSE(w->txtFields[7]->isEnabled());
    EXPECT_FALSE(w->cmdRun->isEnabled());
}

TEST_F(OptionsWindowTest, StoredRowIsShown)
{
    inst.execShared(QStringLiteral(
        "UPDATE Opzioni SET NEGOZIO = 'Centro', CODNEGOZIO = 'N01', ValEuro = 1936.27, AltChiusuraTot = 1, "
        "bHideButton = 0, bLastTotalDay = 1, bCheckPromo = 0, bCollScon = 1"));
    frmOpzioni *w = open();
    EXPECT_EQ(w->txtFields[0]->text(), QStringLiteral("Centro"));
    EXPECT_EQ(w->txtFields[5]->text(), QStringLiteral("N01"));
    // The value is written to SQL with a point and shown with a decimal comma: 1936.27 becomes
    // "1936,27".
    EXPECT_EQ(w->txtFields[6]->text(), QStringLiteral("1936,27"));
    EXPECT_TRUE(w->chkAltChiusuraTot->isChecked());
    EXPECT_FALSE(w->chkHideButton->isChecked());
    EXPECT_TRUE(w->chkLastTotalDay->isChecked());
    EXPECT_TRUE(w->chkCollScon[1]->isChecked());
}

// The texts are UTF-8, so that accented letters such as the "à" of "Centro Città" survive the trip
// through the box, the database and the comparison.
struct SaveCase
{
    // Becomes part of the test's name, so GoogleTest accepts letters, digits and underscores here,
    // no blanks.
    const char *name;
    const char *code;
    const char *store;
    const char *description;
};

// WithParamInterface instead of TestWithParam: the fixture already derives from ::testing::Test,
// and a second copy of that base would make the class ambiguous.
class OptionsSaveTest : public OptionsWindowTest, public ::testing::WithParamInterface<SaveCase>
{
};

TEST_P(OptionsSaveTest, OkStoresTheRowAndTheDescriptionAndCloses)
{
    frmOpzioni *w = open();
    type(w->txtFields[5], QString::fromUtf8(GetParam().code));
    type(w->txtFields[0], QString::fromUtf8(GetParam().store));
    type(w->txtFields[2], QStringLiteral("12345"));
    w->chkCheckPromo->setChecked(true);
    w->cmdUpdate->click();

    EXPECT_TRUE(closed());
    // The description is the code, " - " and the name: "N01" and "Centro Città" give "N01 - Centro
    // Città". The separator stays even when both are empty, leaving " - ".
    EXPECT_EQ(option("DesNegozio").toString().toStdString(), GetParam().description);
    // The copy in the shared state has to follow the row, as it is held separately from the
    // database.
    EXPECT_EQ(shared().gDesNegozio.toStdString(), GetParam().description);
    EXPECT_EQ(option("CAP").toString(), QStringLiteral("12345"));
    EXPECT_EQ(option("bCheckPromo").toInt(), 1);
    EXPECT_EQ(option("bHideButton").toInt(), 0);
    // The columns the window never writes stay as delivered.
    EXPECT_DOUBLE_EQ(option("ValEuro").toDouble(), 1936.27);
    EXPECT_EQ(option("PriceFormat").toString(), QStringLiteral("###,###,##0.00"));
}

INSTANTIATE_TEST_SUITE_P(Descriptions, OptionsSaveTest,
                         ::testing::Values(SaveCase{"empty", "", "", " - "},
                                           SaveCase{"codeAndName", "N01", "Centro Città", "N01 - Centro Città"}),
                         [](const ::testing::TestParamInfo<SaveCase> &p) { return std::string(p.param.name); });

struct TransCollCase
{
    const char *name;
    // How many Rete rows with Transaction = 1 are inserted before the window opens; 0 skips the
    // loop, so the test adds no collecting network.
    int collectingNetworks;
    bool expected;
};

class OptionsTransCollTest : public OptionsWindowTest, public ::testing::WithParamInterface<TransCollCase>
{
};

// "Sì" turns receipt collection on only when a network collects receipts.
TEST_P(OptionsTransCollTest, SavingSiFollowsTheNetworks)
{
    for (int i = 1; i <= GetParam().collectingNetworks; ++i)
        inst.execShared(QStringLiteral("INSERT INTO Rete (IdHostRete, DesRete, CodGroupScale, \"Transaction\") "
                                       "VALUES (%1, 'Rete', 0, 1)")
                            .arg(i));
    frmOpzioni *w = open();
    w->chkCollScon[1]->click();
    w->cmdUpdate->click();
    // The choice itself is stored as 1 in both cases; it is the running flag below that depends on
    // the networks.
    EXPECT_EQ(option("bCollScon").toInt(), 1);
    EXPECT_EQ(rq740ol::Rq740Environment::TransColl(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Networks, OptionsTransCollTest,
                         ::testing::Values(TransCollCase{"none", 0, false}, TransCollCase{"oneCollects", 1, true}),
                         [](const ::testing::TestParamInfo<TransCollCase> &p) { return std::string(p.param.name); });

TEST_F(OptionsWindowTest, FailedSaveKeepsTheWindowAndTheInput)
{
    frmOpzioni *w = open();
    type(w->txtFields[0], QStringLiteral("Centro"));
    // Takes the row away behind the open window, so OK finds nothing to update and the save fails.
    inst.execShared(QStringLiteral("DELETE FROM Opzioni"));
    MessageScript messages;
    w->cmdUpdate->click();

    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("Non è possibile salvare i dati con questo formato")});
    EXPECT_FALSE(closed());
    EXPECT_EQ(w->txtFields[0]->text(), QStringLiteral("Centro"));
    // The shared description must not run ahead of the database: after a failed save it still
    // holds the fixture's marker.
    EXPECT_EQ(shared().gDesNegozio, QStringLiteral("prima"));
}

// A postcode is five digits, or none: anything else is refused naming the
// box, the window stays open and nothing is stored.
TEST_F(OptionsWindowTest, APostcodeOtherThanFiveDigitsIsRefused)
{
    // The values separate length from content: "4O121" has a letter O, "abcde" has five characters
    // but no digit, "4012" is too short and "40 12" reaches five characters only through its
    // blank.
    for (const char *cap : {"4O121", "abcde", "4012", "40 12"}) {
        SCOPED_TRACE(cap);
        frmOpzioni *w = open();
        type(w->txtFields[2], QString::fromLatin1(cap));
        // Made anew in each pass, so its list holds this value's message alone.
        MessageScript messages;
        w->cmdUpdate->click();
        EXPECT_EQ(messages.texts, QStringList{QStringLiteral("CAP: il valore \"%1\" non è valido, deve essere vuoto "
                                                             "o di 5 cifre")
                                                  .arg(QString::fromLatin1(cap))});
        EXPECT_FALSE(closed());
        EXPECT_EQ(option("CAP").toString(), QString());
        // The refused window is closed before the next pass opens another, because frame follows
        // one window at a time.
        w->cmdAnnulla->click();
        EXPECT_TRUE(closed());
    }
    frmOpzioni *w = open();
    type(w->txtFields[2], QString());
    w->cmdUpdate->click();
    EXPECT_TRUE(closed());
}

TEST_F(OptionsWindowTest, AnnullaClosesWithoutSaving)
{
    frmOpzioni *w = open();
    type(w->txtFields[0], QStringLiteral("Centro"));
    w->cmdAnnulla->click();
    EXPECT_TRUE(closed());
    EXPECT_EQ(option("NEGOZIO").toString(), QString());
}

TEST_F(OptionsWindowTest, StoreModeOptionsSwitchTheNameBox)
{
    makeStores("Centro");
    frmOpzioni *w = open();
    EXPECT_TRUE(w->opnEserc[1]->isChecked());
    EXPECT_EQ(w->txtFields[7]->text(), QStringLiteral("Centro"));
    EXPECT_TRUE(w->txtFields[7]->isEnabled());

    // Choosing the single store empties and disables the name box; going back enables it again but
    // does not bring "Centro" back.
    w->opnEserc[0]->click();
    EXPECT_FALSE(w->txtFields[7]->isEnabled());
    EXPECT_TRUE(w->txtFields[7]->text().isEmpty());
    EXPECT_TRUE(w->cmdRun->isEnabled());
    w->opnEserc[1]->click();
    EXPECT_TRUE(w->txtFields[7]->isEnabled());
    EXPECT_TRUE(w->txtFields[7]->text().isEmpty());

    // Already multi-store: Esegui on "Multi-Esercente" does nothing.
    MessageScript messages;
    w->cmdRun->click();
    EXPECT_TRUE(messages.texts.isEmpty());
    EXPECT_TRUE(w->cmdRun->isEnabled());
    EXPECT_EQ(storeSetting("NumStore"), QStringLiteral("1"));
}

// The store management's choices and its Esegui are reached with Alt and
// their letter, as OK and Annulla are, none shared.
TEST_F(OptionsWindowTest, TheStoreManagementHasItsAccessLetters)
{
    frmOpzioni *w = open();
    const QStringList faults =
        ulvotest::lettersMissingOrShared({w->opnEserc[0], w->opnEserc[1], w->cmdRun, w->cmdUpdate, w->cmdAnnulla});
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

TEST_F(OptionsWindowTest, SingleStoreRefusesRemovalAndNamelessActivation)
{
    frmOpzioni *w = open();
    MessageScript messages;
    // This option is already checked, yet clicking it still enables Esegui. With no multi-store
    // operation to remove, the press then passes without a message.
    w->opnEserc[0]->click();
    w->cmdRun->click();
    EXPECT_TRUE(messages.texts.isEmpty());
    EXPECT_TRUE(w->cmdRun->isEnabled());

    w->opnEserc[1]->click();
    w->cmdRun->click();
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("Per attivare la gestione multi-esercente è necessario "
                                                         "associare un nome all'esercente attualmente attivo")});
    EXPECT_EQ(messages.titles, QStringList{QStringLiteral("Attenzione")});
    // Unlike after a "No", Esegui stays enabled, so a name can be typed and the activation tried
    // again.
    EXPECT_TRUE(w->cmdRun->isEnabled());
    EXPECT_TRUE(storeSetting("NumStore").isEmpty());
}

struct NoCase
{
    const char *name;
    bool multiStore;  // the installation runs several stores at the start
    // The full text of the one box expected; it differs between turning multi-store on and
    // removing it.
    const char *question;
};

class OptionsNoAnswerTest : public OptionsWindowTest, public ::testing::WithParamInterface<NoCase>
{
};

TEST_P(OptionsNoAnswerTest, NoChangesNothingAndDisablesEsegui)
{
    if (GetParam().multiStore)
        makeStores("Centro");
    frmOpzioni *w = open();
    // Picks the mode opposite to the current one: index 0 asks for removal, index 1 for
    // activation.
    w->opnEserc[GetParam().multiStore ? 0 : 1]->click();
    // Activation needs a name; without it the missing-name warning would come in place of the
    // question.
    if (!GetParam().multiStore)
        type(w->txtFields[7], QStringLiteral("Centro"));
    // An unsaved edit, there to show that "No" does not save the row either: NEGOZIO is still
    // empty at the end.
    type(w->txtFields[0], QStringLiteral("non salvato"));

    MessageScript messages({QMessageBox::No});
    w->cmdRun->click();
    EXPECT_EQ(messages.texts, QStringList{QString::fromUtf8(GetParam().question)});
    EXPECT_FALSE(w->cmdRun->isEnabled());
    EXPECT_EQ(storeSetting("NumStore"), GetParam().multiStore ? QStringLiteral("1") : QString());
    // The folder exists only where makeStores() made it: "No" neither creates one nor deletes one.
    EXPECT_EQ(QFileInfo::exists(storeFolder("Centro")), GetParam().multiStore);
    EXPECT_EQ(option("NEGOZIO").toString(), QString());
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Ulvo 95"));
}

INSTANTIATE_TEST_SUITE_P(
    Questions, OptionsNoAnswerTest,
    ::testing::Values(NoCase{"activation", false, "Verrà attivata la gestione multi-esercente, vuoi continuare l'operazione?"},
                      NoCase{"removal", true,
                             "Attualmente è presente una gestione multi-esercente che verrà eliminata, vuoi continuare "
                             "l'operazione?"}),
    [](const ::testing::TestParamInfo<NoCase> &p) { return std::string(p.param.name); });

TEST_F(OptionsWindowTest, ActivationMakesTheFirstStoreAndReloadsTheStore)
{
    frmOpzioni *w = open();
    w->opnEserc[1]->click();
    type(w->txtFields[7], QStringLiteral("Centro"));
    type(w->txtFields[5], QStringLiteral("N01"));
    type(w->txtFields[0], QStringLiteral("Negozio"));

    MessageScript messages;
    w->cmdRun->click();

    EXPECT_EQ(messages.texts, (QStringList{QStringLiteral("Verrà attivata la gestione multi-esercente, vuoi continuare "
                                                          "l'operazione?"),
                                           QStringLiteral("Gestione multi-esercente attivata")}));
    EXPECT_EQ(storeSetting("NumStore"), QStringLiteral("1"));
    EXPECT_EQ(storeSetting("CurrentStore"), QStringLiteral("1"));
    // The working files are the store's, in use: its folder is made, empty.
    EXPECT_TRUE(QFileInfo(storeFolder("Centro")).isDir());
    EXPECT_FALSE(QFileInfo::exists(storeFolder("Centro") + QStringLiteral("/Scale.mdb")));
    // Fatal, because the checks that follow query this database.
    ASSERT_TRUE(shared().gDatabase.isOpen());
    // The edits were saved first, and the store's options loaded afresh.
    EXPECT_EQ(option("DesNegozio").toString(), QStringLiteral("N01 - Negozio"));
    EXPECT_EQ(shared().gDesNegozio, QStringLiteral("N01 - Negozio"));
    EXPECT_TRUE(w->opnEserc[1]->isChecked());
    EXPECT_EQ(w->txtFields[7]->text(), QStringLiteral("Centro"));
    EXPECT_FALSE(w->cmdRun->isEnabled());
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Ulvo 95 / Esercente: Centro"));
}

// The library refuses a name with blanks around it: it is passed on as typed,
// the refusal is shown and the database is open again.
TEST_F(OptionsWindowTest, FailedActivationReopensTheDatabase)
{
    frmOpzioni *w = open();
    w->opnEserc[1]->click();
    type(w->txtFields[7], QStringLiteral(" Centro "));
    MessageScript messages;
    w->cmdRun->click();

    // Fatal, because at(1) below needs the second text: the first is the question, the second the
    // library's refusal.
    ASSERT_EQ(messages.texts.size(), 2);
    EXPECT_TRUE(messages.texts.at(1).contains(QStringLiteral("\" Centro \""))) << messages.texts.at(1).toStdString();
    EXPECT_TRUE(shared().gDatabase.isOpen());
    // Runs a real query, which shows that the reopened connection can be used and is not just
    // marked open.
    EXPECT_NO_THROW(option("NEGOZIO"));
    EXPECT_TRUE(storeSetting("NumStore").isEmpty());
    // The window falls back to the single-store option, matching the mode that is still in force.
    EXPECT_TRUE(w->opnEserc[0]->isChecked());
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Ulvo 95"));
}

// The demo installation has no "Default.ctl": the activation still makes the
// whole first store. A folder where a store's file must go refuses it,
// leaving the settings, the caption and the folders as they were.
struct ActivationCase
{
    const char *name;
    // Runs before the window opens and receives the driver folder and the folder of the store
    // about to be made, so a case can take a file away or put an obstacle in place.
    std::function<void(const QString &driverDir, const QString &storeFolder)> prepare;
    bool activated;
};

class OptionsActivationTest : public OptionsWindowTest, public ::testing::WithParamInterface<ActivationCase>
{
};

TEST_P(OptionsActivationTest, MakesTheWholeStoreOrNothing)
{
    GetParam().prepare(inst.driverDir(), storeFolder("Sede Bologna"));
    // Listed after prepare(), so the planted "network.ctl" folder counts as already there. A
    // folder that does not exist gives an empty list.
    const QStringList folderBefore = QDir(storeFolder("Sede Bologna")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    frmOpzioni *w = open();
    w->opnEserc[1]->click();
    type(w->txtFields[7], QStringLiteral("Sede Bologna"));
    MessageScript messages;
    w->cmdRun->click();

    ASSERT_EQ(messages.texts.size(), 2);
    // Compares two truth values: the success text must appear when activation is expected and must
    // not appear otherwise.
    EXPECT_EQ(messages.texts.at(1) == QStringLiteral("Gestione multi-esercente attivata"), GetParam().activated)
        << messages.texts.at(1).toStdString();
    EXPECT_TRUE(shared().gDatabase.isOpen());
    if (GetParam().activated) {
        EXPECT_EQ(storeSetting("NumStore"), QStringLiteral("1"));
        EXPECT_EQ(main.windowTitle(), QStringLiteral("Ulvo 95 / Esercente: Sede Bologna"));
        EXPECT_TRUE(QFileInfo(storeFolder("Sede Bologna")).isDir());
    } else {
        // Checks for any key at all, not just NumStore, so a half-written section is noticed too.
        EXPECT_TRUE(platform::SettingsStore().keys(kMultiStore).isEmpty());
        EXPECT_EQ(main.windowTitle(), QStringLiteral("Ulvo 95"));
        EXPECT_EQ(QDir(storeFolder("Sede Bologna")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  folderBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Installations, OptionsActivationTest,
    ::testing::Values(ActivationCase{"withoutDefaultCtl",
                                     [](const QString &driverDir, const QString &) {
                                         // Removes the copy the fixture's constructor wrote into
                                         // the driver folder.
                                         QFile::remove(QDir(driverDir).filePath(QStringLiteral("default.ctl")));
                                     },
                                     true},
                      ActivationCase{"aFolderWhereAFileGoes",
                                     [](const QString &, const QString &storeFolder) {
                                         // A folder where the store's "network.ctl" must go.
                                         QDir().mkpath(storeFolder + QStringLiteral("/network.ctl"));
                                     },
                                     false}),
    [](const ::testing::TestParamInfo<ActivationCase> &p) { return std::string(p.param.name); });

TEST_F(OptionsWindowTest, RemovalEndsMultiStoreAndKeepsTheDatabaseOpen)
{
    makeStores("Centro");
    // Set by hand, because makeStores() bypasses the window and leaves the caption bare; otherwise
    // the caption check at the end would pass without the removal doing anything.
    main.setWindowTitle(QStringLiteral("Ulvo 95 / Esercente: Centro"));
    frmOpzioni *w = open();
    w->opnEserc[0]->click();
    MessageScript messages;
    w->cmdRun->click();

    // Just the question: removal, unlike activation, ends without a closing message.
    EXPECT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(storeSetting("NumStore").isEmpty());
    EXPECT_FALSE(QFileInfo::exists(storeFolder("Centro")));
    EXPECT_TRUE(shared().gDatabase.isOpen());
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Ulvo 95"));
    EXPECT_FALSE(w->cmdRun->isEnabled());
}

} // namespace
