#pragma once
#include "rq740ol/tablerecord.h"

#include <QString>

namespace rq740ol {

// Record 32: operators.
// "Com-File\Command.032" (KL), "Com-File\CommandVEL.032" (VELDRA); format "CSV LEADING CMDinHEADER 1 2".
// Header: |32|,|department|   (-1: 900 KL, 898 VELDRA)
// | # | field          | written            | never added |
// |---|----------------|--------------------|-------------|
// | 1 | id             | decimal            |             |
// | 2 | name           | the text as given  | empty       |
// | 3 | first flag     | decimal (iV1)      | 1           |
// | 4 | second flag    | decimal (iV2)      | 0           |
// | 5 | security level | decimal            | 9           |
// | 6 | PIN            | the text as given  | empty       |
class Rq740Operator_32 : public TableRecord
{
public:
    Rq740Operator_32();

    void AddOperator(int iId, const QString &sV, int iV1, int iV2, int iSecurityLev, const QString &sPin);
    void OpenOperator(int iDef, int iMax);
    void SendOperator(int iRep = -1);
    void SendOperatorVELDRA(int iRep = -1);
};

} // namespace rq740ol
