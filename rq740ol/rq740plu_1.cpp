#include "rq740ol/rq740plu_1.h"

#include "rq740ol/departmentcode.h"
#include "rq740ol/error.h"
#include "rq740ol/scaletext.h"

#include <algorithm>
#include <utility>

namespace rq740ol {

namespace {

enum Field {
    FCodPlu = 1, FCodTax1, FCodTax2, FCodLocalGroup, FSubDeptId, FCodTare, FPluType, FPrice, FUnitOfMeasure,
    FMeasSystem, FPriceBase, FPriceMultiple, FPromoControl, FPromoType, FWeightBreak1, FWeightBreak2, FItemBreak1,
    FItemBreak2, FCodMsgPromo, FMsgPromo, FRetailPrice2, FRetailPrice3, FCodDiscount1, FCodDiscount2, FWeightFree,
    FItemsFree, FCodLabel, FEAN, FBarCodeCnt, FCodBarCode, FCodMsg1, FCodMsg2, FDateOffSet1, FDatePrintCnt1,
    FDateOffSet2, FDatePrintCnt2, FCodNetWeight, FText1, FDepartment, FCarcass, FCodPromoTimePeriod, FText2, FText3,
    FNetWeightValue, FDiscountFlag, FDiscount, kFields = FDiscount
};

constexpr char16_t k2[] = u"00";
constexpr char16_t k3[] = u"000";
constexpr char16_t k6[] = u"000000";
constexpr qsizetype kEanDigits = 13;

const QString kFile = QStringLiteral("Command.001");
const QString kFileZT = QStringLiteral("CommandZT.001");
const QString kCode = QStringLiteral("01");
const QString kCodeZT = QStringLiteral("01Z");
const QString kBlankCell = QStringLiteral(" ");

QStringList Defaults()
{
    QStringList fields(kFields, QStringLiteral("0"));
    fields[FCodPlu - 1] = QStringLiteral("1");
    fields[FPriceMultiple - 1] = QStringLiteral("1");
    for (const int text : {FText1, FText2, FText3})
        fields[text - 1] = QString();
    return fields;
}

// Whether text begins with prefix, compared here: a short separator, looked
// for in every product's text.
bool StartsWith(QStringView text, QStringView prefix)
{
    return text.size() >= prefix.size() && std::equal(prefix.cbegin(), prefix.cend(), text.cbegin());
}

} // namespace

Rq740Plu_1::Rq740Plu_1()
    : PropertyRecord(kCode, Defaults())
{
    NewPlu();
}

void Rq740Plu_1::CodPlu(int value) { SetMasked(FCodPlu, value, k6); }
void Rq740Plu_1::CodTax1(int value) { SetMasked(FCodTax1, value, k2); }
void Rq740Plu_1::CodTax2(int value) { SetMasked(FCodTax2, value, k2); }
void Rq740Plu_1::CodLocalGroup(int value) { SetMasked(FCodLocalGroup, value, k2); }
void Rq740Plu_1::SubDeptId(int value) { SetMasked(FSubDeptId, value, k2); }
void Rq740Plu_1::CodTare(int value) { SetMasked(FCodTare, value, k2); }
void Rq740Plu_1::PluType(int value) { SetNumber(FPluType, value); }
void Rq740Plu_1::Price(int value) { SetMasked(FPrice, value, k6); }
void Rq740Plu_1::UnitOfMeasure(int value) { SetNumber(FUnitOfMeasure, value); }
void Rq740Plu_1::MeasSystem(int value) { SetNumber(FMeasSystem, value); }
void Rq740Plu_1::PriceBase(int value) { SetNumber(FPriceBase, value); }
void Rq740Plu_1::PriceMultiple(int value) { SetMasked(FPriceMultiple, value, k2); }
void Rq740Plu_1::PromoControl(int value) { SetNumber(FPromoControl, value); }
void Rq740Plu_1::PromoType(int value) { SetNumber(FPromoType, value); }
void Rq740Plu_1::WeightBreak1(int value) { SetMasked(FWeightBreak1, value, k6); }
void Rq740Plu_1::WeightBreak2(int value) { SetMasked(FWeightBreak2, value, k6); }
void Rq740Plu_1::ItemBreak1(int value) { SetMasked(FItemBreak1, value, k3); }
void Rq740Plu_1::ItemBreak2(int value) { SetMasked(FItemBreak2, value, k3); }
void Rq740Plu_1::CodMsgPromo(int value) { SetMasked(FCodMsgPromo, value, k2); }
void Rq740Plu_1::MsgPromo(int value) { SetNumber(FMsgPromo, value); }
void Rq740Plu_1::RetailPrice2(int value) { SetMasked(FRetailPrice2, value, k6); }
void Rq740Plu_1::RetailPrice3(int value) { SetMasked(FRetailPrice3, value, k6); }
void Rq740Plu_1::CodDiscount1(int value) { SetMasked(FCodDiscount1, value, k2); }
void Rq740Plu_1::CodDiscount2(int value) { SetMasked(FCodDiscount2, value, k2); }
void Rq740Plu_1::WeightFree(int value) { SetMasked(FWeightFree, value, k6); }
void Rq740Plu_1::ItemsFree(int value) { SetMasked(FItemsFree, value, k6); }
void Rq740Plu_1::CodLabel(int value) { SetMasked(FCodLabel, value, k2); }
void Rq740Plu_1::NetWeightValue(int value) { SetMasked(FNetWeightValue, value, k6); }
void Rq740Plu_1::BarCodeCnt(int value) { SetNumber(FBarCodeCnt, value); }
void Rq740Plu_1::CodBarCode(int value) { SetMasked(FCodBarCode, value, k2); }
void Rq740Plu_1::CodMsg1(int value) { SetMasked(FCodMsg1, value, k2); }
void Rq740Plu_1::CodMsg2(int value) { SetMasked(FCodMsg2, value, k2); }
void Rq740Plu_1::DateOffSet1(int value) { SetMasked(FDateOffSet1, value, k3); }
void Rq740Plu_1::DatePrintCnt1(int value) { SetNumber(FDatePrintCnt1, value); }
void Rq740Plu_1::DateOffSet2(int value) { SetMasked(FDateOffSet2, value, k3); }
void Rq740Plu_1::DatePrintCnt2(int value) { SetNumber(FDatePrintCnt2, value); }
void Rq740Plu_1::CodNetWeight(int value) { SetMasked(FCodNetWeight, value, k2); }
void Rq740Plu_1::CodPromoTimePeriod(int value) { SetMasked(FCodPromoTimePeriod, value, k2); }

void Rq740Plu_1::PluText(const QString &value)
{
    static const QString separator = ScaleText::LineSeparator();
    // Each line encoded straight into its field up to the separator's first
    // character, in one pass: every product of a send comes here.
    QStringView rest = value;
    for (const int line : {FText1, FText2}) {
        qsizetype at = SetFieldUntil(line, rest, separator.front().unicode());
        if (at < rest.size() && !StartsWith(rest.sliced(at), separator)) {
            // That character alone is text: the line is looked for whole.
            at = ScaleText::IndexOfSeparator(rest);
            if (at < 0)
                at = rest.size();
            SetField(line, rest.left(at));
        }
        rest = at < rest.size() ? rest.sliced(at + separator.size()) : QStringView();
    }
    if (!rest.isEmpty())
        SetField(FText3, rest);
}

void Rq740Plu_1::PluTextLine(QString &text)
{
    QString rest;
    const QStringList rows = ScaleText::Lines(text, &rest);
    if (rows.size() > 3)
        throw Error(QStringLiteral("Prodotto ZT: il testo ha %1 righe, al massimo 3").arg(rows.size()));
    m_cellsSet = true;
    for (qsizetype row = 0; row < std::min<qsizetype>(rows.size(), kZtRows); ++row) {
        const QStringList cells = ScaleText::Cells(rows[row], kZtCells);
        for (qsizetype cell = 0; cell < cells.size(); ++cell)
            m_cells[std::size_t(row)][std::size_t(cell)] = cells[cell];
    }
    text = rest;
}

void Rq740Plu_1::EAN(const QString &value)
{
    const QStringView digits = QStringView(value).trimmed();
    // As a number: 13 digits at least, leading zeros beyond them gone.
    qsizetype first = 0;
    while (first < digits.size() - 1 && digits[first] == u'0')
        ++first;
    const QStringView significant = digits.sliced(first);
    // A number is written as its digits, zeros in front: the same text as
    // the number under its mask, at any length, without reading it.
    bool other = digits.isEmpty();
    for (const QChar c : significant)
        other |= unsigned(c.unicode()) - u'0' > 9;
    if (other)
        SetField(FEAN, value);
    else
        SetDigits(FEAN, significant, kEanDigits);
}

void Rq740Plu_1::CarcassPLU(const QVariant &value)
{
    CarcassPLU(!value.isNull() && value.toBool());
}

void Rq740Plu_1::CarcassPLU(bool value)
{
    SetNumber(FCarcass, value ? 1 : 0);
}

void Rq740Plu_1::DiscountPerc(int value)
{
    SetNumber(FDiscountFlag, value > 0 ? 1 : 0);
    SetNumber(FDiscount, value);
}

void Rq740Plu_1::NewPlu()
{
    NewRecord();  // the department is the open one's, as its default
    // Only ZT products fill the cells.
    if (std::exchange(m_cellsSet, false)) {
        for (auto &row : m_cells)
            row.fill(kBlankCell);
    }
}

void Rq740Plu_1::UpdatePlu()
{
    UpdateRecord();
}

void Rq740Plu_1::UpdatePluZT()
{
    const QStringList &f = Fields();
    QStringList line = f.mid(0, FCodNetWeight);
    line << m_cells[0][0] << f[FDepartment - 1] << f[FCarcass - 1] << f[FCodPromoTimePeriod - 1] << m_cells[1][0]
         << f[FText3 - 1] << f[FNetWeightValue - 1] << f[FDiscountFlag - 1] << f[FDiscount - 1];
    for (std::size_t cell = 1; cell < kZtCells; ++cell)
        line << m_cells[1][cell];
    WriteRecord(line);
}

void Rq740Plu_1::OpenPlu(int iRep, int /*iMax*/, int fMode)
{
    Open(kFile, kCode, iRep, fMode);
}

void Rq740Plu_1::OpenPluZT(int iRep, int /*iMax*/, int fMode)
{
    Open(kFileZT, kCodeZT, iRep, fMode);
}

void Rq740Plu_1::Open(const QString &fileName, const QString &recordCode, int iRep, int fMode)
{
    // Product lines write 900 for department 0 whatever the family.
    m_department = QString::number(DepartmentCode::ForStreamOpen(iRep, ScaleFamily::KL));
    if (InBatch(fileName, fMode)) {
        ContinueFile(fileName, recordCode);
    } else {
        AddJob(fileName, fMode, recordCode);
        StartFile(std::nullopt);
    }
    SetDefault(FDepartment, m_department);
    SetField(FDepartment, m_department);
}

void Rq740Plu_1::SendPlu(int iAct)
{
    SendStream(iAct);
}

} // namespace rq740ol
