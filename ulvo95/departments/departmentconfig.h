#pragma once
// What the department editor hands to the scale link: the department
// defaults file and the department configuration send.
namespace ulvo {
class Database;
}

namespace ulvo::departments {

// Rewrites the driver's "Default.ctl" from the view serRepartiPerDefault: for
// every department the code of each default whose flag is set, nothing for a
// clear one. Throws rq740ol::Error (no "Network.ctl" yet, a file that cannot
// be written) and DbError; the previous file then stays as it was.
void rebuildDepartmentDefaults(Database &db);

// The department editor's Trasmetti: the configuration of every department
// and machine department to the scales in one driver run, and its log row.
void sendDepartmentConfiguration(Database &db);

} // namespace ulvo::departments
