#pragma once
#include "rq740ol/totalreader.h"

namespace rq740ol {

// Record 80: sales totals of each merchandise group, KL and VELDRA families.
// "Com-File\Totalcom.080" -> "Rec-File\Total.080"; format "CSV LEADING CMDinHEADER 1 2".
// Enquiry: |80|,|900| (|80|,|898| for VELDRA), then per group |group|,|key|.
// Total line:
// | field | getter        | type   |
// |-------|---------------|--------|
// | 1     | record code   |        |
// | 2     | passed over   |        |
// | 3     | CodGruppoMerc | Long   |
// | 4     | PrePackItems  | Double |
// | 5     | PrePackWeight | Double |
// | 6     | PrePackValue  | Double |
// | 7     | CounterItems  | Double |
// | 8     | CounterWeight | Double |
// | 9     | CounterValue  | Double |
// | 10    | SalesValue    | Double |
// | 11    | SalesItem     | Double |
// | 12    | ReturnValue   | Double |
// | 13    | ReturnCount   | Long   |
class Rq740TotalGroup_80 : public TotalReader
{
public:
    Rq740TotalGroup_80();

    qint32 CodGruppoMerc() const { return m.CodGruppoMerc; }
    double PrePackItems() const { return m.PrePackItems; }
    double PrePackWeight() const { return m.PrePackWeight; }
    double PrePackValue() const { return m.PrePackValue; }
    double CounterItems() const { return m.CounterItems; }
    double CounterWeight() const { return m.CounterWeight; }
    double CounterValue() const { return m.CounterValue; }
    double SalesValue() const { return m.SalesValue; }
    double SalesItem() const { return m.SalesItem; }
    double ReturnValue() const { return m.ReturnValue; }
    qint32 ReturnCount() const { return m.ReturnCount; }

    void NewEnquiry();
    void NewEnquiryVELDRA();
    void AddLocalGroup(int iCodLocalGroup, int iKey);
    using TotalReader::ReceiveTotal;

protected:
    void ResetValues() override { m = {}; }
    void ReadValues(ResultFields &fields) override;

private:
    struct Record
    {
        qint32 CodGruppoMerc = 0;
        double PrePackItems = 0, PrePackWeight = 0, PrePackValue = 0;
        double CounterItems = 0, CounterWeight = 0, CounterValue = 0;
        double SalesValue = 0, SalesItem = 0, ReturnValue = 0;
        qint32 ReturnCount = 0;
    } m;
};

} // namespace rq740ol
