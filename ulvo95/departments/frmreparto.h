#pragma once
// "Reparto": the store departments on the archive-form template, with the
// tabs Caratteristiche (advertising message, talon, carcass mode) and
// Default (the twelve department defaults), a summary tree by sector, the
// send of the department configuration, and the rebuild of the department
// defaults file whenever the window closes.
#include "ulvo95/departments/repartostore.h"
#include "ulvo95/widgets/archiveform.h"

#include <array>

class QCheckBox;
class QComboBox;
class QRadioButton;

namespace ulvo::departments {

enum class CarcassMode;

class frmReparto : public ArchiveForm
{
    Q_OBJECT
public:
    explicit frmReparto(Database &db, const reports::ReportContext &report, QWidget *parent = nullptr);

    static qint32 IsNullCarDurata(const QVariant &value);

    QComboBox *cmbFields[2] = {};           // 0 sector, 1 advertising message
    QCheckBox *chkFields[4] = {};           // talon, receipt, counter, clear totals
    QRadioButton *opnFields[3] = {};        // Nessuna, Non-Preset, Preset
    QLineEdit *txtShelfLife = nullptr;      // txtFields(12)
    QLabel *lblShelfLife = nullptr;         // lblLabels(12)
    QLabel *lblGroup = nullptr;             // lblLabels(6)
    std::array<QCheckBox *, 12> chkDefault{};
    std::array<QLineEdit *, 12> txtDefault{};
    std::array<QLabel *, 12> lblDefault{};

protected:
    void buildExtra(QGridLayout *tab0) override;
    void showRecord(const ArchiveRecord *row) override;
    void showDefaults() override;
    std::optional<Refusal> check() const override;
    ArchiveRecord collect() const override;
    void fillTreeNodes() override;
    std::vector<int> treeIcons() const override;
    void afterReposition() override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillLists();
    // Name, lists, talon, carcass and defaults as for a new department.
    void showBlank();
    void setCarcassMode(CarcassMode mode);
    void applyCarcassRule(CarcassMode mode, bool receiptAndCounter);
    void EnableField(QLineEdit *field, QLabel *label, bool enabled);
    static void choose(QComboBox *list, const QVariant &code);
    std::optional<qint64> chosenSector() const;

    RepartoStore m_store;
};

} // namespace ulvo::departments
