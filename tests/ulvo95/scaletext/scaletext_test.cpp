/*
 * These tests pin down how formatted text becomes scale text with escape codes, how plain text is
 * broken into lines, and how the codes are taken out again. Most are tables of cases fed to one
 * parameterised test for each function. Expected scale texts are written with a visible ␛, which
 * scale() turns into the real escape character before the comparison. The wrapping tests share one
 * case type, although one function ends its lines with a bar and the other with CR LF.
 */
#include "ulvo95/scaletext/scaletext.h"
#include "tests/ulvo95/scaletext/scaletexts.h"

#include <gtest/gtest.h>

#include <QTextDocument>

#include <ostream>

using namespace ulvo;
using testing_support::Block;
using ulvo::test::r;
using ulvo::test::scale;

namespace {

// Exactly 30 characters, 26 letters and 4 digits: the length after which the second V mark falls.
const QString k30 = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");

} // namespace

struct ConversionCase
{
    const char *name;
    // One block for each paragraph, with its alignment and its runs of text. A block without runs
    // is an empty line.
    std::vector<Block> box;
    bool withVCode;
    QString expected; // with ␛
};

// GoogleTest finds this by the type of its argument, so it has to stay in the namespace of
// ConversionCase. Failures then show the case name instead of the raw bytes of the struct.
void PrintTo(const ConversionCase &c, std::ostream *out)
{
    *out << c.name;
}

// With V codes on, the first mark follows the first alignment code. The second comes after 30
// characters of the first line, or at the end of that line if it is shorter and another line with
// text follows. So k30 + "VWXYZ" is marked before the V, exactly 30 characters still get the mark
// at their end, and "ABC" alone has one mark.
class RichTextToScaleTest : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(RichTextToScaleTest, ConvertsTheBox)
{
    const ConversionCase &c = GetParam();
    QTextDocument box;
    testing_support::buildDocument(box, c.box);
    EXPECT_EQ(scaletext::RichTextToScale(box, c.withVCode), scale(c.expected));
}

// The first line has 16 characters, fewer than 30, so its second mark stands at its end, before
// the <L> of the next line. The bold second line brings no font code of its own.
const std::vector<Block> kProsciutto = {{Qt::AlignHCenter, {r(QStringLiteral("PROSCIUTTO COTTO"))}},
                                        {Qt::AlignLeft, {r(QStringLiteral("AL KG"), 12, true)}}};

// A font code is sent only when a run that isn't bold has another size than the last one sent. In
// BoldSendsNoFontCode, AB at 12 sends <FA>, bold CD sends nothing, EF is still at 12, bold GH
// sends nothing, and IJ at 14 sends <FE>. Each line starts with its alignment code, but a box
// without text gives an empty string, and an empty last line adds nothing. An empty line in the
// middle keeps its alignment code.
INSTANTIATE_TEST_SUITE_P(Boxes, RichTextToScaleTest, ::testing::Values(
    ConversionCase{"TwoLinesWithMarks", kProsciutto, true, QStringLiteral("␛<C>␛<V>␛<FA>PROSCIUTTO COTTO␛<V>␛<L>AL KG")},
    ConversionCase{"TwoLinesWithoutMarks", kProsciutto, false, QStringLiteral("␛<C>␛<FA>PROSCIUTTO COTTO␛<L>AL KG")},
    ConversionCase{"TwoSizes", {{Qt::AlignLeft, {r(QStringLiteral("SOLO "), 10), r(QStringLiteral("9,90"), 16)}}}, false,
                   QStringLiteral("␛<L>␛<F5>SOLO ␛<FI>9,90")},
    ConversionCase{"SecondMarkAfter30", {{Qt::AlignLeft, {r(k30 + QStringLiteral("VWXYZ"))}}}, true,
                   QStringLiteral("␛<L>␛<V>␛<FA>") + k30 + QStringLiteral("␛<V>VWXYZ")},
    ConversionCase{"Exactly30", {{Qt::AlignLeft, {r(k30)}}}, true, QStringLiteral("␛<L>␛<V>␛<FA>") + k30 + QStringLiteral("␛<V>")},
    ConversionCase{"ShortSingleLineOneMark", {{Qt::AlignLeft, {r(QStringLiteral("ABC"))}}}, true,
                   QStringLiteral("␛<L>␛<V>␛<FA>ABC")},
    ConversionCase{"SecondMarkOnlyOnTheFirstLine",
                   {{Qt::AlignLeft, {r(k30 + QStringLiteral("X"))}}, {Qt::AlignLeft, {r(k30 + QStringLiteral("Y"))}}}, true,
                   QStringLiteral("␛<L>␛<V>␛<FA>") + k30 + QStringLiteral("␛<V>X␛<L>") + k30 + QStringLiteral("Y")},
    ConversionCase{"EmptyBox", {{Qt::AlignLeft, {}}}, true, QString()},
    ConversionCase{"EmptyBoxWithoutMarks", {{Qt::AlignHCenter, {}}}, false, QString()},
    ConversionCase{"TrailingLineBreakAddsNothing", {{Qt::AlignLeft, {r(QStringLiteral("ABC"))}}, {Qt::AlignLeft, {}}}, true,
                   QStringLiteral("␛<L>␛<V>␛<FA>ABC")},
    ConversionCase{"RightAndJustifiedAreCentred",
                   {{Qt::AlignRight, {r(QStringLiteral("A"))}}, {Qt::AlignJustify, {r(QStringLiteral("B"))}}}, false,
                   QStringLiteral("␛<C>␛<FA>A␛<C>B")},
    ConversionCase{"BoldSendsNoFontCode",
                   {{Qt::AlignLeft, {r(QStringLiteral("AB")), r(QStringLiteral("CD"), 12, true), r(QStringLiteral("EF")),
                                     r(QStringLiteral("GH"), 14, true), r(QStringLiteral("IJ"), 14)}}}, false,
                   QStringLiteral("␛<L>␛<FA>ABCDEFGH␛<FE>IJ")},
    ConversionCase{"BoldFirstCharacter", {{Qt::AlignLeft, {r(QStringLiteral("AB"), 16, true), r(QStringLiteral("C"), 16)}}}, false,
                   QStringLiteral("␛<L>AB␛<FI>C")},
    ConversionCase{"SizeAbove22HasNoLetter", {{Qt::AlignLeft, {r(QStringLiteral("X"), 24)}}}, false,
                   QStringLiteral("␛<L>␛<F>X")},
    ConversionCase{"LineSeparatorStartsALine", {{Qt::AlignHCenter, {r(QStringLiteral("A\u2028B"))}}}, true,
                   QStringLiteral("␛<C>␛<V>␛<FA>A␛<V>␛<C>B")},
    ConversionCase{"EmptyLineInside", {{Qt::AlignLeft, {r(QStringLiteral("A"))}}, {Qt::AlignHCenter, {}},
                                       {Qt::AlignLeft, {r(QStringLiteral("B"))}}}, false,
                   QStringLiteral("␛<L>␛<FA>A␛<C>␛<L>B")},
    ConversionCase{"EmptyFirstLine", {{Qt::AlignLeft, {}}, {Qt::AlignLeft, {r(QStringLiteral("B"))}}}, true,
                   QStringLiteral("␛<L>␛<V>␛<V>␛<L>␛<FA>B")},
    ConversionCase{"TabsAndBlanksAsTheyAre", {{Qt::AlignLeft, {r(QStringLiteral(" a\tb "))}}}, false,
                   QStringLiteral("␛<L>␛<FA> a\tb ")}),
    [](const ::testing::TestParamInfo<ConversionCase> &p) { return std::string(p.param.name); });

// Positions are not counted in 16 bits: a long box converts whole.
TEST(RichTextToScaleLong, KeepsEveryCharacterPast32767)
{
    QTextDocument box;
    // More characters than a signed 16-bit position can hold, so a counter of that size would wrap
    // inside the first line.
    const QString line(40000, u'x');
    testing_support::buildDocument(box, {{Qt::AlignLeft, {r(line)}}, {Qt::AlignLeft, {r(QStringLiteral("END"))}}});
    // The second mark falls after character 30 and the other 39970 follow it. END is on the second
    // line and has the same size, so it gets neither a mark nor a font code.
    const QString expected = QStringLiteral("␛<L>␛<V>␛<FA>") + line.left(30) + QStringLiteral("␛<V>") + line.mid(30)
                           + QStringLiteral("␛<L>END");
    EXPECT_EQ(scaletext::RichTextToScale(box, true), scale(expected));
}

struct LetterCase
{
    float points;
    const char *letter;
};

void PrintTo(const LetterCase &c, std::ostream *out)
{
    *out << c.points;
}

class FontCodeLetterTest : public ::testing::TestWithParam<LetterCase> {};

TEST_P(FontCodeLetterTest, OneLetterPerHalfPoint)
{
    // A null and an empty QString compare equal, so "" in a case means that no letter is returned.
    EXPECT_EQ(scaletext::FontCodeLetter(GetParam().points), QString::fromUtf8(GetParam().letter));
}

// The letter is found by doubling the size, rounding to a whole number and counting from 1 in the
// font table: 12 points are 24 half points, and the 24th letter is A. Halves round to the even
// number. Zero, negative sizes and sizes beyond 44 half points have no letter.
INSTANTIATE_TEST_SUITE_P(Sizes, FontCodeLetterTest, ::testing::Values(
    LetterCase{8, "1"}, LetterCase{11.5f, "8"}, LetterCase{12, "A"}, LetterCase{12.5f, "B"}, LetterCase{16.5f, "L"},
    LetterCase{21.5f, "V"}, LetterCase{22, "Z"}, LetterCase{0.5f, "Z"}, LetterCase{7.5f, "Z"},
    LetterCase{8.25f, "1"},  // 16.5 half points: to the even 16
    LetterCase{8.75f, "3"},  // 17.5: to the even 18
    LetterCase{22.5f, ""}, LetterCase{48, ""}, LetterCase{0, ""}, LetterCase{-3, ""}));

// The 44 places stand for 0.5 to 22 points. The first 15, up to 7.5 points, are all Z, 8 points
// start the digits and 12 points start the letters, which leave out J and K. Moving one place
// would shift the code of every larger size.
TEST(FontCodeTable, HasOneLetterPerHalfPointUpTo22)
{
    EXPECT_EQ(scaletext::FontCodeTable(), QStringLiteral("ZZZZZZZZZZZZZZZ12345678ABCDEFGHILMNOPQRSTUVZ"));
}

// Serves both wrapping functions; expected holds bars for WrapLines and CR LF for WordWrap.
struct WrapCase
{
    const char *name;
    QString text;
    int width;
    QString expected;
};

void PrintTo(const WrapCase &c, std::ostream *out)
{
    *out << c.name;
}

class WrapLinesTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapLinesTest, WrapsAfterBreakCharacters)
{
    EXPECT_EQ(scaletext::WrapLines(GetParam().text, GetParam().width), GetParam().expected);
}

// Each line is cut after the last break character within the width, which stays on that line, or
// at the width if there is none. At width 10, "CIAO BELLO" is cut after its blank, giving "CIAO
// |". "ABCDEFGHIJ KL" has no break in its first ten characters, so its blank opens the next line.
// CR LF counts as one line break, and an empty text still gives a line with one blank.
INSTANTIATE_TEST_SUITE_P(Texts, WrapLinesTest, ::testing::Values(
    WrapCase{"ThreeWords", QStringLiteral("CIAO BELLO MONDO"), 10, QStringLiteral("CIAO |BELLO |MONDO|")},
    WrapCase{"TwoLines", QStringLiteral("POMODORI DA SUGO"), 10, QStringLiteral("POMODORI |DA SUGO|")},
    WrapCase{"WordOfExactWidthAndItsBlank", QStringLiteral("ABCDEFGHIJ KL"), 10, QStringLiteral("ABCDEFGHIJ| KL|")},
    WrapCase{"UserLineBreaks", QStringLiteral("AB\r\nCD"), 10, QStringLiteral("AB|CD|")},
    WrapCase{"OtherLineBreaks", QStringLiteral("AB\nCD\u2029EF\u2028GH\rIJ"), 10, QStringLiteral("AB|CD|EF|GH|IJ|")},
    WrapCase{"LongWordsCutAgain", QStringLiteral("FORMAGGIO STAGIONATO"), 8, QStringLiteral("FORMAGGI|O |STAGIONA|TO|")},
    WrapCase{"Empty", QString(), 200, QStringLiteral(" |")},
    WrapCase{"BlanksOnly", QStringLiteral("     "), 200, QStringLiteral(" |")},
    WrapCase{"OuterBlanksDropped", QStringLiteral("  AB  "), 10, QStringLiteral("AB|")},
    WrapCase{"TrailingLineBreak", QStringLiteral("AB\r\n"), 10, QStringLiteral("AB||")},
    WrapCase{"EmptyLineInside", QStringLiteral("AB\r\n\r\nCD"), 10, QStringLiteral("AB||CD|")},
    WrapCase{"EveryBreakCharacter", QStringLiteral("A,B;C:D.E!F?G"), 3, QStringLiteral("A,|B;|C:|D.|E!|F?G|")},
    WrapCase{"ZeroWidthCountsAsOne", QStringLiteral("AB C"), 0, QStringLiteral("A|B| |C|")}),
    [](const ::testing::TestParamInfo<WrapCase> &p) { return std::string(p.param.name); });

// 70000 characters at 200 a line make 350 lines, and their 350 bars bring the size to 70350.
TEST(WrapLinesLong, CutsALongTextWithoutBreaks)
{
    const QString wrapped = scaletext::WrapLines(QString(70000, u'x'), 200);
    EXPECT_EQ(scaletext::CountLines(wrapped), 350);
    EXPECT_EQ(wrapped.size(), 70350);
}

// Only bars are counted, so a text that was never wrapped has no lines, while a wrapped empty text
// has one.
TEST(CountLines, CountsEveryBar)
{
    EXPECT_EQ(scaletext::CountLines(QString()), 0);
    EXPECT_EQ(scaletext::CountLines(QStringLiteral("senza righe")), 0);
    EXPECT_EQ(scaletext::CountLines(scaletext::WrapLines(QString(), 200)), 1);
    EXPECT_EQ(scaletext::CountLines(QStringLiteral("A|B|")), 2);
    EXPECT_EQ(scaletext::CountLines(QStringLiteral("|||")), 3);
}

class WordWrapTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WordWrapTest, WrapsAtBlanks)
{
    EXPECT_EQ(scaletext::WordWrap(GetParam().text, GetParam().width), GetParam().expected);
}

// Unlike WrapLines, the blank at a cut is dropped. A rest as long as the width is still searched
// for a blank: "ABCD EFGHI" has exactly 10 characters, yet it breaks after ABCD. For the same
// reason "AB" at width 1 leaves an empty rest after B, which adds a last empty line.
INSTANTIATE_TEST_SUITE_P(Texts, WordWrapTest, ::testing::Values(
    WrapCase{"ThreeWords", QStringLiteral("CIAO BELLO MONDO"), 10, QStringLiteral("CIAO\r\nBELLO\r\nMONDO\r\n")},
    WrapCase{"TwoLines", QStringLiteral("POMODORI DA SUGO"), 10, QStringLiteral("POMODORI\r\nDA SUGO\r\n")},
    WrapCase{"HardCut", QStringLiteral("ABCDEFGHIJKLMN"), 10, QStringLiteral("ABCDEFGHIJ\r\nKLMN\r\n")},
    WrapCase{"WordEndingAtTheWidthMoves", QStringLiteral("ABCD EFGHI"), 10, QStringLiteral("ABCD\r\nEFGHI\r\n")},
    WrapCase{"Empty", QString(), 10, QStringLiteral("\r\n")},
    WrapCase{"BlanksOnly", QStringLiteral("   "), 10, QStringLiteral("\r\n")},
    WrapCase{"RunOfBlanksGivesAnEmptyLine", QStringLiteral("A  B"), 2, QStringLiteral("A\r\n\r\nB\r\n")},
    WrapCase{"ZeroWidthCountsAsOne", QStringLiteral("AB"), 0, QStringLiteral("A\r\nB\r\n\r\n")}),
    [](const ::testing::TestParamInfo<WrapCase> &p) { return std::string(p.param.name); });

// The text's own characters: every code the conversion writes taken out
// whole, any other escape kept for the send's check to meet.
struct PlainCase
{
    const char *name;
    QString text;
    QString expected;
};

void PrintTo(const PlainCase &c, std::ostream *out)
{
    *out << c.name;
}

class PlainCharactersTest : public ::testing::TestWithParam<PlainCase> {};

TEST_P(PlainCharactersTest, TakesOutTheCodesAlone)
{
    // Both texts pass through scale(), so an escape that has to stay is compared as the real
    // character.
    EXPECT_EQ(scaletext::PlainCharacters(scale(GetParam().text)), scale(GetParam().expected));
}

// A code goes only if it is complete and known: <Fa> stays because the font table has no small
// letters, and "<F" at the end because it was cut off. Bars and other control characters count as
// text and stay.
INSTANTIATE_TEST_SUITE_P(Texts, PlainCharactersTest, ::testing::Values(
    PlainCase{"EveryCode", QStringLiteral("␛<L>␛<V>␛<FA>Sale␛<R>␛<C>grosso"), QStringLiteral("Salegrosso")},
    PlainCase{"WrappedLines", QStringLiteral("CIAO |MONDO|␛<R>"), QStringLiteral("CIAO |MONDO|")},
    PlainCase{"LoneEscape", QStringLiteral("Sale␛grosso"), QStringLiteral("Sale␛grosso")},
    PlainCase{"EscapeAtTheEnd", QStringLiteral("␛<L>Sale␛"), QStringLiteral("Sale␛")},
    PlainCase{"UnknownCode", QStringLiteral("␛<X>Sale"), QStringLiteral("␛<X>Sale")},
    PlainCase{"FontOutsideTheTable", QStringLiteral("␛<Fa>Sale"), QStringLiteral("␛<Fa>Sale")},
    PlainCase{"CutFontCode", QStringLiteral("Sale␛<F"), QStringLiteral("Sale␛<F")},
    PlainCase{"OtherControlsStay", QStringLiteral("␛<L>A\u0007B\u0001"), QStringLiteral("A\u0007B\u0001")},
    PlainCase{"Empty", QString(), QString()}),
    [](const ::testing::TestParamInfo<PlainCase> &p) { return std::string(p.param.name); });
