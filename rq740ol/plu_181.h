#pragma once
#include "rq740ol/t422record.h"

namespace rq740ol {

// Record 181: the T422 sub-products (the weight ranges of a product), one
// line a sub-product. "Com-File\CommT422.181"; format
// "CSV LEADING CMDinHEADER 1 2"; header |181|,|department|, as passed.
// | #    | field         | property      | mask   | after NewPlu |
// |------|---------------|---------------|--------|--------------|
// | 1    | product code  | `CodPlu`      | 000000 | 1            |
// | 2    | label format  | `CodLabel`    | 000    | 1            |
// | 3    | second label  | `CodLabelSub` | 000    | 0            |
// | 4-13 | text, 1 row of 10 cells | `PluText` | text | one blank |
// Only the text's first row counts; a text without a line separator has none.
class Plu_181 : public T422Record
{
public:
    Plu_181();

    void CodPlu(int value);
    void CodLabel(int value);
    void CodLabelSub(int value);
};

} // namespace rq740ol
