#pragma once
// The machine-department assignment: links each machine department of each
// scale network to one store department. It refuses to close while a scale is
// unassigned; a close with everything assigned rebuilds the network
// description and opens the department editor.
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace ulvo::departments {

class frmReteReparto : public QWidget
{
    Q_OBJECT
public:
    explicit frmReteReparto(QWidget *parent = nullptr);

    // Opens another child window by name; the main window's by default.
    std::function<void(const QString &)> openWindow;

    void FillAvailableTree();
    void FillLinkedTree();
    void FillSummaryTree();
    void cmdAssegna_Click();
    void cmdScollega_Click();

    QTabWidget *SSTab1 = nullptr;
    QTreeWidget *DaAssociare = nullptr;
    QTreeWidget *Rete = nullptr;
    QTreeWidget *TreeRiepilogo = nullptr;
    QComboBox *cmbReparto = nullptr;
    QPushButton *cmdAssegna = nullptr;
    QPushButton *cmdScollega = nullptr;
    QPushButton *cmdClose = nullptr;
    QLabel *lblLabels[2] = {};

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    int chosenDepartment() const;  // -1 while none is chosen
    void cmbReparto_Change();
    void updateAssign();
    bool closeCheck();
};

// The key of a tree node (empty for a scale leaf).
QString nodeKey(const QTreeWidget *tree);

} // namespace ulvo::departments
