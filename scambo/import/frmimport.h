#pragma once
// The window of Scambo's import commands, in one of three modes: 0 product
// import, 1 Preset carcass import, 2 products read back from a scale into a
// file. The user opens or creates a configuration ("Apri...", "&Nuovo"),
// adjusts its rows in the grid and its three parameters, chooses the file and
// presses "&Ok". The configuration lives in the window, in memory, while it is
// edited; "Aggiorna" and every import store it. An import runs in this thread
// letting the window's events through: progress shows and "&Annulla" asks
// whether to cancel. "&Chiudi" compacts the databases when nobody else uses
// them and ends the program.
#include "scambo/import/configcatalogue.h"
#include "scambo/import/importconfig.h"
#include "ulvo95/core/enums.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace ulvo::scambo::import {

class frmImport : public QWidget
{
    Q_OBJECT

public:
    explicit frmImport(int mode);
    ~frmImport() override;

    int sTipoFormStart = 0;  // the mode
    int sTipoForm = 0;       // the configuration kind of the mode
    bool bAnnullaImport = false;
    int iScale = -1;

    QLineEdit *txtfield = nullptr;
    QPushButton *cmdFile = nullptr;
    QCheckBox *chkTrascRep = nullptr;
    QPushButton *cmdTrascRep = nullptr;
    QLineEdit *txtNoRighe = nullptr;
    QComboBox *cmbData = nullptr;
    QLineEdit *txtNoReparti = nullptr;
    QGroupBox *freGroup = nullptr;
    QTableWidget *grdGrid = nullptr;
    QPushButton *cmdApri = nullptr;
    QPushButton *cmdNuovo = nullptr;
    QPushButton *cmdUpdate = nullptr;
    QPushButton *updTrasFlag = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdChiudi = nullptr;
    QPushButton *cmdAnnulla = nullptr;
    QProgressBar *prgBar = nullptr;
    QLabel *lbllabels[6] = {};

    // The file chooser and the scale chooser, replaceable by tests: the
    // chosen file ("" when cancelled) and the chosen IdScale (-1 none).
    std::function<QString()> chooseFile;
    std::function<int(ScaleFamily family, const QString &type)> chooseScale;

    // Loads a stored configuration into the window; false when the database
    // failed (told).
    bool LoadImportConfig(const ConfigEntry &entry);
    // Stores the grid and the three parameters; false (told) without a
    // configuration or when the database failed.
    bool SaveImportConfig();
    const std::optional<ImportConfig> &config() const { return m_config; }
    bool running() const { return m_running; }

    void EnableCmd(bool enabled);
    void InitializeGrid();

    QWidget *cmdApri_Click();
    QWidget *cmdNuovo_Click();
    void cmdUpdate_Click();
    QWidget *updTrasFlag_Click();
    QWidget *cmdTrascRep_Click();
    void cmdFile_Click();
    void cmdOK_Click();
    void cmdAnnulla_Click() { bAnnullaImport = true; }
    void cmdChiudi_Click();

signals:
    // An import started (true) or ended (false).
    void runningChanged(bool running);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void build();
    void ApplyMode();
    void fillRow(int row);
    void cellEdited(int row, int column);
    void rowLeft(int previous);
    void importFile();
    void readBack();
    int runImport(const QString &file, std::optional<qint64> count);
    void showProgress(qint64 row, qint64 max);
    void showStatus(const QString &caption);
    QWidget *keep(QWidget *child);

    std::optional<ImportConfig> m_config;
    ImportCatalogue m_catalogue;
    bool m_running = false;
    bool m_filling = false;
    QList<QPointer<QWidget>> m_children;
};

} // namespace ulvo::scambo::import
