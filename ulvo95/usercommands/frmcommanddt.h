#pragma once
// The editor of one user-defined command: its description and its lines.
// The grid edits a copy of the lines; saving replaces the stored lines and
// the description together. The last row of the grid is always empty: what
// is typed into it becomes a new line.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;

namespace ulvo::usercommands {

class frmCommandDt : public QDialog
{
    Q_OBJECT
public:
    // The command to edit: its code and description.
    frmCommandDt(const QString &code, const QString &description, QWidget *parent = nullptr);

    // False when the user declined or the lines could not be stored.
    bool SaveLines();
    void SetGrid();
    void SetButtons(bool enabled);

    QString sCodComm;
    QString sDesComm;

    QTabWidget *SSTab1 = nullptr;
    QLineEdit *txtCodice = nullptr;
    QLineEdit *txtDescrizione = nullptr;
    QLabel *lblLabels[2] = {};
    QTableView *grdGrid = nullptr;
    QPushButton *cmdUpdate = nullptr;
    QPushButton *cmdAnnulla = nullptr;
    QPushButton *cmdClose = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadLines();
    void keepEmptyLastRow();

    QStandardItemModel *m_lines = nullptr;
    bool m_loading = false;
};

} // namespace ulvo::usercommands
