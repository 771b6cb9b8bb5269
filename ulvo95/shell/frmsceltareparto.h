#pragma once
// The choice of the department whose products the product editor shows.
#include <QList>
#include <QWidget>

#include "ulvo95/shell/pluchoice.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace ulvo {

class MDIFormMain;

class frmSceltaReparto : public QWidget
{
    Q_OBJECT
public:
    explicit frmSceltaReparto(MDIFormMain *main, QWidget *parent = nullptr);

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

    MDIFormMain *m_main;
    QList<PluDepartment> m_departments;  // the rows of the data control
    int m_current = 0;                   // the data control's current row
};

} // namespace ulvo
