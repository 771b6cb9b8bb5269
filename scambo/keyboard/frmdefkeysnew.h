#pragma once
// "Nuova configurazione tastiera": a keyboard type and a name; "&Ok" sets up
// the editor's layout for them. Nothing is stored until the editor's "Salva".
#include <QDialog>

class QComboBox;
class QLineEdit;

namespace ulvo::scambo::keyboard {

class frmDefKeys;

class frmDefKeysNew : public QDialog
{
    Q_OBJECT

public:
    explicit frmDefKeysNew(frmDefKeys &editor);

private:
    void ok();

    frmDefKeys &m_editor;
    QComboBox *cmbTipoConf = nullptr;
    QLineEdit *txtNomeConf = nullptr;
};

} // namespace ulvo::scambo::keyboard
