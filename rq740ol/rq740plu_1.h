#pragma once
#include "rq740ol/propertyrecord.h"

#include <QString>
#include <QVariant>

#include <array>

namespace rq740ol {

// Record 1: the products of a department, one line a product.
// KL and VELDRA "Com-File\Command.001", header |01|; ZT "Com-File\CommandZT.001", header |01Z|;
// format "CSV LEADING CMDinHEADER 1". The department is in every line: 0 is 900
// for every family, any other value as passed.
// | #  | field                     | property             | mask          | after NewPlu |
// |----|---------------------------|----------------------|---------------|--------------|
// | 1  | product code              | `CodPlu`             | 000000        | 1            |
// | 2  | VAT code 1                | `CodTax1`            | 00            | 0            |
// | 3  | VAT code 2                | `CodTax2`            | 00            | 0            |
// | 4  | merchandise group         | `CodLocalGroup`      | 00            | 0            |
// | 5  | sub-department            | `SubDeptId`          | 00            | 0            |
// | 6  | tare code                 | `CodTare`            | 00            | 0            |
// | 7  | product type              | `PluType`            |               | 0            |
// | 8  | price                     | `Price`              | 000000        | 0            |
// | 9  | unit of measure           | `UnitOfMeasure`      |               | 0            |
// | 10 | measurement system        | `MeasSystem`         |               | 0            |
// | 11 | price base                | `PriceBase`          |               | 0            |
// | 12 | price multiple            | `PriceMultiple`      | 00            | 1            |
// | 13 | promotion control         | `PromoControl`       |               | 0            |
// | 14 | promotion type            | `PromoType`          |               | 0            |
// | 15 | weight break 1            | `WeightBreak1`       | 000000        | 0            |
// | 16 | weight break 2            | `WeightBreak2`       | 000000        | 0            |
// | 17 | item break 1              | `ItemBreak1`         | 000           | 0            |
// | 18 | item break 2              | `ItemBreak2`         | 000           | 0            |
// | 19 | promotion message code    | `CodMsgPromo`        | 00            | 0            |
// | 20 | promotion message flag    | `MsgPromo`           |               | 0            |
// | 21 | second price              | `RetailPrice2`       | 000000        | 0            |
// | 22 | third price               | `RetailPrice3`       | 000000        | 0            |
// | 23 | discount code 1           | `CodDiscount1`       | 00            | 0            |
// | 24 | discount code 2           | `CodDiscount2`       | 00            | 0            |
// | 25 | free weight               | `WeightFree`         | 000000        | 0            |
// | 26 | free items                | `ItemsFree`          | 000000        | 0            |
// | 27 | label format              | `CodLabel`           | 00            | 0            |
// | 28 | EAN code                  | `EAN`                | 13 digits     | 0            |
// | 29 | barcode counter flag      | `BarCodeCnt`         |               | 0            |
// | 30 | barcode format            | `CodBarCode`         | 00            | 0            |
// | 31 | message code 1            | `CodMsg1`            | 00            | 0            |
// | 32 | message code 2            | `CodMsg2`            | 00            | 0            |
// | 33 | date offset 1             | `DateOffSet1`        | 000           | 0            |
// | 34 | date print flag 1         | `DatePrintCnt1`      |               | 0            |
// | 35 | date offset 2             | `DateOffSet2`        | 000           | 0            |
// | 36 | date print flag 2         | `DatePrintCnt2`      |               | 0            |
// | 37 | fixed weight code         | `CodNetWeight`       | 00            | 0            |
// | 38 | text line 1               | `PluText`            | text          | empty        |
// | 39 | department                | the open             |               | (the open)   |
// | 40 | carcass product flag      | `CarcassPLU`         | 1 or 0        | 0            |
// | 41 | promotional period        | `CodPromoTimePeriod` | 00            | 0            |
// | 42 | text line 2               | `PluText`            | text          | empty        |
// | 43 | text line 3               | `PluText`            | text          | empty        |
// | 44 | fixed weight value        | `NetWeightValue`     | 000000        | 0            |
// | 45 | percentage discount flag  | `DiscountPerc`       | 1 when > 0    | 0            |
// | 46 | percentage discount       | `DiscountPerc`       |               | 0            |
// The ZT line (51 fields): fields 1-37 as above; 38 cell 1 of text row 1;
// 39-41 as above; 42 cell 1 of text row 2; 43-46 as above; 47-51 cells 2-6
// of text row 2. An unset cell is one blank, an unset text line empty.
// A mask is the least number of digits; a reset value is written bare.
// UpdatePlu resets nothing: a field not set again repeats the last product's.
class Rq740Plu_1 : public PropertyRecord
{
public:
    Rq740Plu_1();

    void CodPlu(int value) { SetMasked(FCodPlu, value, k6); }
    void CodTax1(int value) { SetMasked(FCodTax1, value, k2); }
    void CodTax2(int value) { SetMasked(FCodTax2, value, k2); }
    void CodLocalGroup(int value) { SetMasked(FCodLocalGroup, value, k2); }
    void SubDeptId(int value) { SetMasked(FSubDeptId, value, k2); }
    void CodTare(int value) { SetMasked(FCodTare, value, k2); }
    void PluType(int value) { SetNumber(FPluType, value); }
    void Price(int value) { SetMasked(FPrice, value, k6); }
    void UnitOfMeasure(int value) { SetNumber(FUnitOfMeasure, value); }
    void MeasSystem(int value) { SetNumber(FMeasSystem, value); }
    void PriceBase(int value) { SetNumber(FPriceBase, value); }
    void PriceMultiple(int value) { SetMasked(FPriceMultiple, value, k2); }
    void PromoControl(int value) { SetNumber(FPromoControl, value); }
    void PromoType(int value) { SetNumber(FPromoType, value); }
    void WeightBreak1(int value) { SetMasked(FWeightBreak1, value, k6); }
    void WeightBreak2(int value) { SetMasked(FWeightBreak2, value, k6); }
    void ItemBreak1(int value) { SetMasked(FItemBreak1, value, k3); }
    void ItemBreak2(int value) { SetMasked(FItemBreak2, value, k3); }
    void CodMsgPromo(int value) { SetMasked(FCodMsgPromo, value, k2); }
    void MsgPromo(int value) { SetNumber(FMsgPromo, value); }
    void RetailPrice2(int value) { SetMasked(FRetailPrice2, value, k6); }
    void RetailPrice3(int value) { SetMasked(FRetailPrice3, value, k6); }
    void CodDiscount1(int value) { SetMasked(FCodDiscount1, value, k2); }
    void CodDiscount2(int value) { SetMasked(FCodDiscount2, value, k2); }
    void WeightFree(int value) { SetMasked(FWeightFree, value, k6); }
    void ItemsFree(int value) { SetMasked(FItemsFree, value, k6); }
    void CodLabel(int value) { SetMasked(FCodLabel, value, k2); }
    void NetWeightValue(int value) { SetMasked(FNetWeightValue, value, k6); }
    // Text lines 1 and 2 end at the first two line separators; line 3 takes
    // the rest whole, and keeps its last value when there is no rest.
    void PluText(const QString &value);
    // ZT text rows ended by line separators, cells ended by "|". text keeps
    // what follows the last separator. More than three rows is an Error and
    // leaves the cells as they were.
    void PluTextLine(QString &text);
    // Digits become 13 digits with leading zeros; any other text is written as given.
    void EAN(const QString &value);
    void BarCodeCnt(int value) { SetNumber(FBarCodeCnt, value); }
    void CodBarCode(int value) { SetMasked(FCodBarCode, value, k2); }
    void CodMsg1(int value) { SetMasked(FCodMsg1, value, k2); }
    void CodMsg2(int value) { SetMasked(FCodMsg2, value, k2); }
    void DateOffSet1(int value) { SetMasked(FDateOffSet1, value, k3); }
    void DatePrintCnt1(int value) { SetNumber(FDatePrintCnt1, value); }
    void DateOffSet2(int value) { SetMasked(FDateOffSet2, value, k3); }
    void DatePrintCnt2(int value) { SetNumber(FDatePrintCnt2, value); }
    void CodNetWeight(int value) { SetMasked(FCodNetWeight, value, k2); }
    void CarcassPLU(const QVariant &value);  // null or false: 0
    void CarcassPLU(bool value) { SetNumber(FCarcass, value ? 1 : 0); }
    void CodPromoTimePeriod(int value) { SetMasked(FCodPromoTimePeriod, value, k2); }
    void DiscountPerc(int value)
    {
        SetNumber(FDiscountFlag, value > 0 ? 1 : 0);
        SetNumber(FDiscount, value);
    }

    void NewPlu()
    {
        NewRecord();  // the department is the open one's, as its default
        // Only ZT products fill the cells.
        if (m_cellsSet)
            BlankCells();
    }
    void UpdatePlu();
    void UpdatePluZT();
    // A second open of the same file in one batch (fMode 0) adds its lines to
    // those already written: each line carries its own department.
    void OpenPlu(int iRep, int iMax, int fMode);
    void OpenPluZT(int iRep, int iMax, int fMode);
    void SendPlu(int iAct);

private:
    // The fields in wire order, numbered from 1.
    enum Field {
        FCodPlu = 1, FCodTax1, FCodTax2, FCodLocalGroup, FSubDeptId, FCodTare, FPluType, FPrice, FUnitOfMeasure,
        FMeasSystem, FPriceBase, FPriceMultiple, FPromoControl, FPromoType, FWeightBreak1, FWeightBreak2, FItemBreak1,
        FItemBreak2, FCodMsgPromo, FMsgPromo, FRetailPrice2, FRetailPrice3, FCodDiscount1, FCodDiscount2, FWeightFree,
        FItemsFree, FCodLabel, FEAN, FBarCodeCnt, FCodBarCode, FCodMsg1, FCodMsg2, FDateOffSet1, FDatePrintCnt1,
        FDateOffSet2, FDatePrintCnt2, FCodNetWeight, FText1, FDepartment, FCarcass, FCodPromoTimePeriod, FText2, FText3,
        FNetWeightValue, FDiscountFlag, FDiscount, kFields = FDiscount
    };
    static constexpr char16_t k2[] = u"00";
    static constexpr char16_t k3[] = u"000";
    static constexpr char16_t k6[] = u"000000";

    static QStringList Defaults();
    void BlankCells();
    void Open(const QString &fileName, const QString &recordCode, int iRep, int fMode);

    static constexpr int kZtRows = 2;   // rows whose cells the ZT line carries
    static constexpr int kZtCells = 6;
    std::array<std::array<QString, kZtCells>, kZtRows> m_cells;
    bool m_cellsSet = true;  // a cell may differ from one blank
    QString m_department = QStringLiteral("0");
};

} // namespace rq740ol
