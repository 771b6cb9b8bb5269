#pragma once
// "Carcassa": the Non-Preset carcass label format, the one row of
// CarcassaFrm on the single-record form of scale texts: the format (at most
// 300 characters saved, with the scale-text controls), the barcode (40) and
// the customised barcode (30), a line break counting two. Trasmetti sends
// the stored row to the departments that take Non-Preset traceability.
#include "ulvo95/traceability/carcassformatstore.h"
#include "ulvo95/widgets/scaletextsform.h"

namespace ulvo::traceability {

class frmCarcassaFormato : public ScaleTextsForm
{
    Q_OBJECT
public:
    explicit frmCarcassaFormato(Database &db, const reports::ReportContext &report, QWidget *parent = nullptr);

    // The title carries today's date.
    void Stampa(int destination) override;

private:
    CarcassFormatStore m_store;
};

} // namespace ulvo::traceability
