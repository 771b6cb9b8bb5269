#pragma once
// The open dialog of the keyboard editor: the stored configurations; "&Ok"
// sets up the editor's layout and loads the chosen one's keys.
#include "scambo/keyboard/keyboardstore.h"

#include <QDialog>

#include <vector>

class QListWidget;

namespace ulvo::scambo::keyboard {

class frmDefKeys;

class frmDefKeysOpen : public QDialog
{
    Q_OBJECT

public:
    explicit frmDefKeysOpen(frmDefKeys &editor);

    // Loads a stored configuration into the editor, as "&Ok" does.
    static void Load(frmDefKeys &editor, int type, const QString &name);

private:
    void ok();

    frmDefKeys &m_editor;
    QListWidget *lstNome = nullptr;
    std::vector<StoredConfig> m_configs;
};

} // namespace ulvo::scambo::keyboard
