#pragma once
// Files the programs read where others may put something in their place
// (the driver's status and result files, the settings, the installation
// marker, a kit's files): opened without waiting, so that a pipe or a device
// under the name is refused at once instead of holding the program in
// open() or read() for ever, and read no further than a bound, so that a
// file of gigabytes is refused instead of filling the memory.
#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <optional>

class QFile;

namespace platform {

namespace RegularFile {

enum class Links { Follow, Refuse };

// No bound on the size.
inline constexpr qint64 kAnySize = -1;

// Opens path for reading when it is a regular file of at most maxBytes; an
// empty text then, else why not, in Italian for a message: a pipe, a device,
// a folder, a link (with Links::Refuse), a file over the bound, a file that
// does not open (missing included). mode: ReadOnly, with Unbuffered for a
// caller that reads in large pieces of its own.
QString open(QFile &file, const QString &path, qint64 maxBytes = kAnySize, Links links = Links::Follow,
             QIODevice::OpenMode mode = QIODevice::ReadOnly);

// The whole of path, never more than maxBytes even while it grows; nothing,
// and why in *why, when it is refused as above.
std::optional<QByteArray> read(const QString &path, qint64 maxBytes, QString *why = nullptr,
                               Links links = Links::Follow);

// The rest of an open file, at most maxBytes from where it stands; nothing
// when it holds more or a read fails.
std::optional<QByteArray> readRest(QFile &file, qint64 maxBytes);

// Why what stands at path is no file a program may open to read without
// waiting (a pipe, a device, a folder; a link to one); empty when it is a
// regular file or nothing stands there. Opens nothing.
QString refusal(const QString &path);

// The reason texts, for callers that check a file of their own.
QString notRegularText();
QString tooLargeText(qint64 size, qint64 maxBytes);

} // namespace RegularFile

} // namespace platform
