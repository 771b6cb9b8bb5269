/*
 * Cuts a text into lines at a four-character separator and a line into cells at the bar. Lines and
 * Cells copy their pieces into new strings, while IndexOfSeparator only returns a position, so a
 * caller can cut in place without copies.
 */
#include "rq740ol/scaletext.h"

#include <algorithm>
#include <iterator>

namespace rq740ol::ScaleText {

namespace {

constexpr char16_t kSeparator[] = u"\x1b<R>";
// The array holds five characters with its closing null, which is no part of the separator, so one
// is taken off.
constexpr qsizetype kSeparatorSize = qsizetype(std::size(kSeparator)) - 1;

} // namespace

QString LineSeparator()
{
    // The constant's own characters, nothing copied.
    return QString::fromRawData(reinterpret_cast<const QChar *>(kSeparator), kSeparatorSize);
}

qsizetype IndexOfSeparator(QStringView text, qsizetype from)
{
    const QChar first(kSeparator[0]);
    for (qsizetype at = text.indexOf(first, from); at >= 0; at = text.indexOf(first, at + 1)) {
        // The length is tested first so that std::equal does not read past the end when the first
        // character stands among the last three.
        if (text.size() - at >= kSeparatorSize
            && std::equal(kSeparator, kSeparator + kSeparatorSize, text.utf16() + at))
            return at;
    }
    return -1;
}

QStringList Lines(QStringView text, QString *rest)
{
    const QString separator = LineSeparator();
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype at = text.indexOf(separator); at >= 0; at = text.indexOf(separator, start)) {
        lines.append(text.mid(start, at - start).toString());
        start = at + separator.size();
    }
    if (rest)
        *rest = text.mid(start).toString();
    return lines;
}

QStringList Cells(QStringView line, qsizetype maxCells)
{
    QStringList cells;
    qsizetype start = 0;
    // "a|b|c" gives a and b, and "a||" gives a and an empty cell.
    for (qsizetype bar = line.indexOf(QLatin1Char('|')); bar >= 0 && cells.size() < maxCells;
         bar = line.indexOf(QLatin1Char('|'), start)) {
        cells.append(line.mid(start, bar - start).toString());
        start = bar + 1;
    }
    return cells;
}

} // namespace rq740ol::ScaleText
