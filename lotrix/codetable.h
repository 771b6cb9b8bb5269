#pragma once
// The code tables of the EAN-128 profile: one row per data line of the
// table's section, "code=description", in file order. A line without "="
// gives an empty code and the whole line as description. At most kMaxRows
// rows are kept; lines past them are dropped.
#include <QString>

#include <optional>
#include <vector>

namespace lotrix {

struct CodeDescription
{
    QString Code;
    QString Description;
};

class CodeTable
{
public:
    static constexpr int kMaxRows = 200;

    // Appends the rows of the section to those held; a missing section or
    // file adds nothing.
    void Load(const QString &sFile);
    void Add(const QString &sCode, const QString &sDescription);
    // The first row whose code (held upper-cased) equals sCode exactly.
    std::optional<QString> GetDescription(const QString &sCode) const;
    std::optional<QString> GetCode(const QString &sDescription) const;

protected:
    explicit CodeTable(QString header);

private:
    QString m_header;
    std::vector<CodeDescription> m_rows;
};

// Animal categories, section "[TABELLA CATEGORIE]".
class TabCategorie : public CodeTable
{
public:
    TabCategorie();
};

// Countries, section "[TABELLA PAESI]".
class TabCountry : public CodeTable
{
public:
    TabCountry();
};

// Breeds, section "[TABELLA RAZZE]".
class TabRazze : public CodeTable
{
public:
    TabRazze();
};

} // namespace lotrix
