#pragma once
// The baseline of the writer benchmarks: the bytes a writer produced, read
// back once, and written again with one buffered write, over the file or
// into a new one.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <optional>

namespace bench {

inline std::optional<QByteArray> ReadBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// bytes as a new file under path, in one buffered write; false when
// something stands under the name or the write fails.
inline bool WriteNewFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly) && file.write(bytes) == bytes.size() && file.flush();
}

inline bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace bench
