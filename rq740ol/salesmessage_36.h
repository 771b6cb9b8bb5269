#pragma once
#include "rq740ol/departmentcode.h"
#include "rq740ol/singleorder.h"

#include <QList>
#include <QString>

#include <optional>

namespace rq740ol {

// Record 36: the label (sales) messages, one class for three families.
// KL "Com-File\Command.036", VELDRA "Com-File\CommandVEL.036", T422 "Com-File\CommT422.036";
// format "CSV LEADING CMDinHEADER 1 2". Header: |K36| (KL, VELDRA) or |T36| (T422), then the group
// number exactly as set (-1 stays -1).
// KL and VELDRA:
// | # | field | written                                                  | never added |
// |---|-------|----------------------------------------------------------|-------------|
// | 1 | id    | decimal                                                  |             |
// | 2 | text  | the scale text as given (" " for the first id, iDef)    | " "         |
// T422:
// | #    | field            | written                                            | never added |
// |------|------------------|----------------------------------------------------|-------------|
// | 1    | id               | decimal                                            |             |
// | 2    | label reference  | decimal                                            | 0           |
// | 3    | sub-reference    | decimal                                            | 0           |
// | 4-13 | cells 1 to 10    | the bar-closed pieces of the text's first line     | " " each    |
// Ids iDef to iMax are written. The family and the group number are read when
// the file is written; the file name is chosen by NewSalesMessages.
class SalesMessage_36 : public SingleOrder
{
public:
    SalesMessage_36();

    void GroupScale(ScaleFamily family);
    void NumGroupScale(int group);
    void AddSalesMessage(int iMsgId, const QString &sMsgVal, int iLabRef = 0, int iLabSub = 0);
    void NewSalesMessages(int iDef, int iMax);
    void UpdateSalesMessages();

private:
    struct Message
    {
        QString text;
        int labelRef = 0;
        int labelSub = 0;
    };

    ScaleFamily m_family = ScaleFamily::KL;
    int m_group = 0;
    QString m_fileName;
    std::optional<QList<Message>> m_messages;
    int m_iDef = 0;
};

} // namespace rq740ol
