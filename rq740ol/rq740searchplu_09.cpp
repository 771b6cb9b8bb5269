/*
 * Asks a scale for its stored products and reads the answer into one record, which the getters
 * read. NewEnquiry must come before AddScale, because the family it keeps decides which request
 * lines are added. ReceiveTotal runs the base reading and then counts the result lines.
 */
#include "rq740ol/rq740searchplu_09.h"

#include "rq740ol/departmentcode.h"

namespace rq740ol {

namespace {

const QChar kEscape(27);

} // namespace

Rq740SearchPlu_09::Rq740SearchPlu_09()
    : TotalReader(QStringLiteral("09"), QStringLiteral("SearchCom.009"), QStringLiteral("Search.009"))
{
}

// The family is kept as a plain number and only interpreted in AddScale; the enquiry itself names
// no department.
void Rq740SearchPlu_09::NewEnquiry(int lTmpGR)
{
    m_family = lTmpGR;
    TotalReader::NewEnquiry(std::nullopt);
}

void Rq740SearchPlu_09::AddScale(int iScale)
{
    const QString first = QStringLiteral("1");
    const QString last = QStringLiteral("999999");
    // There is no default branch: a number that matches no family adds no request, as for T422.
    switch (static_cast<ScaleFamily>(m_family)) {
    case ScaleFamily::KL:
        AddRequest({QString::number(iScale), first, last, QStringLiteral("09")});
        AddRequest({QString::number(kAllDepartments), first, last, QStringLiteral("09R")});
        break;
    case ScaleFamily::VELDRA:
    case ScaleFamily::ZT:
        AddRequest({QString::number(iScale), first, last, QStringLiteral("09")});
        break;
    case ScaleFamily::T422:
    case ScaleFamily::All:
        break;
    }
}

void Rq740SearchPlu_09::ReceiveTotal()
{
    // The base reading comes first, so that the count below is taken from its result.
    TotalReader::ReceiveTotal();
    // Without a result file the count of the previous reading stays.
    if (const auto lines = ResultLineCount())
        m_recordCount = qint32(*lines);
}

// The ends are trimmed before the codes go, so a blank behind a leading code stays. With ESC for
// the escape character, "ESCb>Ham" gives "Ham" and "ESCb> Ham" gives " Ham". A code without a
// closing ">" swallows the rest of the cell.
QString Rq740SearchPlu_09::StripControlCodes(const QString &cell)
{
    QString result;
    bool inCode = false;
    for (const QChar c : cell.trimmed()) {
        if (c == kEscape)
            inCode = true;
        else if (c == QLatin1Char('>'))
            inCode = false;
        else if (!inCode)
            result += c;
    }
    return result;
}

// Joins ten cells with single blanks and leaves out empty ones. firstCell may be 20 at most, since
// the 30 cells are indexed without a range check.
QString Rq740SearchPlu_09::PluText(int firstCell) const
{
    QStringList words;
    for (int i = firstCell; i < firstCell + 10; ++i) {
        if (!m.cells[std::size_t(i)].isEmpty())
            words.append(m.cells[std::size_t(i)]);
    }
    return words.join(QLatin1Char(' ')).trimmed();
}

// The carcass flag is the whole field as a number, or 0.
qint32 Rq740SearchPlu_09::WholeNumber(ResultFields &f)
{
    QString text;
    f.Text(text);
    const Rq740olMain::LeadingNumber number = Rq740olMain::ReadNumber(text);
    // A number that RoundToLong gives no value for also ends as 0.
    return number.whole ? Rq740olMain::RoundToLong(number.value).value_or(0) : 0;
}

// Each call takes the next field, so the order of these lines is the column order; a moved or
// dropped line shifts all that follow.
void Rq740SearchPlu_09::ReadValues(ResultFields &f)
{
    f.Code(m.CodReparto);
    f.Code(m.CodPlu);
    f.TrimmedText(m.ArticleNumber);
    f.Code(m.CodTax1);
    f.Code(m.CodTax2);
    f.Code(m.CodLocalGroup);
    f.Code(m.UnitOfMeasure);
    f.Code(m.CodTare);
    f.Code(m.PluType);
    f.Number(m.Price);
    f.Number(m.RetailPrice2);
    f.Number(m.RetailPrice3);
    f.Code(m.PriceMultiple);
    f.Code(m.PromoType);
    f.Code(m.CodMsgPromo);
    f.Code(m.MsgPromo);
    f.Number(m.WeightBreak1);
    f.Number(m.WeightBreak2);
    f.Number(m.WeightFree);
    f.Code(m.ItemsFree);
    f.Code(m.ItemBreak1);
    f.Code(m.ItemBreak2);
    f.Code(m.CodDiscount1);
    f.Code(m.CodDiscount2);
    f.Code(m.CodLabel);
    f.TrimmedText(m.EAN);
    f.Code(m.BarCodeCnt);
    f.Code(m.SubDeptId);
    f.Code(m.CodMsg1);
    f.Code(m.CodMsg2);
    f.Code(m.DatePrintCnt1);
    f.Code(m.DateOffSet1);
    f.Code(m.DatePrintCnt2);
    f.Code(m.DateOffSet2);
    f.Code(m.CodNetWeight);
    f.Code(m.CodBarCode);
    m.CarcassPLU = WholeNumber(f);
    f.Code(m.CodPromoTimePeriod);
    for (QString &cell : m.cells) {
        f.Text(cell);
        cell = StripControlCodes(cell);
    }
}

} // namespace rq740ol
