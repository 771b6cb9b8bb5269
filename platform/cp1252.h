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
}

} // namespace platform
