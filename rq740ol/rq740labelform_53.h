#pragma once
#include "rq740ol/singleorder.h"

#include <QString>

#include <array>

namespace rq740ol {

// Record 53: the user label formats of the KL and VELDRA families.
// "Com-File\Command.053" (KL), "Com-File\CommandVEL.053" (VELDRA); format "CSV LEADING CMDinHEADER 1 2".
// Header: |53|,|department|   (-1: 900 KL, 898 VELDRA)
// One line per user format, codes 10-19, 30-39, 50-59 in that order; n is the field count.
// A format that was added:
// | #          | field            | written                                                          |
// |------------|------------------|------------------------------------------------------------------|
// | 1          | format code      | at least two digits                                              |
// | 2-4        | label messages   | at least two digits each                                         |
// | 5..4+6n    | field group k    | k; X1, X2, Y1, Y2 of layout piece k, each its 3 digits + "00"; font letter |
// | then 6     | closing group    | 25, 00000, 00000, 00000, 00000, D                                |
// | then       | orientation      | KL 0; VELDRA 0 (10-19), 90 (30-39), 180 (50-59)                 |
// | last       | constant         | 1                                                                |
// A format never added: the code, 00 three times, n + 1 empty groups (number 1,
// the tenth 2; then 00000 four times and D), orientation 0, 1.
// The layout text is the 13-character layout strings of the fields joined in order.
class Rq740LabelForm_53 : public SingleOrder
{
public:
    Rq740LabelForm_53();

    // The three message codes are read before anything is stored: a code that
    // is no whole number leaves the entry as it was.
    void AddLabel(int iMsgId, const QString &sCd1, const QString &sCd2, const QString &sCd3, const QString &sMsgVal);
    void OpenLabel(int iNum);
    void SendLabel(int iRep = -1);
    void SendLabelVELDRA(int iRep = -1);

private:
    struct Format
    {
        bool present = false;
        std::array<int, 3> messages{};
        QString layout;
    };
    struct Send;

    void SendFormats(const Send &send, int iRep);

    std::array<Format, 61> m_formats{};
    int m_fieldCount = 0;
};

} // namespace rq740ol
