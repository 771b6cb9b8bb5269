#pragma once
// "Esportazione Totali": the window of the four export commands. The user
// picks the output file, the day range and a configuration, adjusts its
// layout and formats, and exports; "&Chiudi" compacts the databases and ends
// the program. The configuration shown is the window's working copy: it
// reaches the database on "Aggiorna" and before every export.
#include "scambo/export/exportconfig.h"
#include "ulvo95/core/enums.h"

#include <QWidget>

#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace ulvo::scambo::exporting {

class frmExport : public QWidget
{
    Q_OBJECT
public:
    // kind: 0 products, 1 carcasses; subtotals: the live subtotals instead
    // of the totals of closed days.
    frmExport(int kind, bool subtotals, QWidget *parent = nullptr);

    // Public values of the window.
    const int sTipoForm;
    const int iTipoTot;
    ConfigTypeCode sTipoConf = ConfigTypeCode::KL;  // family of the loaded configuration
    QString sNomeConf;   // name of the loaded configuration

    // Loads a stored configuration into the window (grid, formats, names).
    // False when it has no rows.
    bool LoadConfig(int kind, const QString &name, const QString &type);
    // Applies the grid's columns: captions, widths, what may be edited.
    void InitializeGrid();
    // Stores the formats and the grid into the configuration and shows the
    // formats as stored. Throws DbError.
    void SaveConfig();
    // The result code of the export ("&Ok"), shown to the user; 0 done.
    int Export();

    QLineEdit *txtfields = nullptr;
    QPushButton *cmdFile = nullptr;
    QCheckBox *chkAppend = nullptr;
    std::array<QDateEdit *, 2> dtpSelectData{};
    std::array<QLabel *, 8> lbllabels{};
    QComboBox *cmbData = nullptr;
    std::array<QLineEdit *, 4> txtfield{};  // 1 separator, 2 decimals, 3 departments; 0 unused
    QTableWidget *grdGrid = nullptr;
    QPushButton *cmdApri = nullptr;
    QPushButton *cmdNuovo = nullptr;
    QPushButton *cmdUpdate = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdChiudi = nullptr;
    QProgressBar *prgBar = nullptr;
    QGroupBox *freGroup = nullptr;
    QGroupBox *freGroup1 = nullptr;

    const std::optional<ExportConfig> &config() const { return m_config; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ApplyMode();
    void SetFieldEnabled(QLineEdit *field, QLabel *label, bool enabled);
    void ShowConfig();
    void CollectGrid();
    void LeaveRow(int row);
    void cmdApri_Click();
    void cmdNuovo_Click();
    void cmdUpdate_Click();
    void cmdOK_Click();
    void cmdFile_Click();
    void cmdChiudi_Click();
    void CheckRange(int picker);

    std::optional<ExportConfig> m_config;
    bool m_filling = false;
};

} // namespace ulvo::scambo::exporting
