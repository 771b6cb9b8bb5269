#pragma once
// "Scontrino": the receipt header ("Cliche", at most 75 characters) and
// trailer ("Testo di coda") that the scales print on every receipt, the one
// row of Scontrino on the single-record form of scale texts. Trasmetti sends
// them to every KL and VELDRA department.
#include "ulvo95/labels/textstores.h"
#include "ulvo95/widgets/scaletextsform.h"

namespace ulvo::labels {

class frmScontrino : public ScaleTextsForm
{
    Q_OBJECT
public:
    explicit frmScontrino(Database &db, const reports::ReportContext &report, QWidget *parent = nullptr);

private:
    ReceiptStore m_store;
};

} // namespace ulvo::labels
