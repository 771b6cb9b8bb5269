#pragma once
#include "rq740ol/listrecord.h"

namespace rq740ol {

// Record 3: the new prices of products whose prices alone changed, KL and
// VELDRA. "Com-File\Command.003"; format "CSV LEADING CMDinHEADER 1 2";
// header |03|,|department|, department 0 written as 900.
// | # | field        | written | never added |
// |---|--------------|---------|-------------|
// | 1 | product code | 000000  | empty       |
// | 2 | unit price   | 000000  | empty       |
// | 3 | second price | 000000  | empty       |
// | 4 | third price  | 000000  | empty       |
class Rq740PluPrice_3 : public ListRecord
{
public:
    Rq740PluPrice_3();

    void AddPluPrice(int PluNum, int P1, int P2, int P3);
    // RefusedRecord when an entry's price is wider than the scale's field:
    // a sender leaves that product out before it sizes the list.
    static void CheckPluPrice(int PluNum, int P1, int P2, int P3);
    void OpenPluPrice(int iRep, int iMax, int fMode);
    void SendPluPrice(int iAct);
};

} // namespace rq740ol
