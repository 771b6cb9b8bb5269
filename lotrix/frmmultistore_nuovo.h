#pragma once
// Lets the user name a new store; the name is taken exactly as typed.
#include "lotrix/storedialog.h"

class QLineEdit;

namespace lotrix {

class frmMultiStore_Nuovo : public StoreDialog
{
    Q_OBJECT
public:
    explicit frmMultiStore_Nuovo(QWidget *parent = nullptr);

protected:
    QString chosenText() const override;

private:
    QLineEdit *txtName = nullptr;
};

} // namespace lotrix
