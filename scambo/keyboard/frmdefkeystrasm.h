#pragma once
// "Trasmetti configurazione tastiera": the scales with a programmable
// keyboard, each with a tick box; "Ok" sends the editor's configuration to
// every ticked scale, one after the other.
#include <QDialog>

class QListWidget;

namespace ulvo::scambo::keyboard {

class frmDefKeys;

class frmDefKeysTrasm : public QDialog
{
    Q_OBJECT

public:
    explicit frmDefKeysTrasm(frmDefKeys &editor);

private:
    void ok();

    frmDefKeys &m_editor;
    QListWidget *lstListMc = nullptr;
};

} // namespace ulvo::scambo::keyboard
