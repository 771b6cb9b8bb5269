#pragma once
// "Scelta reparto": one store department, or all of them, for a product
// report. Ok and Annulla only hide it; the caller reads the choice.
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace ulvo {

class frmChoseRep : public QDialog
{
    Q_OBJECT
public:
    explicit frmChoseRep(QWidget *parent = nullptr);

    QLabel *lblLabel = nullptr;
    QComboBox *cmbReparti = nullptr;  // item data: the department code, -1 for all
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdAnnulla = nullptr;
};

} // namespace ulvo
