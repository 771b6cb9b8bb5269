#include "platform/cp1252.h"

#include <QList>

#include <array>

namespace platform::Cp1252 {

namespace {

// Bytes 0x80-0x9F, the only ones that differ from Latin-1. The five bytes
// Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) keep their
// C1 code point, so that any file read and written back is unchanged.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

char encodeUnit(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (std::size_t i = 0; i < kHigh.size(); ++i) {
        if (kHigh[i] == c)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

} // namespace

QString decode(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        *out++ = QChar(u >= 0x80 && u < 0xA0 ? kHigh[u - 0x80] : char16_t(u));
    }
    return text;
}

QByteArray encode(const QString &text)
{
    // Sized once and filled in place: every command-file line comes here.
    QByteArray bytes(text.size(), Qt::Uninitialized);
    bytes.truncate(encodeInto(text, bytes.data()));
    return bytes;
}

qsizetype encodeInto(QStringView text, char *out)
{
    char *const start = out;
    const QChar *in = text.data();
    const QChar *const end = in + text.size();
    while (in != end) {
        const char16_t c = in->unicode();
        ++in;
        if (c < 0x80) {
            *out++ = static_cast<char>(c);
        } else if (QChar::isSurrogate(c)) {
            // A character outside the BMP is one character and becomes one "?".
            if (QChar::isHighSurrogate(c) && in != end && in->isLowSurrogate())
                ++in;
            *out++ = '?';
        } else {
            *out++ = encodeUnit(c);
        }
    }
    return out - start;
}

QString firstUnencodable(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'?' || encodeUnit(c) != '?')
            continue;
        const bool pair = QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        return text.sliced(i, pair ? 2 : 1).toString();
    }
    return {};
}

QString codePoint(const QString &character)
{
    const QList<uint> units = character.toUcs4();
    return QStringLiteral("U+") + QStringLiteral("%1").arg(units.isEmpty() ? 0 : units.first(), 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace platform::Cp1252
