/*
 * Requests promotion totals by department and unpacks each result line, with PassOver marking the
 * lines that hold no promotion figures. NewEnquiry starts the request and AddDepartment extends
 * it.
 */
#include "rq740ol/rq740totalpromo_13.h"

#include "rq740ol/departmentcode.h"

namespace rq740ol {

Rq740TotalPromo_13::Rq740TotalPromo_13()
    : TotalReader(QStringLiteral("13"), QStringLiteral("Totalcom.013"), QStringLiteral("Total.013"))
{
}

qint32 Rq740TotalPromo_13::CodDepartment() const
{
    // The getter converts on each call; the record keeps the received code.
    return DepartmentCode::FromResult(m.CodDepartment);
}

void Rq740TotalPromo_13::NewEnquiry()
{
    TotalReader::NewEnquiry(std::nullopt);
}

void Rq740TotalPromo_13::AddDepartment(int iCodDepartment, int iKey)
{
    // The reader takes no family: department 0 is asked for as 900 for VELDRA too.
    AddRequest({QString::number(DepartmentCode::ForRequest(iCodDepartment)), QStringLiteral("1"),
                QStringLiteral("99"), QString::number(iKey)});
}

void Rq740TotalPromo_13::ReadValues(ResultFields &f)
{
    f.Code(m.CodDepartment);
    f.Code(m.TotalControl);
    f.Code(m.CodPromo);
    f.Code(m.CodPlu);
    f.Number(m.PromoVL);
    f.Number(m.PromoReductionVL);
    f.Number(m.PromoWI);
    f.Number(m.PromoIT);
}

bool Rq740TotalPromo_13::PassOver() const
{
    // Judges the record ReadValues has filled. One nonzero figure is enough to keep a line: values
    // 0, 0, 0 and 2 items give false.
    return m.PromoVL == 0 && m.PromoReductionVL == 0 && m.PromoWI == 0 && m.PromoIT == 0;
}

} // namespace rq740ol
