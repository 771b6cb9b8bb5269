/*
 * Turns text into what the scales receive, by two separate routes. Rich text is first flattened
 * into lines of characters with size and weight, then written out with alignment, size and mark
 * codes; PlainLinesToScale writes the same codes straight from uniform text. WrapLines and
 * WordWrap instead break plain text to a width and add no codes. CodeLengthAt recognises the codes
 * when a text is read back, and PlainCharacters uses it to take them out. The font table serves
 * both writing and recognition, so a change to it affects both.
 */
#include "ulvo95/scaletext/scaletext.h"

#include "platform/richtext.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <algorithm>
#include <cmath>

namespace ulvo::scaletext {

namespace {

// The position from 1 is twice the size in points: 8 points is position 16, the "1", and 12 points
// is position 24, the "A".
const QString kFontCodeTable = QStringLiteral("ZZZZZZZZZZZZZZZ12345678ABCDEFGHILMNOPQRSTUVZ");

QString code(QStringView inner)
{
    QString out;
    out.reserve(inner.size() + 3);
    out += ScaleCode::kEscape;
    out += u'<';
    out += inner;
    out += u'>';
    return out;
}

// Only the blank counts: tabs and line breaks are kept.
QStringView trimBlanks(QStringView text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text[from] == u' ')
        ++from;
    while (to > from && text[to - 1] == u' ')
        --to;
    return text.mid(from, to - from);
}

// CR and LF each count alone here; WrapLines joins a CR LF pair before asking.
bool isLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n' || c == QChar(QChar::LineSeparator) || c == QChar(QChar::ParagraphSeparator);
}

// One scale line of a box: its alignment and the characters with the
// properties the conversion reads.
struct ScaleChar
{
    QChar c;
    float size;
    bool bold;
};

struct ScaleLine
{
    bool left = true;
    std::vector<ScaleChar> chars;
};

// Each block opens a line even when it has no characters, so blank lines survive and the result
// has a first element for linesToScale to read.
std::vector<ScaleLine> scaleLines(const QTextDocument &box)
{
    std::vector<ScaleLine> lines;
    for (QTextBlock block = box.begin(); block.isValid(); block = block.next()) {
        // Anything but exactly AlignLeft, right-aligned text included, is later sent with the
        // centred code.
        const bool left = platform::RichText::alignment(block.blockFormat()) == Qt::AlignLeft;
        lines.push_back(ScaleLine{left, {}});
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const float size = float(platform::RichText::pointSize(format, box));
            const bool bold = platform::RichText::isBold(format);
            const QString text = fragment.text();
            for (const QChar c : text) {
                // A separator splits the block, and the new line keeps the block's alignment. The
                // separator itself is not stored.
                if (c == QChar(QChar::LineSeparator))
                    lines.push_back(ScaleLine{left, {}});
                else
                    lines.back().chars.push_back(ScaleChar{c, size, bold});
            }
        }
    }
    return lines;
}

} // namespace

namespace ScaleCode {

// Made once: a product's scale text takes several.
QString left()
{
    static const QString made = code(u"L");
    return made;
}

QString centred()
{
    static const QString made = code(u"C");
    return made;
}

QString mark()
{
    static const QString made = code(u"V");
    return made;
}

QString rowSeparator()
{
    static const QString made = code(u"R");
    return made;
}

QString font(const QString &letter)
{
    return code(QString(u'F' + letter));
}

} // namespace ScaleCode

QString FontCodeTable()
{
    return kFontCodeTable;
}

namespace {

// The size's position in FontCodeTable() from 1; 0 past the table.
qsizetype fontPosition(float points)
{
    // nearbyint rounds an exact half to the even neighbour.
    const double position = std::nearbyint(2.0 * double(points));
    // Written as a negated range test so that a NaN size, which fails every comparison, also gives
    // 0.
    if (!(position >= 1 && position <= double(kFontCodeTable.size())))
        return 0;
    return qsizetype(position);
}

} // namespace

QString FontCodeLetter(float points)
{
    const qsizetype position = fontPosition(points);
    return position == 0 ? QString() : kFontCodeTable.mid(position - 1, 1);
}

namespace {

// ScaleCode::font of the size's letter, each made once.
QString sizeCode(float points)
{
    // Index 0 holds the code for position 1, hence the position - 1 below. A size off the table
    // gets a font code with no letter.
    static const std::vector<QString> codes = [] {
        std::vector<QString> made;
        for (qsizetype i = 0; i < kFontCodeTable.size(); ++i)
            made.push_back(ScaleCode::font(kFontCodeTable.mid(i, 1)));
        return made;
    }();
    const qsizetype position = fontPosition(points);
    return position == 0 ? ScaleCode::font(QString()) : codes[size_t(position - 1)];
}

// Needs at least one line. Two left-aligned lines "ab" and "cd", not bold, at 10 points and with
// marks, come out as the codes L, V, F5, then ab, then V, L, then cd. A single line shorter than
// 30 characters gets the opening mark alone.
QString linesToScale(const std::vector<ScaleLine> &lines, bool withVCode)
{
    const auto alignCode = [](const ScaleLine &line) { return line.left ? ScaleCode::left() : ScaleCode::centred(); };

    qsizetype characters = 0;
    for (const ScaleLine &line : lines)
        characters += qsizetype(line.chars.size());
    QString out;
    out.reserve(characters + 8 * qsizetype(lines.size()) + 8);
    out += alignCode(lines.front());
    if (withVCode)
        out += ScaleCode::mark();
    bool pendingMark = true;
    // No real size is 0, so the first character that is not bold gets its size coded.
    float lastCoded = 0;
    qsizetype position = 0; // counts the first line only: the first break ends the pending mark
    for (size_t l = 0; l < lines.size(); ++l) {
        const ScaleLine &line = lines[l];
        if (l > 0) {
            // Drops just the final empty line; an empty line in the middle still sends its
            // alignment code.
            if (l + 1 == lines.size() && line.chars.empty())
                break; // a trailing line break adds nothing
            // The first line ended before its 30th character, so the mark goes in here, ahead of
            // the second line's alignment code.
            if (pendingMark && withVCode) {
                pendingMark = false;
                out += ScaleCode::mark();
            }
            out += alignCode(line);
        }
        for (const ScaleChar &sc : line.chars) {
            // Bold characters neither send a size nor change lastCoded: 10 points, then bold 14,
            // then 10 again sends one size code.
            if (!sc.bold && sc.size != lastCoded) {
                lastCoded = sc.size;
                out += sizeCode(sc.size);
            }
            out += sc.c;
            // position counts from 0 and is raised below, so 29 is the 30th character, already
            // written when the mark follows it.
            if (position >= 29 && withVCode && pendingMark) {
                pendingMark = false;
                out += ScaleCode::mark();
            }
            ++position;
        }
    }
    return out;
}

} // namespace

QString RichTextToScale(const QTextDocument &box, bool withVCode)
{
    if (box.isEmpty())
        return QString();
    return linesToScale(scaleLines(box), withVCode);
}

QString PlainLinesToScale(QStringView lines, float points, bool bold, bool withVCode)
{
    if (lines.isEmpty())
        return QString();
    // RichTextToScale's steps for characters all alike: the size is coded
    // once, before the first character; the mark follows the 30th character
    // of the first line, or opens the second line.
    constexpr qsizetype kMarkAfter = 30;
    QString out;
    out.reserve(lines.size() + 32);
    bool pendingMark = withVCode;
    // Starting as true for bold text means no size is ever coded, as in linesToScale.
    bool sizeCoded = bold;
    for (qsizetype from = 0, l = 0;; ++l) {
        const qsizetype end = lines.indexOf(u'\n', from);
        const QStringView line = lines.sliced(from, (end < 0 ? lines.size() : end) - from);
        if (l > 0) {
            // Tested before the pending mark, so a lone first line with a trailing break gets no
            // second mark, the same as in linesToScale.
            if (end < 0 && line.isEmpty())
                break; // a trailing line break adds nothing
            if (pendingMark) {
                pendingMark = false;
                out += ScaleCode::mark();
            }
        }
        out += ScaleCode::left();
        if (l == 0 && withVCode)
            out += ScaleCode::mark();
        // Waits for a line with characters: leading empty lines carry no size code.
        if (!sizeCoded && !line.isEmpty()) {
            sizeCoded = true;
            out += sizeCode(points);
        }
        if (pendingMark && line.size() >= kMarkAfter) {
            pendingMark = false;
            out += line.first(kMarkAfter);
            out += ScaleCode::mark();
            out += line.sliced(kMarkAfter);
        } else {
            out += line;
        }
        if (end < 0)
            break;
        from = end + 1;
    }
    return out;
}

// Fills lines greedily with pieces, each a word plus the break character after it. At width 5, "ab
// cd ef" gives the pieces "ab ", "cd " and "ef"; the second would make 6 characters, so the result
// is "ab |cd ef|".
QString WrapLines(const QString &text, int width)
{
    const QStringView trimmed = trimBlanks(text);
    if (trimmed.isEmpty())
        return QStringLiteral(" |");
    const qsizetype w = std::max(width, 1);

    QString t;
    t.reserve(trimmed.size());
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        // Skips the CR of a CR LF pair so that the two make one "|", not an extra empty line.
        if (trimmed[i] == u'\r' && i + 1 < trimmed.size() && trimmed[i + 1] == u'\n')
            ++i;
        t += isLineBreak(trimmed[i]) ? QChar(u'|') : trimmed[i];
    }

    // "|" is itself a break, so one typed in the text ends a line just as a converted line break
    // does.
    static const QString breaks = QStringLiteral(" ,;:.!?|");
    const auto isBreak = [](QChar c) { return breaks.contains(c); };
    QString result;
    QString pending;
    qsizetype pos = 0;
    const qsizetype n = t.size();
    while (pos < n) {
        qsizetype end = pos + 1;
        if (!isBreak(t[pos])) {
            while (end < n && !isBreak(t[end]))
                ++end;
            // Takes the break character into the piece, where it counts towards the width.
            if (end < n)
                ++end;
        }
        const qsizetype length = end - pos;
        // Too long for any line: what is pending is closed first to keep the order, then w
        // characters are cut off and the rest is read again as a new piece.
        if (length > w) {
            if (!pending.isEmpty()) {
                result += pending;
                result += u'|';
            }
            result += QStringView(t).mid(pos, w);
            result += u'|';
            pending.clear();
            pos += w;
        } else {
            if (pending.size() + length > w) {
                result += pending;
                result += u'|';
                pending.clear();
            }
            pending += QStringView(t).mid(pos, length);
            // A line break closes the line at once, however short it is.
            if (pending.endsWith(u'|')) {
                result += pending;
                pending.clear();
            }
            pos += length;
        }
    }
    result += pending;
    result += u'|';
    return result;
}

qsizetype CountLines(const QString &text)
{
    return text.count(u'|');
}

QString WordWrap(const QString &text, int width)
{
    QString s = trimBlanks(text).toString();
    // The added blank lets the last word end at a blank like the others, and ensures that the
    // window reaching the end finds one. At width 4, "ab cd" first sees "ab c", cuts at the blank,
    // then takes "cd".
    s += u' ';
    const qsizetype w = std::max(width, 1);
    const qsizetype n = s.size();
    QString result;
    qsizetype start = 0;
    while (true) {
        const qsizetype end = std::min(start + w, n);
        qsizetype lastBlank = -1;
        for (qsizetype k = start; k < end; ++k) {
            if (s[k] == u' ')
                lastBlank = k;
        }
        if (lastBlank >= 0) {
            result += QStringView(s).mid(start, lastBlank - start);
            // The blank at the cut is dropped; a hard cut below loses no character.
            start = lastBlank + 1;
        } else {
            result += QStringView(s).mid(start, end - start);
            start = end;
        }
        result += QLatin1String("\r\n");
        if (end == n)
            return result;
    }
}

qsizetype CodeLengthAt(QStringView scaleText, qsizetype from)
{
    // Read character by character: every text of a send passes here.
    const QStringView rest = scaleText.sliced(std::min(from, scaleText.size()));
    if (rest.size() < 4 || rest[0] != ScaleCode::kEscape || rest[1] != u'<')
        return 0;
    const QChar kind = rest[2];
    if (rest[3] == u'>' && (kind == u'L' || kind == u'C' || kind == u'V' || kind == u'R'))
        return 4;
    // A letter outside the font table makes this no code, so PlainCharacters leaves such a
    // sequence in the text.
    if (kind == u'F' && rest.size() >= 5 && rest[4] == u'>' && kFontCodeTable.contains(rest[3]))
        return 5;
    return 0;
}

QString PlainCharacters(const QString &scaleText)
{
    QString plain;
    plain.reserve(scaleText.size());
    qsizetype kept = 0;  // the start of the characters not yet copied
    for (qsizetype i = scaleText.indexOf(ScaleCode::kEscape); i >= 0; i = scaleText.indexOf(ScaleCode::kEscape, i)) {
        const qsizetype length = CodeLengthAt(scaleText, i);
        if (length == 0) {
            // Steps over the escape without moving kept, so it is copied with the characters
            // around it.
            ++i;
            continue;
        }
        plain += QStringView(scaleText).sliced(kept, i - kept);
        i += length;
        kept = i;
    }
    plain += QStringView(scaleText).sliced(kept);
    return plain;
}

} // namespace ulvo::scaletext
