#pragma once
// The rules of the product editors' text lines and summary tree that need no
// window: the check of a line when it is left, and the text and picture of a
// product's node. The size steps and font letters are the scale-text box's
// (widgets/scaletextbox.h).
#include "ulvo95/products/plufamily.h"

#include <QString>

namespace ulvo::products {

namespace PluText {
// The longest ZT text, in wrapped lines of kZtWidth characters.
inline constexpr int kZtMaxLines = 200;
inline constexpr int kZtWidth = 200;

// The message that refuses a line's plain text when it is left, 0 when it
// passes: "|" is never accepted; a ZT text must wrap into at most 200 lines.
int refusal(const QString &text, TextForm form);
// The message that refuses a line's text, empty when it passes: first a
// character the scales cannot show (outside Windows-1252), named, then
// what refusal refuses. A line's caption, when given, opens the message.
QString refusalText(const QString &text, TextForm form, const QString &field = QString());
// The caption of text line line (0 to 2), "Testo 1" to "Testo 3".
QString caption(int line);
} // namespace PluText

namespace PluTree {
// The pictures of a product node by its state: active, to delete, other.
int pictureOf(int fAttivo);
// Code, " - ", the first 20 characters of the scale text, the currency sign
// and the price, and the state when it is not active.
QString nodeText(int codPlu, const QString &desPlu, double pzUnita, int fAttivo);
} // namespace PluTree

} // namespace ulvo::products
