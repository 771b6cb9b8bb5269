// The keys every window treats alike, on small windows of their own: an Alt
// chord that no access key took types nothing into a box, a combo or a list;
// Esc that no control took presses the window's Annulla, else its Chiudi;
// Enter presses the button that has the keyboard; Tab passes over read-only
// boxes.
#include "ulvo95/widgets/keyboardrules.h"

#include "ulvo95/widgets/childwindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace ulvo;

namespace {

class KeyboardRulesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { KeyboardRules::install(); }

    // Shows window and waits until it has the keyboard.
    static void activate(QWidget *window)
    {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
};

// ---- Alt chords ---------------------------------------------------------------

// A window with a box, a combo, a list, a text box and a spin box, each
// showing its first value, and a button and a label that hold access keys.
struct Inputs
{
    Inputs()
    {
        box = new QLineEdit(QStringLiteral("14,00"), &window);
        combo = new QComboBox(&window);
        combo->addItems({QStringLiteral("Carne"), QStringLiteral("Ortofrutta"), QStringLiteral("Pesce")});
        list = new QListWidget(&window);
        list->addItems({QStringLiteral("Carne"), QStringLiteral("Ortofrutta"), QStringLiteral("Pesce")});
        list->setCurrentRow(0);
        text = new QTextEdit(QStringLiteral("Riga"), &window);
        spin = new QSpinBox(&window);
        spin->setValue(4);
        nuovo = new QPushButton(QStringLiteral("&Nuovo"), &window);
        label = new QLabel(QStringLiteral("&Reparto"), &window);
        label->setBuddy(combo);
        auto *layout = new QVBoxLayout(&window);
        for (QWidget *w : std::initializer_list<QWidget *>{box, label, combo, list, text, spin, nuovo})
            layout->addWidget(w);
    }

    // What each input shows, in one line.
    QString shown() const
    {
        return QStringList{box->text(), combo->currentText(), list->currentItem()->text(), text->toPlainText(),
                           spin->text()}
            .join(u'|');
    }

    QWidget window;
    QLineEdit *box;
    QComboBox *combo;
    QListWidget *list;
    QTextEdit *text;
    QSpinBox *spin;
    QPushButton *nuovo;
    QLabel *label;
};

const QString kUntouched = QStringLiteral("14,00|Carne|Carne|Riga|4");

struct ChordCase
{
    const char *name;
    std::function<QWidget *(Inputs &)> focus;
    Qt::Key key;
    const char *text;
    Qt::KeyboardModifiers modifiers;
    const char *expected;  // what the inputs show after the key
};

void PrintTo(const ChordCase &c, std::ostream *os) { *os << c.name; }

class AltChordTest : public KeyboardRulesTest, public ::testing::WithParamInterface<ChordCase>
{
};

TEST_P(AltChordTest, TypesNothingUnlessItIsACharacter)
{
    const ChordCase &c = GetParam();
    Inputs inputs;
    activate(&inputs.window);
    QWidget *target = c.focus(inputs);
    target->setFocus();
    QTest::sendKeyEvent(QTest::Click, target, c.key, QString::fromUtf8(c.text), c.modifiers);
    EXPECT_EQ(inputs.shown(), QString::fromUtf8(c.expected));
}

const auto kBox = [](Inputs &i) -> QWidget * { return i.box; };
const auto kCombo = [](Inputs &i) -> QWidget * { return i.combo; };
const auto kList = [](Inputs &i) -> QWidget * { return i.list; };
const auto kText = [](Inputs &i) -> QWidget * { return i.text; };
const auto kSpin = [](Inputs &i) -> QWidget * { return i.spin; };

INSTANTIATE_TEST_SUITE_P(
    Keys, AltChordTest,
    ::testing::Values(
        ChordCase{"BoxAltE", kBox, Qt::Key_E, "e", Qt::AltModifier, "14,00|Carne|Carne|Riga|4"},
        ChordCase{"BoxAltShiftE", kBox, Qt::Key_E, "E", Qt::AltModifier | Qt::ShiftModifier, "14,00|Carne|Carne|Riga|4"},
        ChordCase{"BoxAltDigit", kBox, Qt::Key_5, "5", Qt::AltModifier, "14,00|Carne|Carne|Riga|4"},
        ChordCase{"ComboAltO", kCombo, Qt::Key_O, "o", Qt::AltModifier, "14,00|Carne|Carne|Riga|4"},
        ChordCase{"ListAltO", kList, Qt::Key_O, "o", Qt::AltModifier, "14,00|Carne|Carne|Riga|4"},
        ChordCase{"TextAltE", kText, Qt::Key_E, "e", Qt::AltModifier, "14,00|Carne|Carne|Riga|4"},
        ChordCase{"SpinAlt7", kSpin, Qt::Key_7, "7", Qt::AltModifier, "14,00|Carne|Carne|Riga|4"},
        // Without Alt the same keys still type and choose.
        ChordCase{"BoxE", kBox, Qt::Key_E, "e", Qt::NoModifier, "14,00e|Carne|Carne|Riga|4"},
        ChordCase{"ComboO", kCombo, Qt::Key_O, "o", Qt::NoModifier, "14,00|Ortofrutta|Carne|Riga|4"},
        ChordCase{"ListO", kList, Qt::Key_O, "o", Qt::NoModifier, "14,00|Carne|Ortofrutta|Riga|4"},
        // AltGr comes as Ctrl and Alt on some keyboards: its character is typed.
        ChordCase{"BoxAltGrEuro", kBox, Qt::Key_E, "\xE2\x82\xAC", Qt::AltModifier | Qt::ControlModifier,
                  "14,00\xE2\x82\xAC|Carne|Carne|Riga|4"},
        // Alt with a key that types nothing keeps its use: the list opens.
        ChordCase{"ComboAltDown", kCombo, Qt::Key_Down, "", Qt::AltModifier, "14,00|Carne|Carne|Riga|4"}),
    [](const ::testing::TestParamInfo<ChordCase> &p) { return std::string(p.param.name); });

// The access keys the window holds still work: the button is pressed, the
// label gives its box the focus, and nothing is typed.
TEST_F(KeyboardRulesTest, AccessKeysOfTheWindowStillWork)
{
    Inputs inputs;
    activate(&inputs.window);
    QSignalSpy pressed(inputs.nuovo, &QPushButton::clicked);
    inputs.box->setFocus();
    QTest::keyClick(inputs.window.windowHandle(), Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(pressed.count() == 1 || pressed.wait(1000));
    QTest::keyClick(inputs.window.windowHandle(), Qt::Key_R, Qt::AltModifier);
    EXPECT_TRUE(inputs.combo->hasFocus());
    EXPECT_EQ(inputs.shown(), kUntouched);
}

// ---- Esc --------------------------------------------------------------------------

// The buttons of a window for Esc: caption, shown, enabled.
struct ButtonSpec
{
    const char *caption;
    bool shown = true;
    bool enabled = true;
};

struct EscCase
{
    const char *name;
    std::vector<ButtonSpec> buttons;
    int pressed;   // index of the button Esc presses, -1 none
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    bool editor = false;   // a window of edits not applied yet
};

void PrintTo(const EscCase &c, std::ostream *os) { *os << c.name; }

// An editor: a window whose edits may be left to apply.
class Editor : public QWidget, public EditingChild
{
public:
    bool hasUnsavedEdits() const override { return false; }
    bool saveEdits() override { return true; }
};

// A window of the given buttons, with a box that has the focus.
struct EscWindow
{
    explicit EscWindow(const std::vector<ButtonSpec> &specs, bool editor = false)
        : content(editor ? new Editor : new QWidget)
    {
        auto *layout = new QVBoxLayout(content);
        box = new QLineEdit(content);
        layout->addWidget(box);
        for (const ButtonSpec &s : specs) {
            auto *b = new QPushButton(QString::fromUtf8(s.caption), content);
            b->setVisible(s.shown);
            b->setEnabled(s.enabled);
            layout->addWidget(b);
            buttons.push_back(b);
            clicks.push_back(std::make_unique<QSignalSpy>(b, &QPushButton::clicked));
        }
    }

    // Which button was pressed, -1 none; fails on more than one or more than once.
    int pressedButton() const
    {
        int found = -1;
        for (std::size_t i = 0; i < clicks.size(); ++i) {
            if (clicks[i]->count() == 0)
                continue;
            if (found >= 0 || clicks[i]->count() > 1)
                return -2;
            found = int(i);
        }
        return found;
    }

    QWidget *content;
    QLineEdit *box;
    std::vector<QPushButton *> buttons;
    std::vector<std::unique_ptr<QSignalSpy>> clicks;
};

class EscTest : public KeyboardRulesTest, public ::testing::WithParamInterface<EscCase>
{
};

TEST_P(EscTest, PressesTheWindowsAnnullaElseItsChiudi)
{
    const EscCase &c = GetParam();
    EscWindow w(c.buttons, c.editor);
    std::unique_ptr<QWidget> owner(w.content);
    activate(w.content);
    w.box->setFocus();
    QTest::keyClick(w.content->windowHandle(), Qt::Key_Escape, c.modifiers);
    EXPECT_EQ(w.pressedButton(), c.pressed);
}

// The same window as a child of a main window's client area: the key reaches
// the child's frame once no control took it.
TEST_P(EscTest, InAChildWindowToo)
{
    const EscCase &c = GetParam();
    QMainWindow main;
    auto *area = new QMdiArea(&main);
    main.setCentralWidget(area);
    EscWindow w(c.buttons, c.editor);
    area->addSubWindow(w.content)->show();
    activate(&main);
    w.box->setFocus();
    QTest::keyClick(main.windowHandle(), Qt::Key_Escape, c.modifiers);
    EXPECT_EQ(w.pressedButton(), c.pressed);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, EscTest,
    ::testing::Values(
        EscCase{"AnnullaBeforeChiudi", {{"&Nuovo"}, {"Ann&ulla"}, {"&Applica"}, {"&Chiudi"}}, 1},
        // An editor with nothing to cancel closes by its Chiudi, as any
        // other window with no run under way to cancel.
        EscCase{"EditorChiudiWhileAnnullaIsOff", {{"&Nuovo"}, {"Ann&ulla", true, false}, {"&Chiudi"}}, 2,
                Qt::NoModifier, true},
        EscCase{"EditorAnnullaWhenOn", {{"&Nuovo"}, {"Ann&ulla"}, {"&Chiudi"}}, 1, Qt::NoModifier, true},
        EscCase{"ChiudiWhenAnnullaIsOff", {{"&Esegui"}, {"&Annulla", true, false}, {"&Chiudi"}}, 2},
        EscCase{"ChiudiWhenAnnullaIsHidden", {{"Ann&ulla", false}, {"Chiudi"}}, 1},
        EscCase{"AnnullaAlone", {{"&Ok"}, {"&Annulla"}}, 1},
        EscCase{"ChiudiAlone", {{"&Esegui..."}, {"&Chiudi"}}, 1},
        EscCase{"NeitherAnnullaNorChiudi", {{"&Ok"}, {"&Esegui..."}}, -1},
        EscCase{"TwoChiudiNone", {{"Chiudi"}, {"&Chiudi"}}, -1},
        EscCase{"ShiftEscNothing", {{"&Chiudi"}}, -1, Qt::ShiftModifier}),
    [](const ::testing::TestParamInfo<EscCase> &p) { return std::string(p.param.name); });

// A control that takes Esc itself keeps it: the window's buttons stay.
TEST_F(KeyboardRulesTest, EscTakenByAControlPressesNothing)
{
    struct TakesEsc : QLineEdit
    {
        int taken = 0;
        void keyPressEvent(QKeyEvent *e) override
        {
            if (e->key() == Qt::Key_Escape) {
                ++taken;
                return;
            }
            QLineEdit::keyPressEvent(e);
        }
    };
    EscWindow w({{"&Chiudi"}});
    std::unique_ptr<QWidget> owner(w.content);
    auto *own = new TakesEsc;
    w.content->layout()->addWidget(own);
    activate(w.content);
    own->setFocus();
    QTest::keyClick(w.content->windowHandle(), Qt::Key_Escape);
    EXPECT_EQ(own->taken, 1);
    EXPECT_EQ(w.pressedButton(), -1);
}

// A dialog keeps its own Esc: it is rejected, its Annulla is not pressed on top.
TEST_F(KeyboardRulesTest, ADialogKeepsItsOwnEsc)
{
    QDialog dialog;
    auto *cancel = new QPushButton(QStringLiteral("Ann&ulla"), &dialog);
    (new QVBoxLayout(&dialog))->addWidget(cancel);
    QSignalSpy pressed(cancel, &QPushButton::clicked);
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    activate(&dialog);
    QTest::keyClick(dialog.windowHandle(), Qt::Key_Escape);
    EXPECT_EQ(rejected.count(), 1);
    EXPECT_EQ(pressed.count(), 0);
}

// ---- Enter ------------------------------------------------------------------------

struct EnterCase
{
    const char *name;
    int focus;     // index of the button that has the keyboard, -1 the box
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int pressed;   // index of the button Enter presses, -1 none
};

void PrintTo(const EnterCase &c, std::ostream *os) { *os << c.name; }

class EnterTest : public KeyboardRulesTest, public ::testing::WithParamInterface<EnterCase>
{
};

// A child window of the main window, as the subtotal's question is: Enter
// presses the button that has the keyboard, and only that one.
TEST_P(EnterTest, PressesTheButtonThatHasTheKeyboard)
{
    const EnterCase &c = GetParam();
    QMainWindow main;
    auto *area = new QMdiArea(&main);
    main.setCentralWidget(area);
    EscWindow w({{"&Esegui"}, {"Annulla"}});
    area->addSubWindow(w.content)->show();
    activate(&main);
    (c.focus < 0 ? static_cast<QWidget *>(w.box) : w.buttons[std::size_t(c.focus)])->setFocus();
    QTest::keyClick(main.windowHandle(), c.key, c.modifiers);
    EXPECT_EQ(w.pressedButton(), c.pressed);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, EnterTest,
    ::testing::Values(EnterCase{"ReturnOnTheFirst", 0, Qt::Key_Return, Qt::NoModifier, 0},
                      EnterCase{"ReturnOnTheSecond", 1, Qt::Key_Return, Qt::NoModifier, 1},
                      EnterCase{"KeypadEnter", 0, Qt::Key_Enter, Qt::KeypadModifier, 0},
                      EnterCase{"ReturnInABoxNothing", -1, Qt::Key_Return, Qt::NoModifier, -1},
                      EnterCase{"ShiftReturnNothing", 0, Qt::Key_Return, Qt::ShiftModifier, -1},
                      EnterCase{"SpaceAsBefore", 1, Qt::Key_Space, Qt::NoModifier, 1}),
    [](const ::testing::TestParamInfo<EnterCase> &p) { return std::string(p.param.name); });

// A dialog keeps its own Enter: its default button, not the one that has the
// keyboard when that one is no default.
TEST_F(KeyboardRulesTest, ADialogKeepsItsOwnEnter)
{
    QDialog dialog;
    auto *ok = new QPushButton(QStringLiteral("&Ok"), &dialog);
    auto *cancel = new QPushButton(QStringLiteral("Ann&ulla"), &dialog);
    ok->setDefault(true);
    cancel->setAutoDefault(false);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(ok);
    layout->addWidget(cancel);
    QSignalSpy okPressed(ok, &QPushButton::clicked);
    QSignalSpy cancelPressed(cancel, &QPushButton::clicked);
    activate(&dialog);
    cancel->setFocus();
    QTest::keyClick(dialog.windowHandle(), Qt::Key_Return);
    EXPECT_EQ(okPressed.count(), 1);
    EXPECT_EQ(cancelPressed.count(), 0);
}

// ---- Tab ----------------------------------------------------------------------------

TEST_F(KeyboardRulesTest, TabPassesReadOnlyBoxesAndAClickStillReachesThem)
{
    QWidget window;
    auto *first = new QLineEdit(&window);
    auto *locked = new QLineEdit(QStringLiteral("letto"), &window);
    auto *lockedSpin = new QSpinBox(&window);
    auto *combo = new QComboBox(&window);
    combo->setEditable(true);
    auto *last = new QLineEdit(&window);
    auto *layout = new QVBoxLayout(&window);
    for (QWidget *w : std::initializer_list<QWidget *>{first, locked, lockedSpin, combo, last})
        layout->addWidget(w);
    locked->setReadOnly(true);
    lockedSpin->setReadOnly(true);
    // A combo's own line locked keeps the combo in the order: it is chosen from.
    combo->lineEdit()->setReadOnly(true);
    activate(&window);

    // The control the focus is in after Tab (a combo's line stands for its combo).
    const auto tab = [&](Qt::KeyboardModifiers m = Qt::NoModifier) -> QWidget * {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, m);
        QWidget *focus = QApplication::focusWidget();
        return focus == combo->lineEdit() ? combo : focus;
    };
    first->setFocus();
    EXPECT_EQ(tab(), combo) << "the read-only box and spin box are passed";
    EXPECT_EQ(tab(), last);
    EXPECT_EQ(tab(Qt::ShiftModifier), combo);
    EXPECT_EQ(tab(Qt::ShiftModifier), first);

    locked->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(locked->hasFocus()) << "a click reaches it, to select and copy";

    // Editable again, it is in the order again.
    locked->setReadOnly(false);
    first->setFocus();
    EXPECT_EQ(tab(), locked);
    EXPECT_EQ(locked->focusPolicy(), Qt::StrongFocus);
}

// ---- What counts as typing ------------------------------------------------------

struct TypedCase
{
    Qt::Key key;
    const char *text;
    Qt::KeyboardModifiers modifiers;
    bool types;
};

TEST(TypesACharacter, CountsWhatChangesTheText)
{
    const TypedCase cases[] = {
        {Qt::Key_A, "a", Qt::NoModifier, true},
        {Qt::Key_Backspace, "\b", Qt::NoModifier, true},
        {Qt::Key_Delete, "\x7f", Qt::NoModifier, true},
        {Qt::Key_Return, "\r", Qt::NoModifier, true},
        {Qt::Key_E, "\xE2\x82\xAC", Qt::AltModifier | Qt::ControlModifier, true},
        {Qt::Key_Escape, "\x1b", Qt::NoModifier, false},
        {Qt::Key_Tab, "\t", Qt::NoModifier, false},
        {Qt::Key_Backtab, "", Qt::ShiftModifier, false},
        {Qt::Key_E, "e", Qt::AltModifier, false},
        {Qt::Key_Left, "", Qt::NoModifier, false},
    };
    for (const TypedCase &c : cases) {
        const QKeyEvent key(QEvent::KeyPress, c.key, c.modifiers, QString::fromUtf8(c.text));
        EXPECT_EQ(typesACharacter(key), c.types) << c.key << " " << c.text;
    }
}

} // namespace
