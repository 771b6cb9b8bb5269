// The keyboard editor and its dialogs offscreen: the layouts of the seven
// types, choosing and applying keys, the store, the open, the close question
// and the send of a configuration to two simulated scales.
#include "tests/scambo/keyboard/keyboardfixture.h"
#include "tests/ulvo95/shell/windowkeys.h"
#include "tests/ulvo95/transmission/logrows.h"

#include "scambo/keyboard/frmdefkeys.h"
#include "scambo/keyboard/frmdefkeysnew.h"
#include "scambo/keyboard/frmdefkeysopen.h"
#include "scambo/keyboard/frmdefkeystrasm.h"
#include "ulvo95/widgets/ulvomainwindows.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

#include <memory>
#include <ostream>

using namespace ulvo;
using namespace ulvo::scambo::keyboard;
using scambotest::KeyboardDbTest;

namespace {

// Looks of a key that was applied as "Non Definito". The comparison is by exact QColor value, so a
// near shade of green fails the test.
const QColor kLightGreen(128, 255, 128);

// Gives each test a fresh, shown editor over the fixture's database. The helpers drive it as a
// user would, through the widgets' object names and button clicks, and read results from the key
// table, the notifier and the stored rows.
class EditorTest : public KeyboardDbTest
{
protected:
    void SetUp() override
    {
        // The database comes first because the editor fills its lists from it, the panels from
        // CarcassaOnLine among them. TearDown goes the other way, so that the window is gone
        // before the database it was reading.
        KeyboardDbTest::SetUp();
        editor = std::make_unique<frmDefKeys>();
        // Qt reports a child of a hidden window as not visible. Without this call the isVisible()
        // checks on tabs and keys would be false whatever the layout.
        editor->show();
    }
    void TearDown() override
    {
        editor.reset();
        KeyboardDbTest::TearDown();
    }

    // Looks a widget up by type and object name. A name that isn't found is recorded as a failure
    // but doesn't stop the test: null goes back to the caller, so code that uses the result at
    // once needs the name to exist.
    template <class T>
    T *child(const char *name) const
    {
        T *found = editor->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QTabWidget *tabs() const { return child<QTabWidget>("tabKeys"); }
    QLineEdit *line(const char *name) const { return child<QLineEdit>(name); }
    QComboBox *function() const { return child<QComboBox>("cmbFunction"); }
    QPushButton *button(const char *name) const { return child<QPushButton>(name); }

    // The user picks a function in the list.
    void chooseFunction(int position) const
    {
        // Moving the index from code doesn't make a combo box emit activated(), which Qt keeps for
        // choices made by the user. Both steps are needed: the index for the value, the signal for
        // the editor's reaction to the choice.
        function()->setCurrentIndex(position);
        emit function()->activated(position);
    }
    void apply() const { button("cmdImposta")->click(); }
    // Nuovo..., the name typed and Ok: a new layout of the first type.
    void newLayout(const QString &name) const
    {
        // The click returns with the dialog still open, which is why it can be found as a child of
        // the editor and filled in afterwards. The ASSERT leaves this helper but not the calling
        // test, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
        button("cmdNuovo")->click();
        auto *dialog = editor->findChild<frmDefKeysNew *>();
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit *>(QStringLiteral("txtNomeConf"))->setText(name);
        dialog->findChild<QPushButton *>(QStringLiteral("cmdOk"))->click();
    }
    // Takes a key position, not the index of the key's control. The two can differ on the
    // additional tab: with type 1 the control 128 is position 71. There is no range check, so a
    // layout must be set and the position must lie within it.
    const KeySetting &setting(int pos) const { return editor->keyTable()[static_cast<std::size_t>(pos)]; }
    static QColor colour(const QPushButton *key) { return key->palette().color(QPalette::Button); }

    // Gives main key `key` a function with one parameter.
    void program(int key, int position, const char *field = nullptr, const char *value = nullptr) const
    {
        // The order matters. Clicking a key loads its stored function and parameters into the
        // fields, so the function and value must come after it, and choosing the function is what
        // enables the parameter's field. Leave `field` null for functions without a number.
        editor->keyControl(false, key)->click();
        chooseFunction(position);
        if (field)
            line(field)->setText(QString::fromLatin1(value));
        apply();
    }

    std::unique_ptr<frmDefKeys> editor;
};

TEST_F(EditorTest, OpensEmptyWithItsListsAndNothingToSend)
{
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Definizione Tastiera"));
    EXPECT_EQ(editor->TipoTastiera(), -1);
    EXPECT_FALSE(tabs()->isVisible());
    ASSERT_EQ(function()->count(), 7);
    // List order, which is not numeric order: 302 stands before 301. Tests choose functions by
    // this position, so chooseFunction(2) gives 302 and chooseFunction(5) gives 212. Reordering
    // the list changes what every such call stores.
    const int codes[] = {0, 300, 302, 301, 303, 212, 148};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(function()->itemData(i).toInt(), codes[i]);
    EXPECT_EQ(function()->currentText(), QStringLiteral("Non Definito"));
    const QComboBox *panels = child<QComboBox>("cmbPannello");
    ASSERT_EQ(panels->count(), 2);
    // The label starts with the panel's code, and the item data holds the code itself. The first
    // panel's 3 turns up again as the last value of the keys applied in later tests.
    EXPECT_EQ(panels->itemText(0), QStringLiteral("3 - IT-0003"));
    EXPECT_EQ(panels->itemData(1).toInt(), 7);
    for (const char *name : {"txtNumPlu", "txtNumOper", "txtNumRep", "txtNumTara"}) {
        EXPECT_FALSE(line(name)->isEnabled()) << name;
        EXPECT_EQ(line(name)->text(), QStringLiteral("0")) << name;
    }
    EXPECT_FALSE(button("cmdSalva")->isEnabled());
    EXPECT_FALSE(button("cmdTrasmetti")->isEnabled());
    // click() does nothing on a disabled button, so no send dialog may appear before a layout is
    // chosen.
    button("cmdTrasmetti")->click();
    EXPECT_EQ(editor->findChild<frmDefKeysTrasm *>(), nullptr);
    // No system close box: "Chiudi" is the way out.
    EXPECT_FALSE(editor->windowFlags() & Qt::WindowCloseButtonHint);
}

// Every command button of the editor, and of its send dialog, is reached
// with Alt and its own letter; the keys of the scale's keyboard drawn in
// the tabs are the scale's, not the window's.
TEST_F(EditorTest, EveryCommandButtonHasItsOwnAccessLetter)
{
    QList<QAbstractButton *> commands;
    // Keys drawn inside the tabs are QPushButtons as well and would otherwise be collected with
    // the commands.
    for (QPushButton *b : editor->findChildren<QPushButton *>())
        if (!tabs()->isAncestorOf(b))
            commands << b;
    // Guards the check that follows: if the filter dropped buttons by mistake, a shorter or empty
    // list could pass without testing anything.
    ASSERT_EQ(commands.size(), 6);
    QStringList faults = ulvotest::lettersMissingOrShared(commands);
    frmDefKeysTrasm send(*editor);
    // The dialog is checked in a call of its own, so a letter may be used once in each window
    // without counting as shared.
    faults += ulvotest::lettersMissingOrShared({send.findChild<QPushButton *>(QStringLiteral("cmdOk")),
                                                send.findChild<QPushButton *>(QStringLiteral("cmdAnnulla"))});
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// The new, open and send dialogs are laid out narrower than their titles:
// each is wide enough for the window manager to show its title whole.
TEST_F(EditorTest, EveryDialogShowsItsTitleWhole)
{
    // The dialogs are locals, so they are destroyed at the end of the test body, before TearDown
    // deletes the editor they were built with.
    frmDefKeysNew added(*editor);
    frmDefKeysOpen open(*editor);
    frmDefKeysTrasm send(*editor);
    // The list type is spelled out because the three addresses have different types, from which
    // the compiler can't deduce a common QDialog pointer.
    for (QDialog *dialog : std::initializer_list<QDialog *>{&added, &open, &send}) {
        dialog->show();
        EXPECT_GE(dialog->width(), TitleWidth(dialog)) << dialog->windowTitle().toStdString();
    }
}

// ---- Layouts --------------------------------------------------------------

struct LayoutCase
{
    int type;
    const char *mainTab;
    const char *additionalTab;  // nullptr: no additional tab
    // Out of the 128 controls numbered 128 to 255. A layout with 64 leaves half of them hidden,
    // one with 104 leaves 24 hidden.
    int shownAdditional;        // additional keys shown
    bool covered;               // the blank panel over rows 13-15
    int programmableKey;        // a main key that may be chosen
    // Must be disabled in this layout. Being fixed doesn't imply a caption: key 122 of type 0 is
    // disabled and blank.
    int fixedKey;               // and one of the keypad
    const char *fixedCaption;
};

// Found by googletest through the struct's namespace. Without it a failing case would be printed
// as raw bytes, with pointer values that say nothing about the layout.
void PrintTo(const LayoutCase &c, std::ostream *os)
{
    *os << "type " << c.type;
}

// Runs the fixture's SetUp for each row of the table, so no layout inherits the state left by
// another.
class LayoutTest : public EditorTest, public ::testing::WithParamInterface<LayoutCase>
{
};

TEST_P(LayoutTest, TabsBlocksAndKeypad)
{
    const LayoutCase &c = GetParam();
    editor->ImpostaTastiera(c.type);
    EXPECT_EQ(editor->TipoTastiera(), c.type);
    EXPECT_TRUE(tabs()->isVisible());
    EXPECT_TRUE(button("cmdTrasmetti")->isEnabled());
    QStringList visible;
    for (int tab = 0; tab < tabs()->count(); ++tab) {
        // The tab widget holds the tabs of all the types at once and hides those that don't
        // belong, so count() can't tell what the user sees. Collecting the texts in tab order also
        // checks that the main tab stands before the additional one.
        if (tabs()->isTabVisible(tab))
            visible.append(tabs()->tabText(tab));
    }
    QStringList expected{QString::fromUtf8(c.mainTab)};
    if (c.additionalTab)
        expected.append(QString::fromUtf8(c.additionalTab));
    EXPECT_EQ(visible, expected);
    EXPECT_EQ(tabs()->tabText(tabs()->currentIndex()), QString::fromUtf8(c.mainTab));
    // One more entry than there are keys, because the table is indexed directly by positions that
    // start at 1.
    EXPECT_EQ(editor->keyTable().size(), static_cast<std::size_t>(KeyCount(c.type)) + 1);

    // Widgets on a page that isn't current count as not visible, so the page with the additional
    // keys has to be in front before they are counted. The blank panel is checked while this page
    // is still selected.
    tabs()->setCurrentIndex(tabs()->count() - 1);
    int shown = 0;
    for (int index = 128; index <= 255; ++index)
        shown += editor->keyControl(true, index)->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, c.additionalTab ? c.shownAdditional : 0);
    EXPECT_EQ(editor->findChild<QFrame *>(QStringLiteral("picCover"))->isVisible(), c.covered);
    // The block of a type doubles as the index of its main tab. Types 2 and 3 have the same block
    // and so lead to the same page.
    tabs()->setCurrentIndex(static_cast<int>(typeOf(c.type)->block));

    const QPushButton *programmable = editor->keyControl(false, c.programmableKey);
    EXPECT_TRUE(programmable->isEnabled());
    EXPECT_EQ(programmable->text(), QString());
    const QPushButton *fixed = editor->keyControl(false, c.fixedKey);
    EXPECT_FALSE(fixed->isEnabled());
    EXPECT_EQ(fixed->text(), QString::fromUtf8(c.fixedCaption));
}

// Types 2 and 3 have no additional tab, hence nullptr and 0. Their "7" sits on key 13 in one and
// key 12 in the other, which tells the two apart although they share the controls.
INSTANTIATE_TEST_SUITE_P(
    Types, LayoutTest,
    ::testing::Values(LayoutCase{0, "Tasti KL-C+64", "Tasti PK 64", 64, false, 1, 122, ""},
                      LayoutCase{1, "Tasti KL-A", "Tasti PK 64", 64, false, 9, 66, ""},
                      LayoutCase{2, "Tasti KL-D", nullptr, 0, false, 11, 13, "7"},
                      LayoutCase{3, "Tasti KL-B", nullptr, 0, false, 10, 12, "7"},
                      LayoutCase{4, "Tasti KL-C", "Tasti PK 128", 128, false, 65, 125, ""},
                      LayoutCase{5, "R 117 Tasti", "Tasti PK 104", 104, true, 60, 113, "TOT"},
                      LayoutCase{6, "R 65 Tasti", "Tasti PK 104", 104, true, 8, 61, "TOT"}));

TEST_F(EditorTest, TypesTwoAndThreeShareOneBlock)
{
    // Type 3 goes first so that the change to type 2 has to undo things: keys that were disabled
    // must come back on, and the "C" left on key 79 must be cleared and moved to key 80.
    editor->ImpostaTastiera(3);
    // Two columns of the block, starting at 1 and 11, with 16 from one row to the next: 1, 17, 33,
    // 49, 65 and 11, 27, 43, 59, 75. Type 3 has them off, type 2 has them on.
    for (const int key : {1, 17, 33, 49, 65, 11, 27, 43, 59, 75})
        EXPECT_FALSE(editor->keyControl(false, key)->isEnabled()) << key;
    EXPECT_EQ(editor->keyControl(false, 79)->text(), QStringLiteral("C"));
    editor->keyControl(false, 1)->click();
    // -1 stands for no key chosen. The click on a disabled key must leave it so.
    EXPECT_EQ(editor->CurrentKey(), -1);

    editor->ImpostaTastiera(2);
    for (const int key : {1, 17, 33, 49, 65, 11, 27, 43, 59, 75})
        EXPECT_TRUE(editor->keyControl(false, key)->isEnabled()) << key;
    EXPECT_EQ(editor->keyControl(false, 79)->text(), QString());
    EXPECT_EQ(editor->keyControl(false, 80)->text(), QStringLiteral("C"));
    editor->keyControl(false, 1)->click();
    EXPECT_EQ(line("txtKeyPos")->text(), QStringLiteral("1"));
}

// ---- Choosing and applying keys ---------------------------------------------

TEST_F(EditorTest, TypeOneAdditionalKeysStoreBelowTheirControlIndex)
{
    editor->ImpostaTastiera(1);
    tabs()->setCurrentIndex(tabs()->count() - 1);
    // No key has been clicked yet: bringing the additional tab to the front chooses its first key
    // by itself. For type 1 the position is the control index less 57, so 128 gives 71, and 254
    // gives 197 below.
    EXPECT_EQ(line("txtKeyPos")->text(), QStringLiteral("71"));
    EXPECT_EQ(editor->CurrentKey(), 128);

    editor->keyControl(true, 254)->click();
    EXPECT_EQ(line("txtKeyPos")->text(), QStringLiteral("197"));
    EXPECT_EQ(editor->CurrentKey(), 254);
    chooseFunction(1);
    line("txtNumPlu")->setText(QStringLiteral("45"));
    apply();
    // The final 3 is the code of the first listed panel. It is stored with a PLU key too, though
    // that function makes no use of a panel.
    EXPECT_EQ(setting(197), (KeySetting{197, QStringLiteral("300"), 45, 0, 0, 0, 3}));
    EXPECT_EQ(editor->keyControl(true, 254)->text(), QStringLiteral("P"));
    EXPECT_EQ(editor->keyControl(true, 128)->text(), QString());

    // This key has no function yet, so clicking it puts the list back on "Non Definito". Applying
    // without a further choice therefore stores "000", not the 300 used for the key before.
    editor->keyControl(true, 128)->click();
    apply();
    EXPECT_EQ(setting(71).KeyFn, QStringLiteral("000"));
    EXPECT_EQ(editor->keyControl(true, 128)->text(), QStringLiteral("D"));
}

TEST_F(EditorTest, NonDefinitoIsStoredAsCodeZeroAndShownLightGreen)
{
    editor->ImpostaTastiera(0);
    // Choosing a layout is not a change to be saved; the first applied key is what turns Salva on.
    EXPECT_FALSE(button("cmdSalva")->isEnabled());
    program(5, 0);
    // The list's code 0 is stored as three digits, "000". That keeps a key set to "Non Definito"
    // apart from one never touched, whose code is empty.
    EXPECT_EQ(setting(5), (KeySetting{5, QStringLiteral("000"), 0, 0, 0, 0, 3}));
    EXPECT_EQ(editor->keyControl(false, 5)->text(), QStringLiteral("D"));
    EXPECT_EQ(colour(editor->keyControl(false, 5)), kLightGreen);
    EXPECT_TRUE(button("cmdSalva")->isEnabled());
    // A key never applied keeps an empty code.
    EXPECT_EQ(setting(6).KeyFn, QString());
}

TEST_F(EditorTest, AKeyKeepsOnlyTheParameterOfItsFunction)
{
    editor->ImpostaTastiera(0);
    program(3, 1, "txtNumPlu", "12");
    EXPECT_EQ(setting(3).NumPlu, 12);
    // Clicking the key again must bring back what was stored for it, here PLU 12, before the
    // function is changed.
    editor->keyControl(false, 3)->click();
    EXPECT_EQ(line("txtNumPlu")->text(), QStringLiteral("12"));
    EXPECT_TRUE(line("txtNumPlu")->isEnabled());
    chooseFunction(2);
    EXPECT_FALSE(line("txtNumPlu")->isEnabled());
    line("txtNumOper")->setText(QStringLiteral("5"));
    apply();
    // Function 302 keeps the operator number 5, and the 12 stored earlier under 300 has become 0.
    EXPECT_EQ(setting(3), (KeySetting{3, QStringLiteral("302"), 0, 5, 0, 0, 3}));
    EXPECT_EQ(editor->keyControl(false, 3)->text(), QStringLiteral("O"));
    EXPECT_EQ(colour(editor->keyControl(false, 3)), QColor(255, 0, 0));
}

TEST_F(EditorTest, APanelCodeNoLongerListedShowsTheFirstPanel)
{
    editor->ImpostaTastiera(0);
    // The last argument is the panel's code. 99 belongs to no entry in the list, while the 7 given
    // to the other key is the second entry.
    editor->LoadTastiera(4, QStringLiteral("148"), 0, 0, 0, 0, false, 4, 99);
    editor->LoadTastiera(7, QStringLiteral("148"), 0, 0, 0, 0, false, 7, 7);
    auto *panels = child<QComboBox>("cmbPannello");
    // Key 7 is clicked first to move the list to its second entry. If key 4 came first, index 0
    // could simply be where the list already stood, and the check below would prove nothing.
    editor->keyControl(false, 7)->click();
    EXPECT_EQ(panels->currentText(), QStringLiteral("7 - IT-0007"));
    EXPECT_TRUE(panels->isEnabled());
    editor->keyControl(false, 4)->click();
    EXPECT_EQ(function()->currentText(), QStringLiteral("Cod. Pannello Carcassa"));
    EXPECT_EQ(panels->currentIndex(), 0);
    EXPECT_EQ(editor->keyControl(false, 4)->text(), QStringLiteral("C"));
}

struct RefusalCase
{
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char *name;
    const char *value;  // typed in "Num. Plu:"
    // When false, no key is chosen and the message must be about the key, although the value
    // itself is acceptable.
    bool chooseKey;
    const char *message;
};

void PrintTo(const RefusalCase &c, std::ostream *os)
{
    *os << c.name;
}

class RefusalTest : public EditorTest, public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(RefusalTest, ImpostaRefusesAndStoresNothing)
{
    const RefusalCase &c = GetParam();
    editor->ImpostaTastiera(0);
    if (c.chooseKey)
        editor->keyControl(false, 2)->click();
    chooseFunction(1);
    line("txtNumPlu")->setText(QString::fromUtf8(c.value));
    apply();
    // Comparing the whole list also proves that one refusal gives exactly one message.
    EXPECT_EQ(notifier.messages, QStringList{QString::fromUtf8(c.message)});
    EXPECT_EQ(setting(2).KeyFn, QString());
    EXPECT_FALSE(button("cmdSalva")->isEnabled());
}

// Each case has a single cause for refusal: the one without a key types a valid 1, and the others
// choose a key and type a bad value. -1 lies just below the accepted range of 0 to 999999.
INSTANTIATE_TEST_SUITE_P(
    Values, RefusalTest,
    ::testing::Values(RefusalCase{"NoKeyChosen", "1", false, "Scegliere un tasto prima di impostarlo"},
                      RefusalCase{"Empty", "", true, "Il valore di \"Num. Plu\" deve essere un numero intero da 0 a 999999"},
                      RefusalCase{"Text", "dodici", true,
                                  "Il valore di \"Num. Plu\" deve essere un numero intero da 0 a 999999"},
                      RefusalCase{"Negative", "-1", true,
                                  "Il valore di \"Num. Plu\" deve essere un numero intero da 0 a 999999"}),
    [](const auto &param) { return std::string(param.param.name); });

// ---- Close ------------------------------------------------------------------

// Chiudi after changes not stored offers to save them first; No asks
// whether to leave without them, and No again keeps the window and its
// changes; Yes then leaves, storing nothing.
TEST_F(EditorTest, ChiudiAsksOnlyAfterUnsavedChanges)
{
    // Naming the configuration directly spares the test the New dialog; the questions quote this
    // name.
    editor->sNameConfig = QStringLiteral("Banco");
    editor->ImpostaTastiera(0);
    program(1, 5);
    // Answers are used in the order of the questions: the first No declines to save, the second
    // declines to leave.
    notifier.answer({Notifier::Answer::No, Notifier::Answer::No});
    button("cmdChiudi")->click();
    EXPECT_EQ(notifier.questions,
              (QStringList{QStringLiteral("La configurazione \"Banco\" ha modifiche non salvate. Salvarla prima di uscire?"),
                           QStringLiteral("I cambiamenti non sono stati salvati vuoi uscire ugualmente?")}));
    EXPECT_EQ(notifier.titles.last(), QStringLiteral("Attenzione"));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(setting(1).KeyFn, QStringLiteral("212"));

    notifier.answer({Notifier::Answer::No, Notifier::Answer::Yes});
    button("cmdChiudi")->click();
    // Closing hides the window. The object still belongs to the fixture, so it can be questioned
    // here and is destroyed in TearDown.
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(stored().empty());
}

// Yes to the offer stores the layout, new as it is, and leaves.
TEST_F(EditorTest, ChiudiSavesANewLayoutWhenAsked)
{
    ASSERT_NO_FATAL_FAILURE(newLayout(QStringLiteral("Prova")));
    program(3, 5);
    notifier.answer({Notifier::Answer::Yes});
    button("cmdChiudi")->click();
    // Exactly one question: after a Yes to saving, the second one about leaving without the
    // changes must not follow.
    EXPECT_EQ(notifier.questions,
              QStringList{QStringLiteral("La configurazione \"Prova\" ha modifiche non salvate. Salvarla prima di uscire?")});
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(stored(), (std::vector<Row>{Row{0, "Prova", 3, "212", 0, 0, 0, 0, 3}}));
}

TEST_F(EditorTest, ChiudiWithNothingToSaveClosesAtOnce)
{
    editor->ImpostaTastiera(0);
    button("cmdChiudi")->click();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(notifier.questions.isEmpty());
}

// ---- New, store, open and send ------------------------------------------------

TEST_F(EditorTest, NewStoreReopenAndSendToTwoScales)
{
    button("cmdNuovo")->click();
    auto *newDialog = editor->findChild<frmDefKeysNew *>();
    ASSERT_NE(newDialog, nullptr);
    EXPECT_EQ(newDialog->windowTitle(), QStringLiteral("Nuova configurazione tastiera"));
    auto *types = newDialog->findChild<QComboBox *>(QStringLiteral("cmbTipoConf"));
    ASSERT_EQ(types->count(), 7);
    EXPECT_EQ(types->currentText(), QStringLiteral("Tasti KL-C+64"));
    newDialog->findChild<QLineEdit *>(QStringLiteral("txtNomeConf"))->setText(QStringLiteral("Demo"));
    newDialog->findChild<QPushButton *>(QStringLiteral("cmdOk"))->click();
    EXPECT_EQ(editor->TipoTastiera(), 0);
    EXPECT_EQ(editor->sNameConfig, QStringLiteral("Demo"));
    // A new configuration exists in the editor alone until it is saved.
    EXPECT_TRUE(stored().empty());

    program(1, 1, "txtNumPlu", "1");
    program(2, 2, "txtNumOper", "2");
    tabs()->setCurrentIndex(tabs()->count() - 1);
    apply();  // key 128, "Non Definito"
    // A copy taken before saving, to compare with the table that a second editor rebuilds from the
    // database.
    const std::vector<KeySetting> table = editor->keyTable();
    button("cmdSalva")->click();
    EXPECT_FALSE(button("cmdSalva")->isEnabled());
    using R = Row;
    // Rows are written for applied keys, the "000" one included. Keys with an empty code leave no
    // row, so a table with over a hundred entries gives three.
    EXPECT_EQ(stored(), (std::vector<Row>{R{0, "Demo", 1, "300", 1, 0, 0, 0, 3}, R{0, "Demo", 2, "302", 0, 2, 0, 0, 3},
                                          R{0, "Demo", 128, "000", 0, 0, 0, 0, 3}}));

    // Reopened in a fresh editor: the same key table and looks.
    frmDefKeys reopened;
    reopened.findChild<QPushButton *>(QStringLiteral("cmdApri"))->click();
    auto *open = reopened.findChild<frmDefKeysOpen *>();
    ASSERT_NE(open, nullptr);
    auto *list = open->findChild<QListWidget *>(QStringLiteral("lstNome"));
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Demo (Tasti KL-C+64)"));
    // Ok is pressed without picking a row first, so the dialog has to take the single entry on its
    // own.
    open->findChild<QPushButton *>(QStringLiteral("cmdOk"))->click();
    // Compares every entry, so keys without a row must also come back with an empty code.
    EXPECT_EQ(reopened.keyTable(), table);
    EXPECT_EQ(reopened.sNameConfig, QStringLiteral("Demo"));
    EXPECT_EQ(reopened.keyControl(true, 128)->text(), QStringLiteral("D"));
    EXPECT_EQ(reopened.keyControl(false, 2)->text(), QStringLiteral("O"));

    button("cmdTrasmetti")->click();
    auto *send = editor->findChild<frmDefKeysTrasm *>();
    ASSERT_NE(send, nullptr);
    EXPECT_EQ(send->windowTitle(), QStringLiteral("Trasmetti configurazione tastiera"));
    auto *machines = send->findChild<QListWidget *>(QStringLiteral("lstListMc"));
    ASSERT_EQ(machines->count(), 4);
    for (int row = 0; row < machines->count(); ++row)
        EXPECT_EQ(machines->item(row)->checkState(), Qt::Unchecked);
    machines->item(0)->setCheckState(Qt::Checked);
    machines->item(1)->setCheckState(Qt::Checked);
    // The texts are read before Ok, since the dialog may not outlive the send.
    const QStringList ticked{machines->item(0)->text(), machines->item(1)->text()};
    send->findChild<QPushButton *>(QStringLiteral("cmdOk"))->click();
    const std::vector<test::LogRow> log = test::logRows();
    ASSERT_EQ(log.size(), 2u);
    for (const test::LogRow &row : log) {
        EXPECT_EQ(row.command, QStringLiteral("AGG. DEFINIZIONE TASTIERA"));
        EXPECT_EQ(row.error, 0) << row.message.toStdString();
    }
    // Counts the driver's lines for scales 1 and 2: three keys on each make 6. The space after 124
    // keeps a longer number that begins with the same digits from matching.
    int held = 0;
    for (const QString &line : driver.dump())
        held += line.startsWith(QStringLiteral("bilancia 1 124 ")) || line.startsWith(QStringLiteral("bilancia 2 124 "));
    EXPECT_EQ(held, 6);
    // The screen says what went where.
    EXPECT_TRUE(notifier.questions.isEmpty());
    // The "3 tasti" are keys 1, 2 and 128, so a key applied as "Non Definito" counts as set.
    EXPECT_EQ(notifier.messages, QStringList{QStringLiteral("Configurazione \"Demo\" (Tasti KL-C+64, 3 tasti) trasmessa a %1 e %2.")
                                                 .arg(ticked[0], ticked[1])});
}

TEST_F(EditorTest, AFailedStoreIsShownAndKeepsSalvaOnAndTheStoredRows)
{
    // This row has to go in before the trigger exists, because the trigger aborts every later
    // insert into the table.
    run(QStringLiteral("INSERT INTO TabTastiera (TipoTast, NomeConfig, KeyPos, KeyFn) VALUES (0, 'Banco', 9, '212')"));
    run(QStringLiteral("CREATE TEMP TRIGGER FullDisk BEFORE INSERT ON TabTastiera "
                       "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END"));
    editor->sNameConfig = QStringLiteral("Banco");
    editor->ImpostaTastiera(0);
    program(1, 5);
    button("cmdSalva")->click();
    ASSERT_EQ(notifier.messages.size(), 1);
    EXPECT_TRUE(notifier.messages[0].startsWith(QStringLiteral("La configurazione della tastiera non è stata salvata")))
        << notifier.messages[0].toStdString();
    EXPECT_TRUE(button("cmdSalva")->isEnabled());
    // The old key 9 is still there and key 1 is not, so a failed save leaves the configuration as
    // it was instead of emptied or half replaced. Columns left out of the insert read back as 0.
    EXPECT_EQ(stored(), (std::vector<Row>{Row{0, "Banco", 9, "212", 0, 0, 0, 0, 0}}));
    // Nor is anything sent.
    button("cmdTrasmetti")->click();
    EXPECT_EQ(editor->findChild<frmDefKeysTrasm *>(), nullptr);
}

TEST_F(EditorTest, TrasmettiStoresUnsavedChangesFirst)
{
    editor->sNameConfig = QStringLiteral("Banco");
    editor->ImpostaTastiera(2);
    // List position 4 is code 303, whose number is the tare: the 6 lands in the third of the row's
    // four parameters.
    program(1, 4, "txtNumTara", "6");
    button("cmdTrasmetti")->click();
    EXPECT_FALSE(button("cmdSalva")->isEnabled());
    EXPECT_EQ(stored(), (std::vector<Row>{Row{2, "Banco", 1, "303", 0, 0, 6, 0, 3}}));
    auto *send = editor->findChild<frmDefKeysTrasm *>();
    ASSERT_NE(send, nullptr);
    // Ok with no scale ticked sends nothing, says so and stays.
    send->findChild<QPushButton *>(QStringLiteral("cmdOk"))->click();
    EXPECT_TRUE(test::logRows().empty());
    EXPECT_EQ(notifier.messages, QStringList{QStringLiteral(
                                     "Nessuna bilancia spuntata: non è stato trasmesso nulla. Spuntare nell'elenco "
                                     "\"Macchine\" le bilance a cui trasmettere la configurazione (barra spaziatrice), "
                                     "poi premere Ok.")});
    EXPECT_TRUE(send->isVisible());
}

// A new layout with no key set, sent as it is, would leave the ticked
// scales' keys without a function: the send asks first, No (the answer
// offered) sends nothing; Yes sends it and says so.
TEST_F(EditorTest, ALayoutWithNoKeySetIsSentOnlyAfterAsking)
{
    ASSERT_NO_FATAL_FAILURE(newLayout(QStringLiteral("Prova")));
    button("cmdTrasmetti")->click();
    // A QPointer turns null if the dialog is deleted, whereas a plain pointer would dangle. The
    // dialog has to survive the first Ok, because the same one is used again for the second.
    QPointer<frmDefKeysTrasm> send = editor->findChild<frmDefKeysTrasm *>();
    ASSERT_NE(send, nullptr);
    auto *machines = send->findChild<QListWidget *>(QStringLiteral("lstListMc"));
    ASSERT_GE(machines->count(), 1);
    machines->item(0)->setCheckState(Qt::Checked);
    const QString scale = machines->item(0)->text();
    const QString question =
        QStringLiteral("La configurazione \"Prova\" non dà una funzione a nessun tasto: trasmessa, lascia senza funzione "
                       "tutti i tasti programmabili di %1. Trasmetterla ugualmente?")
            .arg(scale);

    // With no answer prepared the question gets its default, which must be No.
    notifier.answer({});
    send->findChild<QPushButton *>(QStringLiteral("cmdOk"))->click();
    EXPECT_EQ(notifier.questions, QStringList{question});
    EXPECT_TRUE(test::logRows().empty());
    EXPECT_TRUE(notifier.messages.isEmpty());
    // The log alone would not prove that nothing went out, so the simulated scale's own content is
    // checked too.
    for (const QString &line : driver.dump())
        EXPECT_FALSE(line.startsWith(QStringLiteral("bilancia 1 124"))) << line.toStdString();

    notifier.answer({Notifier::Answer::Yes});
    send->findChild<QPushButton *>(QStringLiteral("cmdOk"))->click();
    const std::vector<test::LogRow> log = test::logRows();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].error, 0) << log[0].message.toStdString();
    EXPECT_EQ(notifier.messages,
              QStringList{QStringLiteral("Configurazione \"Prova\" (Tasti KL-C+64, nessun tasto impostato) trasmessa a %1.")
                              .arg(scale)});
}

// A scale the send did not reach is named apart from those it reached.
TEST_F(EditorTest, TheSendNamesTheScalesItDidNotReach)
{
    run(QStringLiteral("INSERT INTO TabTastiera (TipoTast, NomeConfig, KeyPos, KeyFn) VALUES (0, 'Banco', 9, '212')"));
    // Loads straight from the database, bypassing the open dialog. The configuration must match a
    // stored type and name.
    frmDefKeysOpen::Load(*editor, 0, QStringLiteral("Banco"));
    button("cmdTrasmetti")->click();
    auto *send = editor->findChild<frmDefKeysTrasm *>();
    ASSERT_NE(send, nullptr);
    auto *machines = send->findChild<QListWidget *>(QStringLiteral("lstListMc"));
    ASSERT_GE(machines->count(), 2);
    machines->item(0)->setCheckState(Qt::Checked);
    machines->item(1)->setCheckState(Qt::Checked);
    const QStringList ticked{machines->item(0)->text(), machines->item(1)->text()};
    // The first driver run fails, the second goes.
    driver.write(QStringLiteral("simulator.fault"), "fail\n");
    send->findChild<QPushButton *>(QStringLiteral("cmdOk"))->click();
    // A failed send is logged as well, so two ticked scales give two rows whatever the outcome.
    ASSERT_EQ(test::logRows().size(), 2u);
    EXPECT_TRUE(notifier.questions.isEmpty());
    // value() gives an empty string when there is no message, where operator[] would be out of
    // range. The arguments are crossed on purpose: the second scale was reached and fills %1, the
    // first failed and fills %2.
    EXPECT_EQ(notifier.messages.value(notifier.messages.size() - 1),
              QStringLiteral("Configurazione \"Banco\" (Tasti KL-C+64, 1 tasto) trasmessa a %1. Non trasmessa a %2: il "
                             "motivo è nel log delle trasmissioni.")
                  .arg(ticked[1], ticked[0]));
}

TEST_F(EditorTest, OpeningAnotherConfigurationDiscardsChangesWithoutAsking)
{
    run(QStringLiteral("INSERT INTO TabTastiera (TipoTast, NomeConfig, KeyPos, KeyFn, NumPlu, NumOper, NumTara, "
                       "NumRep, CodPannello) VALUES (1, 'KL-A', 71, '300', 8, 0, 0, 0, NULL), "
                       "(1, 'KL-A', 69, '212', 0, 0, 0, 0, 3)"));
    editor->ImpostaTastiera(0);
    program(1, 5);
    frmDefKeysOpen::Load(*editor, 1, QStringLiteral("KL-A"));
    EXPECT_TRUE(notifier.questions.isEmpty());
    EXPECT_TRUE(button("cmdSalva")->isEnabled());
    EXPECT_EQ(editor->TipoTastiera(), 1);
    // The panel column was NULL in the row and is read as 0.
    EXPECT_EQ(setting(71), (KeySetting{71, QStringLiteral("300"), 8, 0, 0, 0, 0}));
    // Key 1 was given 212 just before the load. An empty code shows that the table was replaced,
    // not merged with the old one.
    EXPECT_EQ(setting(1).KeyFn, QString());
    // Position 71 is the first key of type 1's additional tab and appears on control 128, while
    // position 69 below is still a main key with its own number.
    EXPECT_EQ(editor->keyControl(true, 128)->text(), QStringLiteral("P"));
    EXPECT_EQ(editor->keyControl(false, 69)->text(), QStringLiteral("H"));
}

// Built on the database fixture and not on EditorTest, whose SetUp would create the editor before
// a test could empty the panel table.
class NoPanelTest : public KeyboardDbTest
{
};

TEST_F(NoPanelTest, APanelKeyIsRefusedOtherKeysCarryPanelZero)
{
    run(QStringLiteral("DELETE FROM CarcassaOnLine"));
    frmDefKeys editor;
    editor.ImpostaTastiera(0);
    editor.keyControl(false, 1)->click();
    auto *functions = editor.findChild<QComboBox *>(QStringLiteral("cmbFunction"));
    // Position 6 is code 148, the function that needs a panel. With none listed it must be refused
    // and the key left without a code.
    functions->setCurrentIndex(6);
    emit functions->activated(6);
    editor.findChild<QPushButton *>(QStringLiteral("cmdImposta"))->click();
    EXPECT_EQ(notifier.messages.size(), 1);
    EXPECT_EQ(editor.keyTable()[1].KeyFn, QString());
    // Key 1 is still chosen after the refusal, so the next function can be applied without
    // clicking it again.
    functions->setCurrentIndex(5);
    emit functions->activated(5);
    editor.findChild<QPushButton *>(QStringLiteral("cmdImposta"))->click();
    // Function 212 needs no panel and is accepted. With an empty list the panel code is 0, where
    // the other tests store the first panel's 3.
    EXPECT_EQ(editor.keyTable()[1], (KeySetting{1, QStringLiteral("212"), 0, 0, 0, 0, 0}));
}

} // namespace
