/*
 * Holds the grand totals of one scale group and answers for them through plain getters. A caller
 * first runs ReceiveTotal or ReceiveTotalVELDRA, which both go through Receive and the base
 * reader. ReadValues fills the record m and ResetValues empties it, so the getters give zeros
 * until a line has been read.
 */
#pragma once
#include "rq740ol/totalreader.h"

#include <QVariant>

#include <array>

namespace rq740ol {

// Record 88: grand totals of a scale group.
// "Com-File\Totalcom.088" -> "Rec-File\Total.088"; format "CSV LEADING CMDinHEADER 1 2".
// Enquiry, written whole by ReceiveTotal: |88|,|900| (|88|,|898| for VELDRA), then |key|.
// Total line:
// | field    | getter                     | type   |
// |----------|----------------------------|--------|
// | 1        | record code                |        |
// | 2        | group, passed over         |        |
// | 3        | SalesValue                 | Double |
// | 4        | ReceiptCount               | Double |
// | 5        | ReceiptDiscountValue       | Double |
// | 6        | VoidValue                  | Double |
// | 7        | VoidCount                  | Double |
// | 8        | NoSaleCount                | Double |
// | 9        | CounterValue               | Double |
// | 10       | PrePackValue               | Double |
// | 11       | ManualPluDiscount          | Double |
// | 12       | TransactionCount           | Double |
// | 13       | ReturnValue                | Double |
// | 14       | ReturnCount                | Long   |
// | 15       | TaxValue                   | Double |
// | 16 to 25 | Tax0 to Tax9               | Double |
// | 26 to 35 | SalesValue0 to SalesValue9 | Double |
class Rq740TotalGrand_88 : public TotalReader
{
public:
    Rq740TotalGrand_88();

    // Read from a field of its own, not summed from SalesValue0 to SalesValue9.
    double SalesValue() const { return m.SalesValue; }
    // A count, yet a double like the amounts, because it is read with Number.
    double ReceiptCount() const { return m.ReceiptCount; }
    double ReceiptDiscountValue() const { return m.ReceiptDiscountValue; }
    double VoidValue() const { return m.VoidValue; }
    double VoidCount() const { return m.VoidCount; }
    double NoSaleCount() const { return m.NoSaleCount; }
    double CounterValue() const { return m.CounterValue; }
    double PrePackValue() const { return m.PrePackValue; }
    double ManualPluDiscount() const { return m.ManualPluDiscount; }
    double TransactionCount() const { return m.TransactionCount; }
    double ReturnValue() const { return m.ReturnValue; }
    // The one total read with Code and kept as a whole number.
    qint32 ReturnCount() const { return m.ReturnCount; }
    double TaxValue() const { return m.TaxValue; }
    // The digit in the name is the array index, and the field is 16 plus that digit: Tax3 returns
    // Tax[3], which is field 19.
    double Tax0() const { return m.Tax[0]; }
    double Tax1() const { return m.Tax[1]; }
    double Tax2() const { return m.Tax[2]; }
    double Tax3() const { return m.Tax[3]; }
    double Tax4() const { return m.Tax[4]; }
    double Tax5() const { return m.Tax[5]; }
    double Tax6() const { return m.Tax[6]; }
    double Tax7() const { return m.Tax[7]; }
    double Tax8() const { return m.Tax[8]; }
    double Tax9() const { return m.Tax[9]; }
    // Same scheme, starting at field 26: SalesValue3 returns SalesValueOf[3], which is field 29.
    double SalesValue0() const { return m.SalesValueOf[0]; }
    double SalesValue1() const { return m.SalesValueOf[1]; }
    double SalesValue2() const { return m.SalesValueOf[2]; }
    double SalesValue3() const { return m.SalesValueOf[3]; }
    double SalesValue4() const { return m.SalesValueOf[4]; }
    double SalesValue5() const { return m.SalesValueOf[5]; }
    double SalesValue6() const { return m.SalesValueOf[6]; }
    double SalesValue7() const { return m.SalesValueOf[7]; }
    double SalesValue8() const { return m.SalesValueOf[8]; }
    double SalesValue9() const { return m.SalesValueOf[9]; }

    // Hides the base method of the same name, so a caller of this class has to give a key. The key
    // is sent as its text: the number 1 and the text "1" make the same request.
    void ReceiveTotal(const QVariant &iKey);
    void ReceiveTotalVELDRA(const QVariant &iKey);

protected:
    // Assigning an empty record brings back the initial zeros, so no total of an earlier line
    // remains.
    void ResetValues() override { m = {}; }
    // Has to follow the field order of the result line; a new field needs its place both here and
    // in Record.
    void ReadValues(ResultFields &fields) override;

private:
    // Common path of both public methods, which differ only in the group code.
    void Receive(int group, const QVariant &key);

    struct Record
    {
        double SalesValue = 0, ReceiptCount = 0, ReceiptDiscountValue = 0, VoidValue = 0, VoidCount = 0;
        double NoSaleCount = 0, CounterValue = 0, PrePackValue = 0, ManualPluDiscount = 0, TransactionCount = 0;
        double ReturnValue = 0;
        qint32 ReturnCount = 0;
        double TaxValue = 0;
        // The length is also the number of fields ReadValues consumes. With 11 entries,
        // SalesValueOf would begin one field too late.
        std::array<double, 10> Tax = {};
        std::array<double, 10> SalesValueOf = {};
    } m;
};

} // namespace rq740ol
