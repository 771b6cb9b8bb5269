#pragma once
// The dynamic lists of the Preset text lines (frmCarcassaOLTab): the
// archive-form template over the entries of the line chosen above the tabs,
// beside that line's model text. Codes are numbered per line; the print
// covers all ten lists. Nothing to send.
#include "ulvo95/traceability/presetcarcassstore.h"
#include "ulvo95/widgets/archiveform.h"

#include <array>

class QComboBox;

namespace ulvo::traceability {

class frmCarcassaOLTab : public ArchiveForm
{
    Q_OBJECT
public:
    frmCarcassaOLTab(Database &db, const reports::ReportContext &report, QWidget *parent = nullptr);

    void Stampa(int destination) override;
    void SetDefaults() override;
    // The next code of the chosen line; nothing past 999999.
    std::optional<qint32> NewCodice() const { return m_store.NewCodice(); }
    // Chooses line (1 to 10) as a click on its item does.
    void chooseLine(int line);
    int line() const { return m_store.line(); }

    QComboBox *cmbRigaTesto = nullptr;
    QLineEdit *txtModel = nullptr;

protected:
    void buildExtra(QGridLayout *tab0) override;
    std::optional<Refusal> check() const override;
    QString treeText(const ArchiveRecord &row) const override;
    void fillTreeNodes() override;
    std::optional<int> rowOfNode(const QTreeWidgetItem *node) const override;

private:
    QString lineItem() const;

    PresetListStore m_store;
    std::array<QString, kPresetLines> m_model;
};

} // namespace ulvo::traceability
