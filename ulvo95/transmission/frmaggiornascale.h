#pragma once
// The table update window: the department, the tables to send and the
// clearings to make, then one run under the wait window.
#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QPushButton;
class QTabWidget;

namespace ulvo::transmission {

class frmAggiornaScale : public QWidget
{
    Q_OBJECT
public:
    explicit frmAggiornaScale(QWidget *parent = nullptr);

    QTabWidget *SSTab1 = nullptr;
    QComboBox *cmbReparti = nullptr;
    std::array<QCheckBox *, 17> opnTrasm{};
    std::array<QPushButton *, 2> cmdSelAll{};
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdClose = nullptr;

private:
    void fillDepartments();
    void cmdSelAll_Click(int index);
    void cmdAdd_Click();
    void RunTransmission();
};

} // namespace ulvo::transmission
