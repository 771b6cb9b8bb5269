#pragma once
// The rich text of the editors' text boxes. It is stored as RTF, so archives
// moved over from the earlier release open unchanged.
//
// What the reader takes: the font table, \f, \fs (half points), \b, \plain,
// \pard with \ql \qc \qr \qj, \par, \line, \tab, the escaped characters
// \\ \{ \}, \'xx (Windows-1252), \uN with its \ucN fallback, and a few named
// characters. Every other control word is skipped, and so is every other
// destination ({\*\...}, colour table, style sheet, pictures). A text that
// does not begin with "{\rtf" is read as plain text.
//
// What it tolerates: missing closing braces (the text is loaded and a note
// says so), text after the closing brace (ignored, noted), a cut inside a
// control word or an escape (dropped), nesting deeper than the reader keeps
// (the extra levels are read as one). Control characters other than the tab
// are dropped. Input longer than maxRtfLength() is refused: nothing is loaded.
//
// The writer produces what the reader reads back to the same document: one
// \pard paragraph per block, \par between blocks, \line for a line separator,
// character properties written only where they change.
#include <QString>
#include <Qt>

#include <optional>

class QTextBlockFormat;
class QTextCharFormat;
class QTextCursor;
class QTextDocument;

namespace platform {

struct RtfLoad
{
    bool loaded = true; // false: refused, the document was left empty
    QString problem;    // what was wrong with the input; empty when nothing
};

namespace RichText {

qsizetype maxRtfLength();

// Replaces the document's content; the undo history is cleared.
RtfLoad fromRtf(const QString &rtf, QTextDocument &document);
QString toRtf(const QTextDocument &document);

// Whether a document given the text by setPlainText holds its characters
// as they are, a paragraph per line ("\n" ends one): no other line or
// paragraph break, control character or character the document keeps for
// itself.
bool isPlainLines(QStringView text);
// What toRtf gives, without building the document, for one given such
// lines (left-aligned) whose every character and paragraph is then set to
// one font: the family, points above 0 and the weight.
QString plainToRtf(QStringView lines, const QString &family, double points, bool bold);

// The properties as the editors read them: the size in points (the
// document's default when the format has none), bold from the weight, the
// horizontal alignment as left, right, centred or justified.
double pointSize(const QTextCharFormat &format, const QTextDocument &document);
bool isBold(const QTextCharFormat &format);
Qt::Alignment alignment(const QTextBlockFormat &format);

// The properties the format controls show for a selection: each is empty
// when it differs inside the selection. Without a selection, those at the
// caret. A selection that holds only line breaks reads as the caret.
struct SelectionFormat
{
    std::optional<double> pointSize;
    std::optional<bool> bold;
    std::optional<Qt::Alignment> alignment;
};
SelectionFormat selectionFormat(const QTextCursor &cursor);

} // namespace RichText

} // namespace platform
