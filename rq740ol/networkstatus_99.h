#pragma once
#include "rq740ol/commandfile.h"
#include "rq740ol/rq740object.h"

namespace rq740ol {

// Record 99: the network check. The driver tries every host asked for; the
// outcome is the result triple. "Rec-File\Total.099" is the driver's: it is
// emptied before the run and never read.
// Job: "Com-File\Command.099 Rec-File\Total.099 APPEND"; format "CSV LEADING CMDinHEADER 1".
// Header: |99|
// | # | field | written    |
// |---|-------|------------|
// | 1 | host  | host + 900 |
// One line per AddScale, so a host is asked once for each machine added.
class NetworkStatus_99 : public Rq740Object
{
public:
    NetworkStatus_99();

    // A new job list of this check and the command file with its header.
    void NewEnquiry(int NumEl = 0);
    // Only IdHost is written.
    void AddScale(int IdScale, int IdHost, int IdSlave, int iKey);
    void CheckNetwork();

private:
    CommandFile m_file;
};

} // namespace rq740ol
