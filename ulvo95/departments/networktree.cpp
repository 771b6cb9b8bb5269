/*
 * Turns ordered scale rows into the trees of the network windows. Each builder walks the rows
 * once, remembers the last node of each level and adds a new one when the key changes, so the rows
 * must arrive grouped. The keys stored in the nodes serve twice: to detect that change here and to
 * tell the windows later which machine department is selected.
 */
#include "ulvo95/departments/networktree.h"

#include "resources/icons/icons.h"
#include "resources/strings/ids/departments.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/shell/mdiformmain.h"
#include "ulvo95/transmission/networkstore.h"
#include "ulvo95/widgets/childwindow.h"

#include <QTreeWidget>

namespace ulvo::departments {

using shell::MDIFormMain;

namespace {

using namespace ulvo::strings::departments;

enum Image { kDepartmentImage = 30011, kNetworkImage = 30024, kMachineImage = 30005, kScaleImage = 30025 };

QTreeWidgetItem *addNode(QTreeWidget *tree, QTreeWidgetItem *parent, const QString &key, const QString &text,
                         int image)
{
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, text);
    item->setData(0, kNodeKeyRole, key);
    item->setIcon(0, ResIcon(image));
    return item;
}

// Pads with zeros to a fixed width, so 7 becomes 0007 and the parts of a key can be joined without
// separators. It does not shorten: a number of five digits keeps all five.
QString fourDigits(int value)
{
    return QStringLiteral("%1").arg(value, 4, 10, QLatin1Char('0'));
}

QString networkText(const departments::NetworkLists::ScaleRow &row, const QString &mark)
{
    return mark + QString::number(row.host) + QStringLiteral(": ") + row.network;
}

// A scale gets an empty key, so selecting it names no network or machine department. Scale 0 has
// the host text added to its description.
void addScale(QTreeWidget *tree, QTreeWidgetItem *parent, const departments::NetworkLists::ScaleRow &row)
{
    addNode(tree, parent, QString(), row.description + (row.scale == 0 ? LoadResString(kStrHostScale) : QString()),
            kScaleImage);
}

// Returns the node under which the row's scale belongs. Without a machine department, -1, that is
// the network node itself. Otherwise the current node is reused if its key matches, and a new one
// is added if not. The key puts one more slash before the network's key and four digits after it.
QTreeWidgetItem *machineNode(QTreeWidget *tree, QTreeWidgetItem *network, QTreeWidgetItem *current,
                             const departments::NetworkLists::ScaleRow &row)
{
    if (row.machineDepartment == -1)
        return network;
    const QString key = QLatin1Char('/') + network->data(0, kNodeKeyRole).toString() + fourDigits(row.machineDepartment);
    if (current && current->data(0, kNodeKeyRole).toString() == key)
        return current;
    return addNode(tree, network, key, LoadResString(kStrMachineDepartmentNode) + QString::number(row.machineDepartment),
                   kMachineImage);
}

} // namespace

void fillAssignmentTree(QTreeWidget *tree, const std::vector<departments::NetworkLists::ScaleRow> &rows,
                        const QString &networkMark)
{
    tree->clear();
    QTreeWidgetItem *network = nullptr;
    QTreeWidgetItem *parent = nullptr;
    for (const departments::NetworkLists::ScaleRow &row : rows) {
        // The machine department takes part in the network key, which is how scales without one
        // can get a network node of their own.
        const QString key = transmission::NetworkStore::NetworkKey(row.host, row.machineDepartment);
        if (!network || network->data(0, kNodeKeyRole).toString() != key) {
            network = addNode(tree, nullptr, key, networkText(row, networkMark), kNetworkImage);
            network->setExpanded(true);
            parent = nullptr;
        }
        parent = machineNode(tree, network, parent, row);
        addScale(tree, parent, row);
    }
    // For an empty tree topLevelItem(0) is null, so nothing is selected and nodeKey returns an
    // empty string.
    tree->setCurrentItem(tree->topLevelItem(0));
}

void fillSummaryTree(QTreeWidget *tree, const std::vector<departments::NetworkLists::ScaleRow> &rows)
{
    tree->clear();
    QTreeWidgetItem *department = nullptr;
    QTreeWidgetItem *network = nullptr;
    QTreeWidgetItem *parent = nullptr;
    for (const departments::NetworkLists::ScaleRow &row : rows) {
        // Each level adds a slash and four digits. Department 3, host 12 and machine department 2
        // give /0003, //00030012 and ///000300120002. As the network key contains the department,
        // a host linked to two departments gets a node under each.
        const QString departmentKey = QLatin1Char('/') + fourDigits(row.department);
        if (!department || department->data(0, kNodeKeyRole).toString() != departmentKey) {
            department = addNode(tree, nullptr, departmentKey, row.departmentText, kDepartmentImage);
            network = nullptr;
        }
        const QString networkKey = QLatin1Char('/') + departmentKey + fourDigits(row.host);
        if (!network || network->data(0, kNodeKeyRole).toString() != networkKey) {
            network = addNode(tree, department, networkKey, networkText(row, QStringLiteral("# ")), kNetworkImage);
            parent = nullptr;
        }
        parent = machineNode(tree, network, parent, row);
        addScale(tree, parent, row);
    }
    tree->expandAll();
}

void openChildWindow(const QString &windowName)
{
    // The cast gives null both without a main window and with one of another type; in either case
    // the call does nothing.
    if (auto *main = qobject_cast<MDIFormMain *>(MainWindowHost::mainWindow()))
        main->showChild(windowName);
}

} // namespace ulvo::departments
