#include "ulvo95/shell/driverversion.h"

#include "platform/fileversion.h"


namespace ulvo::shell {

namespace {

// Two-character fields of the version text; an empty or non-numeric one counts 0.
int numberAt(const QString &version, int from)
{
    bool ok = false;
    const int n = version.mid(from, 2).trimmed().toInt(&ok);
    return ok ? n : 0;
}

// The comparison key is the text of (major - base) as "000" followed by the
// minor as "000" read back as a number, so a negative major keeps its sign in
// front of all six digits: a missing driver (-6, 0) gives -6000.
long versionKey(int majorOffset, int minor)
{
    const QString major = majorOffset < 0
        ? QStringLiteral("-") + QString::number(-majorOffset).rightJustified(3, QLatin1Char('0'))
        : QString::number(majorOffset).rightJustified(3, QLatin1Char('0'));
    const QString minorText = minor < 0
        ? QStringLiteral("-") + QString::number(-minor).rightJustified(3, QLatin1Char('0'))
        : QString::number(minor).rightJustified(3, QLatin1Char('0'));
    return (major + minorText).toLong();
}

// The driver release that goes with this program: major 6 for program major 3.
constexpr int kDriverMajorBase = 6;
constexpr int kProgramMajorBase = 3;

} // namespace

QString GetFileVersion(const QString &path)
{
    return platform::FileVersion::productVersion(path);
}

int CheckDriverVersion(const QString &path)
{
    const QString v = GetFileVersion(path);
    const long driverKey = versionKey(numberAt(v, 0) - kDriverMajorBase, numberAt(v, 3));
    const long programKey = versionKey(kProgramMajor - kProgramMajorBase, kProgramMinor);
    if (programKey == driverKey)
        return DriverMatches;
    return programKey < driverKey ? DriverNewer : DriverOlder;
}

} // namespace ulvo::shell
