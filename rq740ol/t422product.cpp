/*
 * Turns each setter call into a write to one numbered field of the record line. The setters name a
 * field by its place in the layout without extra fields, Number moves that place past the extra
 * ones, and the value goes on masked, plain or as text. The constructor builds the reset values in
 * the same order, so Defaults and Number must agree on where the extra fields stand.
 */
#include "rq740ol/t422product.h"

#include "rq740ol/fieldtext.h"

namespace rq740ol {

namespace {

// The shared fields by their number in record 101.
enum Field {
    // Numbered from 1 without gaps up to FTotal5, which is 31 and must stay equal to
    // kSharedFields. A name put in between moves every later field one place on.
    FCodPlu = 1, FCodLocalGroup, FTareValue, FWeightCheckMode, FWeightCheckLow, FWeightCheckUpper, FWeightCheckFix,
    FWeightBandTab, FPrice, FUnitOfMeasure, FCountryCode, FCodLabel, FCodLabelSub, FEAN, FFlagNumber, FCodBarCode,
    FCodMsg1, FDateOffSet1, FDatePrintCnt1, FDateOffSet2, FDatePrintCnt2, FNetWeightVal, FLabelPosition,
    FPlungerForce, FStopPosition, FConveroySpeed, FLabellingProgram, FTotal1, FTotal2, FTotal3, FTotal5
};

// The digit in each name is the count of zeros. These are arrays and not pointers because Set
// takes the mask by reference together with its size.
constexpr char16_t k2[] = u"00";
constexpr char16_t k3[] = u"000";
constexpr char16_t k4[] = u"0000";
constexpr char16_t k6[] = u"000000";

constexpr qsizetype kSharedFields = 31;
// Four rows of ten cells make 40 fields: without extra fields the cells are 32 to 71, with one
// extra field 33 to 72.
constexpr qsizetype kTextRows = 4;

QStringList Defaults(const QStringList &extra, const QStringList &after)
{
    QStringList fields(kSharedFields, QStringLiteral("0"));
    // These places are right only before the extra fields are inserted below, since the insertion
    // moves all but the product code.
    fields[FCodPlu - 1] = QStringLiteral("1");
    fields[FCountryCode - 1] = QStringLiteral("8");
    fields[FPlungerForce - 1] = QStringLiteral("75");
    // FCodPlu is 1, which as a list index is the place just behind the product code. Two extra
    // values land at indexes 1 and 2 and so keep their order.
    for (qsizetype i = 0; i < extra.size(); ++i)
        fields.insert(FCodPlu + i, extra[i]);
    return fields + after;
}

} // namespace

// The count of fields before the cells includes the extra ones; the base class splits the defaults
// at that count, so the values of after end up behind the cells.
T422Product::T422Product(const QString &recordCode, const QString &fileName, const QStringList &extra,
                         const QStringList &after)
    : T422Record(recordCode, fileName, Defaults(extra, after), kSharedFields + extra.size(), kTextRows)
    , m_extraFields(extra.size())
{
}

int T422Product::Number(int sharedField) const
{
    // With one extra field FPrice goes from 9 to 10, while the product code stays at 1 because it
    // stands before the extra fields.
    return sharedField == FCodPlu ? FCodPlu : sharedField + int(m_extraFields);
}

void T422Product::SetPlain(int sharedField, int value)
{
    SetNumber(Number(sharedField), value);
}

void T422Product::SetText(int sharedField, QStringView value)
{
    SetField(Number(sharedField), value);
}

void T422Product::CodPlu(int value) { Set(FCodPlu, value, k6); }
void T422Product::CodLocalGroup(int value) { Set(FCodLocalGroup, value, k4); }
void T422Product::TareValue(int value) { Set(FTareValue, value, k6); }
void T422Product::WeightCheckMode(int value) { SetPlain(FWeightCheckMode, value); }
void T422Product::WeightCheckLow(int value) { Set(FWeightCheckLow, value, k6); }
void T422Product::WeightCheckUpper(int value) { Set(FWeightCheckUpper, value, k6); }
void T422Product::WeightCheckFix(int value) { Set(FWeightCheckFix, value, k6); }
void T422Product::WeightBandTab(int value) { Set(FWeightBandTab, value, k6); }
void T422Product::Price(int value) { Set(FPrice, value, k6); }
void T422Product::UnitOfMeasure(int value) { SetPlain(FUnitOfMeasure, value); }
void T422Product::CountryCode(int value) { Set(FCountryCode, value, k2); }
void T422Product::CodLabel(int value) { Set(FCodLabel, value, k3); }
void T422Product::CodLabelSub(int value) { Set(FCodLabelSub, value, k3); }
void T422Product::EAN(QStringView value) { SetText(FEAN, value); }
void T422Product::FlagNumber(QStringView value) { SetText(FFlagNumber, value); }
// The 0 is replaced before the mask is applied; other values go on unchanged.
void T422Product::CodBarCode(int value) { Set(FCodBarCode, value == 0 ? 1 : value, k2); }
void T422Product::CodMsg1(int value) { Set(FCodMsg1, value, k2); }
void T422Product::DateOffSet1(int value) { Set(FDateOffSet1, value, k3); }
void T422Product::DatePrintCnt1(int value) { SetPlain(FDatePrintCnt1, value); }
void T422Product::DateOffSet2(int value) { Set(FDateOffSet2, value, k3); }
void T422Product::DatePrintCnt2(int value) { SetPlain(FDatePrintCnt2, value); }
void T422Product::NetWeightVal(int value) { Set(FNetWeightVal, value, k4); }
void T422Product::LabelPosition(int value) { Set(FLabelPosition, value, k6); }
void T422Product::PlungerForce(int value) { Set(FPlungerForce, value, k3); }
void T422Product::StopPosition(int value) { SetPlain(FStopPosition, value); }
void T422Product::ConveroySpeed(int value) { SetPlain(FConveroySpeed, value); }
void T422Product::LabellingProgram(int value) { Set(FLabellingProgram, value, k3); }
void T422Product::Total1(int value) { Set(FTotal1, value, k6); }
void T422Product::Total2(int value) { Set(FTotal2, value, k6); }
void T422Product::Total3(int value) { Set(FTotal3, value, k6); }
void T422Product::Total5(int value) { Set(FTotal5, value, k6); }

} // namespace rq740ol
