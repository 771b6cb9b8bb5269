#pragma once
#include "rq740ol/assignmentstream.h"

#include <QString>

namespace rq740ol {

// Record 65: the barcode assignment of each scale network.
// "Com-File\Command.065"; format "CSV LEADING CMDinHEADER 1". Header: |65|
// | # | field | written             |
// |---|-------|---------------------|
// | 1 | host  | the host plus 900   |
// | 2 | value | the text as given   |
class Rq740AssBarCode_65 : public AssignmentStream
{
public:
    Rq740AssBarCode_65();

    void AddAssignBarCode(int iMsgId, const QString &fMsgVal);
    void OpenAssignBarCode(int iTy);
    void SendAssignBarCode(int iTy);
};

} // namespace rq740ol
