/*
 * Lets the user link the machine departments of the scale networks to a store department and take
 * such links away again. One tree shows the unassigned scales, another those linked to the
 * department in the combo box; the key of the selected node and that department decide which
 * button is enabled and what NetworkStore is asked to write. After a write both trees are read
 * again from the database instead of being edited in place. The summary on the second tab is
 * filled when that tab is shown. Closing goes through closeCheck, which can refuse, rebuild the
 * network description or open another window.
 */
#include "ulvo95/departments/frmretereparto.h"

#include "resources/icons/icons.h"
#include "resources/strings/ids/departments.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/core/guard.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/departments/networklists.h"
#include "ulvo95/departments/networktree.h"
#include "ulvo95/core/notifier.h"
#include "ulvo95/shell/systemstatus.h"
#include "ulvo95/transmission/networkrebuild.h"
#include "ulvo95/transmission/networkstore.h"
#include "ulvo95/widgets/shellwindows.h"
#include "ulvo95/widgets/ulvomainwindows.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ulvo::departments {

namespace {

using namespace ulvo::strings::departments;
using namespace ulvo::strings::shell;

} // namespace

// With nothing selected, as in an empty tree, the result is an empty string, the same as for a
// scale leaf, so callers test the key and never the item.
QString nodeKey(const QTreeWidget *tree)
{
    const QTreeWidgetItem *item = tree->currentItem();
    return item ? item->data(0, kNodeKeyRole).toString() : QString();
}

// Builds the widgets, then fills them, and connects the signals last. The fills therefore run
// without triggering the handlers below, which is why the Fill methods set the button states
// themselves.
frmReteReparto::frmReteReparto(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmReteReparto"));
    setWindowTitle(LoadResString(kStrAssignCaption));
    setWindowIcon(ResIcon(30011));

    SSTab1 = new QTabWidget;
    auto *page0 = new QWidget;
    auto *grid = new QGridLayout(page0);
    lblLabels[0] = new QLabel(LoadResString(kStrAvailable));
    lblLabels[1] = new QLabel(LoadResString(kStrDepartment));
    QFont bold = font();
    bold.setBold(true);
    lblLabels[0]->setFont(bold);
    lblLabels[1]->setFont(bold);
    lblLabels[1]->setStyleSheet(QStringLiteral("color: red"));
    DaAssociare = new QTreeWidget;
    Rete = new QTreeWidget;
    for (QTreeWidget *tree : {DaAssociare, Rete})
        tree->setHeaderHidden(true);
    cmdAssegna = new QPushButton(LoadResString(kStrAssign));
    cmdScollega = new QPushButton(LoadResString(kStrUnlink));
    cmdAssegna->setEnabled(false);
    cmdScollega->setEnabled(false);
    cmbReparto = new QComboBox;
    auto *middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(cmdAssegna);
    middle->addWidget(cmdScollega);
    middle->addStretch();
    grid->addWidget(lblLabels[0], 0, 0);
    // Spans rows 1 and 2, so this tree stands as tall as the combo box and the linked tree
    // together on the right.
    grid->addWidget(DaAssociare, 1, 0, 2, 1);
    grid->addLayout(middle, 1, 1, 2, 1);
    grid->addWidget(lblLabels[1], 0, 2);
    grid->addWidget(cmbReparto, 1, 2);
    grid->addWidget(Rete, 2, 2);
    SSTab1->addTab(page0, LoadResString(kStrAssignTab));
    TreeRiepilogo = new QTreeWidget;
    TreeRiepilogo->setHeaderHidden(true);
    SSTab1->addTab(TreeRiepilogo, LoadResString(kStrSummary));

    cmdClose = new QPushButton(LoadResString(kStrClose));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(SSTab1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cmdClose);
    layout->addLayout(bottom);

    // closeCheck opens windows through this member only, so a caller can replace it after
    // construction to redirect those openings.
    openWindow = [](const QString &name) { openChildWindow(name); };

    guarded([this] {
        // The blank first entry carries -1, which chosenDepartment reports as no choice. It also
        // counts as an entry: closeCheck relies on it when it compares count() with 1, so a combo
        // box with one entry means there is no store department to assign to.
        cmbReparto->addItem(QString(), -1);
        for (const departments::NetworkLists::Choice &d : departments::NetworkLists::StoreDepartments(shared().gDatabase))
            cmbReparto->addItem(d.text, d.code);
        cmbReparto->setCurrentIndex(0);
        // With the blank entry current the department is -1, so this fill leaves the linked tree
        // empty and the unlink button is set from an empty key.
        FillLinkedTree();
        FillAvailableTree();
    });
    CenterForm(this, 8500, 5500, 0.6);

    connect(cmbReparto, &QComboBox::currentIndexChanged, this, [this] { cmbReparto_Change(); });
    // The node the keyboard moves to counts as the one clicked.
    const auto updateUnlink = [this] { cmdScollega->setEnabled(transmission::NetworkStore::IsAssignableKey(nodeKey(Rete))); };
    // Both signals are needed: a click on the node that is already current does not emit
    // currentItemChanged, and a keyboard move does not emit itemClicked.
    connect(DaAssociare, &QTreeWidget::itemClicked, this, [this] { updateAssign(); });
    connect(DaAssociare, &QTreeWidget::currentItemChanged, this, [this] { updateAssign(); });
    connect(Rete, &QTreeWidget::itemClicked, this, updateUnlink);
    connect(Rete, &QTreeWidget::currentItemChanged, this, updateUnlink);
    connect(cmdAssegna, &QPushButton::clicked, this, [this] { cmdAssegna_Click(); });
    connect(cmdScollega, &QPushButton::clicked, this, [this] { cmdScollega_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { ShellWindows::UnloadWindow(this); });
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int tab) {
        // Tab 1 is the summary. Filling it on each switch picks up the links made or removed on
        // the first tab since it was last shown.
        if (tab == 1)
            guarded([this] { FillSummaryTree(); });
    });
}

// The item data holds the department code, so the result does not depend on the entry's position
// or text. Callers treat a negative value as no choice.
int frmReteReparto::chosenDepartment() const
{
    return cmbReparto->currentData().toInt();
}

// Assigning needs both a department and a node whose key NetworkStore accepts; either one missing
// turns the button off.
void frmReteReparto::updateAssign()
{
    cmdAssegna->setEnabled(chosenDepartment() >= 0 && transmission::NetworkStore::IsAssignableKey(nodeKey(DaAssociare)));
}

// The refill replaces every node and selects the first one, so the button is set again from the
// new selection instead of the one before the refill.
void frmReteReparto::FillAvailableTree()
{
    fillAssignmentTree(DaAssociare, departments::NetworkLists::UnassignedScales(shared().gDatabase), QStringLiteral("#"));
    updateAssign();
}

// Without a department the tree is filled from an empty list and the database is not queried.
void frmReteReparto::FillLinkedTree()
{
    const int department = chosenDepartment();
    fillAssignmentTree(Rete, department < 0 ? std::vector<departments::NetworkLists::ScaleRow>{}
                                            : departments::NetworkLists::LinkedScales(shared().gDatabase, department),
                       QStringLiteral("# "));
    cmdScollega->setEnabled(transmission::NetworkStore::IsAssignableKey(nodeKey(Rete)));
}

void frmReteReparto::FillSummaryTree()
{
    fillSummaryTree(TreeRiepilogo, departments::NetworkLists::LinkedSummary(shared().gDatabase));
}

void frmReteReparto::cmbReparto_Change()
{
    if (chosenDepartment() < 0)
        return;
    guarded([this] { FillLinkedTree(); });
}

// Links the selected machine department to the chosen store department. The host and the machine
// department are taken out of the node key, so the tree needs no other record of the row it stands
// for. The method is public and can run without the button, hence the repeated check of the key
// and the department.
void frmReteReparto::cmdAssegna_Click()
{
    const QString key = nodeKey(DaAssociare);
    const int department = chosenDepartment();
    if (!transmission::NetworkStore::IsAssignableKey(key) || department < 0)
        return;
    guarded([&] {
        const auto result =
            transmission::NetworkStore::Assign(shared().gDatabase, transmission::NetworkStore::HostOfKey(key), transmission::NetworkStore::MachineDeptOfKey(key), department);
        // The return leaves only the lambda. After the warning neither tree is refilled, so the
        // selection stays where it was and the user can choose another department or node.
        if (result == transmission::NetworkStore::AssignResult::FamilyMismatch) {
            Notifier::current().message(Notifier::Kind::Warning, LoadResString(kStrFamilyMismatch),
                                        LoadResString(kStrAttention));
            return;
        }
        // An assignment moves scales from one tree to the other, so both are read again; refilling
        // only one would show the scales twice or not at all.
        FillAvailableTree();
        FillLinkedTree();
    });
}

// The reverse of cmdAssegna_Click. It needs no chosen department, because Unlink identifies the
// link by host and machine department alone.
void frmReteReparto::cmdScollega_Click()
{
    const QString key = nodeKey(Rete);
    if (!transmission::NetworkStore::IsAssignableKey(key))
        return;
    guarded([&] {
        transmission::NetworkStore::Unlink(shared().gDatabase, transmission::NetworkStore::HostOfKey(key), transmission::NetworkStore::MachineDeptOfKey(key));
        FillAvailableTree();
        FillLinkedTree();
    });
}

// Returns true when the window may close. With every scale assigned it rebuilds the network
// description, opens frmReparto and allows the close. With scales left over it refuses while the
// combo box offers a department; otherwise the user decides through up to two questions.
bool frmReteReparto::closeCheck()
{
    bool unassigned = true;
    // When the check itself fails the close is allowed, so a database error cannot keep the window
    // open for good.
    if (!guarded([&] { unassigned = shell::gSystemStatus().RebuildNet(shared().gDatabase); }))
        return true;
    if (!unassigned) {
        guarded([] { transmission::BuildNetwork(shared().gDatabase); });
        shell::gSystemStatus().RebuildNet_Msg3();
        openWindow(QStringLiteral("frmReparto"));
        return true;
    }
    shell::gSystemStatus().RebuildNet_Msg2();
    // Without a store department beside 0 nothing can be assigned: the user
    // may define one, or leave with the network description not rebuilt.
    if (cmbReparto->count() > 1)
        return false;
    Notifier &notifier = Notifier::current();
    const QString title = LoadResString(kStrAttention);
    // Yes opens the department window but refuses the close, so this window stays there to carry
    // on the assignment. Any other answer leads to the second question.
    if (notifier.question(LoadResString(kStrNoStoreDepartment), title, Notifier::Answer::Yes) ==
        Notifier::Answer::Yes) {
        openWindow(QStringLiteral("frmReparto"));
        return false;
    }
    // Only an explicit Yes closes the window with scales still unassigned.
    return notifier.question(LoadResString(kStrCloseAnyway), title, Notifier::Answer::No) == Notifier::Answer::Yes;
}

// Ignoring the event is what keeps a Qt widget open, so a refusal holds for every close request
// that arrives here, not just for the close button.
void frmReteReparto::closeEvent(QCloseEvent *event)
{
    if (closeCheck())
        event->accept();
    else
        event->ignore();
}

} // namespace ulvo::departments
