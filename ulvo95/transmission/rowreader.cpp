#include "ulvo95/transmission/rowreader.h"

#include "platform/error.h"
#include "resources/strings/ids/transmission.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/core/ulvoconstant.h"

#include <exception>
#include <limits>
#include <optional>

namespace ulvo::transmission {

namespace {

using namespace ulvo::strings::transmission;

} // namespace

int RowReader::whole(int column) const
{
    switch (m_q.kind(column)) {
    case SqliteStatement::Kind::Integer: {
        const qint64 n = m_q.integer(column);
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
            return int(n);
        break;
    }
    case SqliteStatement::Kind::Real:
        return rounded(column, m_q.real(column));
    default:
        break;
    }
    return number(column, required(column));
}

int RowReader::rounded(int column, double value) const
{
    // Most values fit: the message is built for those that do not.
    if (const std::optional<qint32> n = UlvoConstant::WholeOf(value))
        return *n;
    return number(column, QVariant(value));
}

int RowReader::price(int column) const
{
    return rounded(column, UlvoConstant::PriceToUnits(decimal(column)));
}

QVariant RowReader::required(int column) const
{
    QVariant v = m_q.value(column);
    if (v.isNull())
        throw Error(LoadResString(kStrColumnEmpty).arg(code()).arg(m_department).arg(m_q.columnName(column)));
    return v;
}

Error RowReader::notANumber(int column, const QVariant &v) const
{
    return Error(
        LoadResString(kStrColumnNotNumber).arg(code()).arg(m_department).arg(m_q.columnName(column), v.toString()));
}

QString RowReader::code() const
{
    return m_codeColumn < 0 ? QString() : m_q.value(m_codeColumn).toString();
}

int RowReader::number(int column, const QVariant &v) const
{
    // Whole columns come as 64-bit integers: no rounding to do.
    if (v.typeId() == QMetaType::LongLong) {
        const qlonglong n = v.toLongLong();
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
            return int(n);
    }
    try {
        return UlvoConstant::IsNullLng(v);
    } catch (const std::exception &) {
        throw notANumber(column, v);
    }
}

double RowReader::decimal(int column) const
{
    switch (m_q.kind(column)) {
    case SqliteStatement::Kind::Real:
        return m_q.real(column);
    case SqliteStatement::Kind::Integer:
        return double(m_q.integer(column));
    default:
        break;
    }
    const QVariant v = required(column);
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        throw notANumber(column, v);
    return d;
}

} // namespace ulvo::transmission
