#pragma once
// The input layout of the EAN-128 profile, section "[TRACCIATO INPUT]": how
// many input lines make one record, and for each of them where its GS1
// elements stand. FormatRecord turns one input line into "(AI)value" text.
//
//   [TRACCIATO INPUT]
//   NUM_MAX_RECORD=2        lines per record
//   RECORD=1                block of the record's first line
//   10=1,12                 AI "=" start "," length (the AI included)
//   RECORD=2
//   01=*,*                  floating: the element heads what is left
//   3103=*,*
//
// The header is the first whole line equal to "[TRACCIATO INPUT]" (blanks at
// its ends dropped, any letter case); NUM_MAX_RECORD and each RECORD=k are
// searched from there to the end of the file, and of two blocks with one
// number the first counts. A block runs to the next RECORD line or the next
// "[...]" line; blank and "'" lines take no slot; fields past the 50th are
// dropped. A start or length beginning with "*" makes the field floating
// (start and length -1); a block with a floating field is read as a GS1
// element string in layout order, each value of fixed length (FixedLengths)
// or ended by the group separator (GS, code 29).
//
// A field line without "," or with its "," before its "=" has an empty start
// text (start 0); without "," its whole line is the length text.
#include "lotrix/layoutentry.h"

#include <QString>

#include <array>
#include <vector>

namespace lotrix {

class TabFormatIn
{
public:
    static constexpr int kMaxFields = 50;
    // Above this many lines per record no layout is built.
    static constexpr qint32 kMaxRecordCount = 1000;

    TabFormatIn();

    // Reads the section anew, replacing what an earlier call left; never
    // fails (a missing file or section gives RecordCount 0).
    void Load(const QString &sFile);
    qint32 RecordCount() const { return m_recordCount; }

    // The "(AI)value" text of line sLine, the iRec-th line of its record; ""
    // when no field matched. Throws Error for a record outside the layout, a
    // fixed field starting before position 1 and a field cut shorter than its
    // AI.
    QString FormatRecord(qint32 iRec, const QString &sLine) const;
    // The start of the first field of record iRec with that code; 0 when none.
    qint32 GetStart(qint32 iRec, const QString &sCode) const;
    // The code of slot Index (0 to kMaxFields) of record iRec.
    QString GetCode(qint32 iRec, qint32 Index) const;

private:
    using Record = std::array<LayoutEntry, kMaxFields + 1>;

    const Record &record(qint32 iRec) const;
    qint32 GetFieldLen(const QString &code, qint32 len) const;
    bool HasVarFields(qint32 iRec) const;
    QString formatFixed(qint32 iRec, const QString &sLine) const;
    QString formatFloating(qint32 iRec, const QString &sLine) const;

    const QChar m_groupSeparator;
    std::vector<Record> m_layout;
    qint32 m_recordCount = 0;
};

} // namespace lotrix
