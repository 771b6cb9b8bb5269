#pragma once
// The scale text of a product (Plu.DesPlu), composed from the line boxes of
// the product editors and of the product import.
#include <QString>
#include <QStringList>

class QTextDocument;

namespace ulvo::transmission {

// The longest scale text of a KL or VELDRA product.
inline constexpr qsizetype kMaxLength = 1500;

// KL and VELDRA: line 1 converted with the product marks; lines 2 and 3, when
// their text is not empty (blanks and line breaks count), each after the row
// separator. Longer than kMaxLength, the text is cut there, or before a code
// that the cut would split.
QString BuildDesPlu(const QTextDocument &line1, const QTextDocument &line2, const QTextDocument &line3);

// ZT: the plain text of each of the two lines wrapped to 200 characters, each
// group followed by the row separator. Never cut.
QString BuildDesPluZt(const QString &line1, const QString &line2);
// T422: the plain text of each of the four text boxes wrapped to 100
// characters, each group followed by the row separator. Never cut.
QString BuildDesPluT422(const QStringList &texts);

// text cut to at most length characters, never inside a scale code.
QString CutScaleText(const QString &text, qsizetype length);

} // namespace ulvo::transmission
