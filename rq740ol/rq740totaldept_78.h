#pragma once
#include "rq740ol/totalreader.h"

namespace rq740ol {

// Record 78: sales totals of each store department, KL and VELDRA families.
// "Com-File\Totalcom.078" -> "Rec-File\Total.078"; format "CSV LEADING CMDinHEADER 1".
// Enquiry: |78|, then per department |department|,|key| (0 -> 900).
// Total line:
// | field | getter           | type   |
// |-------|------------------|--------|
// | 1     | record code      |        |
// | 2     | CodDepartment    | Long   |  0 for 900
// | 3     | passed over      |        |
// | 4     | CounterValue     | Double |
// | 5     | PrePackValue     | Double |
// | 6     | SalesValue       | Double |
// | 7     | TransactionCount | Double |
class Rq740TotalDept_78 : public TotalReader
{
public:
    Rq740TotalDept_78();

    qint32 CodDepartment() const;
    double CounterValue() const { return m.CounterValue; }
    double PrePackValue() const { return m.PrePackValue; }
    double SalesValue() const { return m.SalesValue; }
    double TransactionCount() const { return m.TransactionCount; }

    void NewEnquiry();
    void AddDepartment(int iCodDepartment, int iKey);
    using TotalReader::ReceiveTotal;

protected:
    void ResetValues() override { m = {}; }
    void ReadValues(ResultFields &fields) override;

private:
    struct Record
    {
        qint32 CodDepartment = 0;
        double CounterValue = 0, PrePackValue = 0, SalesValue = 0, TransactionCount = 0;
    } m;
};

} // namespace rq740ol
