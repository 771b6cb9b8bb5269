#pragma once
#include "rq740ol/totalreader.h"

namespace rq740ol {

// Record 13: promotion totals of each product in each department.
// "Com-File\Totalcom.013" -> "Rec-File\Total.013"; format "CSV LEADING CMDinHEADER 1".
// Enquiry: |13|, then per department |department|,|1|,|99|,|key| (0 -> 900).
// Total line:
// | field | getter           | type   |
// |-------|------------------|--------|
// | 1     | record code      |        |
// | 2     | CodDepartment    | Long   |  0 for 900
// | 3     | TotalControl     | Long   |
// | 4     | CodPromo         | Long   |
// | 5     | CodPlu           | Long   |
// | 6     | PromoVL          | Double |
// | 7     | PromoReductionVL | Double |
// | 8     | PromoWI          | Double |
// | 9     | PromoIT          | Double |
// A line whose four promotion values are all 0 is passed over.
class Rq740TotalPromo_13 : public TotalReader
{
public:
    Rq740TotalPromo_13();

    qint32 CodDepartment() const;
    qint32 TotalControl() const { return m.TotalControl; }
    qint32 CodPromo() const { return m.CodPromo; }
    qint32 CodPlu() const { return m.CodPlu; }
    double PromoVL() const { return m.PromoVL; }
    double PromoReductionVL() const { return m.PromoReductionVL; }
    double PromoWI() const { return m.PromoWI; }
    double PromoIT() const { return m.PromoIT; }

    void NewEnquiry();
    void AddDepartment(int iCodDepartment, int iKey);
    using TotalReader::ReceiveTotal;

protected:
    void ResetValues() override { m = {}; }
    void ReadValues(ResultFields &fields) override;
    bool PassOver() const override;

private:
    struct Record
    {
        qint32 CodDepartment = 0, TotalControl = 0, CodPromo = 0, CodPlu = 0;
        double PromoVL = 0, PromoReductionVL = 0, PromoWI = 0, PromoIT = 0;
    } m;
};

} // namespace rq740ol
