/*
 * Implements the lists that carry one product code a line by passing each step on to ListRecord.
 * The zero rule acts on opening alone: AllDepartments runs iRep through ForStreamOpen, Kept hands
 * it on unchanged.
 */
#include "rq740ol/pludeletelist.h"

#include "rq740ol/departmentcode.h"

namespace rq740ol {

PluDeleteList::PluDeleteList(const QString &recordCode, const QString &fileName, DepartmentZero zero)
    : ListRecord(recordCode, fileName, 1)
    , m_zero(zero)
{
}

void PluDeleteList::AddPluDelete(int PluNum)
{
    AddEntry({QString::number(PluNum)});
}

void PluDeleteList::OpenPluDelete(int iRep, int iMax, int fMode)
{
    const int department =
        m_zero == DepartmentZero::AllDepartments ? DepartmentCode::ForStreamOpen(iRep, ScaleFamily::KL) : iRep;
    OpenList(department, iMax, fMode);
}

void PluDeleteList::SendPluDelete(int iAct)
{
    SendList(iAct);
}

} // namespace rq740ol
