#pragma once
#include "rq740ol/t422record.h"

#include <QString>
#include <QStringView>

namespace rq740ol {

// The fields that the T422 base product (101) and its customer variant (151)
// share; the variant has its customer code after the product code, so every
// later field sits one place further on. Layouts above Plu_101 and Plu_151.
class T422Product : public T422Record
{
public:
    void CodPlu(int value);
    void CodLocalGroup(int value);
    void TareValue(int value);
    void WeightCheckMode(int value);
    void WeightCheckLow(int value);
    void WeightCheckUpper(int value);
    void WeightCheckFix(int value);
    void WeightBandTab(int value);
    void Price(int value);
    void UnitOfMeasure(int value);
    void CountryCode(int value);
    void CodLabel(int value);
    void CodLabelSub(int value);
    void EAN(QStringView value);         // as given
    void FlagNumber(QStringView value);  // as given
    void CodBarCode(int value);             // 0 is sent as 1
    void CodMsg1(int value);
    void DateOffSet1(int value);
    void DatePrintCnt1(int value);
    void DateOffSet2(int value);
    void DatePrintCnt2(int value);
    void NetWeightVal(int value);
    void LabelPosition(int value);
    void PlungerForce(int value);
    void StopPosition(int value);
    void ConveroySpeed(int value);
    void LabellingProgram(int value);
    void Total1(int value);
    void Total2(int value);
    void Total3(int value);
    void Total5(int value);

protected:
    // extra: the reset values of the fields that follow the product code in
    // this record; after: those of the fields after the cells.
    T422Product(const QString &recordCode, const QString &fileName, const QStringList &extra,
                const QStringList &after);

    template <qsizetype N>
    void Set(int sharedField, int value, const char16_t (&mask)[N])
    {
        SetMasked(Number(sharedField), value, mask);
    }
    void SetPlain(int sharedField, int value);
    void SetText(int sharedField, QStringView value);

private:
    int Number(int sharedField) const;

    qsizetype m_extraFields;
};

} // namespace rq740ol
