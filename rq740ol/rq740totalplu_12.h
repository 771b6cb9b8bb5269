#pragma once
#include "rq740ol/producttotals.h"
#include "rq740ol/totalreader.h"

namespace rq740ol {

// Record 12: product totals of each department, KL and VELDRA families.
// "Com-File\Totalcom.012" -> "Rec-File\Total.012"; format "CSV LEADING CMDinHEADER 1".
// Enquiry: |12|, then one request per department (0 -> the family's group number):
//   KL, VELDRA: |department|,|1|,|999999|      T422: |department|      others: none
// Total line, values as the driver writes them:
// | field | getter            | type   |
// |-------|-------------------|--------|
// | 1     | record code       |        |
// | 2     | CodReparto        | Long   |  0 when it is the group number
// | 3     | CodPlu            | Long   |
// | 4     | ZNormalValue      | Double |
// | 5     | ZNormalWI         | Double |
// | 6     | ZOverrideValue    | Double |
// | 7     | ZOverrideWI       | Double |
// | 8     | ZTransactionCount | Long   |
// | 9     | SalesValuesValid  | Long   |
// | 10    | passed over       |        |
// | 11    | ZSecondValue      | Double |
// | 12    | ZSecondWI         | Double |
// | 13    | ZThirdValue       | Double |
// | 14    | ZThirdWI          | Double |
// | 15    | ZFreeValue        | Double |
// | 16    | ZFreeWI           | Double |
// | 17    | BTotalWeight      | Double |
// | 18    | BSalesValue       | Double |
// | 19    | BTransactionCount | Double |
// | 20    | BTotalTareValue   | Double |
// | 21    | XNormalValue      | Double |
// | 22    | XNormalWI         | Double |
// | 23    | XTransactionCount | Long   |
// | 24    | passed over       |        |
// | 25    | XOverrideValue    | Double |
// | 26    | XOverrideWI       | Double |
class Rq740TotalPlu_12 : public TotalReader
{
public:
    Rq740TotalPlu_12();

    double XNormalValue() const { return m.XNormalValue; }
    double XNormalWI() const { return m.XNormalWI; }
    qint32 XTransactionCount() const { return m.XTransactionCount; }
    double XSalesValue() const { return m.XNormalValue; }
    qint32 CodReparto() const { return m.CodReparto == m_numGroup ? 0 : m.CodReparto; }
    qint32 CodPlu() const { return m.CodPlu; }
    qint32 BCodCustomer() const { return 0; }
    double ZNormalValue() const { return m.z.ZNormalValue; }
    double ZNormalWI() const { return m.z.ZNormalWI; }
    double ZOverrideValue() const { return m.z.ZOverrideValue; }
    double ZOverrideWI() const { return m.z.ZOverrideWI; }
    qint32 ZTransactionCount() const { return m.z.ZTransactionCount; }
    qint32 SalesValuesValid() const { return m.z.SalesValuesValid; }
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

    void NewEnquiry(int lTmpGR, int lTmpNumGR);
    void AddDept(int iDept);
    using TotalReader::ReceiveTotal;

    double XOverrideValue() const { return m.XOverrideValue; }
    double XOverrideWI() const { return m.XOverrideWI; }

protected:
    void ResetValues() override { m = {}; }
    void ReadValues(ResultFields &fields) override;

private:
    struct Record
    {
        qint32 CodReparto = 0, CodPlu = 0;
        ProductTotals z;
        double XNormalValue = 0, XNormalWI = 0;
        qint32 XTransactionCount = 0;
        double XOverrideValue = 0, XOverrideWI = 0;
    } m;
    int m_family = 0;
    int m_numGroup = 0;
};

} // namespace rq740ol
