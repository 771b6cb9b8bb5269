#pragma once
#include "rq740ol/totalreader.h"

#include <array>

namespace rq740ol {

// Record 9: the products stored in one scale, read back.
// "Com-File\SearchCom.009" -> "Rec-File\Search.009"; format "CSV NO CMDinRECORD 4".
// Enquiry, no header:
//   KL:          |scale|,|1|,|999999|,|09|  then  |900|,|1|,|999999|,|09R|
//   VELDRA, ZT:  |scale|,|1|,|999999|,|09|      T422 and others: nothing
// Result line, one product (not the order of the product record):
// | field | property           | type   |
// |-------|--------------------|--------|
// | 1     | record code        |        |
// | 2     | CodReparto         | Long   |
// | 3     | CodPlu             | Long   |
// | 4     | ArticleNumber      | text   |
// | 5     | CodTax1            | Long   |
// | 6     | CodTax2            | Long   |
// | 7     | CodLocalGroup      | Long   |
// | 8     | UnitOfMeasure      | Long   |
// | 9     | CodTare            | Long   |
// | 10    | PluType            | Long   |
// | 11    | Price              | Double |
// | 12    | RetailPrice2       | Double |
// | 13    | RetailPrice3       | Double |
// | 14    | PriceMultiple      | Long   |
// | 15    | PromoType          | Long   |
// | 16    | CodMsgPromo        | Long   |
// | 17    | MsgPromo           | Long   |
// | 18    | WeightBreak1       | Double |
// | 19    | WeightBreak2       | Double |
// | 20    | WeightFree         | Double |
// | 21    | ItemsFree          | Long   |
// | 22    | ItemBreak1         | Long   |
// | 23    | ItemBreak2         | Long   |
// | 24    | CodDiscount1       | Long   |
// | 25    | CodDiscount2       | Long   |
// | 26    | CodLabel           | Long   |
// | 27    | EAN                | text   |
// | 28    | BarCodeCnt         | Long   |
// | 29    | SubDeptId          | Long   |
// | 30    | CodMsg1            | Long   |
// | 31    | CodMsg2            | Long   |
// | 32    | DatePrintCnt1      | Long   |
// | 33    | DateOffSet1        | Long   |
// | 34    | DatePrintCnt2      | Long   |
// | 35    | DateOffSet2        | Long   |
// | 36    | CodNetWeight       | Long   |
// | 37    | CodBarCode         | Long   |
// | 38    | CarcassPLU         | Long   |
// | 39    | CodPromoTimePeriod | Long   |
// | 40-69 | text cells 1 to 30 | text   |  inline codes stripped
// Getters with a rule: CodReparto 0 for 900; ArticleNumber and EAN empty when
// they hold "?"; PromoType plus 1; BarCodeCnt 0 or 1; weights divided by 10.
class Rq740SearchPlu_09 : public TotalReader
{
public:
    Rq740SearchPlu_09();

    qint32 RecordCount() const { return m_recordCount; }
    qint32 CodReparto() const { return m.CodReparto == kAllDepartments ? 0 : m.CodReparto; }
    qint32 CodPlu() const { return m.CodPlu; }
    QString ArticleNumber() const { return m.ArticleNumber.contains(QLatin1Char('?')) ? QString() : m.ArticleNumber; }
    qint32 CodTax1() const { return m.CodTax1; }
    qint32 CodTax2() const { return m.CodTax2; }
    qint32 CodLocalGroup() const { return m.CodLocalGroup; }
    qint32 UnitOfMeasure() const { return m.UnitOfMeasure; }
    qint32 CodTare() const { return m.CodTare; }
    qint32 PluType() const { return m.PluType; }
    double Price() const { return m.Price; }
    double RetailPrice2() const { return m.RetailPrice2; }
    double RetailPrice3() const { return m.RetailPrice3; }
    qint32 PriceMultiple() const { return m.PriceMultiple; }
    qint32 PromoType() const { return m.PromoType + 1; }
    qint32 CodMsgPromo() const { return m.CodMsgPromo; }
    qint32 MsgPromo() const { return m.MsgPromo; }
    double WeightBreak1() const { return m.WeightBreak1 / 10; }
    double WeightBreak2() const { return m.WeightBreak2 / 10; }
    double WeightFree() const { return m.WeightFree / 10; }
    qint32 ItemsFree() const { return m.ItemsFree; }
    qint32 ItemBreak1() const { return m.ItemBreak1; }
    qint32 ItemBreak2() const { return m.ItemBreak2; }
    qint32 CodDiscount1() const { return m.CodDiscount1; }
    qint32 CodDiscount2() const { return m.CodDiscount2; }
    qint32 CodLabel() const { return m.CodLabel; }
    QString EAN() const { return m.EAN.contains(QLatin1Char('?')) ? QString() : m.EAN; }
    qint32 BarCodeCnt() const { return m.BarCodeCnt == 0 ? 0 : 1; }
    qint32 SubDeptId() const { return m.SubDeptId; }
    qint32 CodMsg1() const { return m.CodMsg1; }
    qint32 CodMsg2() const { return m.CodMsg2; }
    qint32 DatePrintCnt1() const { return m.DatePrintCnt1; }
    qint32 DateOffSet1() const { return m.DateOffSet1; }
    qint32 DatePrintCnt2() const { return m.DatePrintCnt2; }
    qint32 DateOffSet2() const { return m.DateOffSet2; }
    qint32 CodNetWeight() const { return m.CodNetWeight; }
    qint32 CodBarCode() const { return m.CodBarCode; }
    qint32 CarcassPLU() const { return m.CarcassPLU; }
    qint32 CodPromoTimePeriod() const { return m.CodPromoTimePeriod; }
    QString PluText1() const { return PluText(0); }
    QString PluText2() const { return PluText(10); }
    QString PluText3() const { return PluText(20); }

    void NewEnquiry(int lTmpGR);
    void AddScale(int iScale);
    void ReceiveTotal();

    // A cell without blanks at its ends and without its inline codes (the
    // escape character up to ">"); a ">" outside a code goes too.
    static QString StripControlCodes(const QString &cell);

protected:
    void ResetValues() override { m = {}; }
    void ReadValues(ResultFields &fields) override;

private:
    static constexpr qint32 kAllDepartments = 900;
    static qint32 WholeNumber(ResultFields &fields);
    QString PluText(int firstCell) const;

    struct Record
    {
        qint32 CodReparto = 0;
        qint32 CodPlu = 0;
        QString ArticleNumber;
        qint32 CodTax1 = 0;
        qint32 CodTax2 = 0;
        qint32 CodLocalGroup = 0;
        qint32 UnitOfMeasure = 0;
        qint32 CodTare = 0;
        qint32 PluType = 0;
        double Price = 0;
        double RetailPrice2 = 0;
        double RetailPrice3 = 0;
        qint32 PriceMultiple = 0;
        qint32 PromoType = 0;
        qint32 CodMsgPromo = 0;
        qint32 MsgPromo = 0;
        double WeightBreak1 = 0;
        double WeightBreak2 = 0;
        double WeightFree = 0;
        qint32 ItemsFree = 0;
        qint32 ItemBreak1 = 0;
        qint32 ItemBreak2 = 0;
        qint32 CodDiscount1 = 0;
        qint32 CodDiscount2 = 0;
        qint32 CodLabel = 0;
        QString EAN;
        qint32 BarCodeCnt = 0;
        qint32 SubDeptId = 0;
        qint32 CodMsg1 = 0;
        qint32 CodMsg2 = 0;
        qint32 DatePrintCnt1 = 0;
        qint32 DateOffSet1 = 0;
        qint32 DatePrintCnt2 = 0;
        qint32 DateOffSet2 = 0;
        qint32 CodNetWeight = 0;
        qint32 CodBarCode = 0;
        qint32 CarcassPLU = 0;
        qint32 CodPromoTimePeriod = 0;
        std::array<QString, 30> cells;
    } m;
    int m_family = 0;
    qint32 m_recordCount = 0;
};

} // namespace rq740ol
