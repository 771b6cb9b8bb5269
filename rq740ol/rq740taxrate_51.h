#pragma once
#include "rq740ol/tablerecord.h"

#include <QString>

namespace rq740ol {

// Record 51: VAT rates.
// "Com-File\Command.051" (KL), "Com-File\CommandVEL.051" (VELDRA); format "CSV LEADING CMDinHEADER 1".
// Header: |51|
// | # | field      | written                                | never added |
// |---|------------|----------------------------------------|-------------|
// | 1 | id         | decimal                                |             |
// | 2 | rate       | floor(rate x 100) of the decimal given | 0           |
// | 3 | department | -1: 900 (KL), 898 (VELDRA)             |             |
// The header is |51| alone: the department travels in every line.
class Rq740TaxRate_51 : public TableRecord
{
public:
    Rq740TaxRate_51();

    void AddTaxRate(int iMsgId, double fMsgVal);
    void OpenTaxRate(int iDef, int iMax);
    void SendTaxRate(int iRep = -1);
    void SendTaxRateVELDRA(int iRep = -1);
};

} // namespace rq740ol
