// The editor frame on its own, with a window of a few rows in memory: the
// button states, the moves by the arrows, by Page Up/Page Down and by the
// tree, and the flags-only form of the single-row editors.
#include "ulvo95/widgets/editorframe.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace ulvo;

namespace {

// Runs an EditorFrame over a list of strings held in memory, so the frame's own behaviour is
// tested without a database. Each test builds a frmProva, sends key and mouse events straight to
// its widgets and then reads the position, the changed and new flags, the box text and the button
// states. The load counter shows whether a step loaded a record, even when the text would look the
// same.
class frmProva : public EditorFrame
{
public:
    explicit frmProva(QStringList rows, EditorButtons buttons = {.elimina = true, .pageKeys = true})
        : m_rows(std::move(rows))
    {
        // The tests keep the window on the stack, so a close must not delete it.
        setAttribute(Qt::WA_DeleteOnClose, false);
        auto *page = new QWidget;
        box = new QLineEdit(page);
        (new QVBoxLayout(page))->addWidget(box);
        // textEdited fires for typing but not for setText, so LoadRecord and SetDefaults can fill
        // the box without marking the record as changed.
        connect(box, &QLineEdit::textEdited, this, [this] { MarkChanged(); });
        SSTab1->addTab(page, QStringLiteral("Inserisci"));
        buildFrame(buttons);
        usePageKeys({box});
        setPositionPrefix(QStringLiteral("Prova:"));
        // With no rows this still loads, and the position becomes -1 instead of 0. The virtual
        // calls reach this class's overrides because its members are already initialised and its
        // constructor body is running.
        moveTo(0);
    }

    int count() const override { return int(m_rows.size()); }
    void LoadRecord() override
    {
        ++loads;
        // The "0" shown without a row gives the empty-window test a known text: typing "1" after
        // it makes "01", and a reload would bring back "0".
        box->setText(position() < 0 ? QStringLiteral("0") : m_rows.at(position()));
    }
    void SetDefaults() override { box->setText(QStringLiteral("nuovo")); }
    void SaveRecord() override {}
    void FillTree() override
    {
        TreeView1->clear();
        auto *root = new QTreeWidgetItem(TreeView1, {QStringLiteral("Negozio")});
        root->setData(0, Qt::UserRole, QStringLiteral("r"));
        for (int i = 0; i < count(); ++i) {
            auto *node = new QTreeWidgetItem(root, {m_rows.at(i)});
            // The key carries the zero-based row, so the third row gets "/2", while the root's key
            // is "r".
            node->setData(0, Qt::UserRole, QStringLiteral("/%1").arg(i));
        }
    }

    QLineEdit *box = nullptr;
    int loads = 0;

private:
    QStringList m_rows;
};

struct ButtonState
{
    bool annulla, applica, elimina;
};

// Needs a window built with elimina on, since cmdElimina is null otherwise. Nuovo and Chiudi are
// expected to be enabled in every state.
void expectButtons(const frmProva &w, ButtonState state)
{
    EXPECT_EQ(w.cmdAnnulla->isEnabled(), state.annulla);
    EXPECT_EQ(w.cmdUpdate->isEnabled(), state.applica);
    EXPECT_EQ(w.cmdElimina->isEnabled(), state.elimina);
    EXPECT_TRUE(w.cmdAdd->isEnabled());
    EXPECT_TRUE(w.cmdClose->isEnabled());
}

TEST(EditorFrameTest, ButtonStatesFollowTheFirstEditNuovoAndAnnulla)
{
    frmProva w({QStringLiteral("uno"), QStringLiteral("due")});
    expectButtons(w, {false, false, true});
    EXPECT_FALSE(w.isNew());
    EXPECT_FALSE(w.changed());

    QTest::keyClicks(w.box, QStringLiteral("x"));
    expectButtons(w, {true, true, false});
    EXPECT_TRUE(w.changed());
    const int loads = w.loads;
    QTest::keyClicks(w.box, QStringLiteral("y"));
    // Only typing has happened since the count was taken, so a further character must not reload
    // the row and lose the input.
    EXPECT_EQ(w.loads, loads);

    QTest::mouseClick(w.cmdAnnulla, Qt::LeftButton);
    EXPECT_EQ(w.box->text(), QStringLiteral("uno"));
    expectButtons(w, {false, false, true});

    QTest::mouseClick(w.cmdAdd, Qt::LeftButton);
    EXPECT_EQ(w.box->text(), QStringLiteral("nuovo"));
    EXPECT_TRUE(w.isNew());
    EXPECT_FALSE(w.changed());
    // A new row can be applied or cancelled before anything is typed, although changed() is still
    // false.
    expectButtons(w, {true, true, false});
    QTest::keyClicks(w.box, QStringLiteral("z"));
    EXPECT_TRUE(w.isNew());
    EXPECT_TRUE(w.changed());

    // A move drops the new row's input without a question.
    QTest::mouseClick(w.Data1Arrows[3], Qt::LeftButton);
    EXPECT_EQ(w.box->text(), QStringLiteral("due"));
    EXPECT_FALSE(w.isNew());
    expectButtons(w, {false, false, true});
    EXPECT_EQ(w.Data1->text(), QStringLiteral("Prova:2/2"));
}

struct KeyCase
{
    int rows;
    int from;
    Qt::Key key;
    int to;  // -1: nothing moved
};

class EditorFramePageKeyTest : public ::testing::TestWithParam<KeyCase>
{
};

TEST_P(EditorFramePageKeyTest, PageKeysMoveOneRowInsideTheRows)
{
    const KeyCase c = GetParam();
    QStringList rows;
    for (int i = 0; i < c.rows; ++i)
        rows.append(QStringLiteral("riga %1").arg(i));
    frmProva w(rows);
    w.moveTo(c.from);
    QTest::keyClicks(w.box, QStringLiteral("x"));
    const int loads = w.loads;
    // On the buttons, the tabs and the window's own boxes alike.
    for (QWidget *target : {static_cast<QWidget *>(w.box), static_cast<QWidget *>(w.cmdAdd),
                            static_cast<QWidget *>(w.SSTab1->tabBar())}) {
        // Starts each target from the same row with fresh input, since the previous target's key
        // may have moved the window.
        w.moveTo(c.from);
        QTest::keyClicks(w.box, QStringLiteral("x"));
        // Taken after the move and the typing, so a difference can only come from the key under
        // test.
        const int before = w.loads;
        QTest::keyClick(target, c.key);
        if (c.to < 0) {
            EXPECT_EQ(w.loads, before);
            EXPECT_TRUE(w.changed());  // the input stays
        } else {
            EXPECT_EQ(w.position(), c.to);
            EXPECT_EQ(w.box->text(), rows.at(c.to));
            EXPECT_FALSE(w.changed());
        }
    }
    // Holds for the cases that move nothing too: with {3, 2, Key_PageDown, -1} the key loads
    // nothing, so the rise comes from moveTo(2), which reloads even the row already shown.
    EXPECT_GT(w.loads, loads);
}

// Covers both ends, no rows and a single row. In the last case a row does lie below, but the Down
// key must not move to it.
INSTANTIATE_TEST_SUITE_P(Keys, EditorFramePageKeyTest,
                         ::testing::Values(KeyCase{3, 0, Qt::Key_PageDown, 1}, KeyCase{3, 1, Qt::Key_PageUp, 0},
                                           KeyCase{3, 2, Qt::Key_PageDown, -1}, KeyCase{3, 0, Qt::Key_PageUp, -1},
                                           KeyCase{0, 0, Qt::Key_PageDown, -1}, KeyCase{0, 0, Qt::Key_PageUp, -1},
                                           KeyCase{1, 0, Qt::Key_PageDown, -1}, KeyCase{3, 1, Qt::Key_Down, -1}));

TEST(EditorFrameTest, WithoutPageKeysTheButtonsLetPageKeysBe)
{
    // This argument replaces the whole default one, so pageKeys takes its own default instead of
    // true.
    frmProva w({QStringLiteral("uno"), QStringLiteral("due")}, {.elimina = true});
    QTest::keyClick(w.cmdAdd, Qt::Key_PageDown);
    EXPECT_EQ(w.position(), 0);
}

TEST(EditorFrameTest, TheSummaryTabHidesTheButtonsAndBringsBackTheChosenRow)
{
    frmProva w({QStringLiteral("uno"), QStringLiteral("due"), QStringLiteral("tre")});
    w.SSTab1->setCurrentIndex(w.summaryTab());
    EXPECT_EQ(w.summaryTab(), 1);
    // The window is never shown, so isVisible() would be false on every tab; isVisibleTo() asks
    // only whether the frame is hidden within its window.
    EXPECT_FALSE(w.frmCommand->isVisibleTo(&w));
    QTreeWidgetItem *root = w.TreeView1->topLevelItem(0);
    // Stops here if the tree was not filled, because child(2) would then be null.
    ASSERT_EQ(root->childCount(), 3);
    w.TreeView1->setCurrentItem(root->child(2));
    w.SSTab1->setCurrentIndex(0);
    EXPECT_TRUE(w.frmCommand->isVisibleTo(&w));
    EXPECT_EQ(w.position(), 2);
    EXPECT_EQ(w.Data1->text(), QStringLiteral("Prova:3/3"));

    // The root node stands for the first row.
    w.SSTab1->setCurrentIndex(w.summaryTab());
    // The position is 2 at this point, so the 0 expected below must come from choosing the root.
    w.TreeView1->setCurrentItem(w.TreeView1->topLevelItem(0));
    w.SSTab1->setCurrentIndex(0);
    EXPECT_EQ(w.position(), 0);
}

TEST(EditorFrameTest, AnEmptyWindowShowsNoRowAndTheArrowsLeadNowhere)
{
    frmProva w({});
    EXPECT_EQ(w.position(), -1);
    EXPECT_EQ(w.Data1->text(), QStringLiteral("Prova:0/0"));
    QTest::keyClicks(w.box, QStringLiteral("1"));
    for (QToolButton *arrow : w.Data1Arrows)
        QTest::mouseClick(arrow, Qt::LeftButton);
    // A load from any of the arrows would have replaced the typed text.
    EXPECT_TRUE(w.changed());
    EXPECT_EQ(w.box->text(), QStringLiteral("01"));
}

TEST(EditorFrameTest, FlagsOnlyKeepsEveryButtonOnAndTheOptionalButtonsAway)
{
    // With flagsOnly, Annulla and Applica stay enabled before the edit and after the cancel, while
    // changed() still follows both.
    frmProva w({QStringLiteral("uno")}, {.elimina = false, .send = "cmbSend", .flagsOnly = true});
    EXPECT_EQ(w.cmdElimina, nullptr);
    ASSERT_NE(w.cmbSend, nullptr);
    EXPECT_TRUE(w.cmdAnnulla->isEnabled());
    EXPECT_TRUE(w.cmdUpdate->isEnabled());
    QTest::keyClicks(w.box, QStringLiteral("x"));
    EXPECT_TRUE(w.changed());
    QTest::mouseClick(w.cmdAnnulla, Qt::LeftButton);
    EXPECT_FALSE(w.changed());
    EXPECT_TRUE(w.cmdAnnulla->isEnabled());
    EXPECT_TRUE(w.cmdUpdate->isEnabled());
}

TEST(EditorFrameTest, TrasmettiThatNeedsARowIsOffWithoutOne)
{
    // The send text becomes the button's object name; the member that holds the button is cmbSend
    // whichever name is given.
    frmProva empty({}, {.elimina = false, .send = "cmdSend", .sendNeedsRow = true});
    EXPECT_FALSE(empty.cmbSend->isEnabled());
    EXPECT_EQ(empty.cmbSend->objectName(), QStringLiteral("cmdSend"));
    frmProva full({QStringLiteral("uno")}, {.elimina = false, .send = "cmdSend", .sendNeedsRow = true});
    EXPECT_TRUE(full.cmbSend->isEnabled());
}

} // namespace
