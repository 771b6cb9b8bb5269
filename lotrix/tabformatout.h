#pragma once
// The output layout of the EAN-128 profile, section "[TRACCIATO OUTPUT]":
// one field of the output record per data line, in file order.
//
//   AI code "=" start "," length       01=1,14
//
// Start and length are read as numbers (ReadNumber). A line without "," gets
// start 0 and, as length, the number at the head of the line; a line without
// "=" an empty code and, as start, the number at the head of the line. At most
// kMaxRows rows are kept.
#include "lotrix/layoutentry.h"

#include <vector>

namespace lotrix {

class TabFormatOut
{
public:
    static constexpr int kMaxRows = 200;

    TabFormatOut();

    // Appends the rows of the section to those held.
    void Load(const QString &sFile);
    void Add(const QString &sCode, qint32 iStart, qint32 iLen);

    // Of the first row with that code (exact comparison); 0 when none.
    qint32 GetStart(const QString &sCode) const;
    qint32 GetLen(const QString &sCode) const;
    qint32 Count() const { return static_cast<qint32>(m_rows.size()); }
    // The code of row Index (1 = the first); empty outside the rows.
    QString GetCode(qint32 Index) const;
    // The last position a field reaches; -1 without rows.
    qint32 MaxLen() const;

private:
    const LayoutEntry *find(const QString &code) const;

    std::vector<LayoutEntry> m_rows;
};

} // namespace lotrix
