#pragma once
// Windows-1252 text, the encoding of every driver, import, export, label,
// profile and exit-code file. Every byte 0x00-0xFF maps both ways; characters
// that have no byte become "?".
#include <QByteArray>
#include <QString>
#include <QStringView>

namespace platform {

namespace Cp1252 {
QString decode(const QByteArray &bytes);
QByteArray encode(const QString &text);
// The bytes of text written at out, which holds at least text.size() bytes;
// returns how many were written.
qsizetype encodeInto(QStringView text, char *out);
// The first character of text that has no byte (a whole character, also
// one written with two UTF-16 units, such as an emoji); empty when every
// character has one.
QString firstUnencodable(QStringView text);
// "U+0219": how a message names a character beside showing it.
QString codePoint(const QString &character);
}

} // namespace platform
