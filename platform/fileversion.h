#pragma once
#include <QString>

class QFile;

namespace platform {

// Reads the "ProductVersion=a.b.c.d" marker string that a program carries in
// its binary, without running it; "" when the file is missing, no regular
// file (a pipe there is not waited on) or has no marker.
namespace FileVersion {
QString productVersion(const QString &path);
// The same of a file open for reading.
QString productVersion(QFile &file);
}

} // namespace platform
