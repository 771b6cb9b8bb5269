#pragma once
// "Modifica dati Plu": sets one product field to one value for the products
// of a department whose codes lie in a range; the fields offered depend on
// the scale family that serves the department.
#include "scambo/maintenance/bulkchange.h"

#include <QWidget>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ulvo::scambo::maintenance {

class frmModificaPlu : public QWidget
{
    Q_OBJECT

public:
    explicit frmModificaPlu(QWidget *parent = nullptr);

    // Clears the field choice and the range and value boxes; the department stays.
    void ClearFields();

private:
    void departmentChosen();
    void execute();

    QComboBox *cmbReparto = nullptr;
    QLabel *lblFamily = nullptr;
    QLineEdit *txtFrom = nullptr;
    QLineEdit *txtTo = nullptr;
    QComboBox *cmbField = nullptr;
    QLineEdit *txtValue = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdAnnulla = nullptr;
    QPushButton *cmdChiudi = nullptr;
    FieldList m_list = FieldList::None;
    std::vector<PluField> m_fields;
};

// What Scambo's command MODIFICA_PLU opens: the bulk change window, shown,
// on the open application database (gDatabase). The program ends when it
// closes.
QWidget *ShowBulkChange();

} // namespace ulvo::scambo::maintenance
