/*
 * Keeps the rows of the output layout and answers questions about them by code or by number. Load
 * passes each row through Add, which holds the limit on rows, and GetStart and GetLen share find.
 * Since Load appends and find takes the first match, a row already held wins over a later one with
 * the same code.
 */
#include "lotrix/tabformatout.h"

#include "lotrix/ean128servizio.h"
#include "lotrix/profilesection.h"

#include <algorithm>
#include <limits>

namespace lotrix {

TabFormatOut::TabFormatOut()
{
    m_rows.reserve(kMaxRows);
}

void TabFormatOut::Load(const QString &sFile)
{
    using Ean128Servizio::ReadNumber;
    for (const QString &line : ProfileSection::dataLines(sFile, QStringLiteral("[TRACCIATO OUTPUT]"))) {
        // In "01=1,14" these are 2 and 4: the start is read from "1,14", of which ReadNumber takes
        // the leading number, and the length from "14".
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const qsizetype comma = line.indexOf(QLatin1Char(','));
        // A number outside the 32-bit range leaves the value of a new row, 0.
        const qint32 start = comma < 0 ? 0 : ReadNumber(QStringView(line).mid(equals + 1)).value_or(0);
        const qint32 len = ReadNumber(QStringView(line).mid(comma + 1)).value_or(0);
        Add(equals < 0 ? QString() : line.left(equals), start, len);
    }
}

void TabFormatOut::Add(const QString &sCode, qint32 iStart, qint32 iLen)
{
    // Rows past the limit are dropped without an error.
    if (m_rows.size() < static_cast<std::size_t>(kMaxRows))
        m_rows.push_back({sCode, iStart, iLen});
}

const LayoutEntry *TabFormatOut::find(const QString &code) const
{
    const auto it = std::find_if(m_rows.cbegin(), m_rows.cend(),
                                 [&](const LayoutEntry &row) { return row.Code == code; });
    // The pointer leads into m_rows and is good only until the rows change.
    return it == m_rows.cend() ? nullptr : &*it;
}

qint32 TabFormatOut::GetStart(const QString &sCode) const
{
    const LayoutEntry *row = find(sCode);
    return row ? row->Start : 0;
}

qint32 TabFormatOut::GetLen(const QString &sCode) const
{
    const LayoutEntry *row = find(sCode);
    return row ? row->Len : 0;
}

QString TabFormatOut::GetCode(qint32 Index) const
{
    if (Index < 1 || Index > Count())
        return {};
    return m_rows[static_cast<std::size_t>(Index - 1)].Code;
}

qint32 TabFormatOut::MaxLen() const
{
    if (m_rows.empty())
        return -1;
    qint64 largest = 0;
    // Start + Len is one past the field's end, hence the -1 below: "01=1,14" gives 15 and so 14.
    // The sum is made in 64 bits because two large 32-bit numbers would overflow.
    for (const LayoutEntry &row : m_rows)
        largest = std::max(largest, qint64(row.Start) + row.Len);
    return static_cast<qint32>(std::min<qint64>(largest - 1, std::numeric_limits<qint32>::max()));
}

} // namespace lotrix
