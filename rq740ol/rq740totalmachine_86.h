#pragma once
#include "rq740ol/totalreader.h"

#include <vector>

namespace rq740ol {

// Records K86 (KL, VELDRA) and T86 (T422): sales totals of each scale.
// "Com-File\Totalcom.086" -> "Rec-File\Total.086"; format "CSV LEADING CMDinHEADER 1".
// Enquiry: |K86| or |T86|, then per scale
//   KL, VELDRA: |host + 900|,|slave|,|key|       T422 and others: |host + 900|
// Total line:
// | field | getter                | type   |
// |-------|-----------------------|--------|
// | 1     | record code           |        |
// | 2     | host + 900            | Long   |  with field 3, finds IdScale
// | 3     | slave                 | Long   |
// | 4     | SalesValue            | Double |
// | 5     | SalesTransactionCount | Double |
// | 6     | CounterValue          | Double |
// | 7     | PrePackValue          | Double |
// | 8     | TransactionCount      | Double |
// | 9     | TotalWeight           | Double |
// The scale key is the decimal host field followed at once by the decimal
// slave: host 1 slave 23 is "90123", host 12 slave 3 is "9123".
class Rq740TotalMachine_86 : public TotalReader
{
public:
    Rq740TotalMachine_86();

    // The scale added last under the record's key; 0 when none.
    qint32 IdScale() const;
    double SalesValue() const { return m.SalesValue; }
    double SalesTransactionCount() const { return m.SalesTransactionCount; }
    double CounterValue() const { return m.CounterValue; }
    double PrePackValue() const { return m.PrePackValue; }
    double TransactionCount() const { return m.TransactionCount; }
    double TotalWeight() const { return m.TotalWeight; }

    // Room for NumEl + 1 scales.
    void NewEnquiry(int lTmpGR, int NumEl);
    // Throws Error, after writing the request, when the room is full.
    void AddScale(int IdScale, int IdHost, int IdSlave, int iKey);
    using TotalReader::ReceiveTotal;

protected:
    void ResetValues() override { m = {}; }
    void ReadValues(ResultFields &fields) override;

private:
    struct Record
    {
        qint32 Host = 0, Slave = 0;
        double SalesValue = 0, SalesTransactionCount = 0, CounterValue = 0, PrePackValue = 0;
        double TransactionCount = 0, TotalWeight = 0;
    } m;
    struct Requested
    {
        qint32 idScale;
        QString key;
    };
    int m_family = 0;
    std::size_t m_room = 0;
    std::vector<Requested> m_scales;
};

} // namespace rq740ol
