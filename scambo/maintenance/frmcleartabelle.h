#pragma once
// "Cancella Tabelle": empties chosen tables of the data database in one go,
// keeping what the system needs and the rows still in use, and tells what
// each item deleted and kept.
#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace ulvo::scambo::maintenance {

class frmClearTabelle : public QWidget
{
    Q_OBJECT

public:
    explicit frmClearTabelle(QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FillTableList();
    void ResetProductCriteria();
    void ResetTotalsDates();
    void GetDesGroupScale();
    void itemToggled(QListWidgetItem *item);
    void cancel();
    void execute();
    bool ticked(int position) const;

    QListWidget *cmbListaTab = nullptr;
    QGroupBox *freProducts = nullptr;
    QGroupBox *freTotals = nullptr;
    QComboBox *cmbReparto = nullptr;
    QLabel *lblFamily = nullptr;
    QLineEdit *txtFrom = nullptr;
    QLineEdit *txtTo = nullptr;
    QLineEdit *txtFromDay = nullptr;
    QLineEdit *txtToDay = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdAnnulla = nullptr;
    QPushButton *cmdChiudi = nullptr;
    bool m_products = false;
    bool m_totals = false;
};

// What Scambo's command CANCELLA_TAB opens: the clearing window, shown, on
// the open application database (gDatabase). The program ends when it closes.
QWidget *ShowClearTables();

} // namespace ulvo::scambo::maintenance
