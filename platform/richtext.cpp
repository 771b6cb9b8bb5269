#include "platform/richtext.h"

#include "platform/cp1252.h"
#include "resources/strings/stringtable.h"

#include <QFont>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <algorithm>
#include <charconv>
#include <climits>
#include <map>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

namespace {

// Far above any stored text box (a product line is sent cut to 1500
// characters), low enough to load in a moment whatever its shape.
constexpr qsizetype kMaxRtfLength = 1024 * 1024;
// Saved group states; deeper levels are counted but share one state.
constexpr int kMaxDepth = 256;
// RTF's own default size, and the sizes the text boxes accept (0.5 to 1638 points).
constexpr int kDefaultHalfPoints = 24;
constexpr int kMinHalfPoints = 1;
constexpr int kMaxHalfPoints = 3276;

constexpr int kStrTooLong = 4200;
constexpr int kStrUnclosed = 4201;
constexpr int kStrAfterEnd = 4202;
constexpr int kStrTooDeep = 4203;

// Qt's line break inside a paragraph: \line becomes this character when read, and it is written
// back as \line.
const QChar kLineSeparator(QChar::LineSeparator);

// Where characters go: into the document, into a font's name, or nowhere. It is part of the
// group's state, so a closing brace brings back the outer group's destination.
enum class Destination { Text, FontTable, Skip };

// Properties of a run of characters. In the reader font is the number the RTF gives it, in the
// writer the index in m_families. Sizes are in half points: 24 is 12 points.
struct CharProps
{
    int font = 0;
    int halfPoints = kDefaultHalfPoints;
    bool bold = false;

    bool operator==(const CharProps &) const = default;
};

// What an opening brace saves and its closing brace restores.
struct GroupState
{
    CharProps chars;
    Qt::Alignment align = Qt::AlignLeft;
    int unicodeSkip = 1;
    Destination dest = Destination::Text;
};

enum class Word {
    Par, Line, Tab, Pard, Ql, Qc, Qr, Qj, Plain, B, F, Fs, U, Uc, Deff, FontTbl, Bin, SkipDest, Named
};

// Control words that stand for one character.
const std::unordered_map<std::u16string_view, char16_t> &namedCharacters()
{
    // Each word marked Named in words() needs an entry here: word() fetches it with at(), which
    // throws on a missing key.
    static const std::unordered_map<std::u16string_view, char16_t> table = {
        {u"emdash", 0x2014}, {u"endash", 0x2013}, {u"lquote", 0x2018}, {u"rquote", 0x2019},
        {u"ldblquote", 0x201C}, {u"rdblquote", 0x201D}, {u"bullet", 0x2022},
    };
    return table;
}

// A word not listed here is ignored, but the text after it is still read into the current
// destination. A destination whose text must not show therefore has to be listed as SkipDest.
const std::unordered_map<std::u16string_view, Word> &words()
{
    static const std::unordered_map<std::u16string_view, Word> table = {
        {u"par", Word::Par}, {u"line", Word::Line}, {u"tab", Word::Tab}, {u"pard", Word::Pard},
        {u"ql", Word::Ql}, {u"qc", Word::Qc}, {u"qr", Word::Qr}, {u"qj", Word::Qj},
        {u"plain", Word::Plain}, {u"b", Word::B}, {u"f", Word::F}, {u"fs", Word::Fs},
        {u"u", Word::U}, {u"uc", Word::Uc}, {u"deff", Word::Deff}, {u"fonttbl", Word::FontTbl},
        {u"bin", Word::Bin},
        {u"emdash", Word::Named}, {u"endash", Word::Named}, {u"lquote", Word::Named},
        {u"rquote", Word::Named}, {u"ldblquote", Word::Named}, {u"rdblquote", Word::Named},
        {u"bullet", Word::Named},
        // Destinations whose text is not part of the document.
        {u"colortbl", Word::SkipDest}, {u"stylesheet", Word::SkipDest}, {u"info", Word::SkipDest},
        {u"pict", Word::SkipDest}, {u"object", Word::SkipDest}, {u"header", Word::SkipDest},
        {u"headerl", Word::SkipDest}, {u"headerr", Word::SkipDest}, {u"headerf", Word::SkipDest},
        {u"footer", Word::SkipDest}, {u"footerl", Word::SkipDest}, {u"footerr", Word::SkipDest},
        {u"footerf", Word::SkipDest}, {u"footnote", Word::SkipDest}, {u"fldinst", Word::SkipDest},
        {u"listtable", Word::SkipDest}, {u"listoverridetable", Word::SkipDest},
        {u"revtbl", Word::SkipDest}, {u"rsidtbl", Word::SkipDest}, {u"xmlnstbl", Word::SkipDest},
        {u"themedata", Word::SkipDest}, {u"colorschememapping", Word::SkipDest},
        {u"latentstyles", Word::SkipDest}, {u"datastore", Word::SkipDest},
    };
    return table;
}

// Control words are made of ASCII letters; QChar::isLetter would also take an accented letter of
// the text that follows the word.
bool isAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Control characters have no place in a text box line; the tab is kept.
bool isDropped(QChar c)
{
    // The newline is dropped as well, so loadPlainText tests for it first.
    return (c.unicode() < 0x20 && c != u'\t') || c.unicode() == 0x7F;
}

// A lone half of a surrogate pair becomes the replacement character.
void mendSurrogates(QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        } else if (text[i].isSurrogate()) {
            text[i] = QChar::ReplacementCharacter;
        }
    }
}

// Reads the RTF in one pass. Characters gather in m_run while their properties stay the same,
// flush() inserts the run, and endParagraph() formats the block and opens the next. The text and
// the document are held by reference and must outlive the reader.
class RtfReader
{
public:
    RtfReader(const QString &rtf, QTextDocument &document)
        : m_s(rtf)
        , m_document(document)
        , m_cursor(&document)
    {
    }

    RtfLoad read(qsizetype start);

private:
    void openGroup();
    bool closeGroup(); // true when the outermost group ended
    void controlAt();
    void word(std::u16string_view name, bool hasParam, int param);
    void character(QChar c);
    void flush();
    void endParagraph(bool last);
    QTextCharFormat format(const CharProps &props) const;
    void note(const QString &problem);

    const QString &m_s;
    qsizetype m_i = 0;
    QTextDocument &m_document;
    QTextCursor m_cursor;
    GroupState m_state;
    std::vector<GroupState> m_saved;
    // Groups open beyond kMaxDepth, which have no saved state of their own.
    int m_overflow = 0;
    int m_pendingSkip = 0;
    int m_defaultFont = 0;
    std::map<int, QString> m_fonts;
    // The font table entry whose name is being read; -1 before the first \f of the table.
    int m_fontId = -1;
    QString m_fontName;
    QString m_run;
    CharProps m_runProps;
    // True while nothing has been inserted in the current paragraph.
    bool m_blockEmpty = true;
    QString m_problem;
};

void RtfReader::note(const QString &problem)
{
    // The first problem is the one reported; later ones leave it as it is.
    if (m_problem.isEmpty())
        m_problem = problem;
}

RtfLoad RtfReader::read(qsizetype start)
{
    m_i = start;
    const qsizetype n = m_s.size();
    bool ended = false;
    m_cursor.beginEditBlock();
    while (m_i < n) {
        const QChar c = m_s[m_i];
        if (c == u'{') {
            ++m_i;
            openGroup();
        } else if (c == u'}') {
            ++m_i;
            if (closeGroup()) {
                ended = true;
                break;
            }
        } else if (c == u'\\') {
            controlAt();
        } else {
            ++m_i;
            // A raw line end only breaks up the RTF source: it is no text, and does not count as a
            // fallback character either.
            if (c != u'\r' && c != u'\n')
                character(c);
        }
    }
    // m_i now stands just past the last brace. Blanks after it are accepted, such as the line end
    // that RtfWriter::finish writes; the position in the message counts from 1.
    if (ended) {
        const auto rest = QStringView(m_s).mid(m_i).trimmed();
        if (!rest.isEmpty())
            note(ulvo::LoadResString(kStrAfterEnd).arg(m_i + 1));
    } else {
        // What was read is kept. No closing brace ended the last paragraph, so it is ended here.
        // The message counts the groups left open: 2 for "{\rtf1 {a".
        note(ulvo::LoadResString(kStrUnclosed).arg(m_saved.size() + m_overflow));
        endParagraph(true);
    }
    m_cursor.endEditBlock();
    return RtfLoad{true, m_problem};
}

void RtfReader::openGroup()
{
    m_pendingSkip = 0;
    if (m_saved.size() >= size_t(kMaxDepth)) {
        if (m_overflow == 0)
            note(ulvo::LoadResString(kStrTooDeep).arg(kMaxDepth).arg(m_i));
        // Counted so that its closing brace does not restore a state saved for an outer group.
        ++m_overflow;
        return;
    }
    m_saved.push_back(m_state);
}

bool RtfReader::closeGroup()
{
    m_pendingSkip = 0;
    // The groups without a saved state are the innermost, so they close first.
    if (m_overflow > 0) {
        --m_overflow;
        return false;
    }
    // A name that no semicolon ended is stored when its group closes, as in {\f0 Arial}. After a
    // semicolon m_fontName is empty, so the entry stored then is not overwritten.
    if (m_state.dest == Destination::FontTable && m_fontId >= 0 && !m_fontName.trimmed().isEmpty()) {
        m_fonts[m_fontId] = m_fontName.trimmed();
        m_fontName.clear();
    }
    if (m_saved.size() <= 1) {
        // The outermost group: its properties still hold for the last paragraph.
        endParagraph(true);
        m_saved.clear();
        return true;
    }
    m_state = m_saved.back();
    m_saved.pop_back();
    return false;
}

// Reads one control from its backslash on: a word with an optional number, a \' escape of two hex
// digits, or a single symbol.
void RtfReader::controlAt()
{
    const qsizetype n = m_s.size();
    ++m_i; // the backslash
    if (m_i >= n)
        return;
    const QChar c = m_s[m_i];
    if (isAsciiLetter(c)) {
        const qsizetype start = m_i;
        while (m_i < n && isAsciiLetter(m_s[m_i]))
            ++m_i;
        const std::u16string_view name(reinterpret_cast<const char16_t *>(m_s.constData()) + start,
                                       size_t(m_i - start));
        bool negative = false;
        // A minus belongs to the word only when a digit follows; otherwise it is left as text.
        if (m_i < n && m_s[m_i] == u'-' && m_i + 1 < n && isAsciiDigit(m_s[m_i + 1])) {
            negative = true;
            ++m_i;
        }
        bool hasParam = false;
        qint64 value = 0;
        while (m_i < n && isAsciiDigit(m_s[m_i])) {
            hasParam = true;
            // Held at 2^31 after each digit, so that a long row of digits cannot overflow. The
            // clamp below turns it into INT_MAX, or INT_MIN when negative.
            value = std::min<qint64>(value * 10 + (m_s[m_i].unicode() - u'0'), qint64(1) << 31);
            ++m_i;
        }
        // One space ends the word and is part of it; a second space is text.
        if (m_i < n && m_s[m_i] == u' ')
            ++m_i;
        const int param = int(std::clamp<qint64>(negative ? -value : value, INT_MIN, INT_MAX));
        // A whole control word counts as one fallback character. \bin goes on to word(), because
        // its data must be jumped over in any case.
        if (m_pendingSkip > 0 && name != u"bin") {
            --m_pendingSkip;
            return;
        }
        word(name, hasParam, param);
        return;
    }
    ++m_i;
    switch (c.unicode()) {
    case u'\'': {
        const int high = m_i < n ? hexValue(m_s[m_i]) : -1;
        const int low = high >= 0 && m_i + 1 < n ? hexValue(m_s[m_i + 1]) : -1;
        // In \'4z the 4 is passed over and z is read as text; in \'zz both letters are.
        if (high < 0 || low < 0) {
            m_i += high >= 0 ? 1 : 0; // a cut escape carries no character
            return;
        }
        m_i += 2;
        if (m_pendingSkip > 0) {
            --m_pendingSkip;
            return;
        }
        // Bytes are read as code page 1252 whatever \ansicpg says, as that word is not in words().
        // For \'e0 the byte is 14 * 16 + 0 = 224, an à.
        const QString decoded = Cp1252::decode(QByteArray(1, char(high * 16 + low)));
        character(decoded.at(0));
        return;
    }
    case u'\\':
    case u'{':
    case u'}':
        character(c);
        return;
    case u'~':
        character(QChar(0x00A0));
        return;
    case u'_':
        character(QChar(0x2011));
        return;
    // RTF marks with \* a destination that a reader may ignore; the group is set to be skipped
    // before its name is read.
    case u'*':
        m_state.dest = Destination::Skip;
        return;
    // A backslash before a line end stands for \par. Of a CR LF pair, the LF left over is dropped
    // by read(), so one paragraph ends, not two.
    case u'\r':
    case u'\n':
        word(u"par", false, 0);
        return;
    default:
        return; // \- (optional hyphen) and unknown symbols carry nothing
    }
}

void RtfReader::word(std::u16string_view name, bool hasParam, int param)
{
    const auto found = words().find(name);
    if (found == words().end())
        return;
    const Word w = found->second;
    switch (w) {
    // The length is cut to what is left of the text, so m_i never goes past the end.
    case Word::Bin:
        // Binary data belongs to a skipped destination; never read it as text.
        m_i += std::clamp<qsizetype>(param, 0, m_s.size() - m_i);
        return;
    // Negative numbers stand for the upper half of the range: -10179 + 65536 is 0xD83D, the first
    // half of a surrogate pair.
    case Word::U:
        // Signed 16 bits; the fallback characters after it are skipped.
        if (param >= -32768 && param <= 65535)
            character(QChar(char16_t(param < 0 ? param + 65536 : param)));
        // Set after character(), which would otherwise drop the character itself as its own
        // fallback. It is set for a number out of range too, whose fallback is no text either.
        m_pendingSkip = m_state.unicodeSkip;
        return;
    case Word::Uc:
        m_state.unicodeSkip = std::clamp(param, 0, 16);
        return;
    case Word::Deff:
        m_defaultFont = param;
        // Text that comes before any \f uses the default font; groups opened from here inherit it.
        m_state.chars.font = param;
        return;
    case Word::SkipDest:
        m_state.dest = Destination::Skip;
        return;
    case Word::FontTbl:
        m_state.dest = Destination::FontTable;
        return;
    default:
        break;
    }
    // From here on words change the text or its look, so a \par inside a skipped header adds no
    // paragraph.
    if (m_state.dest == Destination::Skip)
        return;
    if (m_state.dest == Destination::FontTable) {
        // In the font table \f does not choose a font: it gives the number of the entry whose name
        // follows.
        if (w == Word::F) {
            m_fontId = param;
            m_fontName.clear();
        }
        return;
    }
    switch (w) {
    case Word::Par:
        endParagraph(false);
        break;
    case Word::Line:
        character(kLineSeparator);
        break;
    case Word::Tab:
        character(QChar(u'\t'));
        break;
    // Only the alignment goes back to its default; font, size and weight last until \plain or a
    // word of their own.
    case Word::Pard:
        m_state.align = Qt::AlignLeft;
        break;
    case Word::Ql:
        m_state.align = Qt::AlignLeft;
        break;
    case Word::Qc:
        m_state.align = Qt::AlignHCenter;
        break;
    case Word::Qr:
        m_state.align = Qt::AlignRight;
        break;
    case Word::Qj:
        m_state.align = Qt::AlignJustify;
        break;
    case Word::Plain:
        m_state.chars = CharProps{m_defaultFont, kDefaultHalfPoints, false};
        break;
    case Word::B:
        // \b and \b1 turn bold on, \b0 turns it off.
        m_state.chars.bold = !hasParam || param != 0;
        break;
    case Word::F:
        m_state.chars.font = param;
        break;
    case Word::Fs:
        // \fs20 is 10 points; a missing, zero or negative number leaves the size as it was.
        if (hasParam && param > 0)
            m_state.chars.halfPoints = std::clamp(param, kMinHalfPoints, kMaxHalfPoints);
        break;
    case Word::Named:
        character(QChar(namedCharacters().at(name)));
        break;
    default:
        break;
    }
}

void RtfReader::character(QChar c)
{
    // Counted before the destination is looked at, so a fallback character does not reach a font's
    // name either.
    if (m_pendingSkip > 0) {
        --m_pendingSkip;
        return;
    }
    switch (m_state.dest) {
    case Destination::Skip:
        return;
    case Destination::FontTable:
        // The semicolon ends a name: {\f0\fnil Arial;} stores Arial under 0.
        if (c == u';') {
            if (m_fontId >= 0)
                m_fonts[m_fontId] = m_fontName.trimmed();
            m_fontName.clear();
        } else if (!isDropped(c)) {
            m_fontName += c;
        }
        return;
    case Destination::Text:
        break;
    }
    if (isDropped(c))
        return;
    // The run carries its own properties, so words and braces may change m_state without a flush:
    // only a character with other properties cuts the run. "\b\b0 x" therefore leaves no empty run
    // behind.
    if (!m_run.isEmpty() && !(m_runProps == m_state.chars))
        flush();
    m_runProps = m_state.chars;
    m_run += c;
}

QTextCharFormat RtfReader::format(const CharProps &props) const
{
    QTextCharFormat f;
    // The font of that number, else the one of \deff, else the document's own family. It is looked
    // up as the run is inserted, so a font table that comes after the text has no effect on it.
    auto font = m_fonts.find(props.font);
    if (font == m_fonts.end())
        font = m_fonts.find(m_defaultFont);
    f.setFontFamilies(QStringList{font != m_fonts.end() ? font->second : m_document.defaultFont().family()});
    f.setFontPointSize(props.halfPoints / 2.0);
    f.setFontWeight(props.bold ? QFont::Bold : QFont::Normal);
    return f;
}

void RtfReader::flush()
{
    if (m_run.isEmpty())
        return;
    mendSurrogates(m_run);
    m_cursor.insertText(m_run, format(m_runProps));
    m_run.clear();
    m_blockEmpty = false;
}

void RtfReader::endParagraph(bool last)
{
    // The last run must be in its block before the block is formatted and left.
    flush();
    QTextBlockFormat block;
    block.setAlignment(m_state.align);
    m_cursor.setBlockFormat(block);
    // An empty paragraph has no characters to carry font and size, so the block keeps them; toRtf
    // reads them back from there.
    if (m_blockEmpty)
        m_cursor.setBlockCharFormat(format(m_state.chars));
    // The document already has its first block, so one is added only after a \par. "a\par b" gives
    // two blocks; "a\par" before the last brace also gives two, the second empty.
    if (!last) {
        m_cursor.insertBlock(QTextBlockFormat(), format(m_state.chars));
        m_blockEmpty = true;
    }
}

RtfLoad loadPlainText(const QString &text, QTextDocument &document)
{
    QString clean;
    clean.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // CR LF and a lone CR both become one newline, which insertText turns into a new block.
        if (c == u'\r') {
            clean += u'\n';
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else if (c == u'\n' || !isDropped(c)) {
            clean += c;
        }
    }
    mendSurrogates(clean);
    QTextCursor cursor(&document);
    cursor.insertText(clean);
    return RtfLoad{};
}

// --- writer ---

QString familyOf(const QTextCharFormat &format, const QTextDocument &document)
{
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        return families.first();
    return document.defaultFont().family();
}

void appendEscaped(QString &out, QStringView text, bool fontName)
{
    static constexpr char kHex[] = "0123456789abcdef";
    // Whether the character is written as it is.
    const auto asIs = [fontName](char16_t u) {
        return u >= 0x20 && u < 0x7F && u != u'\\' && u != u'{' && u != u'}' && !(fontName && u == u';');
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (asIs(text[i].unicode())) {
            qsizetype end = i + 1;
            while (end < text.size() && asIs(text[end].unicode()))
                ++end;
            out += text.sliced(i, end - i);
            // The loop's own step then lands on the first character not copied.
            i = end - 1;
            continue;
        }
        const QChar c = text[i];
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += u'\\';
            out += c;
        } else if (fontName && u == u';') {
            // the font table's separator cannot be escaped; a name never holds one
        } else if (u == u'\t') {
            out += QLatin1String("\\tab ");
        } else if (c == kLineSeparator) {
            out += QLatin1String("\\line ");
        } else if (isDropped(c)) {
            // nothing: the reader would drop it too
        } else {
            // A real question mark is copied above and never gets here, so a '?' left in byte
            // means that the code page has no such character.
            char byte = '?';
            Cp1252::encodeInto(QStringView(&c, 1), &byte);
            if (byte != '?') {
                out += QLatin1String("\\'");
                out += QLatin1Char(kHex[uchar(byte) >> 4]);
                out += QLatin1Char(kHex[uchar(byte) & 0xF]);
            } else {
                out += QLatin1String("\\u");
                out += QString::number(int(qint16(u)));
                out += u'?';
            }
        }
    }
}

// A whole number in decimal.
void appendNumber(QString &out, int value)
{
    char digits[16];
    const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, value);
    out += QLatin1StringView(digits, written.ptr - digits);
}

// Writes paragraphs and runs of characters as RTF, each property written
// only where it changes.
class RtfWriter
{
public:
    // characters is only a size to reserve. Call paragraph() before the characters() it holds, and
    // finish() last, since the font table is made from the families named until then.
    explicit RtfWriter(qsizetype characters = 0) { m_body.reserve(characters + 32); }
    // Opens the next paragraph, ending the one before.
    void paragraph(Qt::Alignment align);
    // Characters in one set of properties; an empty text writes the
    // properties alone, as an empty paragraph has them.
    void characters(const QString &family, int halfPoints, bool bold, QStringView text);
    // The whole text; the font table names fallbackFamily when nothing
    // named a font.
    QString finish(const QString &fallbackFamily);

private:
    int fontIndex(const QString &family);

    // A family's place in this list is its \f number, so the order must not change once a number
    // is written.
    QStringList m_families;
    QString m_body;
    // The properties last written to the body; none yet makes the first call write all three.
    std::optional<CharProps> m_written;
    bool m_open = false;
};

int RtfWriter::fontIndex(const QString &family)
{
    qsizetype index = m_families.indexOf(family);
    if (index < 0) {
        m_families.append(family);
        index = m_families.size() - 1;
    }
    return int(index);
}

void RtfWriter::paragraph(Qt::Alignment align)
{
    // \par is written between paragraphs, not after the last one: the reader ends that at the
    // closing brace.
    if (m_open)
        m_body += QLatin1String("\\par\r\n");
    m_open = true;
    // \pard sets the alignment back to left, so left needs no word of its own. It leaves the
    // character properties alone, which is why m_written stays valid across paragraphs.
    m_body += QLatin1String("\\pard");
    if (align == Qt::AlignHCenter)
        m_body += QLatin1String("\\qc");
    else if (align == Qt::AlignRight)
        m_body += QLatin1String("\\qr");
    else if (align == Qt::AlignJustify)
        m_body += QLatin1String("\\qj");
    m_body += u' ';
}

void RtfWriter::characters(const QString &family, int halfPoints, bool bold, QStringView text)
{
    const CharProps props{fontIndex(family), halfPoints, bold};
    const qsizetype before = m_body.size();
    if (!m_written || m_written->font != props.font) {
        m_body += QLatin1String("\\f");
        appendNumber(m_body, props.font);
    }
    if (!m_written || m_written->halfPoints != props.halfPoints) {
        m_body += QLatin1String("\\fs");
        appendNumber(m_body, props.halfPoints);
    }
    if (!m_written || m_written->bold != props.bold)
        m_body += props.bold ? QLatin1String("\\b") : QLatin1String("\\b0");
    // The space ends the last control word, so that the text's first letter, digit or space is not
    // taken as part of it. A first call may write "\f0\fs24\b0 ".
    if (m_body.size() != before)
        m_body += u' ';
    m_written = props;
    appendEscaped(m_body, text, false);
}

QString RtfWriter::finish(const QString &fallbackFamily)
{
    if (m_families.isEmpty())
        m_families.append(fallbackFamily);
    QString out;
    out.reserve(m_body.size() + 64 + 48 * m_families.size());
    // \deff0 makes the first family the default font, and \ansicpg1252 names the code page of the
    // \' escapes.
    out += QLatin1String("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl");
    for (qsizetype i = 0; i < m_families.size(); ++i) {
        out += QLatin1String("{\\f");
        appendNumber(out, int(i));
        out += QLatin1String("\\fnil\\fcharset0 ");
        appendEscaped(out, m_families[i], true);
        out += QLatin1String(";}");
    }
    out += QLatin1String("}\r\n\\uc1");
    out += m_body;
    out += QLatin1String("}\r\n");
    return out;
}

int halfPointsOf(double points)
{
    // Rounded to the nearest half point: 10.25 points give 20.5, so 21, which is 10.5 points.
    return std::clamp(qRound(points * 2.0), kMinHalfPoints, kMaxHalfPoints);
}

} // namespace

namespace RichText {

qsizetype maxRtfLength()
{
    return kMaxRtfLength;
}

RtfLoad fromRtf(const QString &rtf, QTextDocument &document)
{
    const bool undo = document.isUndoRedoEnabled();
    // Loading is no step for the user to undo; the caller's setting comes back at the end.
    document.setUndoRedoEnabled(false);
    document.clear();
    RtfLoad result;
    // The document is already cleared, so a text over the limit leaves it empty.
    if (rtf.size() > kMaxRtfLength) {
        result = RtfLoad{false, ulvo::LoadResString(kStrTooLong).arg(rtf.size()).arg(kMaxRtfLength)};
    } else {
        qsizetype start = 0;
        while (start < rtf.size() && rtf[start].isSpace())
            ++start;
        // The reader starts at the opening brace, so its first step saves the outermost group's
        // state. A text without this start is taken as plain.
        if (QStringView(rtf).mid(start).startsWith(QLatin1String("{\\rtf")))
            result = RtfReader(rtf, document).read(start);
        else
            result = loadPlainText(rtf, document);
    }
    document.setUndoRedoEnabled(undo);
    document.setModified(false);
    return result;
}

QString toRtf(const QTextDocument &document)
{
    RtfWriter writer;
    const auto characters = [&](const QTextCharFormat &format, QStringView text) {
        writer.characters(familyOf(format, document), halfPointsOf(pointSize(format, document)), isBold(format),
                          text);
    };
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        writer.paragraph(alignment(block.blockFormat()));
        // A block's length counts its separator, so 1 means an empty paragraph; it has no
        // fragments, and its own character format is written.
        if (block.length() <= 1) {
            characters(block.charFormat(), {});
        } else {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                characters(fragment.charFormat(), fragment.text());
            }
        }
    }
    return writer.finish(document.defaultFont().family());
}

bool isPlainLines(QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\n')
            continue;
        // The tab and the carriage return fall under 0x20 and are refused too; the newline is
        // accepted above. An empty text passes.
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0) || c.isSurrogate() || u == QChar::LineSeparator
            || u == QChar::ParagraphSeparator || u == QChar::ObjectReplacementCharacter || u == 0xFDD0
            || u == 0xFDD1)
            return false;
    }
    return true;
}

// Each newline starts a paragraph, so "a\nb\n" gives three, the last one empty, and an empty text
// gives one.
QString plainToRtf(QStringView lines, const QString &family, double points, bool bold)
{
    RtfWriter writer(lines.size() + lines.size() / 8);
    const int halfPoints = halfPointsOf(points);
    qsizetype from = 0;
    for (;;) {
        qsizetype end = lines.indexOf(u'\n', from);
        writer.paragraph(Qt::AlignLeft);
        writer.characters(family, halfPoints, bold, lines.sliced(from, (end < 0 ? lines.size() : end) - from));
        if (end < 0)
            break;
        // May equal the size of lines when the text ends with a newline; the next turn then writes
        // an empty paragraph and stops.
        from = end + 1;
    }
    return writer.finish(family);
}

double pointSize(const QTextCharFormat &format, const QTextDocument &document)
{
    const double size = format.fontPointSize();
    if (size > 0)
        return size;
    // A default font set in pixels reports -1 here; 12 points are used then.
    const double fallback = document.defaultFont().pointSizeF();
    return fallback > 0 ? fallback : kDefaultHalfPoints / 2.0;
}

bool isBold(const QTextCharFormat &format)
{
    // A demi-bold text counts as bold, so it is written as \b and read back as QFont::Bold.
    return format.fontWeight() >= QFont::DemiBold;
}

Qt::Alignment alignment(const QTextBlockFormat &format)
{
    // AlignAbsolute is a flag beside the direction and is taken off; an alignment that is not set
    // counts as left.
    const Qt::Alignment a = format.alignment() & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute;
    if (a & Qt::AlignJustify)
        return Qt::AlignJustify;
    if (a & Qt::AlignHCenter)
        return Qt::AlignHCenter;
    if (a & Qt::AlignRight)
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

// Each value of the result is set while the whole selection agrees on it and is emptied at the
// first difference. Size and weight are compared fragment by fragment, the alignment block by
// block.
SelectionFormat selectionFormat(const QTextCursor &cursor)
{
    const QTextDocument &document = *cursor.document();
    SelectionFormat result;
    bool anyCharacter = false;
    bool sizeMixed = false;
    bool boldMixed = false;
    const int from = cursor.selectionStart();
    const int to = cursor.selectionEnd();
    auto take = [&](const QTextCharFormat &format) {
        const double size = pointSize(format, document);
        const bool bold = isBold(format);
        // The first fragment sets both values; the later ones can only empty them.
        if (!anyCharacter) {
            result.pointSize = size;
            result.bold = bold;
            anyCharacter = true;
            return;
        }
        if (!sizeMixed && result.pointSize != size) {
            sizeMixed = true;
            result.pointSize.reset();
        }
        if (!boldMixed && result.bold != bold) {
            boldMixed = true;
            result.bold.reset();
        }
    };
    const QTextBlock first = document.findBlock(from);
    // The selection's end is exclusive: with "ab" and "cd" as blocks, a selection from 0 to 3 ends
    // before the c, and position 2 still lies in the first block.
    const QTextBlock last = to > from ? document.findBlock(to - 1) : first;
    result.alignment = alignment(first.blockFormat());
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        if (result.alignment && alignment(block.blockFormat()) != *result.alignment)
            result.alignment.reset();
        for (auto it = block.begin(); to > from && !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Takes the fragments that share a character with the selection: one at 5 of length 3
            // ends before 8, so a selection from 8 leaves it out.
            if (fragment.position() < to && fragment.position() + fragment.length() > from)
                take(fragment.charFormat());
        }
        if (block == last)
            break;
    }
    // Reached for a bare caret, and for a selection that covers no characters but paragraph ends.
    if (!anyCharacter) {
        // A caret in a line that holds characters reads the text itself, as
        // the line shows it (at a line's start, its first character), not
        // the format kept for what is typed next; an empty line has only that.
        QTextCharFormat format = cursor.charFormat();
        if (cursor.block().length() > 1) {
            QTextCursor at(cursor.document());
            at.setPosition(cursor.position());
            format = at.charFormat();
        }
        result.pointSize = pointSize(format, document);
        result.bold = isBold(format);
    }
    return result;
}

} // namespace RichText

} // namespace platform
