#pragma once
#include "rq740ol/streamrecord.h"

#include <QString>
#include <QStringList>

namespace rq740ol {

// Record 191: the T422 weight tables, one line a table of 20 weight ranges,
// each standing for a sub-product. "Com-File\CommT422.191"; format
// "CSV LEADING CMDinHEADER 1 2"; header |191|,|department|, as passed.
// | #             | field                      | mask   |
// |---------------|----------------------------|--------|
// | 1             | table number (`NewTab`)    | 000000 |
// | 2, 5, ... 59  | `Low` of ranges 1 to 20    | 000000 |
// | 3, 6, ... 60  | `Upper` of ranges 1 to 20  | 000000 |
// | 4, 7, ... 61  | `CodSubPlu` of ranges 1 to 20 | 000000 |
// Ranges in the order added, then zero ranges up to the 20th.
class TabWeight_191 : public StreamRecord
{
public:
    static constexpr int kRanges = 20;

    TabWeight_191();

    void Low(int value);
    void Upper(int value);
    void CodSubPlu(int value);
    // Starts table a: Low and Upper 0, CodSubPlu 900000, no range.
    void NewTab(int a);
    // Adds Low, Upper and CodSubPlu as the next range. A 21st range throws
    // Error and leaves the table as it was: a table cut short would be sent
    // as if whole.
    void AddTab();
    // Writes the current table, filled with zero ranges; nothing before the
    // first NewTab. The table stays current.
    void UpdateTab();
    // A second open of the same file in one batch (fMode 0): Error, nothing written.
    void OpenTab(int iRep, int fMode);
    void SendTab(int iAct);

private:
    QStringList m_line;  // the table number and the ranges added
    int m_ranges = 0;
    QString m_low;
    QString m_upper;
    QString m_subPlu;
};

} // namespace rq740ol
