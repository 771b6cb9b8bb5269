#pragma once
// The options of the EAN-128 profile, section "[OPZIONI]", "key=value":
//
//   FORMATO_DATA    0 "dd/mm/yyyy", 1 "dd/mm/yy", 2 "yyyymmdd", 3 "yymmdd",
//                   any other whole number an empty picture
//   COD_SEP_START   accepted; the element brackets stay "(" and ")"
//   COD_SEP_END
//
// Other keys are ignored and the last occurrence of a key counts. A line
// without "=" is a new value for the key of the last line with "=".
#include <QString>

namespace lotrix {

class TabOpzioni
{
public:
    QString SepStart() const { return m_sepStart; }
    QString SepEnd() const { return m_sepEnd; }
    // The date picture of the converter; may be empty.
    QString FormatData() const { return m_formatData; }

    // Applies the options of the section over the current ones; a missing
    // section or file changes nothing.
    void Load(const QString &sFile);

private:
    static QString DateFormatOf(qint32 number);
    void apply(const QString &key, const QString &value);

    QString m_sepStart = QStringLiteral("(");
    QString m_sepEnd = QStringLiteral(")");
    QString m_formatData = QStringLiteral("dd/mm/yyyy");
};

} // namespace lotrix
