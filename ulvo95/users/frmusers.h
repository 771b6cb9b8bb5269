#pragma once
// The users window: who may log in, and the functions (menu rights) of each.
// Stored passwords are never shown: the password boxes of a stored user
// start empty, and left empty they keep the stored password.
#include "ulvo95/users/userstore.h"
#include "ulvo95/widgets/editorframe.h"

#include <QList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QTreeWidgetItem;

namespace ulvo::users {

class frmUsers : public EditorFrame
{
    Q_OBJECT
public:
    explicit frmUsers(QWidget *parent = nullptr);

    void SetCaptions();
    void FillFunctionList();
    void SetDefaults() override;
    void LoadRecord() override;
    void ClearFunctions();
    void LoadUserFunctions(const QString &login);
    // A refused user is told why and the input stays.
    void SaveRecord() override;
    void FillTree() override;

    int count() const override { return int(m_users.size()); }
    // The user shown (0 the first); -1 when there is none.
    int currentPosition() const { return position(); }

    // 0 login, 1 password, 2 description, 3 password again.
    QLineEdit *txtFields[4] = {};
    QLabel *lblLabels[5] = {};
    QListWidget *lstUserFunction = nullptr;

private:
    void reloadUsers();
    void cmdElimina_Click() override;
    void afterReposition() override;
    std::optional<int> rowOfNode(const QTreeWidgetItem *node) const override;
    bool hasCurrent() const { return position() >= 0 && position() < m_users.size(); }

    QList<UserRow> m_users;
};

} // namespace ulvo::users
