#pragma once
#include "rq740ol/totalreader.h"

namespace rq740ol {

// Record 107: sales totals of each carcass; the same enquiry clears them.
// "Com-File\Totalcom.107" -> "Rec-File\Total.107"; format "CSV LEADING CMDinHEADER 1".
// Enquiry: |107|, then per department |department|,|01|,|01|,|99|,|00|,|00|,|operation|
// (0 -> 900); operation by family, reading / clearing: KL 1 / 7, T422 0 / 2,
// VELDRA 0 / 6; other families write no request.
// Total line:
// | field | content                    | kept as  | cleared |
// |-------|----------------------------|----------|---------|
// | 1     | record code                |          |         |
// | 2     | CodReparto                 | Long     | 0       |
// | 3     | CarcassNumber              | trimmed  | ""      |
// | 4     | TotalValue                 | Double   | 0       |
// | 5     | TotalWeight                | Double   | 0       |
// | 6     | TotalItem                  | Double   | 0       |
// | 7     | TransactionCount           | Long     | 0       |
// | 8-12  | packing day, month, year,  | text     | 01, 01, 1999, |
// |       | hour, minute               |          | 00, 00  |
// | 13    | PreWeightModeWeight        | Long     | 0       |
// | 14    | WeightLimit                | Long     | 0       |
// | 15-17 | expiry day, month, year    | text     | 01, 01, 2000 |
class Rq740CarcassTot_107 : public TotalReader
{
public:
    Rq740CarcassTot_107();

    qint32 CodReparto() const { return m.CodReparto; }
    QString CarcassNumber() const { return m.CarcassNumber; }
    double TotalValue() const { return m.TotalValue; }
    double TotalWeight() const { return m.TotalWeight; }
    double TotalItem() const { return m.TotalItem; }
    qint32 TransactionCount() const { return m.TransactionCount; }
    // "d/m/yyyy h:n" as the parts were read; the present time when the day is no number.
    QString LastPackDate() const;
    qint32 PreWeightModeWeight() const { return m.PreWeightModeWeight; }
    qint32 WeightLimit() const { return m.WeightLimit; }
    // "d/m/yyyy" as the parts were read; "01/01/2000" when the day is no number.
    QString ExpiryDate() const;

    // sDateT: "dd/mm/yyyy hh:mm:ss"; throws Error for a text that is no date,
    // before any file is written.
    void NewEnquiry(int iGroup, const QString &sDateT);
    void AddDept(int iDept);
    void AddDeptClearTotal(int iDept);
    void ClearTotal() { TotalReader::ReceiveTotal(); }
    using TotalReader::ReceiveTotal;

protected:
    void ResetValues() override;
    void ReadValues(ResultFields &fields) override;

private:
    void AddRequestOf(int iDept, bool clear);

    struct Record
    {
        qint32 CodReparto = 0;
        QString CarcassNumber;
        double TotalValue = 0, TotalWeight = 0, TotalItem = 0;
        qint32 TransactionCount = 0;
        QString PackDay, PackMonth, PackYear, PackHour, PackMinute;
        qint32 PreWeightModeWeight = 0, WeightLimit = 0;
        QString ExpiryDay, ExpiryMonth, ExpiryYear;
    } m;
    int m_family = 0;
};

} // namespace rq740ol
