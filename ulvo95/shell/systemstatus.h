#pragma once
// Whether the scale network needs its machine departments assigned before
// the network description can be rebuilt, and the four messages with which
// the network editors guide the user. Every question reads the database anew.
#include "dbaccess/database.h"
#include "dbaccess/namedqueries.h"

namespace ulvo::shell {

class SystemStatus
{
public:
    // True while at least one scale has an unassigned machine department.
    bool RebuildNet(Database &db) const;

    void RebuildNet_Msg1() const;  // assign the machine departments now
    void RebuildNet_Msg2() const;  // every machine department must be assigned
    void RebuildNet_Msg3() const;  // departments may be adjusted before sending
    void RebuildNet_Msg4() const;  // first define a store department
};

// The one instance of the process, made on first use.
SystemStatus &gSystemStatus();

namespace SystemStatusQueries {
// The saved queries it runs, registered under their names.
std::span<const NamedQuery> queries();
}

} // namespace ulvo::shell
