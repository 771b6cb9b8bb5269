#pragma once
// The refusals of a value typed into an editor, each a message that names
// the field and what it takes, so that the user knows which box to mend.
// An editor asks before anything is stored or sent; an empty text means the
// value passes. The numbers are read as every box reads them
// (UlvoConstant::IsInRange: the user's format, both bounds included).
#include <QString>

namespace ulvo::FieldCheck {

// text must be a number from min to max.
QString rangeRefusal(const QString &field, const QString &text, double min, double max);
// text must be a whole number from min to max (a code, a port, millimetres).
QString wholeRangeRefusal(const QString &field, const QString &text, qint64 min, qint64 max);
// Every character of text must be one of allowed; legend is how the window
// lists them ("0-9, C, D, F").
QString legendRefusal(const QString &field, const QString &text, const QString &allowed, const QString &legend);
// Whether every character of text is a decimal digit (an empty text is):
// the one rule of an EAN, wherever it is typed, imported or sent.
bool allDigits(QStringView text);
// text must be empty or exactly digits decimal digits.
QString digitsRefusal(const QString &field, const QString &text, int digits);
// A refusal of a rule of its own, followed by the range the rule allows.
QString withRange(const QString &message, qint64 min, qint64 max);

} // namespace ulvo::FieldCheck
