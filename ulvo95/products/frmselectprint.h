#pragma once
// "Selezione tipo di stampa": which products the product table lists, all
// or those changed between two dates, and of which department.
#include <QDate>
#include <QDialog>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace ulvo::products {

class frmSelectPrint : public QDialog
{
    Q_OBJECT
public:
    explicit frmSelectPrint(QWidget *parent = nullptr);

    // 0 nothing chosen, 1 all products, 2 products changed from dDataDa to dDataA.
    int iTypeSelect = 0;
    QDate dDataDa;
    QDate dDataA;

    QLabel *lblLabel = nullptr;
    QComboBox *cmbReparti = nullptr;  // item data: the department code
    QGroupBox *Frame1 = nullptr;
    QRadioButton *opnSelect[2] = {};
    QDateEdit *dtpSelectData[2] = {};
    QLabel *Label1 = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdAnnulla = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void opnSelect_Click();
    void cmdOk_Click();
};

} // namespace ulvo::products
