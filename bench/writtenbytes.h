#pragma once
// The bytes this process has written through the system so far, as the
// kernel counts them (/proc/self/io): what a job wrote, files of SQLite's
// own included; -1 where it cannot be read.
#include <QByteArray>
#include <QFile>

namespace bench {

inline qint64 WrittenBytes()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("wchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

} // namespace bench
