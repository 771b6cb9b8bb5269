/*
 * Checks the conversion between RTF and QTextDocument in both directions, and the format reported
 * for a selection. Documents are built by buildDocument from blocks of runs or loaded by fromRtf;
 * dump() then turns alignment, fonts and text into one string, so a single comparison covers them
 * all. Damaged or oversized input is judged by three results: whether it loaded, the text it left
 * and the exact Italian message. The parameterized suites keep their inputs in tables, so a new
 * case is a new row.
 */
#include "platform/richtext.h"
#include "tests/support/qstringprint.h"
#include "tests/support/richtextbuilder.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <optional>
#include <ostream>
#include <vector>

using namespace platform;
using testing_support::Block;
using testing_support::Run;

namespace {

// One line per block: alignment letter, then [family size b] before each run
// whose properties change, then the run's text. An empty block shows the
// properties of its paragraph mark.
QString alignLetter(const QTextBlock &block)
{
    // Left is the fallback: an alignment other than the three tested here prints as L.
    const Qt::Alignment a = RichText::alignment(block.blockFormat());
    return a == Qt::AlignHCenter ? QStringLiteral("C")
         : a == Qt::AlignRight   ? QStringLiteral("R")
         : a == Qt::AlignJustify ? QStringLiteral("J")
                                 : QStringLiteral("L");
}

// Prints the properties of one run, as in "[Arial 12 b]". A format without a family of its own
// shows the document's default font, so an inherited font and the same font set outright print
// alike.
QString props(const QTextCharFormat &format, const QTextDocument &document)
{
    const QStringList families = format.fontFamilies().toStringList();
    return QStringLiteral("[%1 %2%3]")
        .arg(families.isEmpty() ? document.defaultFont().family() : families.first())
        .arg(RichText::pointSize(format, document))
        .arg(RichText::isBold(format) ? QStringLiteral(" b") : QString());
}

// Formats are compared as printed strings: neighbouring fragments that print alike share one
// prefix, so the way Qt splits a run does not show. The prefix starts afresh in each block,
// because last is empty again there.
QString dump(const QTextDocument &document)
{
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // A block's length counts its paragraph separator, so a length of 1 means a block without
        // text.
        QString line = alignLetter(block) + QLatin1Char(':');
        if (block.length() <= 1)
            line += props(block.charFormat(), document);
        QString last;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QString p = props(it.fragment().charFormat(), document);
            if (p != last)
                line += p;
            last = p;
            // A line break inside a paragraph is U+2028. It is spelled out to keep it apart from
            // the newline that joins the blocks.
            line += it.fragment().text().replace(QChar(QChar::LineSeparator), QLatin1String("<line>"));
        }
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// As the original text box writes a product line: font table, colour table,
// \viewkind, \deflang, a closing \par before the brace.
TEST(RichText, ReadsTheTextBoxSample)
{
    // RTF sizes are in half points, so \fs24 is 12 and \fs23 is 11.5. \pard resets the paragraph
    // but not the characters: the third line names no font and stays in Courier New from the
    // second.
    const QString rtf = QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1040{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
        "{\\f1\\fnil\\fcharset0 Courier New;}}\r\n"
        "{\\colortbl ;\\red0\\green0\\blue0;}\r\n"
        "\\viewkind4\\uc1\\pard\\qc\\b\\f0\\fs24 PROSCIUTTO COTTO\\par\r\n"
        "\\pard\\b0\\fs20 AL KG \\f1\\fs23 caff\\'e8\\par\r\n"
        "\\pard\\qr\\fs16 fine\\line riga\\par\r\n"
        "}\r\n");
    QTextDocument doc;
    const RtfLoad load = RichText::fromRtf(rtf, doc);
    EXPECT_TRUE(load.loaded);
    EXPECT_EQ(load.problem, QString());
    // The \par before the closing brace opens a fourth, empty block. It keeps the alignment and
    // the font in force at that point.
    EXPECT_EQ(dump(doc), QStringLiteral(
        "C:[Arial 12 b]PROSCIUTTO COTTO\n"
        "L:[Arial 10]AL KG [Courier New 11.5]caffè\n"
        "R:[Courier New 8]fine<line>riga\n"
        "R:[Courier New 8]"));
}

TEST(RichText, WritesOnlyChangedProperties)
{
    QTextDocument doc;
    testing_support::buildDocument(doc, {{Qt::AlignHCenter, {{QStringLiteral("A{b}\\"), QStringLiteral("Arial"), 12, true},
                                    {QStringLiteral("è€Ω"), QStringLiteral("Arial"), 12, false}}},
                {Qt::AlignLeft, {{QStringLiteral("x\ty"), QStringLiteral("Courier"), 16.5, false}}}});
    EXPECT_EQ(RichText::toRtf(doc), QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}"
        "{\\f1\\fnil\\fcharset0 Courier;}}\r\n"
        "\\uc1\\pard\\qc \\f0\\fs24\\b A\\{b\\}\\\\\\b0 \\'e8\\'80\\u937?\\par\r\n"
        "\\pard \\f1\\fs33 x\\tab y}\r\n"));
}

// One document to write and read back; name becomes part of the test's name.
struct RoundTripCase
{
    const char *name;
    std::vector<Block> blocks;
};

// GoogleTest finds this overload through the parameter's type and prints the name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const RoundTripCase &c, std::ostream *out)
{
    *out << c.name;
}

class RichTextRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// Writes a document, reads it into a second one and compares the two three ways: formats by
// dump(), characters by raw text, and the RTF written again from the copy. The last check catches
// a reader that adds formatting dump() does not show but the writer would emit.
TEST_P(RichTextRoundTrip, ReadsBackTheSameDocument)
{
    QTextDocument original;
    testing_support::buildDocument(original, GetParam().blocks);
    const QString rtf = RichText::toRtf(original);
    QTextDocument copy;
    const RtfLoad load = RichText::fromRtf(rtf, copy);
    EXPECT_TRUE(load.loaded);
    EXPECT_EQ(load.problem, QString());
    EXPECT_EQ(dump(copy), dump(original)) << rtf.toStdString();
    // toRawText() keeps no-break spaces and line separators, which toPlainText() would turn into
    // ordinary blanks and newlines.
    EXPECT_EQ(copy.toRawText(), original.toRawText());
    EXPECT_EQ(RichText::toRtf(copy), rtf);
}

const QString kArial = QStringLiteral("Arial");
const QString kCourier = QStringLiteral("Courier New");

INSTANTIATE_TEST_SUITE_P(Documents, RichTextRoundTrip, ::testing::Values(
    RoundTripCase{"OneLine", {{Qt::AlignLeft, {{QStringLiteral("SOLO 9,90"), kArial, 10, false}}}}},
    RoundTripCase{"EveryAlignment", {
        {Qt::AlignLeft, {{QStringLiteral("a"), kArial, 12, false}}},
        {Qt::AlignHCenter, {{QStringLiteral("b"), kArial, 12, false}}},
        {Qt::AlignRight, {{QStringLiteral("c"), kArial, 12, false}}},
        {Qt::AlignJustify, {{QStringLiteral("d"), kArial, 12, false}}}}},
    RoundTripCase{"HalfPointSizesAndBold", {
        {Qt::AlignLeft, {{QStringLiteral("otto "), kArial, 8, false},
                         {QStringLiteral("undici e mezzo "), kArial, 11.5, true},
                         {QStringLiteral("ventidue"), kCourier, 22, false}}}}},
    RoundTripCase{"EmptyLinesKeepTheirSize", {
        {Qt::AlignLeft, {{QStringLiteral("sopra"), kArial, 12, false}}},
        {Qt::AlignHCenter, {{QString(), kCourier, 20, true}}},
        {Qt::AlignLeft, {{QStringLiteral("sotto"), kArial, 12, false}}},
        {Qt::AlignLeft, {{QString(), kArial, 9, false}}}}},
    RoundTripCase{"SpecialCharacters", {
        {Qt::AlignLeft, {{QStringLiteral("\\ { } ; è € Ω \U0001F600 \u00A0x\u2028y\tz  doppio"), kArial, 12, false}}}}},
    RoundTripCase{"LeadingBlankAfterPropertyChange", {
        {Qt::AlignLeft, {{QStringLiteral("a"), kArial, 12, false}, {QStringLiteral(" b"), kArial, 14, false},
                         {QStringLiteral("1"), kArial, 16, false}}}}},
    RoundTripCase{"FontNameWithAccent", {
        {Qt::AlignLeft, {{QStringLiteral("x"), QStringLiteral("Caràttere"), 12, false}}}}},
    RoundTripCase{"EmptyDocument", {{Qt::AlignLeft, {}}}}),
    [](const ::testing::TestParamInfo<RoundTripCase> &p) { return std::string(p.param.name); });

// One input, sound or damaged, with all that the load must report about it.
struct DamagedCase
{
    const char *name;
    QString input;
    // False only for the input over the length limit. Damage such as missing braces still counts
    // as loaded and is told through problem alone.
    bool loaded;
    QString text;    // the document's raw text after the load
    // Positions in a message count from 1. In "{\rtf1 AB}}CD" the surplus brace is the 11th
    // character, hence 11. In the nesting case seven characters of header come first, so the 256th
    // inner brace, which opens level 257, stands at 263.
    QString problem; // exact message, empty when the input is sound
};

void PrintTo(const DamagedCase &c, std::ostream *out)
{
    *out << c.name;
}

class RichTextDamaged : public ::testing::TestWithParam<DamagedCase> {};

// Text and message are checked together, so a load that recovers the text but keeps quiet about
// the damage fails, and so does one that complains about sound input.
TEST_P(RichTextDamaged, LoadsWhatItCan)
{
    const DamagedCase &c = GetParam();
    QTextDocument doc;
    const RtfLoad load = RichText::fromRtf(c.input, doc);
    EXPECT_EQ(load.loaded, c.loaded);
    EXPECT_EQ(doc.toRawText(), c.text);
    EXPECT_EQ(load.problem, c.problem);
}

// toRawText() marks the border between two blocks with U+2029, not with a newline.
const QString kPar = QString(QChar(QChar::ParagraphSeparator));

INSTANTIATE_TEST_SUITE_P(Inputs, RichTextDamaged, ::testing::Values(
    DamagedCase{"Empty", QString(), true, QString(), QString()},
    DamagedCase{"PlainText", QStringLiteral("PROSCIUTTO\r\nCOTTO\rAL\nKG\x01"), true,
                QStringLiteral("PROSCIUTTO") + kPar + QStringLiteral("COTTO") + kPar + QStringLiteral("AL") + kPar + QStringLiteral("KG"),
                QString()},
    DamagedCase{"LeadingBlanksBeforeHeader", QStringLiteral("\r\n {\\rtf1 A}"), true, QStringLiteral("A"), QString()},
    DamagedCase{"Truncated", QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\b ABC"), true, QStringLiteral("ABC"),
                QStringLiteral("Testo formattato incompleto: mancano parentesi di chiusura (1)")},
    DamagedCase{"TruncatedInsideAGroup", QStringLiteral("{\\rtf1 A{\\b B{\\i C"), true, QStringLiteral("ABC"),
                QStringLiteral("Testo formattato incompleto: mancano parentesi di chiusura (3)")},
    DamagedCase{"TruncatedControlWord", QStringLiteral("{\\rtf1 ABC\\fs"), true, QStringLiteral("ABC"),
                QStringLiteral("Testo formattato incompleto: mancano parentesi di chiusura (1)")},
    DamagedCase{"TruncatedEscape", QStringLiteral("{\\rtf1 AB\\'e"), true, QStringLiteral("AB"),
                QStringLiteral("Testo formattato incompleto: mancano parentesi di chiusura (1)")},
    DamagedCase{"TrailingBackslash", QStringLiteral("{\\rtf1 AB\\"), true, QStringLiteral("AB"),
                QStringLiteral("Testo formattato incompleto: mancano parentesi di chiusura (1)")},
    DamagedCase{"BadHexEscape", QStringLiteral("{\\rtf1 A\\'zzB}"), true, QStringLiteral("AzzB"), QString()},
    DamagedCase{"TextAfterTheEnd", QStringLiteral("{\\rtf1 AB}}CD"), true, QStringLiteral("AB"),
                QStringLiteral("Testo formattato: caratteri dopo la fine, dalla posizione 11")},
    DamagedCase{"BlanksAfterTheEnd", QStringLiteral("{\\rtf1 AB}\r\n\r\n"), true, QStringLiteral("AB"), QString()},
    DamagedCase{"UnknownControlWords", QStringLiteral("{\\rtf1\\foo\\bar123 A\\zzz-5 B\\%C}"), true, QStringLiteral("ABC"),
                QString()},
    DamagedCase{"UnknownDestination", QStringLiteral("{\\rtf1{\\*\\unknown segreto{\\b annidato}}A}"), true,
                QStringLiteral("A"), QString()},
    DamagedCase{"SkippedDestinations",
                QStringLiteral("{\\rtf1{\\colortbl;\\red0;}{\\info{\\title T}}{\\stylesheet{\\s0 Normal;}}A}"), true,
                QStringLiteral("A"), QString()},
    DamagedCase{"BinaryDataIsNotText", QStringLiteral("{\\rtf1{\\*\\pict\\bin4 }}}}}B}"), true, QStringLiteral("B"),
                QString()},
    DamagedCase{"BinaryLengthPastTheEnd", QStringLiteral("{\\rtf1 A\\bin999999999 xyz}"), true, QStringLiteral("A"),
                QStringLiteral("Testo formattato incompleto: mancano parentesi di chiusura (1)")},
    DamagedCase{"UnicodeWithFallback", QStringLiteral("{\\rtf1\\uc1 caf\\u233?\\u8364? \\uc0\\u8364 x\\uc2\\u937\\'3f\\'3fy}"),
                true, QStringLiteral("café€ €xΩy"), QString()},
    DamagedCase{"NegativeUnicodeAndSurrogates", QStringLiteral("{\\rtf1 \\u-10179?\\u-8704?|\\u-10179?A|\\u-1?}"), true,
                QStringLiteral("\U0001F600|\uFFFDA|\uFFFF"), QString()},
    DamagedCase{"UnicodeOutOfRange", QStringLiteral("{\\rtf1 A\\u99999?B\\u-40000?C}"), true, QStringLiteral("ABC"), QString()},
    DamagedCase{"Windows1252Escapes", QStringLiteral("{\\rtf1 caff\\'e8 \\'80 \\'E0}"), true,
                QStringLiteral("caffè € à"), QString()},
    DamagedCase{"ControlCharactersDropped", QStringLiteral("{\\rtf1 A\\'00\\'07\\u1?B\\tab C\x7F}"), true,
                QStringLiteral("AB\tC"), QString()},
    DamagedCase{"NamedCharacters", QStringLiteral("{\\rtf1\\lquote a\\rquote\\~\\emdash\\_\\-b}"), true,
                QStringLiteral("\u2018a\u2019\u00A0\u2014\u2011b"), QString()},
    DamagedCase{"EscapedNewlineIsParagraph", QStringLiteral("{\\rtf1 A\\\nB}"), true, QStringLiteral("A") + kPar + QStringLiteral("B"),
                QString()},
    DamagedCase{"DeepNesting", QStringLiteral("{\\rtf1 ") + QString(1000, u'{') + QStringLiteral("A") + QString(1000, u'}')
                    + QStringLiteral("B}"),
                true, QStringLiteral("AB"), QStringLiteral("Testo formattato: più di 256 livelli di parentesi, dalla posizione 263")},
    DamagedCase{"TooLong", QString(RichText::maxRtfLength() + 1, u'x'), false, QString(),
                QStringLiteral("Testo formattato troppo lungo: 1048577 caratteri, al massimo 1048576")}),
    [](const ::testing::TestParamInfo<DamagedCase> &p) { return std::string(p.param.name); });

struct PropertiesCase
{
    const char *name;
    QString rtf;
    // Expected result in the notation of dump(), which this member shares its name with; inside
    // the test body a plain dump(doc) still calls the function.
    QString dump;
};

void PrintTo(const PropertiesCase &c, std::ostream *out)
{
    *out << c.name;
}

class RichTextProperties : public ::testing::TestWithParam<PropertiesCase> {};

TEST_P(RichTextProperties, ReadsFontsAndSizes)
{
    QTextDocument doc;
    RichText::fromRtf(GetParam().rtf, doc);
    EXPECT_EQ(dump(doc), GetParam().dump);
}

// \fs beyond the range is clamped to 1638 points, while 0 and negative sizes are ignored, so A, B
// and C form one run; \fs1 gives 0.5. The unknown font \f7 changes nothing, which is why D and E
// stay together. Text without \fs is 12 points. In the second case \plain goes back to the font
// named by \deff1, Arial, not to the first in the table.
INSTANTIATE_TEST_SUITE_P(Inputs, RichTextProperties, ::testing::Values(
    PropertiesCase{"OutOfRangeSizesClampedOrIgnored",
                   QStringLiteral("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\fs99999999999999 A\\fs0 B\\fs-4 C\\fs1 D\\f7 E}"),
                   QStringLiteral("L:[Arial 1638]ABC[Arial 0.5]DE")},
    // \plain returns to the default font.
    PropertiesCase{"FontTableWithoutEntryGroups",
                   QStringLiteral("{\\rtf1\\deff1{\\fonttbl\\f0\\fnil Courier;\\f1\\fswiss Arial;}\\f0 A\\plain B}"),
                   QStringLiteral("L:[Courier 12]A[Arial 12]B")},
    PropertiesCase{"FontNameWithUnicodeEscape", QStringLiteral("{\\rtf1{\\fonttbl{\\f0 Caf\\u233?;}}\\f0 A}"),
                   QStringLiteral("L:[Café 12]A")},
    PropertiesCase{"GroupEndRestoresProperties", QStringLiteral("{\\rtf1{\\fonttbl{\\f0 Arial;}}A{\\b\\fs40 B}C}"),
                   QStringLiteral("L:[Arial 12]A[Arial 20 b]B[Arial 12]C")}),
    [](const ::testing::TestParamInfo<PropertiesCase> &p) { return std::string(p.param.name); });

TEST(RichText, ReadingReplacesTheContent)
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("vecchio"));
    RichText::fromRtf(QStringLiteral("{\\rtf1 nuovo}"), doc);
    EXPECT_EQ(doc.toRawText(), QStringLiteral("nuovo"));
    // The load leaves no undo step, so the replaced text cannot be brought back by undoing.
    EXPECT_FALSE(doc.isUndoAvailable());
}

TEST(RichText, TenMegabyteTextIsRefused)
{
    QString rtf = QStringLiteral("{\\rtf1 ");
    rtf += QString(10 * 1024 * 1024, u'A');
    rtf += u'}';
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("vecchio"));
    const RtfLoad load = RichText::fromRtf(rtf, doc);
    EXPECT_FALSE(load.loaded);
    // The length counts the whole input: 7 characters of header, 10485760 letters and the closing
    // brace make 10485768.
    EXPECT_EQ(load.problem, QStringLiteral("Testo formattato troppo lungo: 10485768 caratteri, al massimo 1048576"));
    // A refusal also empties the document, so the earlier text is not left standing as if it had
    // been loaded.
    EXPECT_TRUE(doc.isEmpty());
}

// Inputs of every shape up to the limit load in one pass: no quadratic work,
// no recursion.
TEST(RichText, InputsUpToTheLimitLoad)
{
    // The limit itself is still allowed; the "TooLong" case above is one character longer.
    const qsizetype size = RichText::maxRtfLength();
    struct Shape
    {
        const char *name;
        QString unit;
        QString tail;
        // Decides the block count expected below: units + 1 when set, otherwise 1.
        bool paragraphs; // each unit ends a paragraph
    };
    const std::vector<Shape> shapes = {
        {"text", QStringLiteral("ABCDEFGHI "), QStringLiteral("}"), false},
        {"paragraphs", QStringLiteral("A\\par "), QStringLiteral("}"), true},
        {"bold switching", QStringLiteral("\\b A\\b0 B"), QStringLiteral("}"), false},
        {"open braces", QStringLiteral("{"), QString(), false},
        {"empty groups", QStringLiteral("{}"), QStringLiteral("}"), false},
        {"escapes", QStringLiteral("\\'e8\\u8364?"), QStringLiteral("}"), false},
    };
    for (const Shape &shape : shapes) {
        SCOPED_TRACE(shape.name);
        QString rtf = QStringLiteral("{\\rtf1 ");
        rtf.reserve(size + 16);
        qsizetype units = 0;
        // Adds units while one more still leaves room for the tail. For "text" that is 104856
        // units of 10, which with header and brace make 1048568 characters of the 1048576 allowed.
        for (; rtf.size() + shape.unit.size() + shape.tail.size() <= size; ++units)
            rtf += shape.unit;
        rtf += shape.tail;
        QTextDocument doc;
        const RtfLoad load = RichText::fromRtf(rtf, doc);
        // Holds for the open braces too, though nearly all of them lie beyond the 256 levels and
        // none is closed.
        EXPECT_TRUE(load.loaded);
        // Guards the test itself: the longest unit has 11 characters, so less than 16 may stay
        // unused. A longer unit in the table could break this.
        EXPECT_GT(rtf.size(), size - 16);
        // The last \par opens one more, empty block, hence the extra one.
        EXPECT_EQ(doc.blockCount(), shape.paragraphs ? units + 1 : 1);
    }
}

// A selection from the anchor to the cursor, with the format expected for it. An empty optional
// means that the selection mixes values of that property.
struct SelectionCase
{
    int from;
    int to;
    std::optional<double> size;
    std::optional<bool> bold;
    std::optional<Qt::Alignment> align;
};

void PrintTo(const SelectionCase &c, std::ostream *out)
{
    *out << c.from << ".." << c.to;
}

class RichTextSelection : public ::testing::TestWithParam<SelectionCase> {};

// "AAA" 12 bold and "BBB" 16 centred, then "CC" 16 left: positions 0-2, 3-5,
// the line break at 6, 7-8.
TEST_P(RichTextSelection, EmptyWhenMixed)
{
    const SelectionCase &c = GetParam();
    QTextDocument doc;
    testing_support::buildDocument(doc, {{Qt::AlignHCenter, {{QStringLiteral("AAA"), kArial, 12, true}, {QStringLiteral("BBB"), kArial, 16, false}}},
                {Qt::AlignLeft, {{QStringLiteral("CC"), kArial, 16, false}}}});
    QTextCursor cursor(&doc);
    // The first position sets the anchor and the second moves only the cursor, so from may be
    // greater than to, as in the case 3..0.
    cursor.setPosition(c.from);
    cursor.setPosition(c.to, QTextCursor::KeepAnchor);
    const RichText::SelectionFormat f = RichText::selectionFormat(cursor);
    EXPECT_EQ(f.pointSize, c.size);
    EXPECT_EQ(f.bold, c.bold);
    EXPECT_EQ(f.alignment, c.align);
}

// The end is exclusive: 0..3 stops before the first B and stays at 12 bold. With nothing selected,
// 1..1 reports the format at the cursor. Alignment follows the paragraphs touched: 0..7 takes in
// the line break but no character of "CC" and is still centred, while 6..9 starts on the break,
// which belongs to the first paragraph, and is therefore mixed.
INSTANTIATE_TEST_SUITE_P(Ranges, RichTextSelection, ::testing::Values(
    SelectionCase{1, 1, 12.0, true, Qt::AlignHCenter},
    SelectionCase{0, 3, 12.0, true, Qt::AlignHCenter},
    SelectionCase{3, 0, 12.0, true, Qt::AlignHCenter},
    SelectionCase{2, 5, std::nullopt, std::nullopt, Qt::AlignHCenter},
    SelectionCase{4, 6, 16.0, false, Qt::AlignHCenter},
    SelectionCase{4, 9, 16.0, false, std::nullopt},
    SelectionCase{0, 7, std::nullopt, std::nullopt, Qt::AlignHCenter},
    SelectionCase{6, 9, 16.0, false, std::nullopt},
    SelectionCase{7, 9, 16.0, false, Qt::AlignLeft}));
