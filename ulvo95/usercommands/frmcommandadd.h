#pragma once
// The dialog that adds a user-defined command (its code and description).
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ulvo::usercommands {

class frmCommandAdd : public QDialog
{
    Q_OBJECT
public:
    explicit frmCommandAdd(QWidget *parent = nullptr);

    void LoadCaptions();

    QLineEdit *txtCodice = nullptr;
    QLineEdit *txtDescrizione = nullptr;
    QLabel *lblLabels[2] = {};
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdAnnulla = nullptr;

private:
    void cmdOk_Click();
};

} // namespace ulvo::usercommands
