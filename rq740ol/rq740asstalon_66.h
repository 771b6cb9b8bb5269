#pragma once
#include "rq740ol/assignmentstream.h"

namespace rq740ol {

// Record 66: the talon setting of each scale of a host.
// "Com-File\Command.066"; format "CSV LEADING CMDinHEADER 1".
// Header: |66|
// | # | field | written                                   |
// |---|-------|-------------------------------------------|
// | 1 | host  | host + 900                                |
// | 2 | value | as given: 32 characters, the talon value  |
// |   |       | of each KL scale at position s + 1, the   |
// |   |       | others "0"                                |
class Rq740AssTalon_66 : public AssignmentStream
{
public:
    Rq740AssTalon_66();

    void AddAssignTalon(int iMsgId, const QString &fMsgVal);
    void OpenAssignTalon(int iTy);
    void SendAssignTalon(int iTy);
};

} // namespace rq740ol
