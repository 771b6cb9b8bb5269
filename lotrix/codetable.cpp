/*
 * Holds a profile section as rows of code and description and searches them from the top in either
 * direction. Load splits the lines and feeds Add, which fills the list up to its limit. The
 * derived tables differ only in the section header they pass to the base. Among rows with the same
 * code or description, the first one wins.
 */
#include "lotrix/codetable.h"

#include "lotrix/profilesection.h"

namespace lotrix {

CodeTable::CodeTable(QString header)
    : m_header(std::move(header))
{
    m_rows.reserve(kMaxRows);
}

void CodeTable::Load(const QString &sFile)
{
    for (const QString &line : ProfileSection::dataLines(sFile, m_header)) {
        // Only the first "=" splits the line: "A=B=C" gives code "A" and description "B=C".
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            Add(QString(), line);
        else
            Add(line.left(equals), line.mid(equals + 1));
    }
}

void CodeTable::Add(const QString &sCode, const QString &sDescription)
{
    if (m_rows.size() < static_cast<std::size_t>(kMaxRows))
        m_rows.push_back({sCode, sDescription});
}

std::optional<QString> CodeTable::GetDescription(const QString &sCode) const
{
    for (const CodeDescription &row : m_rows) {
        if (row.Code == sCode)
            return row.Description;
    }
    return std::nullopt;
}

std::optional<QString> CodeTable::GetCode(const QString &sDescription) const
{
    for (const CodeDescription &row : m_rows) {
        if (row.Description == sDescription)
            return row.Code;
    }
    return std::nullopt;
}

TabCategorie::TabCategorie()
    : CodeTable(QStringLiteral("[TABELLA CATEGORIE]"))
{
}

TabCountry::TabCountry()
    : CodeTable(QStringLiteral("[TABELLA PAESI]"))
{
}

TabRazze::TabRazze()
    : CodeTable(QStringLiteral("[TABELLA RAZZE]"))
{
}

} // namespace lotrix
