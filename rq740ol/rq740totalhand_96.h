#pragma once
#include "rq740ol/totalreader.h"

namespace rq740ol {

// Record 96: manual-operation totals of each store department, VELDRA family.
// "Com-File\Totalcom.096" -> "Rec-File\Total.096"; format "CSV LEADING CMDinHEADER 1".
// Enquiry: |96|, then per department |department|,|key| (0 -> 900).
// Total line: weighed goods (Wghd), then two groups of non-weighed goods
// (PNoWghd, NNoWghd); VL value, WI weight, IT items, CN count.
// | field | getter           | type   |
// |-------|------------------|--------|
// | 1     | record code      |        |
// | 2     | CodDepartment    | Long   |  0 for 900
// | 3     | WghdSaleVL       | Double |
// | 4     | WghdSaleWI       | Double |
// | 5     | WghdCounterVL    | Double |
// | 6     | WghdCounterWI    | Double |
// | 7     | WghdPrepackVL    | Double |
// | 8     | WghdPrepackWI    | Double |
// | 9     | WghdReturnVL     | Double |
// | 10    | WghdReturnWI     | Double |
// | 11    | WghdTransCN      | Long   |
// | 12    | WghdReturnCN     | Long   |
// | 13    | PNoWghdSaleVL    | Double |
// | 14    | PNoWghdSaleIT    | Double |
// | 15    | PNoWghdCounterVL | Double |
// | 16    | PNoWghdCounterIT | Double |
// | 17    | PNoWghdPrepackVL | Double |
// | 18    | PNoWghdPrepackIT | Double |
// | 19    | PNoWghdReturnVL  | Double |
// | 20    | PNoWghdReturnIT  | Double |
// | 21    | PNoWghdTransCN   | Long   |
// | 22    | PNoWghdReturnCN  | Long   |
// | 23    | NNoWghdSaleVL    | Double |
// | 24    | NNoWghdSaleIT    | Double |
// | 25    | NNoWghdCounterVL | Double |
// | 26    | NNoWghdCounterIT | Double |
// | 27    | NNoWghdPrepackVL | Double |
// | 28    | NNoWghdPrepackIT | Double |
// | 29    | NNoWghdReturnVL  | Double |
// | 30    | NNoWghdReturnIT  | Double |
// | 31    | NNoWghdTransCN   | Long   |
// | 32    | NNoWghdReturnCN  | Long   |
class Rq740TotalHand_96 : public TotalReader
{
public:
    Rq740TotalHand_96();

    qint32 CodDepartment() const;
    double WghdSaleVL() const { return m.WghdSaleVL; }
    double WghdSaleWI() const { return m.WghdSaleWI; }
    double WghdCounterVL() const { return m.WghdCounterVL; }
    double WghdCounterWI() const { return m.WghdCounterWI; }
    double WghdPrepackVL() const { return m.WghdPrepackVL; }
    double WghdPrepackWI() const { return m.WghdPrepackWI; }
    double WghdReturnVL() const { return m.WghdReturnVL; }
    double WghdReturnWI() const { return m.WghdReturnWI; }
    qint32 WghdTransCN() const { return m.WghdTransCN; }
    qint32 WghdReturnCN() const { return m.WghdReturnCN; }
    double PNoWghdSaleVL() const { return m.PNoWghdSaleVL; }
    double PNoWghdSaleIT() const { return m.PNoWghdSaleIT; }
    double PNoWghdCounterVL() const { return m.PNoWghdCounterVL; }
    double PNoWghdCounterIT() const { return m.PNoWghdCounterIT; }
    double PNoWghdPrepackVL() const { return m.PNoWghdPrepackVL; }
    double PNoWghdPrepackIT() const { return m.PNoWghdPrepackIT; }
    double PNoWghdReturnVL() const { return m.PNoWghdReturnVL; }
    double PNoWghdReturnIT() const { return m.PNoWghdReturnIT; }
    qint32 PNoWghdTransCN() const { return m.PNoWghdTransCN; }
    qint32 PNoWghdReturnCN() const { return m.PNoWghdReturnCN; }
    double NNoWghdSaleVL() const { return m.NNoWghdSaleVL; }
    double NNoWghdSaleIT() const { return m.NNoWghdSaleIT; }
    double NNoWghdCounterVL() const { return m.NNoWghdCounterVL; }
    double NNoWghdCounterIT() const { return m.NNoWghdCounterIT; }
    double NNoWghdPrepackVL() const { return m.NNoWghdPrepackVL; }
    double NNoWghdPrepackIT() const { return m.NNoWghdPrepackIT; }
    double NNoWghdReturnVL() const { return m.NNoWghdReturnVL; }
    double NNoWghdReturnIT() const { return m.NNoWghdReturnIT; }
    qint32 NNoWghdTransCN() const { return m.NNoWghdTransCN; }
    qint32 NNoWghdReturnCN() const { return m.NNoWghdReturnCN; }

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
        double WghdSaleVL = 0;
        double WghdSaleWI = 0;
        double WghdCounterVL = 0;
        double WghdCounterWI = 0;
        double WghdPrepackVL = 0;
        double WghdPrepackWI = 0;
        double WghdReturnVL = 0;
        double WghdReturnWI = 0;
        qint32 WghdTransCN = 0;
        qint32 WghdReturnCN = 0;
        double PNoWghdSaleVL = 0;
        double PNoWghdSaleIT = 0;
        double PNoWghdCounterVL = 0;
        double PNoWghdCounterIT = 0;
        double PNoWghdPrepackVL = 0;
        double PNoWghdPrepackIT = 0;
        double PNoWghdReturnVL = 0;
        double PNoWghdReturnIT = 0;
        qint32 PNoWghdTransCN = 0;
        qint32 PNoWghdReturnCN = 0;
        double NNoWghdSaleVL = 0;
        double NNoWghdSaleIT = 0;
        double NNoWghdCounterVL = 0;
        double NNoWghdCounterIT = 0;
        double NNoWghdPrepackVL = 0;
        double NNoWghdPrepackIT = 0;
        double NNoWghdReturnVL = 0;
        double NNoWghdReturnIT = 0;
        qint32 NNoWghdTransCN = 0;
        qint32 NNoWghdReturnCN = 0;
    } m;
};

} // namespace rq740ol
