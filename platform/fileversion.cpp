#include "platform/fileversion.h"

#include "platform/regularfile.h"

#include <QByteArrayView>
#include <QFile>
#include <QStringList>

namespace platform::FileVersion {

namespace {

constexpr QByteArrayView kMarker("ProductVersion=");
constexpr int kParts = 4;
constexpr int kMaxPartDigits = 5;
constexpr unsigned kMaxPart = 0xFFFF; // each part is a 16-bit half of the version

// The four parts at data[pos], each written with at least two digits;
// "" when they do not form a version.
QString versionAt(QByteArrayView data, qsizetype pos)
{
    QStringList parts;
    while (parts.size() < kParts) {
        unsigned value = 0;
        int digits = 0;
        for (; pos < data.size() && data[pos] >= '0' && data[pos] <= '9'; ++pos) {
            if (++digits > kMaxPartDigits)
                return {};
            value = value * 10 + unsigned(data[pos] - '0');
        }
        if (digits == 0 || value > kMaxPart)
            return {};
        parts.append(QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')));
        if (parts.size() < kParts) {
            if (pos >= data.size() || data[pos] != '.')
                return {};
            ++pos;
        }
    }
    return parts.join(QLatin1Char('.'));
}

} // namespace

QString productVersion(const QString &path)
{
    // Opened without waiting: a pipe in the program's place has no version.
    QFile file;
    if (!RegularFile::open(file, path).isEmpty())
        return {};
    return productVersion(file);
}

QString productVersion(QFile &file)
{
    if (file.size() == 0)
        return {};
    const uchar *mapped = file.map(0, file.size());
    QByteArray buffer;
    QByteArrayView data;
    if (mapped) {
        data = QByteArrayView(mapped, file.size());
    } else {
        buffer = file.readAll();
        data = buffer;
    }
    // The marker text may also occur without a version after it (in this very
    // library, for one), so every occurrence is tried.
    for (qsizetype at = data.indexOf(kMarker); at >= 0; at = data.indexOf(kMarker, at + 1)) {
        const QString version = versionAt(data, at + kMarker.size());
        if (!version.isEmpty())
            return version;
    }
    return {};
}

} // namespace platform::FileVersion
