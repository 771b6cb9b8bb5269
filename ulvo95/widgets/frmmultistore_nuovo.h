#pragma once
// Lets the user name a new store; the name is taken exactly as typed.
#include "ulvo95/widgets/storedialog.h"

class QLineEdit;

namespace ulvo {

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

} // namespace ulvo
