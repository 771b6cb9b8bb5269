#pragma once
// How the product records cut a scale text: lines ended by the separator
// ESC "<R>", each line a row of cells ended by "|".
#include <QString>
#include <QStringList>
#include <QStringView>

namespace rq740ol::ScaleText {

// ESC "<R>", four characters.
QString LineSeparator();

// Where the separator first stands in text from from on, -1 when nowhere.
// Every product's text is cut here: its first character is looked for with
// the quick search of one character.
qsizetype IndexOfSeparator(QStringView text, qsizetype from = 0);

// The lines that end with a separator, in order; *rest receives what follows
// the last separator (the whole text when there is none).
QStringList Lines(QStringView text, QString *rest = nullptr);

// The pieces of a line that end with "|", at most maxCells of them; what
// follows the last bar is not a cell.
QStringList Cells(QStringView line, qsizetype maxCells);

} // namespace rq740ol::ScaleText
