#pragma once
// "Etichetta": the shop's label formats on the archive-form template. A
// format belongs to one orientation (0, 90 or 180 degrees, a block of ten
// codes each) and places each of 24 printable variables in a rectangle with
// a font; its label messages are chosen for the variables "Messaggio 1" to
// "Messaggio 3". "&Importa..." takes a format from a label definition file.
// No print and no find.
#include "ulvo95/labels/etichettastore.h"
#include "ulvo95/widgets/archiveform.h"

#include <QSpinBox>

#include <array>

class QComboBox;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace ulvo::labels {

// The font step (16 to 44) shown as its letter. A stored letter that is none
// of the 29 is shown as it is, and kept, until the user changes the step.
class FontStepBox : public QSpinBox
{
public:
    FontStepBox();
    // Shows step, or the letter kept in its place when kept is not null.
    void setStep(int step, QChar kept = QChar());
    // The letter a layout takes: the kept one, else the step's.
    QChar letter() const;
    void stepBy(int steps) override;

protected:
    QString textFromValue(int value) const override;
    // The box is read-only: its letter stands for the value it shows.
    int valueFromText(const QString &text) const override;
    QValidator::State validate(QString &text, int &position) const override;

private:
    QChar m_kept;
};

// The sample: two axes, the corner "X,Y" and "ABCD" in Courier New at the
// font step's point size.
class FontSample : public QWidget
{
public:
    FontSample();
    void setPoints(int points);
    int points() const { return m_points; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_points = 24;
};

class frmEtichetta : public ArchiveForm
{
    Q_OBJECT
public:
    explicit frmEtichetta(Database &db, const reports::ReportContext &report, QWidget *parent = nullptr);
    // The installation's folder of files to import (setting
    // Environment/ImportD; the program folder's "Import" without one).
    static QString importFolder();
    ~frmEtichetta() override;

    // The lowest free code among first to first + count - 1 of the shown
    // orientation; -1 when all are taken.
    int NewCodice(int first, int count) const;
    // Stores the format of a label definition file as the shown format, or
    // as a new one in the new-record state; then shows the stored state.
    void ImportEtichetta(const QString &fileName);

    int orientation() const { return m_store.orientation(); }
    // The layout kept for each variable (index = position - 7).
    const LabelLayouts &layouts() const { return m_layouts; }
    // The variable whose layout the position boxes show.
    int shown() const { return m_shown; }

    // Controls, named as the window carries them; the position boxes are
    // txtFields[2] to [5] (X1, Y1, length, height).
    std::array<QRadioButton *, 3> opnFields{};  // 0, 90, 180 degrees
    std::array<QComboBox *, kLabelMessages> cmbFields{};
    QListWidget *lstVariabili = nullptr;
    FontStepBox *updFont = nullptr;  // shows the step's letter
    QPushButton *cmdPredefFont = nullptr;
    FontSample *picSample = nullptr;
    QPushButton *cmdImporta = nullptr;

protected:
    void buildExtra(QGridLayout *tab0) override;
    void showRecord(const ArchiveRecord *row) override;
    void SetDefaults() override;
    void SaveRecord() override;
    std::optional<Refusal> check() const override;
    ArchiveRecord collect() const override;
    QString treeText(const ArchiveRecord &row) const override;
    void cmdElimina_Click() override;
    // The file the user picks, the dialog opening in importFolder; empty
    // when the dialog is cancelled.
    virtual QString chooseImportFile();

private:
    void opnFields_Click(int orientation);
    void lstVariabili_Click(int row);
    void updFont_Change();
    void cmdPredefFont_Click();
    void cmdImporta_Click();
    // The message that refuses a position box holding no number of
    // millimetres from 0 to 999, naming the box; empty when all four pass.
    QString positionRefusal() const;
    // The boxes' layout stored for the shown variable; false (with the
    // message naming it) when a box is refused or X1 + length passes 999.
    bool storeShown();
    void showLayout(const QString &layout);
    // The ticks, message lists and selection of the kept layouts.
    void showVariables();
    void enableMessage(int message, bool enabled);
    bool ticked(int variable) const;
    // The shown row again, in the Browsing state.
    void reload(const QVariant &keyToShow);

    EtichettaStore m_store;
    LabelLayouts m_layouts;
    int m_shown = 0;
    bool m_filling = false;
};

} // namespace ulvo::labels
