#pragma once
// The check that the scale-communication driver in the driver folder is the
// release this program was built for.
#include <QString>

namespace ulvo::shell {

// This release of ulvo95; the driver check compares the major and minor numbers.
constexpr int kProgramMajor = 3;
constexpr int kProgramMinor = 8;
constexpr int kProgramRevision = 33;


// Product version of a program as "06.08.00.12" (each number at least two
// digits); "" when the file is missing or carries no version.
QString GetFileVersion(const QString &path);

enum DriverVersion { DriverMatches = 0, DriverNewer = 1, DriverOlder = 2 };

// 0 the driver is the expected one, 1 newer, 2 older or missing.
int CheckDriverVersion(const QString &path);

} // namespace ulvo::shell
