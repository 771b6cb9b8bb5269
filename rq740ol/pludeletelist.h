#pragma once
#include "rq740ol/listrecord.h"

#include <QString>

namespace rq740ol {

// The product delete lists: one line a product, its code in plain decimal.
// Header |code|,|department|; format "CSV LEADING CMDinHEADER 1 2".
// | # | field        | written       | never added |
// |---|--------------|---------------|-------------|
// | 1 | product code | decimal       | empty       |
class PluDeleteList : public ListRecord
{
public:
    void AddPluDelete(int PluNum);
    void OpenPluDelete(int iRep, int iMax, int fMode);
    void SendPluDelete(int iAct);

protected:
    // Whether department 0 is written as 900 (all departments) or as 0.
    enum class DepartmentZero { Kept, AllDepartments };

    PluDeleteList(const QString &recordCode, const QString &fileName, DepartmentZero zero);

private:
    DepartmentZero m_zero;
};

} // namespace rq740ol
