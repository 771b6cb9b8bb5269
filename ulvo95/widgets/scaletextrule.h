#pragma once
// The rules of the scale-text box (scaletextbox.h) that need no window, so
// that code without windows (the product rules) checks a text the same way.
#include <QString>

#include <optional>

namespace ulvo {

namespace ScaleTextRule {
inline constexpr double kMinSize = 8;
inline constexpr double kMaxSize = 22;
inline constexpr double kPlainSize = 12;

// The size after one click of an arrow: a size outside 8-22 points or
// between half points (pasted text) is first brought to the nearest half
// point within 8-22, so that a step never leaves that range; at a bound it
// stays.
double stepSize(double current, bool up);
// The scale font letter of a size; empty when the selection mixes sizes.
QString letterOf(std::optional<double> pointSize);
// The message that refuses a text on saving, 0 when it passes: "|" is never
// stored, the scales take it as a line separator.
int refusal(const QString &plain);
// The one check of every text that goes to a scale: the message that refuses
// it, empty when it passes. First a control character (controlRefusal), then
// a character the scales cannot show (outside Windows-1252), named with its
// code point, then what refusal refuses. A field's caption, when given,
// opens the message.
QString refusalText(const QString &plain, const QString &field = QString());
// A control character typed, pasted or imported into a text that is stored
// or sent (ESC leads the scales' own codes, BEL, SOH, a tab...): the message
// that refuses it, naming the field and the character's code, empty when
// there is none. Line breaks (CR, LF) are left to the field's own rule. The
// editors and the import refuse with this one check.
QString controlRefusal(const QString &plain, const QString &field = QString());
// How those messages name the control character c: by its key when it has
// one ("il carattere di controllo (campanello, 0x07)"), else as what it is.
QString controlName(QChar c);
// Whether c is such a control character.
bool isControl(QChar c);
} // namespace ScaleTextRule

} // namespace ulvo
