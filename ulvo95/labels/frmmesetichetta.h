#pragma once
// "Messaggi per etichetta": the label messages 1 to 39 of scale family 0,
// each a scale text of at most 200 characters that may hold the scales'
// placeholders (%%F, %%S, %%N, %%G), stored and sent as typed. Trasmetti
// sends the stored messages to the KL, then the VELDRA scales.
#include "ulvo95/labels/scaletextform.h"
#include "ulvo95/labels/textstores.h"

namespace ulvo::labels {

class frmMesEtichetta : public ScaleTextForm
{
    Q_OBJECT
public:
    explicit frmMesEtichetta(Database &db, const reports::ReportContext &report, QWidget *parent = nullptr);

protected:
    void buildExtra(QGridLayout *tab0) override;

private:
    LabelMessageStore m_store;
};

} // namespace ulvo::labels
