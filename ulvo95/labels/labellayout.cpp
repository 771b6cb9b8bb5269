#include "ulvo95/labels/labellayout.h"

#include "platform/cp1252.h"
#include "ulvo95/scaletext/scaletext.h"

#include <algorithm>
#include <cmath>

namespace ulvo::labels {

namespace {

constexpr LabelBlock kBlocks[] = {{0, 10, 10}, {90, 30, 10}, {180, 50, 10}};

constexpr int kMaxMillimetres = 999;

// The file's variable numbers "01" to "25" and the positions they fill
// (0: the record is not read).
constexpr int kFilePositions[] = {7, 8, 9, 14, 11, 12, 13, 0, 15, 16, 17, 18, 19,
                                  10, 30, 20, 21, 22, 24, 23, 0, 25, 26, 27, 28};
// The barcode's record gives its rectangle only: the scales choose its font.
constexpr int kBarCodePosition = 16;

// A label definition file: the marker "B" at character 54 (else 52) of the
// first value; in the data from the marker, the orientation at 6 to 8, the
// description from 22 to a run of 21 "0", and 26 records of 45 characters
// followed by 6 that are not read at its end.
constexpr qsizetype kMarkers[] = {54, 52};
constexpr qsizetype kRecords = 26;
constexpr qsizetype kRecordLength = 45;
constexpr qsizetype kTrailer = 6;
constexpr qsizetype kRecordsLength = kRecords * kRecordLength + kTrailer;  // 1176
constexpr qsizetype kOrientationAt = 5;
constexpr qsizetype kDescriptionAt = 21;
constexpr qsizetype kDescriptionLength = 30;
const QString kDescriptionEnd(21, QLatin1Char('0'));

struct Piece
{
    qsizetype at;
    qsizetype length;
};
// In a record, in the order of the layout: X1, X2, Y1, Y2; then the font code.
constexpr Piece kCorners[] = {{9, 3}, {19, 3}, {14, 3}, {24, 3}};
constexpr Piece kFontCode = {28, 3};

// The number a text begins with, as the label programs read one: blanks
// skipped, an optional sign, digits and a decimal part after "." or ","; 0
// when it begins with anything else.
double leadingNumber(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    QString number;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        number += text[i++];
    bool point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            number += c;
        } else if (!point && (c == QLatin1Char('.') || c == QLatin1Char(','))) {
            point = true;
            number += QLatin1Char('.');
        } else {
            break;
        }
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok ? value : 0;
}

// A box's millimetres: positive, whole, halves to the even neighbour.
long millimetres(const QString &text)
{
    return std::lround(std::nearbyint(std::fabs(leadingNumber(text))));
}

QString threeDigits(long value)
{
    return QStringLiteral("%1").arg(value, 3, 10, QLatin1Char('0'));
}

int pieceValue(const QString &layout, qsizetype at)
{
    return int(leadingNumber(layout.mid(at, 3)));
}

bool threeDigitsAt(const QString &record, const Piece &piece)
{
    const QString text = record.mid(piece.at, piece.length);
    return text.size() == 3 && std::all_of(text.begin(), text.end(), [](QChar c) {
               return c >= QLatin1Char('0') && c <= QLatin1Char('9');
           });
}

// The character of a font code, when the driver's record can carry it: a
// field between "|" holds no "|" and no control character.
std::optional<QChar> fontCharacter(const QString &code)
{
    const double value = std::nearbyint(leadingNumber(code));
    if (value < 0 || value > 255)
        return std::nullopt;
    const QString character = platform::Cp1252::decode(QByteArray(1, char(int(value))));
    const QChar c = character.at(0);
    if (c == QLatin1Char('|') || c.category() == QChar::Other_Control)
        return std::nullopt;
    return c;
}

// The first value of the file, as a free-format read takes it: blanks
// before it skipped, a quoted value up to its closing quote (commas
// included), any other up to the first comma or the end of the line.
QString firstValue(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    const auto lineEnd = [&text](qsizetype from) {
        qsizetype end = from;
        while (end < text.size() && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n'))
            ++end;
        return end;
    };
    if (i < text.size() && text[i] == QLatin1Char('"')) {
        const qsizetype end = lineEnd(i + 1);
        const qsizetype quote = text.indexOf(QLatin1Char('"'), i + 1);
        return text.mid(i + 1, (quote >= 0 && quote < end ? quote : end) - i - 1);
    }
    const qsizetype end = lineEnd(i);
    const qsizetype comma = text.indexOf(QLatin1Char(','), i);
    return text.mid(i, (comma >= 0 && comma < end ? comma : end) - i);
}

} // namespace

LabelLayouts emptyLayouts()
{
    LabelLayouts layouts;
    layouts.fill(kNoLayout);
    return layouts;
}

std::span<const LabelBlock> labelBlocks()
{
    return kBlocks;
}

const LabelBlock &labelBlock(int orientation)
{
    for (const LabelBlock &block : kBlocks) {
        if (block.orientation == orientation)
            return block;
    }
    return kBlocks[0];
}

int NewLabelCode(const QList<int> &codes, int first, int count)
{
    for (int code = first; code < first + count; ++code) {
        if (!codes.contains(code))
            return code;
    }
    return -1;
}

QChar fontLetter(int step)
{
    // The scale font table holds one letter per half point; its letters from
    // position 16 on are the label font steps.
    const int s = std::clamp(step, kFontStepMin, kFontStepMax);
    return scaletext::FontCodeTable().at(s - 1);
}

std::optional<int> fontStep(QChar letter)
{
    const QString table = scaletext::FontCodeTable().mid(kFontStepMin - 1);
    const qsizetype at = table.indexOf(letter);
    if (letter.isNull() || at < 0)
        return std::nullopt;
    return kFontStepMin + int(at);
}

std::optional<QString> BuildLayoutString(const QString &x1, const QString &y1, const QString &length,
                                         const QString &height, QChar font)
{
    const long left = millimetres(x1);
    const long top = millimetres(y1);
    const long right = left + millimetres(length);
    const long bottom = std::max(0L, top - millimetres(height));
    if (right > kMaxMillimetres || top > kMaxMillimetres)
        return std::nullopt;
    return threeDigits(left) + threeDigits(right) + threeDigits(top) + threeDigits(bottom) + font;
}

LayoutBoxes ShowLayoutString(const QString &layout)
{
    LayoutBoxes boxes;
    boxes.x1 = pieceValue(layout, 0);
    boxes.length = pieceValue(layout, 3) - boxes.x1;
    boxes.y1 = pieceValue(layout, 6);
    boxes.height = boxes.y1 - pieceValue(layout, 9);
    boxes.step = layout.size() > 12 ? fontStep(layout.at(12)) : std::nullopt;
    return boxes;
}

std::optional<LabelImportFile> ReadLabelImportFile(const QByteArray &bytes)
{
    const QString line = firstValue(platform::Cp1252::decode(bytes));
    QString data;
    for (const qsizetype marker : kMarkers) {
        if (line.size() >= marker && line.at(marker - 1) == QLatin1Char('B')) {
            data = line.mid(marker - 1);
            break;
        }
    }
    if (data.size() < kRecordsLength)
        return std::nullopt;

    LabelImportFile file;
    const QString turns = data.mid(kOrientationAt, 3).trimmed();
    if (turns.isEmpty() || !std::all_of(turns.begin(), turns.end(), [](QChar c) { return c.isDigit(); }))
        return std::nullopt;
    const int quarter = turns.toInt();
    if (quarter > 2)
        return std::nullopt;
    file.orientation = quarter * 90;

    const qsizetype end = data.indexOf(kDescriptionEnd, kDescriptionAt);
    if (end < 0)
        return std::nullopt;
    file.description = data.mid(kDescriptionAt, end - kDescriptionAt).left(kDescriptionLength);

    file.layouts = emptyLayouts();
    const qsizetype records = data.size() - kRecordsLength;
    for (qsizetype r = 0; r < kRecords; ++r) {
        const QString record = data.mid(records + r * kRecordLength, kRecordLength);
        bool isNumber = false;
        const int variable = record.left(2).toInt(&isNumber);
        // "01" to "25", compared on both characters.
        if (!isNumber || record.left(2) != QStringLiteral("%1").arg(variable, 2, 10, QLatin1Char('0')) ||
            variable < 1 || variable > int(std::size(kFilePositions)))
            continue;
        const int position = kFilePositions[variable - 1];
        if (position == 0)
            continue;
        QString layout;
        for (const Piece &corner : kCorners) {
            if (!threeDigitsAt(record, corner))
                return std::nullopt;
            layout += record.mid(corner.at, corner.length);
        }
        if (position == kBarCodePosition) {
            layout += QLatin1Char('D');
        } else {
            const std::optional<QChar> font = fontCharacter(record.mid(kFontCode.at, kFontCode.length));
            if (!font)
                return std::nullopt;
            layout += *font;
        }
        file.layouts[std::size_t(position - kFirstLayoutPosition)] = layout;
    }
    return file;
}

} // namespace ulvo::labels
