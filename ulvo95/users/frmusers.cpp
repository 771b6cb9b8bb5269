/*
 * Shows the stored users one at a time in an EditorFrame, and adds, changes or deletes them
 * through UserStore. m_users is a copy of the stored list, and position() is an index into it; the
 * tree nodes carry the same index in their keys. After a save or a delete the list is read again
 * before moveTo is given an index, since the order may have shifted. The function list must be
 * filled before a user is loaded, because loading only ticks items that exist. m_loading is set
 * while code changes the ticks, so that they do not count as edits.
 */
#include "ulvo95/users/frmusers.h"

#include "resources/icons/icons.h"
#include "resources/strings/ids/options.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/stringtable.h"
#include "dbaccess/dberror.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/core/savefailure.h"
#include "ulvo95/widgets/messageboxnotifier.h"
#include "ulvo95/widgets/scaletextrule.h"
#include "ulvo95/widgets/shellwindows.h"
#include "ulvo95/widgets/ulvomainwindows.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace ulvo::users {

namespace {

using namespace ulvo::strings::options;
using namespace ulvo::strings::shell;
constexpr int kIconRoot = 30004;
constexpr int kIconUser = 30033;
constexpr int kWidth = 7560;
constexpr int kHeight = 5160;

// User nodes have the key "/" plus their index. rowOfNode drops the first character of any key, so
// the root's must be one character with nothing after it.
const QString kRootKey = QStringLiteral("r");
// The two roles have the same value but do not clash: this one is used on tree nodes, kCodeRole on
// the items of the function list.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kCodeRole = Qt::UserRole;

} // namespace

frmUsers::frmUsers(QWidget *parent)
    : EditorFrame(parent)
{
    setObjectName(QStringLiteral("frmUsers"));

    auto *edit = new QWidget;
    // Indexed like txtFields: login, password, description, password again.
    const int maxLength[] = {20, 20, 50, 20};
    for (int i = 0; i < 4; ++i) {
        txtFields[i] = new QLineEdit(edit);
        txtFields[i]->setObjectName(QStringLiteral("txtFields_%1").arg(i));
        txtFields[i]->setMaxLength(maxLength[i]);
        // textEdited is not emitted by setText or clear, so loading a user does not mark the
        // record as changed.
        connect(txtFields[i], &QLineEdit::textEdited, this, &frmUsers::MarkChanged);
    }
    txtFields[1]->setEchoMode(QLineEdit::Password);
    txtFields[3]->setEchoMode(QLineEdit::Password);
    lstUserFunction = new QListWidget(edit);
    lstUserFunction->setObjectName(QStringLiteral("lstUserFunction"));
    for (int i = 0; i < 5; ++i) {
        lblLabels[i] = new QLabel(edit);
        lblLabels[i]->setObjectName(QStringLiteral("lblLabels_%1").arg(i));
    }
    auto *form = new QFormLayout(edit);
    // The box shown in each row: the repeated password (box 3) stands above the description (box
    // 2). Labels are numbered by row, not by box, so lblLabels[2] belongs to txtFields[3].
    const int order[] = {0, 1, 3, 2};
    for (int row = 0; row < 4; ++row) {
        lblLabels[row]->setBuddy(txtFields[order[row]]);
        form->addRow(lblLabels[row], txtFields[order[row]]);
        // Tab goes down the boxes as they stand, not as they were made.
        if (row > 0)
            setTabOrder(txtFields[order[row - 1]], txtFields[order[row]]);
    }
    lblLabels[4]->setBuddy(lstUserFunction);
    form->addRow(lblLabels[4], lstUserFunction);
    SSTab1->addTab(edit, QString());

    buildFrame({.elimina = true});
    setPositionPrefix(LoadResString(kStrUsers));

    // itemChanged also comes when code sets a tick, hence the test.
    connect(lstUserFunction, &QListWidget::itemChanged, this, [this] {
        if (!m_loading)
            MarkChanged();
    });
    CenterForm(this, kWidth, kHeight, 0.6);
    SetCaptions();
    // The functions and the users must both be read before the first moveTo, which works on them.
    // These two reads are outside run, so an exception from either leaves the constructor.
    FillFunctionList();
    SetButtons(false, false, false);
    reloadUsers();
    // A user that cannot be read is told, and the window opens all the same.
    run([this] { moveTo(0); });
}

void frmUsers::SetCaptions()
{
    setWindowTitle(LoadResString(kStrUsersCaption));
    setWindowIcon(ResIcon(kIconUser));
    Image1->setPixmap(LoadResPicture(kIconUser));
    SSTab1->setTabText(0, LoadResString(kStrEditTab));
    // In row order, as the labels are, and not in the order of txtFields.
    const int labels[] = {kStrLogin, kStrPassword, kStrVerify, kStrUserDescription, kStrFunctions};
    for (int i = 0; i < 5; ++i)
        lblLabels[i]->setText(LoadResString(labels[i]));
}

void frmUsers::FillFunctionList()
{
    m_loading = true;
    lstUserFunction->clear();
    for (const FunctionRow &f : UserStore::functions(shared().gDatabase)) {
        auto *item = new QListWidgetItem(f.description, lstUserFunction);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // An item shows a check box only once it has a check state, so the unticked state is set
        // explicitly.
        item->setCheckState(Qt::Unchecked);
        item->setData(kCodeRole, f.code);
    }
    m_loading = false;
}

// The assignment happens only after the read succeeds; if it throws, the former list stays.
void frmUsers::reloadUsers()
{
    m_users = UserStore::users(shared().gDatabase);
}

void frmUsers::afterReposition()
{
    lstUserFunction->setCurrentRow(0);
}

// The placeholders are cleared as well, because the hint LoadRecord puts there is true for a
// stored user only.
void frmUsers::SetDefaults()
{
    for (QLineEdit *box : txtFields)
        box->clear();
    txtFields[1]->setPlaceholderText(QString());
    txtFields[3]->setPlaceholderText(QString());
    ClearFunctions();
}

void frmUsers::LoadRecord()
{
    // Starting from blank boxes leaves nothing of the previous user behind, also when there is no
    // current one.
    SetDefaults();
    if (!hasCurrent())
        return;
    const UserRow &user = m_users.at(position());
    txtFields[0]->setText(user.login);
    txtFields[2]->setText(user.description);
    // Left empty, the boxes keep the stored password; they say so whole.
    for (QLineEdit *box : {txtFields[1], txtFields[3]}) {
        box->setPlaceholderText(LoadResString(kStrKeepPassword));
        const QFontMetrics m = box->fontMetrics();
        // The width only grows, never below an earlier minimum. A hint 180 pixels wide with an
        // average character of 7 needs 180 + 4 * 7 = 208.
        box->setMinimumWidth(std::max(box->minimumWidth(),
                                      m.horizontalAdvance(box->placeholderText()) + 4 * m.averageCharWidth()));
    }
    LoadUserFunctions(user.login);
}

// LoadUserFunctions only adds ticks, so this has to run before it or the last user's functions
// would stay ticked.
void frmUsers::ClearFunctions()
{
    m_loading = true;
    for (int i = 0; i < lstUserFunction->count(); ++i)
        lstUserFunction->item(i)->setCheckState(Qt::Unchecked);
    m_loading = false;
}

// A function's code is its position in the list.
void frmUsers::LoadUserFunctions(const QString &login)
{
    // This needs codes that run from 0 without gaps, in the order FillFunctionList adds them: code
    // 3 ticks row 3. For a code outside the list item() returns null and the code is skipped.
    m_loading = true;
    for (const int code : UserStore::userFunctions(shared().gDatabase, login)) {
        if (QListWidgetItem *item = lstUserFunction->item(code))
            item->setCheckState(Qt::Checked);
    }
    m_loading = false;
}

// The checks run one after the other, and the first that refuses shows its message and returns
// before anything is written. Only then is the input gathered, stored and read back.
void frmUsers::SaveRecord()
{
    if (txtFields[0]->text().isEmpty()) {
        ShellWindows::ShowMessage(this, LoadResString(kStrNoLogin), LoadResString(kStrAttention));
        return;
    }
    // A control character pasted into a name is refused as the import refuses it.
    for (const auto &[box, label] : {std::pair{0, int(kStrLogin)}, std::pair{2, int(kStrUserDescription)}}) {
        // The label's text serves as the field name in the message, without its colon: "Login:"
        // becomes "Login".
        QString field = LoadResString(label).trimmed();
        if (field.endsWith(QLatin1Char(':')))
            field.chop(1);
        if (const QString refused = ScaleTextRule::controlRefusal(txtFields[box]->text(), field); !refused.isEmpty()) {
            ShellWindows::ShowMessage(this, refused, LoadResString(kStrAttention));
            txtFields[box]->setFocus();
            return;
        }
    }
    if (txtFields[3]->text() != txtFields[1]->text()) {
        ShellWindows::ShowMessage(this, LoadResString(kStrPasswordMismatch), LoadResString(kStrAttention));
        return;
    }

    // With no current user, as in an empty list, the input is taken as a new user even if the
    // frame is not in its new state.
    const bool isNew = this->isNew() || !hasCurrent();
    // A stored user keeps its login: a changed one is said, never dropped unseen.
    if (!isNew && txtFields[0]->text() != m_users.at(position()).login) {
        ShellWindows::ShowMessage(this, LoadResString(kStrLoginFixed), LoadResString(kStrAttention));
        return;
    }
    UserEdit user;
    user.login = txtFields[0]->text();
    user.description = txtFields[2]->text();
    // For a stored user with an empty box the password stays unset, which tells UserStore::save to
    // leave the stored one alone.
    if (isNew || !txtFields[1]->text().isEmpty())
        user.password = txtFields[1]->text();
    // The full set of ticked codes is sent, not the differences, because the store replaces the
    // user's functions as a whole.
    for (int i = 0; i < lstUserFunction->count(); ++i) {
        const QListWidgetItem *item = lstUserFunction->item(i);
        if (item->checkState() == Qt::Checked)
            user.functions.append(item->data(kCodeRole).toInt());
    }

    m_saving = true;
    try {
        UserStore::save(shared().gDatabase, user, isNew);
        reloadUsers();
    } catch (const std::exception &e) {
        // Nothing was stored: the input stays for the user to correct.
        m_saving = false;
        ShellWindows::ShowMessage(this, SaveFailure(e));
        return;
    }
    m_saving = false;
    // The list is ordered by login, so a new user can land anywhere: "bruno" saved between "anna"
    // and "carla" is at 1. Should the login not be found, the first user is shown.
    int saved = 0;
    for (int i = 0; i < m_users.size(); ++i) {
        if (m_users.at(i).login == user.login)
            saved = i;
    }
    moveTo(saved);
}

void frmUsers::cmdElimina_Click()
{
    if (UserStore::isAdministrator(txtFields[0]->text())) {
        ShellWindows::ShowMessage(this, LoadResString(kStrAdministrator), LoadResString(kStrAttention));
        return;
    }
    if (!ShellWindows::AskYesNo(this, LoadResString(kStrAskDeleteUser), LoadResString(kStrAttention)))
        return;
    bool deleted = false;
    try {
        // With no current user nothing is removed, deleted stays false and the failure message is
        // shown.
        if (hasCurrent()) {
            UserStore::remove(shared().gDatabase, m_users.at(position()).login);
            deleted = true;
        }
        reloadUsers();
    } catch (const DbError &) {
        deleted = false;
    }
    if (!deleted)
        ShellWindows::ShowMessage(this, LoadResString(kStrDeleteFailed));
    moveTo(0);
}

std::optional<int> frmUsers::rowOfNode(const QTreeWidgetItem *node) const
{
    // The root and no node at all show the first user, even with none.
    const QString key = node ? node->data(0, kKeyRole).toString() : QString();
    // "/12" gives 12. The root's "r" and the empty key of a null node both leave an empty string,
    // which toInt turns into 0.
    return key.mid(1).toInt();
}

void frmUsers::FillTree()
{
    TreeView1->clear();
    auto *root = new QTreeWidgetItem(TreeView1, {shared().gDesNegozio});
    root->setData(0, kKeyRole, kRootKey);
    root->setIcon(0, ResIcon(kIconRoot));
    for (int i = 0; i < m_users.size(); ++i) {
        const UserRow &user = m_users.at(i);
        auto *node = new QTreeWidgetItem(root, {user.login + QStringLiteral(" - ") + user.description});
        node->setData(0, kKeyRole, QLatin1Char('/') + QString::number(i));
        node->setIcon(0, ResIcon(kIconUser));
        // The node is chosen by the login in the box, not by position(), so the boxes must hold
        // the user before the tree is filled.
        if (user.login == txtFields[0]->text())
            TreeView1->setCurrentItem(node);
    }
    TreeView1->expandAll();
}

} // namespace ulvo::users
