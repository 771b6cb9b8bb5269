#pragma once
#include <QString>

namespace vx {

// Appends "<program> <time>" to "companions.log" of the driver folder, so
// that the order in which the driver's programs ran can be seen.
void AppendCompanionLog(const QString &folder, const QString &program);

} // namespace vx
