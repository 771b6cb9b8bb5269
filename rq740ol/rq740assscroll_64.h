#pragma once
#include "rq740ol/assignmentstream.h"

namespace rq740ol {

// Record 64: the advertising message of each scale of a host.
// "Com-File\Command.064"; format "CSV LEADING CMDinHEADER 1".
// Header: |64|
// | # | field | written                                   |
// |---|-------|-------------------------------------------|
// | 1 | host  | host + 900                                |
// | 2 | value | as given: 32 characters, the message code |
// |   |       | of each scale at position s + 1 (KL),     |
// |   |       | s + 2 (VELDRA), the others "0"           |
class Rq740AssScroll_64 : public AssignmentStream
{
public:
    Rq740AssScroll_64();

    void AddAssignScroll(int iMsgId, const QString &fMsgVal);
    void OpenAssignScroll(int iTy);
    void SendAssignScroll(int iTy);
};

} // namespace rq740ol
