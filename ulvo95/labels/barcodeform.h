#pragma once
// What the two barcode editors share: the type list, the mask box with its
// legend, SetMask and CheckMask, and how a format is shown, checked, written
// and listed in the summary tree. A mask position takes one digit or letter
// (the driver's record refuses "|" and no position stands for a blank);
// letters are stored upper case.
#include "ulvo95/labels/barcodestore.h"
#include "ulvo95/widgets/archiveform.h"

#include <vector>

class QComboBox;
class QGroupBox;

namespace ulvo::labels {

class BarCodeForm : public ArchiveForm
{
    Q_OBJECT
public:
    // The mask box takes the positions of the chosen type; without a chosen
    // type it stays as it is.
    void SetMask();
    // True when every position of the mask box is filled; the value then
    // goes back into the box upper-cased.
    bool CheckMask() const;
    // The message that refuses a mask character outside the legend, naming
    // it and the legend; empty when every character is in it.
    QString legendRefusal() const;
    // The characters in the mask box, without separators.
    QString maskValue() const;
    // Fills the mask box from its first position.
    void setMaskValue(const QString &value) const;

    QComboBox *cmbFields = nullptr;   // "cmbFields(0)": the type list
    QLineEdit *mskFields = nullptr;   // "mskFields(0)": the mask box
    QGroupBox *frmValues = nullptr;   // the legend
    std::vector<QLabel *> Label2;     // the legend's lines

protected:
    // What one editor shows where the other does not.
    struct Shape
    {
        const char *emptyCode;  // the code box of an empty table
        int emptyType;          // the type shown on an empty table
        bool labelLegend;       // the legend names "A" and "I" (label formats only)
    };
    BarCodeForm(const ArchiveSpec &spec, const Shape &shape, Database &db, BarCodeStore::Rows rows,
                const reports::ReportContext &report, QWidget *parent);

    void buildExtra(QGridLayout *tab0) override;
    void showRecord(const ArchiveRecord *row) override;
    void showDefaults() override;
    std::optional<Refusal> check() const override;
    ArchiveRecord collect() const override;
    QString treeText(const ArchiveRecord &row) const override;
    // Back on the first tab the shown row, and what was typed, stay when its
    // node is the one chosen.
    std::optional<int> rowOfNode(const QTreeWidgetItem *node) const override;

    // The print target: shown from a stored row, written by a save.
    virtual void showPrintTarget(int) {}
    virtual int printTarget() const { return ReceiptAndTalon; }

private:
    void showFormat(int type, const QString &mask);

    Shape m_shape;
    BarCodeStore m_store;
};

} // namespace ulvo::labels
