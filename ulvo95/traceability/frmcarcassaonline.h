#pragma once
// The editor of the Preset carcasses (frmCarcassaOnLine): the archive-form
// template over CarcassaOnLine with three tabs: code, carcass number and the
// ten text lines, each with an entry of its dynamic list and a font letter
// moved by arrows; the extra texts and the two validity limits; the summary.
// A new carcass takes the model's lines. Trasmetti sends the stored rows.
#include "ulvo95/traceability/presetcarcassstore.h"
#include "ulvo95/widgets/archiveform.h"

#include <array>

class QCheckBox;
class QComboBox;
class QToolButton;

namespace ulvo::traceability {

class frmCarcassaOnLine : public ArchiveForm
{
    Q_OBJECT
public:
    frmCarcassaOnLine(Database &db, const reports::ReportContext &report, QWidget *parent = nullptr);

    void Stampa(int destination) override;

    // The boxes of the shown carcass as its store takes them.
    PresetCarcass carcass() const;
    int fontIndex(int line) const { return m_fontIndex.at(std::size_t(line - 1)); }
    // The weight and date boxes when left: the text rewritten in its format,
    // or false (the focus stays) when it cannot be read.
    bool leaveWeight();
    bool leaveDate();

    // Line n (1 to 10) at index n - 1: txtFields(n + 2), cmbListaDinamica,
    // txtFont and the arrows of UpDwFont (up, down).
    std::array<QLineEdit *, kPresetLines> txtLines{};
    std::array<QComboBox *, kPresetLines> cmbListaDinamica{};
    std::array<QLineEdit *, kPresetLines> txtFont{};
    std::array<std::array<QToolButton *, 2>, kPresetLines> UpDwFont{};
    std::array<QLineEdit *, kPresetExtras> txtExtras{};   // txtFields(13) to txtFields(17)
    QCheckBox *chkPeso = nullptr;                         // chkValidita(0) "A peso"
    QCheckBox *chkPeriodo = nullptr;                      // chkValidita(1) "A periodo"
    QLineEdit *txtPeso = nullptr;                         // txtFields(18), kilograms
    QLineEdit *txtData = nullptr;                         // txtFields(19)
    QLabel *lblPeso = nullptr;
    QLabel *lblKg = nullptr;
    QLabel *lblData = nullptr;

protected:
    void buildExtra(QGridLayout *tab0) override;
    void showRecord(const ArchiveRecord *row) override;
    void showDefaults() override;
    std::optional<Refusal> check() const override;
    ArchiveRecord collect() const override;
    QString treeText(const ArchiveRecord &row) const override;
    std::optional<int> rowOfNode(const QTreeWidgetItem *node) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildLines();
    QWidget *buildExtension();
    void LoadCombos();
    void show(const PresetCarcass &carcass);
    void showList(int line, qint64 code);
    void moveFont(int line, bool up);
    void EnablePesoLimite(bool enabled);
    void EnableDataMacellazione(bool enabled);

    PresetCarcassStore m_store;
    std::array<int, kPresetLines> m_fontIndex{};
    // The bound value of each list: kept as stored while no entry of the
    // list holds it, so that a save does not lose it.
    std::array<qint64, kPresetLines> m_listCode{};
};

} // namespace ulvo::traceability
