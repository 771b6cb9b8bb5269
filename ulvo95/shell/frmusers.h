#pragma once
// The users window: who may log in, and the functions (menu rights) of each.
// Stored passwords are never shown: the password boxes of a stored user
// start empty, and left empty they keep the stored password.
#include "ulvo95/shell/userstore.h"

#include <QList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;

namespace ulvo {

class frmUsers : public QWidget
{
    Q_OBJECT
public:
    explicit frmUsers(QWidget *parent = nullptr);

    void SetCaptions();
    void FillFunctionList();
    void SetDefaults();
    void LoadRecord();
    void ClearFunctions();
    void LoadUserFunctions(const QString &login);
    // False when the user was not saved (the user was told why).
    bool SaveRecord();
    void SetButtons(bool enabled, bool isNew, bool changed);
    void MarkChanged();
    void FillTree();

    // The user shown (0 the first); -1 when there is none.
    int currentPosition() const { return m_pos; }
    void moveTo(int position);

    QTabWidget *SSTab1 = nullptr;
    QLabel *Image1 = nullptr;
    // 0 login, 1 password, 2 description, 3 password again.
    QLineEdit *txtFields[4] = {};
    QLabel *lblLabels[5] = {};
    QListWidget *lstUserFunction = nullptr;
    QTreeWidget *TreeView1 = nullptr;
    QWidget *fraButtons = nullptr;
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdElimina = nullptr;
    QPushButton *cmdAnnulla = nullptr;
    QPushButton *cmdUpdate = nullptr;
    QPushButton *cmdClose = nullptr;
    // The data control: position caption and the four moves.
    QWidget *Data1 = nullptr;
    QLabel *lblData1 = nullptr;
    QToolButton *cmdMove[4] = {};

private:
    void reloadUsers();
    void cmdAdd_Click();
    void cmdElimina_Click();
    void cmdAnnulla_Click();
    void SSTab1_Click(int tab);
    bool hasCurrent() const { return m_pos >= 0 && m_pos < m_users.size(); }

    QList<UserRow> m_users;
    int m_pos = -1;
    bool m_isNew = false;
    bool m_changed = false;
    bool m_saving = false;
    bool m_loading = false;
};

} // namespace ulvo
