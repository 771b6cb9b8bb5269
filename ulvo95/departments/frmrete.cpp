/*
 * Drives the editor for one scale network: two tabs of boxes, a summary tree, and the work done
 * when the window closes. Data moves as a NetworkRecord: show() writes one into the boxes, shown()
 * reads the boxes back, and NetworkStore does the loading, saving and deleting. The position kept
 * by the frame indexes m_hosts, the list of network numbers, and a negative position stands for a
 * new network. The chosen family decides which slot boxes are visible, how long a department may
 * be and what can be typed, so it has to be applied before slot values are written. Closing links
 * the departments, rebuilds the network state and may open another window.
 */
#include "ulvo95/departments/frmrete.h"

#include "resources/icons/icons.h"
#include "resources/strings/ids/departments.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/stringtable.h"
#include "rq740ol/scalefamily.h"
#include "ulvo95/core/guard.h"
#include "ulvo95/core/notifier.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/departments/networklists.h"
#include "ulvo95/departments/networktree.h"
#include "ulvo95/shell/systemstatus.h"
#include "ulvo95/transmission/networkrebuild.h"
#include "ulvo95/widgets/shellwindows.h"
#include "ulvo95/widgets/ulvomainwindows.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace ulvo::departments {

namespace {

using namespace ulvo::strings::departments;
using namespace ulvo::strings::shell;
// Extra roles start at UserRole + 1 because addItem(text, code) already keeps the entry's code in
// UserRole, where currentData() and findData() look for it.
constexpr int kFamilyRole = Qt::UserRole + 1;  // a family entry's fSubReparto
// FillTree also uses kHostRole + 1, on department nodes, for the machine department number, so a
// new role must not take that value.
constexpr int kHostRole = Qt::UserRole + 2;    // the network of a summary node

QLabel *label(int text)
{
    return new QLabel(LoadResString(text) + QLatin1Char(':'));
}

// A stored text that is not among the fixed entries is appended first, so it can still be shown
// and read back: a speed of "57600" becomes a seventh entry after "38400". An empty text is not
// added, is not found, and leaves the list without a selection.
void setChoice(QComboBox *list, const QString &text)
{
    if (list->findText(text) < 0 && !text.isEmpty())
        list->addItem(text);
    list->setCurrentIndex(list->findText(text));
}

// Selects by code, not by text. An empty code or one missing from the list gives index -1, which
// codeOf turns back into an empty string.
void setCode(QComboBox *list, const QString &code)
{
    list->setCurrentIndex(code.isEmpty() ? -1 : list->findData(code.toInt()));
}

QString codeOf(const QComboBox *list)
{
    return list->currentIndex() < 0 ? QString() : QString::number(list->currentData().toInt());
}

} // namespace

// Both tabs must be built before connectEdits and before a record is shown, since these use the
// boxes through the member pointers. The families and m_hosts are read before moveTo, because
// show() looks up the record's family in the list and LoadRecord takes its network number from
// m_hosts.
frmRete::frmRete(QWidget *parent) : EditorFrame(parent)
{
    setObjectName(QStringLiteral("frmRete"));
    setWindowTitle(LoadResString(kStrNetworkCaption));
    setWindowIcon(ResIcon(30024));
    openWindow = [](const QString &name) { openChildWindow(name); };

    SSTab1->addTab(buildNetworkTab(), LoadResString(kStrNetworkTab));
    SSTab1->addTab(buildSlotsTab(), LoadResString(kStrScalesTab));
    buildFrame({.elimina = true});
    Image1->setPixmap(ResIcon(30024).pixmap(32, 32));
    setPositionPrefix(LoadResString(kStrNetworkCaption) + QLatin1Char(':'));
    connectEdits();

    SetButtons(false, false, false);
    guarded([this] {
        for (const departments::NetworkLists::Choice &family : departments::NetworkLists::Families(shared().gDatabase)) {
            cmbFields[0]->addItem(family.text, family.code);
            cmbFields[0]->setItemData(cmbFields[0]->count() - 1, family.subDepartments, kFamilyRole);
        }
        // Qt selects the first entry by itself when items are added to an empty combo box; the
        // reset keeps the list without a choice until a record sets one.
        cmbFields[0]->setCurrentIndex(-1);
        m_hosts = departments::NetworkLists::Hosts(shared().gDatabase);
    });
    // With no networks the position is -1, which LoadRecord answers with the defaults for a new
    // one.
    moveTo(m_hosts.empty() ? -1 : 0);
    CenterForm(this, 9255, 5565, 0.6);
    // The window opens on the network's number, the first thing it shows.
    txtHost->setFocus(Qt::OtherFocusReason);
}

// Creates the boxes without parents; the layouts hand them to their group box or page, which then
// own them. The member pointers are plain references for the rest of the class.
QWidget *frmRete::buildNetworkTab()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *identity = new QGroupBox(LoadResString(kStrIdentity));
    auto *grid = new QGridLayout(identity);
    txtHost = new QLineEdit;
    txtHost->setMaxLength(4);
    txtDescription = new QLineEdit;
    txtDescription->setMaxLength(50);
    cmbFields[0] = new QComboBox;
    cmbFields[1] = new QComboBox;
    chkCheck[0] = new QCheckBox(LoadResString(577));
    chkCheck[1] = new QCheckBox(LoadResString(578));
    grid->addWidget(label(554), 0, 0);
    grid->addWidget(txtHost, 0, 1);
    grid->addWidget(label(555), 1, 0);
    grid->addWidget(txtDescription, 1, 1, 1, 3);
    grid->addWidget(label(556), 2, 0);
    grid->addWidget(cmbFields[0], 2, 1);
    grid->addWidget(label(557), 2, 2);
    grid->addWidget(cmbFields[1], 2, 3);
    grid->addWidget(chkCheck[0], 3, 1);
    layout->addWidget(identity);
    layout->addWidget(chkCheck[1]);

    auto *link = new QGroupBox(LoadResString(kStrLink));
    auto *lg = new QGridLayout(link);
    // The button order is the numeric order of LinkType: connectEdits and shown() cast the index
    // to it, and showLink casts back. Reordering the buttons means reordering all of these.
    // Sharing one group box as parent makes the four buttons mutually exclusive.
    opnFields[0] = new QRadioButton(LoadResString(559));
    opnFields[1] = new QRadioButton(LoadResString(560));
    opnFields[2] = new QRadioButton(QStringLiteral("UDP"));
    opnFields[3] = new QRadioButton(QStringLiteral("MODEM"));
    for (int i = 0; i < 3; ++i)
        cmlFields[i] = new QComboBox;
    for (int i = 1; i <= 8; ++i)
        cmlFields[0]->addItem(QStringLiteral("COM%1").arg(i));
    for (const char *speed : {"1200", "2400", "4800", "9600", "19200", "38400"})
        cmlFields[1]->addItem(QString::fromLatin1(speed));
    cmlFields[2]->addItems({QStringLiteral("ECHO"), QStringLiteral("NOECHO")});
    txtTcpAddress = new QLineEdit;
    txtTcpPort = new QLineEdit;
    txtUdpAddress = new QLineEdit;
    txtUdpPort = new QLineEdit;
    txtModem = new QLineEdit;
    lg->addWidget(opnFields[0], 0, 0);
    lg->addWidget(label(561), 0, 1);
    lg->addWidget(cmlFields[0], 0, 2);
    lg->addWidget(label(562), 0, 3);
    lg->addWidget(cmlFields[1], 0, 4);
    lg->addWidget(label(563), 0, 5);
    lg->addWidget(cmlFields[2], 0, 6);
    lg->addWidget(opnFields[1], 1, 0);
    lg->addWidget(label(564), 1, 1);
    lg->addWidget(txtTcpAddress, 1, 2);
    lg->addWidget(label(565), 1, 3);
    lg->addWidget(txtTcpPort, 1, 4);
    lg->addWidget(opnFields[2], 2, 0);
    lg->addWidget(new QLabel(LoadResString(564)), 2, 1);
    lg->addWidget(txtUdpAddress, 2, 2);
    lg->addWidget(new QLabel(LoadResString(565)), 2, 3);
    lg->addWidget(txtUdpPort, 2, 4);
    lg->addWidget(opnFields[3], 3, 0);
    lg->addWidget(new QLabel(LoadResString(579)), 3, 1, 1, 3);
    lg->addWidget(txtModem, 3, 4, 1, 3);
    layout->addWidget(link);
    layout->addStretch();
    return page;
}

// Lays out one grid row per slot, below the heading row, hence i + 1. Slot 0 is the master; the
// numbers of the other slots start read-only until ApplyFamilyRules decides.
QWidget *frmRete::buildSlotsTab()
{
    auto *rows = new QWidget;
    auto *grid = new QGridLayout(rows);
    grid->addWidget(label(566), 0, 0, 1, 2);
    grid->addWidget(label(567), 0, 2);
    grid->addWidget(label(568), 0, 4);
    grid->addWidget(label(569), 0, 5);
    for (int i = 0; i < kSlots; ++i) {
        chkFields[i] = new QCheckBox;
        lblTitolo[i] = new QLabel(i == 0 ? LoadResString(kStrMaster)
                                         : LoadResString(kStrScale) + QLatin1Char(' ') + QString::number(i + 1));
        txtNumScale[i] = new QLineEdit;
        txtNumScale[i]->setMaxLength(5);
        cmbMS[i] = new QComboBox;
        // The entry's index is the stored role: 0 master, 1 slave, -1 none. Slot 0 gets just the
        // master entry, and FillTree tests the same 0, so the order of the entries must stay.
        cmbMS[i]->addItem(LoadResString(kStrRoleMaster));
        if (i == 0)
            cmbMS[i]->setStyleSheet(QStringLiteral("color: red"));
        else
            cmbMS[i]->addItem(LoadResString(kStrRoleSlave));
        txtDesScale[i] = new QLineEdit;
        txtDesScale[i]->setMaxLength(50);
        txtNumRep[i] = new QLineEdit;
        txtNumRep[i]->setMaxLength(2);
        if (i > 0)
            txtNumScale[i]->setReadOnly(true);
        QWidget *cells[6] = {chkFields[i], lblTitolo[i], txtNumScale[i], cmbMS[i], txtDesScale[i], txtNumRep[i]};
        for (int c = 0; c < 6; ++c)
            grid->addWidget(cells[c], i + 1, c);
    }
    auto *scroll = new QScrollArea;
    scroll->setWidget(rows);
    // Lets the rows follow the width of the view, which matters because the horizontal scroll bar
    // is switched off; the 32 rows scroll vertically.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return scroll;
}

// Uses signals that Qt sends for user actions (textEdited, activated, clicked) and not for
// setText, setCurrentIndex or setChecked. Filling the boxes from show() therefore doesn't mark the
// record as changed. Switching to textChanged or toggled would break that.
void frmRete::connectEdits()
{
    const auto mark = [this] { MarkChanged(); };
    for (QLineEdit *box : {txtHost, txtDescription, txtTcpAddress, txtTcpPort, txtUdpAddress, txtUdpPort, txtModem})
        connect(box, &QLineEdit::textEdited, this, mark);
    // A changed family invalidates the model list and the slot rules, so both are renewed before
    // the change is marked. Qt sends activated even when the same entry is picked again, which
    // also clears the chosen model.
    connect(cmbFields[0], &QComboBox::activated, this, [this] {
        family_Click();
        MarkChanged();
    });
    connect(cmbFields[1], &QComboBox::activated, this, mark);
    for (QCheckBox *box : chkCheck)
        connect(box, &QCheckBox::clicked, this, mark);
    for (QComboBox *list : cmlFields)
        connect(list, &QComboBox::activated, this, mark);
    for (int i = 0; i < 4; ++i)
        connect(opnFields[i], &QRadioButton::clicked, this, [this, i] {
            // The store's link rule (a TCP link proposes its port) decides the boxes.
            transmission::NetworkRecord r = shown();
            transmission::NetworkStore::ChooseLink(r, LinkType(i));
            showLink(r.link);
            txtTcpPort->setText(r.tcpPort);
            MarkChanged();
        });
    for (int i = 0; i < kSlots; ++i) {
        connect(chkFields[i], &QCheckBox::clicked, this, [this, i] {
            // The sharing comes first so that, when a slot is unticked, the department text set by
            // ApplySlotTick is the one that stays.
            ShareMasterDepartment();
            ApplySlotTick(i);
            MarkChanged();
        });
        connect(cmbMS[i], &QComboBox::activated, this, mark);
        connect(txtNumScale[i], &QLineEdit::textEdited, this, mark);
        connect(txtDesScale[i], &QLineEdit::textEdited, this, mark);
        connect(txtNumRep[i], &QLineEdit::textEdited, this, mark);
        // Waits for Enter or loss of focus, so a department reaches the other slots when typing is
        // finished and not at each key.
        connect(txtNumRep[i], &QLineEdit::editingFinished, this, [this] { ShareMasterDepartment(); });
    }
}

// Reads the flag stored beside the selected family; no selection counts as no sub-departments.
bool frmRete::familySubDepartments() const
{
    return cmbFields[0]->currentIndex() >= 0 && cmbFields[0]->currentData(kFamilyRole).toBool();
}

// Fits the slot boxes to the family, taking code 1 when none is selected. It overwrites the
// master's department, so callers that have a stored value must write it afterwards, as show()
// does.
void frmRete::ApplyFamilyRules()
{
    using rq740ol::ScaleFamily;
    const ScaleFamily family =
        rq740ol::scaleFamilyOf(cmbFields[0]->currentIndex() < 0 ? 1 : cmbFields[0]->currentData().toInt());
    // A family outside this range leaves the boxes exactly as they were.
    if (family < ScaleFamily::KL || family > ScaleFamily::ZT)
        return;
    const bool sub = familySubDepartments();
    // Two characters for VELDRA, one for the others. QLineEdit cuts text beyond its limit, so "12"
    // under a limit of 1 becomes "1"; the limit has to be set before the text.
    const int length = family == ScaleFamily::VELDRA ? 2 : 1;
    QLineEdit *master = txtNumRep[0];
    master->setMaxLength(length);
    // T422 without sub-departments has no department to enter, so the box is blank and locked. In
    // the other cases it starts at "0" and can be edited.
    if (family == ScaleFamily::T422) {
        master->setText(sub ? QStringLiteral("0") : QString());
        master->setReadOnly(!sub);
    } else {
        master->setText(QStringLiteral("0"));
        master->setReadOnly(false);
    }
    txtNumScale[0]->setReadOnly(family != ScaleFamily::ZT);
    for (int i = 1; i < kSlots; ++i) {
        // ZT shows the slots after the master whatever its sub-department flag says; other
        // families show them just when the flag is set.
        const bool visible = family == ScaleFamily::ZT || sub;
        for (QWidget *cell : std::initializer_list<QWidget *>{chkFields[i], lblTitolo[i], txtNumScale[i], cmbMS[i],
                                                               txtDesScale[i], txtNumRep[i]})
            cell->setVisible(visible);
        txtNumRep[i]->setMaxLength(length);
        // Under ZT these departments are locked because ShareMasterDepartment fills them from the
        // master, while the scale numbers are typed by hand. For the other families it is the
        // reverse: numbers are locked, and departments are open if the family has sub-departments.
        txtNumRep[i]->setReadOnly(family == ScaleFamily::ZT || !sub);
        txtNumScale[i]->setReadOnly(family != ScaleFamily::ZT);
    }
}

// Carries out the effect of a tick or untick on one slot's boxes. The master can't be switched
// off: slot 0 is ticked again at once.
void frmRete::ApplySlotTick(int slot)
{
    if (slot == 0) {
        chkFields[0]->setChecked(true);
        return;
    }
    if (chkFields[slot]->isChecked()) {
        // The store proposes the number from the record as shown, in which this slot already
        // counts as ticked.
        guarded([&] { txtNumScale[slot]->setText(QString::number(transmission::NetworkStore::NewCodiceScale(shared().gDatabase, shown()))); });
        return;
    }
    // An unticked slot loses its role, number and description; its department falls back to "0",
    // or to blank when the family has no sub-departments.
    cmbMS[slot]->setCurrentIndex(-1);
    txtNumScale[slot]->clear();
    txtDesScale[slot]->clear();
    txtNumRep[slot]->setText(familySubDepartments() ? QStringLiteral("0") : QString());
}

// Applies to ZT alone, where the ticked slots share the master's department. With master "3" and
// slots 1 and 2 ticked, those two get "3" and the remaining ones "0".
void frmRete::ShareMasterDepartment()
{
    if (codeOf(cmbFields[0]) != QString::number(int(rq740ol::ScaleFamily::ZT)))
        return;
    for (int i = 1; i < kSlots; ++i)
        txtNumRep[i]->setText(chkFields[i]->isChecked() ? txtNumRep[0]->text() : QStringLiteral("0"));
}

// Refills the models for the selected family and then applies its rules. The model ends up
// unselected, so show() sets it after this call. With no family selected it returns early and
// changes nothing.
void frmRete::family_Click()
{
    if (cmbFields[0]->currentIndex() < 0)
        return;
    guarded([this] {
        cmbFields[1]->clear();
        for (const departments::NetworkLists::Choice &model : departments::NetworkLists::Models(shared().gDatabase, rq740ol::scaleFamilyOf(cmbFields[0]->currentData().toInt())))
            cmbFields[1]->addItem(model.text, model.code);
        cmbFields[1]->setCurrentIndex(-1);
    });
    ApplyFamilyRules();
}

// Checks the link's button and enables its boxes alone. Disabled boxes keep their text, and
// shown() still reads them, so switching between links loses no typed values.
void frmRete::showLink(LinkType link)
{
    const int index = int(link);
    opnFields[index]->setChecked(true);
    for (QWidget *w : cmlFields)
        w->setEnabled(index == 0);
    txtTcpAddress->setEnabled(index == 1);
    txtTcpPort->setEnabled(index == 1);
    txtUdpAddress->setEnabled(index == 2);
    txtUdpPort->setEnabled(index == 2);
    txtModem->setEnabled(index == 3);
}

// Collects the boxes without checking them: numbers stay text, and a slot's role may be -1.
// Saving, the link rule and the proposal of a scale number all start from this record.
transmission::NetworkRecord frmRete::shown() const
{
    transmission::NetworkRecord r;
    // A new network carries no stored number, even if m_storedHost still holds that of the record
    // shown before.
    r.storedHost = isNew() ? std::nullopt : m_storedHost;
    r.hostNumber = txtHost->text();
    r.description = txtDescription->text();
    r.family = codeOf(cmbFields[0]);
    r.model = codeOf(cmbFields[1]);
    r.transaction = chkCheck[0]->isChecked();
    r.dataSecurity = chkCheck[1]->isChecked();
    for (int i = 0; i < 4; ++i)
        if (opnFields[i]->isChecked())
            r.link = LinkType(i);
    r.com = cmlFields[0]->currentText();
    r.baud = cmlFields[1]->currentText();
    r.echo = cmlFields[2]->currentText();
    r.tcpAddress = txtTcpAddress->text();
    r.tcpPort = txtTcpPort->text();
    r.udpAddress = txtUdpAddress->text();
    r.udpPort = txtUdpPort->text();
    r.modem = txtModem->text();
    for (int i = 0; i < kSlots; ++i)
        r.slot[i] = {chkFields[i]->isChecked(), cmbMS[i]->currentIndex(), txtNumScale[i]->text(),
                     txtDesScale[i]->text(), txtNumRep[i]->text()};
    return r;
}

// Fills the boxes in a fixed order: family, then model, then slots. The family step clears the
// model and rewrites the master's department, so either one set earlier would be lost.
void frmRete::show(const transmission::NetworkRecord &r)
{
    m_loading = true;
    txtHost->setText(r.hostNumber);
    // A stored network keeps its number: every statement is keyed on it.
    txtHost->setReadOnly(r.storedHost.has_value());
    txtDescription->setText(r.description);
    setCode(cmbFields[0], r.family);
    family_Click();
    // family_Click stops early without a family, so the rules are applied here directly, with the
    // default code 1.
    if (cmbFields[0]->currentIndex() < 0)
        ApplyFamilyRules();
    setCode(cmbFields[1], r.model);
    chkCheck[0]->setChecked(r.transaction);
    chkCheck[1]->setChecked(r.dataSecurity);
    showLink(r.link);
    setChoice(cmlFields[0], r.com);
    setChoice(cmlFields[1], r.baud);
    setChoice(cmlFields[2], r.echo);
    txtTcpAddress->setText(r.tcpAddress);
    if (r.link == LinkType::Tcp || !r.tcpPort.isEmpty())
        txtTcpPort->setText(r.tcpPort);
    txtUdpAddress->setText(r.udpAddress);
    txtUdpPort->setText(r.udpPort);
    txtModem->setText(r.modem);
    // Comes after the family rules so that the stored departments replace the "0" or blank put
    // there, and meet the right length limit.
    for (int i = 0; i < kSlots; ++i) {
        const transmission::NetworkSlot &s = r.slot[i];
        chkFields[i]->setChecked(s.ticked);
        cmbMS[i]->setCurrentIndex(s.role);
        txtNumScale[i]->setText(s.scaleNumber);
        txtDesScale[i]->setText(s.description);
        txtNumRep[i]->setText(s.machineDepartment);
    }
    m_loading = false;
}

// Takes the store's proposal for a new network. Without a stored number, show() leaves the number
// box open for typing.
void frmRete::SetDefaults()
{
    guarded([this] {
        transmission::NetworkRecord r = transmission::NetworkStore::NewRecord(shared().gDatabase);
        r.storedHost.reset();
        show(r);
    });
}

void frmRete::LoadRecord()
{
    if (position() < 0) {
        m_storedHost.reset();
        SetDefaults();
        return;
    }
    guarded([this] {
        const std::optional<transmission::NetworkRecord> r = transmission::NetworkStore::LoadRecord(shared().gDatabase, m_hosts[std::size_t(position())]);
        if (!r)
            return;
        m_storedHost = r->storedHost;
        show(*r);
    });
}

// Reads the list of networks again and goes to the given one, or to the first if it isn't there,
// or to -1 if the list is empty. With networks 1, 4 and 7, reload(4) goes to position 1 and
// reload(0) to position 0.
void frmRete::reload(int host)
{
    guarded([this] { m_hosts = departments::NetworkLists::Hosts(shared().gDatabase); });
    const auto it = std::find(m_hosts.begin(), m_hosts.end(), host);
    moveTo(it != m_hosts.end() ? int(it - m_hosts.begin()) : (m_hosts.empty() ? -1 : 0));
}

void frmRete::SaveRecord()
{
    int host = 0;
    // Reloads after a successful save alone, so a failed one leaves the typed values in the boxes.
    // The number returned by the store finds the network again, since a new entry can shift
    // positions.
    if (guarded([&] { host = transmission::NetworkStore::SaveRecord(shared().gDatabase, shown()); }))
        reload(host);
}

// Asks first, with No as the default answer. A new network, with a negative position, has nothing
// to delete and ends in the same warning as a deletion that didn't succeed.
void frmRete::cmdElimina_Click()
{
    Notifier &notifier = Notifier::current();
    if (notifier.question(LoadResString(kStrConfirmDelete), LoadResString(kStrAttention), Notifier::Answer::No) !=
        Notifier::Answer::Yes)
        return;
    bool deleted = false;
    if (position() >= 0)
        guarded([&] { deleted = transmission::NetworkStore::DeleteRecord(shared().gDatabase, m_hosts[std::size_t(position())]); });
    if (!deleted) {
        notifier.message(Notifier::Kind::Warning, LoadResString(kStrCannotDelete));
        return;
    }
    // No particular network is wanted after a deletion; 0 normally matches none, so the first
    // remaining one is shown.
    reload(0);
}

void frmRete::cmdClose_Click()
{
    // Closes the frame too, like every other child window.
    ShellWindows::UnloadWindow(this);
}

// Builds store, network, department and scale levels from a flat list in one pass. A node is
// opened when the number differs from the row before, so rows of one network, and of one
// department within it, need to be adjacent or they'd appear twice.
void frmRete::FillTree()
{
    TreeView1->clear();
    auto *root = new QTreeWidgetItem(TreeView1);
    root->setText(0, shared().gDesNegozio);
    root->setData(0, kNodeKeyRole, QStringLiteral("r0"));
    root->setIcon(0, ResIcon(30024));
    // The store node is the fallback selection; the network shown in the editor replaces it
    // further down if it is in the rows.
    TreeView1->setCurrentItem(root);
    std::vector<departments::NetworkLists::ScaleRow> rows;
    guarded([&] { rows = departments::NetworkLists::NetworkTree(shared().gDatabase); });
    QTreeWidgetItem *network = nullptr;
    QTreeWidgetItem *department = nullptr;
    std::optional<int> previousHost;
    for (std::size_t p = 0; p < rows.size(); ++p) {
        const departments::NetworkLists::ScaleRow &row = rows[p];
        // The row position makes node keys unique, and each key extends its parent's. If row 5
        // opens a network and a department, the keys are g5, g5k5 and g5k5f5; a second scale of
        // that department in row 6 gets g5k5f6.
        const QString position = QString::number(p);
        const auto add = [&](QTreeWidgetItem *parent, const QString &key, const QString &text, int image) {
            auto *item = new QTreeWidgetItem(parent);
            item->setText(0, text);
            item->setData(0, kNodeKeyRole, key);
            item->setData(0, kHostRole, row.host);
            item->setIcon(0, ResIcon(image));
            item->setExpanded(true);
            return item;
        };
        // An empty optional differs from every number, so the first row opens a network too.
        // Clearing the department keeps an equal department number in the next network from
        // landing under the previous one.
        if (previousHost != row.host) {
            network = add(root, QLatin1Char('g') + position, row.network, 30024);
            if (QString::number(row.host) == txtHost->text())
                TreeView1->setCurrentItem(network);
            previousHost = row.host;
            department = nullptr;
        }
        QTreeWidgetItem *parent = network;
        // A machine department of -1 means none: the scale hangs directly under its network.
        if (row.machineDepartment != -1) {
            if (!department || department->data(0, kHostRole + 1).toInt() != row.machineDepartment) {
                department = add(network, network->data(0, kNodeKeyRole).toString() + QLatin1Char('k') + position,
                                 LoadResString(kStrMachineDepartmentLabel) + QString::number(row.machineDepartment), 30005);
                department->setData(0, kHostRole + 1, row.machineDepartment);
            }
            parent = department;
        }
        QString text = QString::number(row.scale) + QStringLiteral(" - ") + row.description;
        if (row.role == 0)
            text += QLatin1Char(' ') + LoadResString(kStrRoleMaster);
        add(parent, parent->data(0, kNodeKeyRole).toString() + QLatin1Char('f') + position, text, 30025);
    }
    root->setExpanded(true);
}

// Translates a tree node into a position in m_hosts. Department and scale nodes carry their
// network's number and lead to that network; the store node has none and leads to the first. A
// null node, an empty list or a network no longer in m_hosts gives no position.
std::optional<int> frmRete::rowOfNode(const QTreeWidgetItem *node) const
{
    if (node && node->data(0, kHostRole).isValid()) {
        const auto it = std::find(m_hosts.begin(), m_hosts.end(), node->data(0, kHostRole).toInt());
        if (it != m_hosts.end())
            return int(it - m_hosts.begin());
    } else if (node && count() > 0) {
        return 0;
    }
    return std::nullopt;
}

// Links the departments before RebuildNet, whose result says whether something is still
// unassigned. If nothing is, the network description is built; otherwise a message is given and
// the window for finishing the assignment opens. If RebuildNet fails, neither happens.
void frmRete::CloseNetworkEditor()
{
    guarded([] { transmission::NetworkStore::RunLinkQueries(shared().gDatabase); });
    bool unassigned = true;
    if (!guarded([&] { unassigned = shell::gSystemStatus().RebuildNet(shared().gDatabase); }))
        return;
    if (!unassigned) {
        guarded([] { transmission::BuildNetwork(shared().gDatabase); });
        return;
    }
    // Exactly one store department leads to frmReparto, any other count to frmReteReparto. The
    // starting value 1 also decides when the count can't be read.
    int departments = 1;
    guarded([&] { departments = departments::NetworkLists::CountStoreDepartments(shared().gDatabase); });
    if (departments == 1) {
        shell::gSystemStatus().RebuildNet_Msg4();
        openWindow(QStringLiteral("frmReparto"));
    } else {
        shell::gSystemStatus().RebuildNet_Msg1();
        openWindow(QStringLiteral("frmReteReparto"));
    }
}

// The closing work runs first, and the event is accepted whatever its outcome, so a failed rebuild
// doesn't keep the window open.
void frmRete::closeEvent(QCloseEvent *event)
{
    CloseNetworkEditor();
    event->accept();
}

} // namespace ulvo::departments
