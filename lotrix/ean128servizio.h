#pragma once
// Text helpers of the EAN-128 converter and its profile readers: the file
// existence test, the reading of a text file into lines, the normalisation of
// a profile line and the reading of a number from a profile value.
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace lotrix {

namespace Ean128Servizio {

// The path itself when it names a file that can be opened for reading,
// otherwise an empty text.
QString FileExists(const QString &path);

// The lines of a Windows-1252 text file. A line ends at LF, a CR before it
// being dropped, so LF-only files read the same; a last line without its end
// counts. Nothing when the file cannot be read.
std::optional<QStringList> ReadLines(const QString &path);

// A "/" and all behind it are dropped; blanks (spaces only, never tabs) at
// both ends and around the first "=" go; the part before the first "=" is
// upper-cased, the part after it keeps its case.
QString NormalizeLine(const QString &line);

// The number at the head of text: spaces, tabs and line feeds skipped
// wherever they stand; a sign, digits, a decimal point with digits and an
// exponent, or "&H"/"&O" with hexadecimal or octal digits. Reading stops at
// the first character that cannot continue the number; no number reads 0.
double ReadValue(QStringView text);
// The same, rounded to the nearest whole number (a half to the even one);
// nothing when the result leaves the 32-bit signed range.
std::optional<qint32> ReadNumber(QStringView text);

// Spaces (never tabs) removed at both ends.
QString TrimSpaces(QStringView text);

} // namespace Ean128Servizio

} // namespace lotrix
