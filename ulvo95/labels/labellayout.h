#pragma once
// The label formats' rules, without a window: the code block of each
// orientation, the layout of one printable variable (LayoutString: X1, X2,
// Y1, Y2 as three digits each and a font letter) and how the label format
// editor builds and shows it, and the reader of the label definition files
// that the editor imports.
#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>

#include <array>
#include <optional>
#include <span>

namespace ulvo::labels {

// The printable variables of a format, stored in the columns at positions 7
// to 30 of table Etichetta; index = position - 7.
inline constexpr int kLabelVariables = 24;
inline constexpr int kFirstLayoutPosition = 7;
// The variables whose label message a format chooses: "Messaggio 1" to 3.
inline constexpr int kFirstMessageVariable = 17 - kFirstLayoutPosition;
inline constexpr int kLabelMessages = 3;

// A variable that is not printed.
inline const QString kNoLayout = QStringLiteral("000000000000D");
using LabelLayouts = std::array<QString, kLabelVariables>;
LabelLayouts emptyLayouts();

// LabelOrientation: its degrees and the block of ten user codes.
struct LabelBlock
{
    int orientation;  // 0, 90, 180
    int first;        // 10, 30, 50
    int count;        // 10
};
std::span<const LabelBlock> labelBlocks();
// The block of an orientation; the 0 degrees block for any other value.
const LabelBlock &labelBlock(int orientation);

// The lowest code of first to first + count - 1 that codes does not hold;
// -1 when all are taken.
int NewLabelCode(const QList<int> &codes, int first, int count);

// Font steps 16 to 44, one letter each: "1" to "8", "A" to "I", "L" to "V",
// "Z". The default step 24 is "A"; a variable not printed carries "D" (27).
inline constexpr int kFontStepMin = 16;
inline constexpr int kFontStepMax = 44;
inline constexpr int kFontStepDefault = 24;
QChar fontLetter(int step);
// The step of a letter; nothing for a character that is none of the 29.
std::optional<int> fontStep(QChar letter);

// The position boxes of a variable: left edge, upper edge, length and
// height in millimetres, and its font step. The X axis grows to the right,
// the Y axis upwards.
struct LayoutBoxes
{
    int x1 = 0;
    int y1 = 0;
    int length = 0;
    int height = 0;
    std::optional<int> step;  // nothing: the stored letter is none of the 29
};

// The layout of the boxes' texts: each read as its leading number (other
// text counts 0), made positive and rounded (halves to even); X2 = X1 +
// length, Y2 = Y1 - height and 0 below that; font is the letter. Nothing
// when X2 would pass 999, which three digits cannot hold.
std::optional<QString> BuildLayoutString(const QString &x1, const QString &y1, const QString &length,
                                         const QString &height, QChar font);
// The boxes of a stored layout (a shorter or non-numeric piece reads 0).
LayoutBoxes ShowLayoutString(const QString &layout);

// A label definition file (LabelImportFile) as the import reads it.
struct LabelImportFile
{
    QString description;  // up to 30 characters
    int orientation = 0;  // degrees
    LabelLayouts layouts; // the file's fields; kNoLayout where it places none
};
// Reads the file's bytes (Windows-1252). Nothing when the file is not a
// label definition file the scales can take: no "B" at character 54 or 52
// of its first value, data shorter than 1176 characters, no run of 21 "0"
// after the header, an orientation other than 0, 1 or 2 quarter turns, a
// used coordinate that is not three digits, or a font code that gives no
// character the driver's record can carry.
std::optional<LabelImportFile> ReadLabelImportFile(const QByteArray &bytes);

} // namespace ulvo::labels
