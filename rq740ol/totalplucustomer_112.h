#pragma once
#include "rq740ol/producttotals.h"
#include "rq740ol/totalreader.h"

namespace rq740ol {

// Record 112: product totals per department, product and customer, T422 family.
// "Com-File\Totalcom.112" -> "Rec-File\Total.112"; format "CSV LEADING CMDinHEADER 1".
// Enquiry: |112|, then per department |department| (0 stays 0).
// Total line:
// | field | getter            | type   |
// |-------|-------------------|--------|
// | 1     | record code       |        |
// | 2     | CodReparto        | Long   |  as read, 900 included
// | 3     | CodPlu            | Long   |
// | 4     | BCodCustomer      | Long   |
// | 5     | ZNormalValue      | Double |
// | 6     | ZNormalWI         | Double |
// | 7     | ZOverrideValue    | Double |
// | 8     | ZOverrideWI       | Double |
// | 9     | ZTransactionCount | Long   |
// | 10    | SalesValuesValid  | Long   |
// | 11    | passed over       |        |
// | 12    | ZSecondValue      | Double |
// | 13    | ZSecondWI         | Double |
// | 14    | ZThirdValue       | Double |
// | 15    | ZThirdWI          | Double |
// | 16    | ZFreeValue        | Double |
// | 17    | ZFreeWI           | Double |
// | 18    | BTotalWeight      | Double |
// | 19    | BSalesValue       | Double |
// | 20    | BTransactionCount | Double |
// | 21    | BTotalTareValue   | Double |
class TotalPluCustomer_112 : public TotalReader
{
public:
    TotalPluCustomer_112();

    qint32 CodReparto() const { return m.CodReparto; }
    qint32 CodPlu() const { return m.CodPlu; }
    qint32 BCodCustomer() const { return m.BCodCustomer; }
    double ZNormalValue() const { return m.z.ZNormalValue; }
    double ZNormalWI() const { return m.z.ZNormalWI; }
    double ZOverrideValue() const { return m.z.ZOverrideValue; }
    double ZOverrideWI() const { return m.z.ZOverrideWI; }
    qint32 ZTransactionCount() const { return m.z.ZTransactionCount; }
    qint32 SalesValuesValid() const { return m.z.SalesValuesValid; }
    // As record 12 gives it, the sum of the three price values.
    double ZSalesValue() const { return m.z.ZSalesValue(); }
    double ZSecondValue() const { return m.z.ZSecondValue; }
    double ZSecondWI() const { return m.z.ZSecondWI; }
    double ZThirdValue() const { return m.z.ZThirdValue; }
    double ZThirdWI() const { return m.z.ZThirdWI; }
    double ZFreeValue() const { return m.z.ZFreeValue; }
    double ZFreeWI() const { return m.z.ZFreeWI; }
    double BTotalWeight() const { return m.z.BTotalWeight; }
    double BSalesValue() const { return m.z.BSalesValue; }
    double BTransactionCount() const { return m.z.BTransactionCount; }
    double BTotalTareValue() const { return m.z.BTotalTareValue; }

    void NewEnquiry();
    void AddDept(int iDept);
    using TotalReader::ReceiveTotal;

protected:
    void ResetValues() override { m = {}; }
    void ReadValues(ResultFields &fields) override;

private:
    struct Record
    {
        qint32 CodReparto = 0, CodPlu = 0, BCodCustomer = 0;
        ProductTotals z;
    } m;
};

} // namespace rq740ol
