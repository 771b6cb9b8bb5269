#pragma once
#include "rq740ol/receipttotals.h"
#include "rq740ol/totalreader.h"

namespace rq740ol {

// Record 82: sales totals of each hour of the day, KL family.
// "Com-File\Totalcom.082" -> "Rec-File\Total.082"; format "CSV LEADING CMDinHEADER 1 2".
// Enquiry: |82|,|900|, then per hour |hour|,|key|.
// Total line:
// | field | getter                | type   |
// |-------|-----------------------|--------|
// | 1     | record code           |        |
// | 2     | passed over           |        |
// | 3     | CodHour               | Long   |
// | 4     | SalesValue            | Double |
// | 5     | ReceiptCount          | Double |
// | 6     | ManualReceiptDiscount | Double |
// | 7     | VoidValue             | Double |
// | 8     | VoidCount             | Long   |
// | 9     | NoSaleCount           | Long   |
// | 10    | CounterValue          | Double |
// | 11    | PrePackValue          | Double |
// | 12    | ManualPluDiscount     | Double |
// | 13    | TransactionCount      | Double |
// | 14    | ReturnValue           | Double |
// | 15    | ReturnCount           | Long   |
class Rq740TotalHourly_82 : public TotalReader
{
public:
    Rq740TotalHourly_82();

    qint32 CodHour() const { return m.CodHour; }
    double SalesValue() const { return m.receipt.SalesValue; }
    double ReceiptCount() const { return m.receipt.ReceiptCount; }
    double ManualReceiptDiscount() const { return m.receipt.ManualReceiptDiscount; }
    double VoidValue() const { return m.receipt.VoidValue; }
    qint32 VoidCount() const { return m.receipt.VoidCount; }
    qint32 NoSaleCount() const { return m.receipt.NoSaleCount; }
    double CounterValue() const { return m.receipt.CounterValue; }
    double PrePackValue() const { return m.receipt.PrePackValue; }
    double ManualPluDiscount() const { return m.returns.ManualPluDiscount; }
    double TransactionCount() const { return m.returns.TransactionCount; }
    double ReturnValue() const { return m.returns.ReturnValue; }
    qint32 ReturnCount() const { return m.returns.ReturnCount; }

    void NewEnquiry();
    void AddHour(int iCodHour, int iKey);
    using TotalReader::ReceiveTotal;

protected:
    void ResetValues() override { m = {}; }
    void ReadValues(ResultFields &fields) override;

private:
    struct Record
    {
        qint32 CodHour = 0;
        ReceiptTotals receipt;
        ReturnTotals returns;
    } m;
};

} // namespace rq740ol
