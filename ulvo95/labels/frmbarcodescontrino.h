#pragma once
// "Barcode scontrino": the receipt barcode format, row 0 of the barcode
// formats, on the single-record form of the archive-form template. Besides
// the format it keeps where the scales print the barcode. Annulla closes
// the window; Trasmetti saves, then sends every stored format.
#include "ulvo95/labels/barcodeform.h"

class QRadioButton;

namespace ulvo::labels {

class frmBarCodeScontrino : public BarCodeForm
{
    Q_OBJECT
public:
    explicit frmBarCodeScontrino(Database &db, const reports::ReportContext &report, QWidget *parent = nullptr);

    QGroupBox *fraValues1 = nullptr;          // "fraValues(1)": where the barcode is printed
    QRadioButton *opnPrint[4] = {};           // 1 receipt and talon, 2 receipt, 3 talon (0 unused)

protected:
    void buildExtra(QGridLayout *tab0) override;
    void showPrintTarget(int stored) override;
    int printTarget() const override;
    void cmdAnnulla_Click() override;
    void cmbSend_Click() override;
};

} // namespace ulvo::labels
