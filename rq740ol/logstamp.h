#pragma once
// The moments the jobs and their log rows are stamped with.
#include <QString>

namespace rq740ol {

// Now, as a job's log row gives it: "dd/MM/yy HH:mm:ss".
QString LogStamp();
// Now, with the four-digit year, as a job stamps the totals it reads and the
// log rows it writes: "dd/MM/yyyy HH:mm:ss".
QString JobStamp();

} // namespace rq740ol
