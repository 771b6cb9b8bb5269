// The machine-department assignment: the trees and their keys, an assignment
// and its link row, the family refusal, and the close check that rebuilds the
// network description or keeps the window open (with a way out when no store
// department can take the machine departments).
#include "tests/ulvo95/widgets/archivefixture.h"
#include "tests/rq740ol/driverfolder.h"
#include "ulvo95/departments/frmretereparto.h"
#include "ulvo95/departments/networktree.h"
#include "ulvo95/widgets/keyboardrules.h"

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

#include <memory>

using namespace ulvo;
using namespace ulvo::departments;

namespace {

// Drives the assignment window through its department list, trees and buttons, and checks what
// reaches the database, the messages and Network.ctl. The seeded rows give one free machine
// department, one free scale without any, and one link that already exists. A test opens the
// window, chooses a store department and then assigns or unlinks, in that order, because the link
// is made for the chosen department. The Rete-Reparto rows and the fReparto flag of the scales
// change together, so several tests look at both.
class ReteRepartoTest : public test::EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        Notifier::install(&notifier);
        // Network 1 (KL): master in machine department 1, a slave without
        // one; network 2 (VELDRA) linked to department 6.
        run(QStringLiteral("INSERT INTO Reparto (CodReparto, DesReparto) VALUES (5, 'Macelleria'), (6, 'Pane')"));
        run(QStringLiteral("INSERT INTO Rete (IdHostRete, DesRete, CodGroupScale, CodTipoScale, TypeRete, Com, BAUD, "
                           "ECHO) VALUES (1, 'Banco', 0, 1, 'SER', 'COM1', '9600', 'NOECHO'), "
                           "(2, 'Forno', 2, 3, 'SER', 'COM2', '9600', 'NOECHO')"));
        // fReparto tells whether a scale is already assigned: scales 1 and 2 are free and appear
        // in the available tree, scale 3 is taken and stays out of it. IdReparto_Scale -1 marks
        // the scale without a machine department.
        run(QStringLiteral("INSERT INTO \"Rete-Scale\" (IdScale, IdHostRete, IdSlave, \"master-slave\", DesScale, "
                           "IdReparto_Scale, fReparto) VALUES (1, 1, 0, 0, 'M', 1, 0), (2, 1, 1, 1, 'S', -1, 0), "
                           "(3, 2, 0, 0, 'F', 1, 1)"));
        // This link has to agree with fReparto = 1 on scale 3, as assigning and unlinking change
        // the row and the flag together.
        run(QStringLiteral("INSERT INTO \"Rete-Reparto\" (CodReparto, IdHostrete, IdReparto_Scale) VALUES (6, 2, 1)"));
    }
    void TearDown() override
    {
        // The notifier was installed by pointer, so it is withdrawn before the base fixture is
        // taken down.
        Notifier::install(nullptr);
        EditorTest::TearDown();
    }
    std::unique_ptr<frmReteReparto> open()
    {
        auto w = std::make_unique<frmReteReparto>();
        // Records the name of the requested window instead of opening it, so a test can check
        // which one was asked for.
        w->openWindow = [this](const QString &name) { opened.push_back(name); };
        return w;
    }
    // Flattens a tree into key=text entries, each parent before its children. Scale nodes carry no
    // key and read as "=M" or "=S"; the nesting itself is not visible in the list.
    static QStringList keys(const QTreeWidget *tree)
    {
        QStringList all;
        std::function<void(const QTreeWidgetItem *)> walk = [&](const QTreeWidgetItem *item) {
            all.push_back(item->data(0, kNodeKeyRole).toString() + QLatin1Char('=') + item->text(0));
            for (int i = 0; i < item->childCount(); ++i)
                walk(item->child(i));
        };
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            walk(tree->topLevelItem(i));
        return all;
    }
    static void choose(frmReteReparto &w, int department)
    {
        // A department the list does not offer gives index -1, which clears the choice.
        w.cmbReparto->setCurrentIndex(w.cmbReparto->findData(department));
    }
    // Selects the node of that key in the available tree and clicks Assegna.
    static void assign(frmReteReparto &w, const QString &key)
    {
        // The wildcard returns the nodes of all levels whatever their text. The key has to decide,
        // since two network nodes share the text "#1: Banco".
        const auto found = w.DaAssociare->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive);
        for (QTreeWidgetItem *item : found)
            if (item->data(0, kNodeKeyRole).toString() == key) {
                w.DaAssociare->setCurrentItem(item);
                // setCurrentItem does not emit itemClicked, so the signal of a real click is sent
                // by hand. The button is pressed after the loop, because an assignment takes nodes
                // out of the tree that the list still points to.
                emit w.DaAssociare->itemClicked(item, 0);
            }
        QTest::mouseClick(w.cmdAssegna, Qt::LeftButton);
    }
    // Gives the link rows as "department:network:machine department", sorted so that -1 comes
    // before 1. With no rows group_concat yields NULL, which reads as an empty string.
    static QString links()
    {
        return value(QStringLiteral("SELECT group_concat(CodReparto || ':' || IdHostrete || ':' || IdReparto_Scale, ' ') "
                                    "FROM (SELECT * FROM \"Rete-Reparto\" ORDER BY CodReparto, IdHostrete, "
                                    "IdReparto_Scale)"))
            .toString();
    }

    rq740ol::test::DriverFolder driver;
    QStringList opened;
};

TEST_F(ReteRepartoTest, AssigningLinksTheMachineDepartmentAndCloseRebuilds)
{
    auto w = open();
    // Network 1 appears twice: "/0001-1" holds the scales without a machine department, "/0001"
    // the machine departments. In "//00010001" the first four digits are the network and the last
    // four the machine department.
    EXPECT_EQ(keys(w->DaAssociare), (QStringList{QStringLiteral("/0001-1=#1: Banco"), QStringLiteral("=S"),
                                                 QStringLiteral("/0001=#1: Banco"),
                                                 QStringLiteral("//00010001=Reparto Macchina 1"), QStringLiteral("=M")}));
    EXPECT_FALSE(w->cmdAssegna->isEnabled());

    choose(*w, 5);
    assign(*w, QStringLiteral("//00010001"));
    EXPECT_EQ(links(), QStringLiteral("5:1:1 6:2:1"));
    EXPECT_EQ(value(QStringLiteral("SELECT fReparto FROM \"Rete-Scale\" WHERE IdScale = 1")).toInt(), 1);
    // The keys are the same as in the available tree, but the network text here is "# 1: Banco",
    // with a blank after the sign.
    EXPECT_EQ(keys(w->Rete), (QStringList{QStringLiteral("/0001=# 1: Banco"),
                                          QStringLiteral("//00010001=Reparto Macchina 1"), QStringLiteral("=M")}));

    // A scale unassigned keeps the window open.
    EXPECT_FALSE(w->close());
    EXPECT_EQ(notifier.seen.back().text, LoadResString(65515));
    EXPECT_FALSE(driver.exists(QStringLiteral("Network.ctl")));

    // Department 5 is still chosen after the refused close. Assigning the "-1" node links the
    // scales without a machine department, stored as 5:1:-1.
    assign(*w, QStringLiteral("/0001-1"));
    EXPECT_EQ(links(), QStringLiteral("5:1:-1 5:1:1 6:2:1"));
    EXPECT_EQ(w->DaAssociare->topLevelItemCount(), 0);
    EXPECT_TRUE(w->close());
    // Department 5 now has a group for the scales without a machine
    // department and one for machine department 1, both served by network
    // 1's master; the first group opens before any scale line.
    EXPECT_TRUE(driver.read(QStringLiteral("Network.ctl"))
                    .startsWith("\r\n#1 NRX314  5 -1\r\n   1 HOST   1 0 SER COM1 NOECHO 9600 NO OFF\r\n"));
    EXPECT_TRUE(driver.read(QStringLiteral("Network.ctl"))
                    .contains("\r\n#2 NRX314  5 1\r\n   1 HOST   1 0 SER COM1 NOECHO 9600 NO OFF\r\n"));
    EXPECT_EQ(notifier.seen.back().text, LoadResString(65516));
    // A single entry after two calls of close: the refused one opened nothing, the accepted one
    // asked for the department editor.
    EXPECT_EQ(opened, QStringList{QStringLiteral("frmReparto")});
}

// Esc closes the window as Chiudi does, wherever the keyboard is in it: on
// either page, in either tree, the department list, the tab bar or a button.
TEST_F(ReteRepartoTest, EscClosesTheWindow)
{
    KeyboardRules::install();
    for (int page = 0; page < 2; ++page) {
        auto w = open();
        choose(*w, 5);
        // Both free nodes are assigned first, otherwise the close check would keep the window open
        // and Esc would seem to fail. On the second page the database already holds the links, so
        // these calls find no node.
        assign(*w, QStringLiteral("//00010001"));
        assign(*w, QStringLiteral("/0001-1"));
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        w->SSTab1->setCurrentIndex(page);
        QList<QPointer<QWidget>> stops;
        // The focus chain is a ring, so the walk ends when it is back at the window. Widgets of
        // the hidden page are not visible and drop out, hence one round for each page. A widget
        // with a focus proxy is skipped because the proxy would take the focus.
        for (QWidget *stop = w->nextInFocusChain(); stop != w.get(); stop = stop->nextInFocusChain())
            if (stop->isVisible() && stop->isEnabled() && (stop->focusPolicy() & Qt::TabFocus) && !stop->focusProxy())
                stops << stop;
        // Without enough stops the loop below would pass while testing next to nothing.
        ASSERT_GT(stops.size(), 2);
        for (const QPointer<QWidget> &stop : stops) {
            ASSERT_FALSE(stop.isNull());
            SCOPED_TRACE(QString::fromLatin1(stop->metaObject()->className()).toStdString() + ' ' + stop->objectName().toStdString());
            // The Esc sent to the previous stop closed the window, so it is shown again, on the
            // same page, before the next stop can take the focus.
            if (!w->isVisible()) {
                w->show();
                w->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
                w->SSTab1->setCurrentIndex(page);
            }
            stop->setFocus(Qt::TabFocusReason);
            ASSERT_EQ(QApplication::focusWidget(), stop.data());
            QTest::keyClick(stop, Qt::Key_Escape);
            EXPECT_FALSE(w->isVisible());
        }
    }
}

// The keyboard alone assigns and unlinks: the arrows moving through a tree
// turn on the button its node allows, as a click on the node does.
TEST_F(ReteRepartoTest, TheArrowsChooseTheNodeToAssignOrUnlink)
{
    auto w = open();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    choose(*w, 5);
    const auto walkTo = [](QTreeWidget *tree, QPushButton *button) {
        tree->setFocus();
        // Right opens a branch and Down goes on to the next row, until the node reached turns the
        // button on. The limit of 12 rounds lets a button that stays off fail the assertion after
        // the walk instead of looping forever.
        for (int i = 0; i < 12 && !button->isEnabled(); ++i) {
            QTest::keyClick(tree, Qt::Key_Right);
            if (!button->isEnabled())
                QTest::keyClick(tree, Qt::Key_Down);
        }
    };
    walkTo(w->DaAssociare, w->cmdAssegna);
    ASSERT_TRUE(w->cmdAssegna->isEnabled());
    const QString chosen = nodeKey(w->DaAssociare);
    QTest::keyClick(w->cmdAssegna, Qt::Key_Space);
    // Just the department and network are checked, since the walk stops at the first node that can
    // be assigned, whichever machine department that is.
    ASSERT_NE(links().indexOf(QStringLiteral("5:1:")), -1) << links().toStdString();

    walkTo(w->Rete, w->cmdScollega);
    ASSERT_TRUE(w->cmdScollega->isEnabled());
    EXPECT_EQ(nodeKey(w->Rete), chosen);
    QTest::keyClick(w->cmdScollega, Qt::Key_Space);
    EXPECT_EQ(links(), QStringLiteral("6:2:1"));
}

TEST_F(ReteRepartoTest, UnlinkingReturnsTheMachineDepartment)
{
    auto w = open();
    choose(*w, 6);
    ASSERT_EQ(w->Rete->topLevelItemCount(), 1);
    // The top item is the network; its first child is the machine department that can be unlinked.
    w->Rete->setCurrentItem(w->Rete->topLevelItem(0)->child(0));
    emit w->Rete->itemClicked(w->Rete->currentItem(), 0);
    QTest::mouseClick(w->cmdScollega, Qt::LeftButton);
    EXPECT_EQ(links(), QString());
    EXPECT_EQ(value(QStringLiteral("SELECT fReparto FROM \"Rete-Scale\" WHERE IdScale = 3")).toInt(), 0);
    EXPECT_EQ(w->Rete->topLevelItemCount(), 0);
    // Network 2 is back beside the two nodes of network 1, "/0001-1" and "/0001".
    EXPECT_EQ(w->DaAssociare->topLevelItemCount(), 3);
}

TEST_F(ReteRepartoTest, DepartmentOfAnotherFamilyIsRefused)
{
    auto w = open();
    // Networks 1 and 2 differ in CodGroupScale (0 and 2) and CodTipoScale (1 and 3), so a
    // department linked to network 2 cannot take a machine department of network 1.
    choose(*w, 6);  // linked to the VELDRA network
    assign(*w, QStringLiteral("//00010001"));
    ASSERT_EQ(notifier.seen.size(), 1u);
    EXPECT_EQ(notifier.seen[0].text, LoadResString(596));
    EXPECT_EQ(links(), QStringLiteral("6:2:1"));
    EXPECT_EQ(value(QStringLiteral("SELECT fReparto FROM \"Rete-Scale\" WHERE IdScale = 1")).toInt(), 0);
}

TEST_F(ReteRepartoTest, WithoutStoreDepartmentsTheCloseOffersAWayOut)
{
    run(QStringLiteral("DELETE FROM \"Rete-Reparto\""));
    // Department 0 may stay: it does not count as a store department that can take machine
    // departments.
    run(QStringLiteral("DELETE FROM Reparto WHERE CodReparto <> 0"));
    using A = Notifier::Answer;
    struct Case
    {
        const char *name;
        std::deque<A> answers;
        bool closes;
        QStringList opened;
    };
    // The first question offers the department editor, the second offers to close anyway. Yes to
    // the first ends the matter with the window still open; after No, the second answer decides.
    const Case cases[] = {
        {"open the department editor", {A::Yes}, false, {QStringLiteral("frmReparto")}},
        {"stay", {A::No, A::No}, false, {}},
        {"close anyway", {A::No, A::Yes}, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        notifier.answers = c.answers;
        auto w = open();
        EXPECT_EQ(w->close(), c.closes);
        EXPECT_EQ(opened, c.opened);
        // An empty queue shows that the scripted answers were used up, so after a No the second
        // question was really put.
        EXPECT_TRUE(notifier.answers.empty());
        EXPECT_FALSE(driver.exists(QStringLiteral("Network.ctl")));
    }
}

} // namespace
