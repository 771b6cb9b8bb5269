#pragma once
// What the department editor hands to the scale link: the department
// defaults file and the department configuration send.
namespace ulvo {
class Database;
}

namespace ulvo::departments {

// Rewrites the driver's "Default.ctl" from the departments in use (the
// transmission's rebuild, on the process's database). Throws rq740ol::Error
// (no "Network.ctl" yet, a file that cannot be written), ulvo::Error and
// DbError; the previous file then stays as it was.
void rebuildDepartmentDefaults(Database &db);

// The department editor's Trasmetti: the configuration of every department
// and machine department to the scales in one driver run, and its log row.
void sendDepartmentConfiguration(Database &db);

} // namespace ulvo::departments
