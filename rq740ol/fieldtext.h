#pragma once
// How numbers become field texts in the command files.
#include <QString>
#include <QStringView>

namespace rq740ol::FieldText {

// floor(value x 10^decimals) of the decimal the value stands for (its
// shortest round-trip form), so that 4.1 x 100 is 410 and not 409. Throws
// Error for a value that is not finite or whose result has no 64-bit form.
qint64 ScaledFloor(double value, int decimals);

// The value under a mask of zeros: the mask's length is the least number of
// digits; a longer value is written whole; "-" stays in front ("00": -5 -> -05).
QString Masked(qint64 value, QStringView mask);
// Masked written into text, whose storage serves again when large enough.
void WriteMasked(QString &text, qint64 value, QStringView mask);
// The same as bytes at out, which holds MaskedSize(mask) bytes; returns how many were written.
qsizetype WriteMasked(char *out, qint64 value, QStringView mask);
// The same for a mask of leastDigits zeros.
qsizetype WriteMasked(char *out, qint64 value, qsizetype leastDigits);
constexpr qsizetype MaskedSize(QStringView mask) { return mask.size() + 21; }

// A single-precision number as the application's locale writes it: at most
// seven significant digits, decimal comma, no grouping (12 -> 12, 12.5 -> 12,5).
QString SingleText(float value);

} // namespace rq740ol::FieldText
