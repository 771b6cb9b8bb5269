#pragma once
// The choice of the department whose products the product editor shows, and
// the Archivio product items that lead to it.
#include <QList>
#include <QWidget>

#include "ulvo95/products/pluchoice.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace ulvo::shell {
class MDIFormMain;
}

namespace ulvo::products {

// Opens the product editor: kind 0 the common products (department 0), kind
// 1 the products of a department, chosen in frmSceltaReparto when the store
// has more than one.
void OpenPluForm(shell::MDIFormMain &main, int kind);

class frmSceltaReparto : public QWidget
{
    Q_OBJECT
public:
    explicit frmSceltaReparto(shell::MDIFormMain *main, QWidget *parent = nullptr);

    void SetCaptions();

    QTabWidget *SSTab1 = nullptr;
    QLabel *lblLabels2 = nullptr;
    QComboBox *cmbFields = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdAnnulla = nullptr;

protected:
    // A child window has no default button of its own: Enter, in the list
    // or anywhere in the window, presses Ok as in a dialog.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void cmbFields_Click(int row);
    void cmdOk_Click();
    void closeWindow();

    shell::MDIFormMain *m_main;
    QList<ChoosableDepartment> m_departments;  // the rows of the data control
    int m_current = 0;                         // the data control's current row
};

} // namespace ulvo::products
