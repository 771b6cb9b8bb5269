#pragma once
#include "rq740ol/t422product.h"

#include <QVariant>

namespace rq740ol {

// Record 101: the T422 base products of a department, one line a product.
// "Com-File\CommT422.101"; format "CSV LEADING CMDinHEADER 1 2";
// header |101|,|department|, the department as passed (0 stays 0).
// | #     | field                    | property             | mask             | after NewPlu |
// |-------|--------------------------|----------------------|------------------|--------------|
// | 1     | product code             | `CodPlu`             | 000000           | 1            |
// | 2     | merchandise group        | `CodLocalGroup`      | 0000             | 0            |
// | 3     | tare                     | `TareValue`          | 000000           | 0            |
// | 4     | weight check mode        | `WeightCheckMode`    |                  | 0            |
// | 5     | lower weight             | `WeightCheckLow`     | 000000           | 0            |
// | 6     | upper weight             | `WeightCheckUpper`   | 000000           | 0            |
// | 7     | fixed weight check       | `WeightCheckFix`     | 000000           | 0            |
// | 8     | weight table             | `WeightBandTab`      | 000000           | 0            |
// | 9     | price                    | `Price`              | 000000           | 0            |
// | 10    | unit of measure          | `UnitOfMeasure`      |                  | 0            |
// | 11    | country code             | `CountryCode`        | 00               | 8            |
// | 12    | label format             | `CodLabel`           | 000              | 0            |
// | 13    | second label             | `CodLabelSub`        | 000              | 0            |
// | 14    | EAN                      | `EAN`                | text             | 0            |
// | 15    | flag number              | `FlagNumber`         | text             | 0            |
// | 16    | barcode format           | `CodBarCode`         | 00, 0 sent as 01 | 0            |
// | 17    | message code             | `CodMsg1`            | 00               | 0            |
// | 18    | date offset 1            | `DateOffSet1`        | 000              | 0            |
// | 19    | date kind 1              | `DatePrintCnt1`      |                  | 0            |
// | 20    | date offset 2            | `DateOffSet2`        | 000              | 0            |
// | 21    | date kind 2              | `DatePrintCnt2`      |                  | 0            |
// | 22    | fixed weight             | `NetWeightVal`       | 0000             | 0            |
// | 23    | label position           | `LabelPosition`      | 000000           | 0            |
// | 24    | plunger force            | `PlungerForce`       | 000              | 75           |
// | 25    | stop position            | `StopPosition`       |                  | 0            |
// | 26    | conveyor speed           | `ConveroySpeed`      |                  | 0            |
// | 27    | labelling program        | `LabellingProgram`   | 000              | 0            |
// | 28-31 | counters 1, 2, 3, 5      | `Total1` to `Total5` | 000000           | 0            |
// | 32-71 | text, 4 rows of 10 cells | `PluText`            | text             | one blank    |
// | 72    | carcass product          | `CarcassPLU`         | 1 or 0           | 0            |
// A reset value is written bare; UpdatePlu resets nothing.
class Plu_101 : public T422Product
{
public:
    Plu_101();

    void CarcassPLU(const QVariant &value);  // null or false: 0
};

} // namespace rq740ol
