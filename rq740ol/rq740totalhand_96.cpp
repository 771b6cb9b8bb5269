/*
 * Requests manual-operation totals by department and unpacks each result line into a single record
 * behind the getters. NewEnquiry comes first, then one AddDepartment per department, then
 * ReceiveTotal; ReadValues fills the record, and the next line's values replace it.
 */
#include "rq740ol/rq740totalhand_96.h"

#include "rq740ol/departmentcode.h"

namespace rq740ol {

Rq740TotalHand_96::Rq740TotalHand_96()
    : TotalReader(QStringLiteral("96"), QStringLiteral("Totalcom.096"), QStringLiteral("Total.096"))
{
}

qint32 Rq740TotalHand_96::CodDepartment() const
{
    // The record keeps the code as received; the conversion happens on each call, reversing what
    // ForRequest did to department 0.
    return DepartmentCode::FromResult(m.CodDepartment);
}

void Rq740TotalHand_96::NewEnquiry()
{
    TotalReader::NewEnquiry(std::nullopt);
}

void Rq740TotalHand_96::AddDepartment(int iCodDepartment, int iKey)
{
    AddRequest({QString::number(DepartmentCode::ForRequest(iCodDepartment)), QString::number(iKey)});
}

void Rq740TotalHand_96::ReadValues(ResultFields &f)
{
    // Fields are taken strictly in line order, starting at field 2. Swapping two Number calls
    // would still compile but put values under the wrong getters.
    f.Code(m.CodDepartment);
    f.Number(m.WghdSaleVL);
    f.Number(m.WghdSaleWI);
    f.Number(m.WghdCounterVL);
    f.Number(m.WghdCounterWI);
    f.Number(m.WghdPrepackVL);
    f.Number(m.WghdPrepackWI);
    f.Number(m.WghdReturnVL);
    f.Number(m.WghdReturnWI);
    f.Code(m.WghdTransCN);
    f.Code(m.WghdReturnCN);
    f.Number(m.PNoWghdSaleVL);
    f.Number(m.PNoWghdSaleIT);
    f.Number(m.PNoWghdCounterVL);
    f.Number(m.PNoWghdCounterIT);
    f.Number(m.PNoWghdPrepackVL);
    f.Number(m.PNoWghdPrepackIT);
    f.Number(m.PNoWghdReturnVL);
    f.Number(m.PNoWghdReturnIT);
    f.Code(m.PNoWghdTransCN);
    f.Code(m.PNoWghdReturnCN);
    f.Number(m.NNoWghdSaleVL);
    f.Number(m.NNoWghdSaleIT);
    f.Number(m.NNoWghdCounterVL);
    f.Number(m.NNoWghdCounterIT);
    f.Number(m.NNoWghdPrepackVL);
    f.Number(m.NNoWghdPrepackIT);
    f.Number(m.NNoWghdReturnVL);
    f.Number(m.NNoWghdReturnIT);
    f.Code(m.NNoWghdTransCN);
    f.Code(m.NNoWghdReturnCN);
}

} // namespace rq740ol
