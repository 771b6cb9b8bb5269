#pragma once
// "Barcode etichetta": the label barcode formats, codes 1 to 9, on the
// archive-form template. Formats 2 to 9 can be deleted; format 1 stays.
#include "ulvo95/labels/barcodeform.h"

namespace ulvo::labels {

class frmBarCodeEtichetta : public BarCodeForm
{
    Q_OBJECT
public:
    explicit frmBarCodeEtichetta(Database &db, const reports::ReportContext &report, QWidget *parent = nullptr);

protected:
    void cmdElimina_Click() override;
};

} // namespace ulvo::labels
