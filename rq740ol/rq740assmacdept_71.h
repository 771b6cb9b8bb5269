#pragma once
#include "rq740ol/assignmentstream.h"

namespace rq740ol {

// Record 71: the machine department of each scale of a host.
// "Com-File\Command.071"; format "CSV LEADING CMDinHEADER 1".
// Header: |71|
// | # | field        | KL and T422 (family 0, 1)          | VELDRA (family 2)     |
// |---|--------------|------------------------------------|-----------------------|
// | 1 | host         | host + 900                         | host + 900            |
// | 2 | one digit    | first 32 characters of the text    | 32 zeros              |
// | 3 | two digits   | 64 zeros                           | the whole text        |
// | 4 | layout       | "0"                                | "1"                   |
// The text holds a scale's machine department at its slot: one digit at
// position s + 1 (KL), two digits at 2s + 3 (VELDRA). Other families write nothing.
class Rq740AssMacDept_71 : public AssignmentStream
{
public:
    Rq740AssMacDept_71();

    void AddAssignMacDept(int iMsgId, const QString &sArray, int iGroupScale);
    void OpenAssignMacDept(int iTy);
    void SendAssignMacDept(int iTy);
};

} // namespace rq740ol
