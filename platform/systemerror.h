#pragma once
// The system's words for an error number, as every file error of these
// programs says it: Qt's, which the program's language translates for the
// errors a shop meets most (a full disk, a right missing, a file missing),
// the C library's for the others. Qt's own file errors say the same.
#include <QString>

namespace platform {

QString SystemError(int code);

} // namespace platform
