#pragma once
// "Scelta reparto": one store department, or all of them, for a product
// report. Ok and Annulla only hide it; the caller reads the choice.
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace ulvo::totals {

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

// "Tutti i reparti" with allData, then the departments in use (item data:
// the code); the first entry selected. Also the list of frmSelectPrint.
void FillDepartmentList(QComboBox *list, int allData);

} // namespace ulvo::totals
