#pragma once
// A file known by what it holds, so that a copy of the installation put back
// from a backup, or a disk mounted again under another device number, is
// still known for what it is: never by its device, inode or times, which
// those change. A file of up to kWholeBytes is known by the SHA-256 of its
// bytes; a larger one (a data database of years of totals) by its size and
// the SHA-256 of kSamples blocks of kSampleBytes spread over it, the first
// and the last included, so that knowing it costs the same on ten years of
// data as on none. A database's first block changes at every write.
#include <QString>

#include <optional>

class QFile;

namespace platform {
class HeldFolder;
}

namespace ulvo::journal {

inline constexpr qint64 kWholeBytes = qint64(1) << 20;
inline constexpr qint64 kSampleBytes = qint64(16) << 10;
inline constexpr int kSamples = 16;

// What the open file holds, read from its start; empty when it cannot be read.
QString ContentIdentity(QFile &file);
// The same for name of folder, a regular file reached with no link followed;
// empty for anything else or a file that cannot be read.
QString ContentIdentity(const platform::HeldFolder &folder, const QString &name);
// What stands at name of folder: empty when nothing, the ContentIdentity of a
// regular file, "link " and the SHA-256 of the text of a link; nothing for
// anything else (a folder, a pipe) or a file that cannot be read.
std::optional<QString> EntryIdentity(const platform::HeldFolder &folder, const QString &name);

} // namespace ulvo::journal
