/*
 * Requests carcass totals by department and holds the values of a total line for the getters.
 * NewEnquiry comes first, because it stores the family from which AddDept and AddDeptClearTotal
 * choose the operation digit. The base class handles the exchange of files, while ResetValues and
 * ReadValues supply the defaults and the field order. Dates stay as separate text parts and are
 * joined only when a getter asks for them.
 */
#include "rq740ol/rq740carcasstot_107.h"

#include "rq740ol/datetext.h"
#include "rq740ol/departmentcode.h"
#include "rq740ol/error.h"

#include <QDateTime>

namespace rq740ol {

namespace {

bool IsNumber(const QString &text)
{
    return Rq740olMain::ReadNumber(text).whole;
}

} // namespace

Rq740CarcassTot_107::Rq740CarcassTot_107()
    : TotalReader(QStringLiteral("107"), QStringLiteral("Totalcom.107"), QStringLiteral("Total.107"))
{
}

QString Rq740CarcassTot_107::LastPackDate() const
{
    // Only the day decides on the fallback; the other parts are joined unchecked. The reset values
    // give "01/01/1999 00:00".
    if (!IsNumber(m.PackDay))
        return QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    return m.PackDay + QLatin1Char('/') + m.PackMonth + QLatin1Char('/') + m.PackYear + QLatin1Char(' ') + m.PackHour
        + QLatin1Char(':') + m.PackMinute;
}

QString Rq740CarcassTot_107::ExpiryDate() const
{
    if (!IsNumber(m.ExpiryDay))
        return QStringLiteral("01/01/2000");
    return m.ExpiryDay + QLatin1Char('/') + m.ExpiryMonth + QLatin1Char('/') + m.ExpiryYear;
}

void Rq740CarcassTot_107::NewEnquiry(int iGroup, const QString &sDateT)
{
    // The date is only checked, and no request carries it. Checking before the family is stored
    // means a refused date leaves the previous family in place.
    if (!DateText::Parse(sDateT))
        throw Error(QStringLiteral("Totalcom.107: \"%1\" non è una data").arg(sDateT));
    m_family = iGroup;
    TotalReader::NewEnquiry(std::nullopt);
}

void Rq740CarcassTot_107::AddDept(int iDept)
{
    AddRequestOf(iDept, false);
}

void Rq740CarcassTot_107::AddDeptClearTotal(int iDept)
{
    AddRequestOf(iDept, true);
}

void Rq740CarcassTot_107::AddRequestOf(int iDept, bool clear)
{
    const char *operation = nullptr;
    // The digit for one action differs by family: clearing is 7 on KL, 2 on T422 and 6 on VELDRA.
    // A new family needs its own case here, or its requests are dropped below.
    switch (static_cast<ScaleFamily>(m_family)) {
    case ScaleFamily::KL:
        operation = clear ? "7" : "1";
        break;
    case ScaleFamily::T422:
        operation = clear ? "2" : "0";
        break;
    case ScaleFamily::VELDRA:
        operation = clear ? "6" : "0";
        break;
    case ScaleFamily::ZT:
    case ScaleFamily::All:
        break;
    }
    // ZT and All have no operation, so the department is skipped silently and the caller gets no
    // sign of it.
    if (!operation)
        return;
    AddRequest({QString::number(DepartmentCode::ForRequest(iDept)), QStringLiteral("01"), QStringLiteral("01"),
                QStringLiteral("99"), QStringLiteral("00"), QStringLiteral("00"), QString::fromLatin1(operation)});
}

void Rq740CarcassTot_107::ResetValues()
{
    // The blanket reset zeroes the numbers and empties the texts, so it must precede the date
    // defaults or it would wipe them.
    m = {};
    m.PackDay = QStringLiteral("01");
    m.PackMonth = QStringLiteral("01");
    m.PackYear = QStringLiteral("1999");
    m.PackHour = QStringLiteral("00");
    m.PackMinute = QStringLiteral("00");
    m.ExpiryDay = QStringLiteral("01");
    m.ExpiryMonth = QStringLiteral("01");
    m.ExpiryYear = QStringLiteral("2000");
}

void Rq740CarcassTot_107::ReadValues(ResultFields &f)
{
    // The calls carry no field positions, so their order must follow the total line; moving one
    // would put values into the wrong members.
    f.Code(m.CodReparto);
    f.TrimmedText(m.CarcassNumber);
    f.Number(m.TotalValue);
    f.Number(m.TotalWeight);
    f.Number(m.TotalItem);
    f.Code(m.TransactionCount);
    f.Text(m.PackDay);
    f.Text(m.PackMonth);
    f.Text(m.PackYear);
    f.Text(m.PackHour);
    f.Text(m.PackMinute);
    f.Code(m.PreWeightModeWeight);
    f.Code(m.WeightLimit);
    f.Text(m.ExpiryDay);
    f.Text(m.ExpiryMonth);
    f.Text(m.ExpiryYear);
}

} // namespace rq740ol
