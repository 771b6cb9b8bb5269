#pragma once
#include "rq740ol/receipttotals.h"
#include "rq740ol/totalreader.h"

namespace rq740ol {

// Record 84: sales totals of each operator, KL and VELDRA families.
// "Com-File\Totalcom.084" -> "Rec-File\Total.084"; format "CSV LEADING CMDinHEADER 1 2".
// Enquiry: |84|,|900| (|84|,|898| for VELDRA), then per operator |operator|,|key|.
// Total line (the pre-packed figures in the order value, weight, items):
// | field | getter                | type   |
// |-------|-----------------------|--------|
// | 1     | record code           |        |
// | 2     | passed over           |        |
// | 3     | CodOperatore          | Long   |
// | 4     | SalesValue            | Double |
// | 5     | ReceiptCount          | Double |
// | 6     | ManualReceiptDiscount | Double |
// | 7     | VoidValue             | Double |
// | 8     | VoidCount             | Long   |
// | 9     | NoSaleCount           | Long   |
// | 10    | CounterValue          | Double |
// | 11    | PrePackValue          | Double |
// | 12    | PrePackWeight         | Double |
// | 13    | PrePackItems          | Double |
// | 14    | ManualPluDiscount     | Double |
// | 15    | TransactionCount      | Double |
// | 16    | ReturnValue           | Double |
// | 17    | ReturnCount           | Long   |
// | 18    | OverrideValue         | Double |
// | 19    | OverrideCount         | Long   |
class Rq740TotalOper_84 : public TotalReader
{
public:
    Rq740TotalOper_84();

    qint32 CodOperatore() const { return m.CodOperatore; }
    double SalesValue() const { return m.receipt.SalesValue; }
    double ReceiptCount() const { return m.receipt.ReceiptCount; }
    double ManualReceiptDiscount() const { return m.receipt.ManualReceiptDiscount; }
    double VoidValue() const { return m.receipt.VoidValue; }
    qint32 VoidCount() const { return m.receipt.VoidCount; }
    qint32 NoSaleCount() const { return m.receipt.NoSaleCount; }
    double CounterValue() const { return m.receipt.CounterValue; }
    double PrePackValue() const { return m.receipt.PrePackValue; }
    double PrePackWeight() const { return m.PrePackWeight; }
    double PrePackItems() const { return m.PrePackItems; }
    double ManualPluDiscount() const { return m.returns.ManualPluDiscount; }
    double TransactionCount() const { return m.returns.TransactionCount; }
    double ReturnValue() const { return m.returns.ReturnValue; }
    qint32 ReturnCount() const { return m.returns.ReturnCount; }

    void NewEnquiry();
    void NewEnquiryVELDRA();
    void AddOperator(int iCodOperatore, int iKey);
    using TotalReader::ReceiveTotal;

    double OverrideValue() const { return m.OverrideValue; }
    qint32 OverrideCount() const { return m.OverrideCount; }

protected:
    void ResetValues() override { m = {}; }
    void ReadValues(ResultFields &fields) override;

private:
    struct Record
    {
        qint32 CodOperatore = 0;
        ReceiptTotals receipt;
        double PrePackWeight = 0, PrePackItems = 0;
        ReturnTotals returns;
        double OverrideValue = 0;
        qint32 OverrideCount = 0;
    } m;
};

} // namespace rq740ol
