#pragma once
// The text the scales receive (ScaleText): plain characters with inline codes,
// each introduced by the escape character.
//
//   ESC "<L>"       the line is left-aligned (at the start of each line)
//   ESC "<C>"       the line has any other alignment
//   ESC "<F" x ">"  font size letter x of FontCodeTable(), before a character
//                   that is not bold and whose size differs from the last coded
//   ESC "<V>"       product mark: after the first alignment code, and after the
//                   30th character of the first line or at its end
//   ESC "<R>"       row separator between the line groups of a product
//
// The KL and VELDRA families receive converted rich text; ZT and T422 receive
// wrapped plain text, each line ended by "|". The functions hold no state.
#include <QString>

class QTextDocument;

namespace ulvo::scaletext {

namespace ScaleCode {
inline constexpr QChar kEscape = QChar(0x1B);
QString left();
QString centred();
QString mark();
QString rowSeparator();
QString font(const QString &letter);
} // namespace ScaleCode

// "ZZZZZZZZZZZZZZZ12345678ABCDEFGHILMNOPQRSTUVZ": one letter per half point.
QString FontCodeTable();
// The letter for a size in points: position twice the size, rounded to the
// even neighbour on a half; empty past the table (above 22 points) or below it.
QString FontCodeLetter(float points);

// The box as ScaleText. A line break (between blocks or a line separator
// inside one) is not sent: the next line begins with its own alignment code;
// a trailing break adds nothing. An empty box gives the empty text.
QString RichTextToScale(const QTextDocument &box, bool withVCode);
// What RichTextToScale gives, without building the document, for a box
// holding plain lines (each "\n" ends one, each left-aligned) whose every
// character has the size and weight given.
QString PlainLinesToScale(QStringView lines, float points, bool bold, bool withVCode);

// The plain text wrapped into lines of at most width characters, each ended
// by "|"; lines break after a blank or one of ",;:.!?" and the user's line
// breaks (CR LF, CR, LF or a line or paragraph separator) end lines too.
// Leading and trailing blanks are dropped; nothing left gives " |". A width
// below 1 counts as 1.
QString WrapLines(const QString &text, int width);

// The length of the code above that opens at from in the scale text; 0
// when none does (an escape that opens no such code, or another character).
qsizetype CodeLengthAt(QStringView scaleText, qsizetype from);

// The characters of a scale text as its writer typed them: the text with
// each code above taken out whole. An escape that opens no such code stays,
// so that a check of the text still meets it.
QString PlainCharacters(const QString &scaleText);

// How many "|" the text holds: the number of lines of a wrapped text.
qsizetype CountLines(const QString &text);

// The text wrapped at blanks, each line ended by CR LF: a line cut at a
// blank holds at most width - 1 characters, a window of width characters
// without a blank is cut hard. Leading and trailing blanks are dropped; an
// empty text gives CR LF alone. A width below 1 counts as 1.
QString WordWrap(const QString &text, int width);

} // namespace ulvo::scaletext
