#pragma once
#include "rq740ol/t422product.h"

namespace rq740ol {

// Record 151: the T422 variant of a base product for one customer, one line
// a variant. "Com-File\CommT422.151"; format "CSV LEADING CMDinHEADER 1 2";
// header |151|,|department|, the department as passed (0 stays 0).
// | #     | field                    | property      | mask   | after NewPlu |
// |-------|--------------------------|---------------|--------|--------------|
// | 1     | product code             | `CodPlu`      | 000000 | 1            |
// | 2     | customer code            | `CodCustomer` | 000000 | 1            |
// | 3-32  | fields 2-31 of Plu_101   | the same      | same   | same         |
// | 33-72 | text, 4 rows of 10 cells | `PluText`     | text   | one blank    |
// No carcass flag: the line ends with the last cell.
class Plu_151 : public T422Product
{
public:
    Plu_151();

    void CodCustomer(int value);
};

} // namespace rq740ol
