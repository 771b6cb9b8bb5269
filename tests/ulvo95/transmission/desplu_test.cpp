/*
 * Checks how a product's lines become the text sent to the scales. Cases for BuildDesPlu are
 * described as blocks, built into three rich text documents and compared with the composed text,
 * which is held to 1500 characters; a last test starts from stored RTF instead. BuildDesPluZt
 * takes two plain strings and has no such limit. CutScaleText is tested by itself for the rule
 * that a shortened text never ends inside an ␛<..> code.
 */
#include "ulvo95/transmission/desplu.h"
#include "platform/richtext.h"
#include "ulvo95/scaletext/scaletext.h"
#include "tests/ulvo95/scaletext/scaletexts.h"

#include <gtest/gtest.h>

#include <QTextDocument>

#include <ostream>

using namespace ulvo;
using namespace ulvo::transmission;
using testing_support::Block;
using ulvo::test::r;
using ulvo::test::scale;

namespace {

// A line counts as empty when it is one block without text. Two blocks without text are a line
// break, which is not empty: see LineBreakIsNotEmpty.
const std::vector<Block> kEmpty = {{Qt::AlignLeft, {}}};

} // namespace

struct ProductCase
{
    const char *name;
    // Blocks instead of documents, because a QTextDocument cannot be copied into a parameter list;
    // the test builds the documents from them.
    std::vector<Block> line1;
    std::vector<Block> line2;
    std::vector<Block> line3;
    QString expected; // with ␛
};

void PrintTo(const ProductCase &c, std::ostream *out)
{
    *out << c.name;
}

class BuildDesPluTest : public ::testing::TestWithParam<ProductCase> {};

TEST_P(BuildDesPluTest, ComposesTheLines)
{
    const ProductCase &c = GetParam();
    QTextDocument line1, line2, line3;
    testing_support::buildDocument(line1, c.line1);
    testing_support::buildDocument(line2, c.line2);
    testing_support::buildDocument(line3, c.line3);
    EXPECT_EQ(transmission::BuildDesPlu(line1, line2, line3), scale(c.expected));
}

// Line 1 of 1480 characters converts to 1497: the separator of line 2 would
// end past 1500; of 1479, it ends at 1500 and stays.
const QString k1480 = QString(1480, u'A');
const QString k1479 = QString(1479, u'A');
// These codes take 4 + 4 + 5 = 13 characters, and the ␛<V> put in after the 30th letter takes 4
// more, which makes 17. With 1480 letters that is 1497, and a 4 character ␛<R> would reach 1501,
// so it is dropped whole. CutInsideText has room for 1500 - 17 - 30 = 1453 letters after the
// second ␛<V>.
const QString kLine1Codes = QStringLiteral("␛<L>␛<V>␛<FA>");

INSTANTIATE_TEST_SUITE_P(Products, BuildDesPluTest, ::testing::Values(
    ProductCase{"ThreeLines", {{Qt::AlignHCenter, {r(QStringLiteral("PROSCIUTTO COTTO"))}}}, kEmpty,
                {{Qt::AlignLeft, {r(QStringLiteral("AL KG"), 10)}}},
                QStringLiteral("␛<C>␛<V>␛<FA>PROSCIUTTO COTTO␛<R>␛<L>␛<F5>AL KG")},
    ProductCase{"EmptyFirstLine", kEmpty, {{Qt::AlignLeft, {r(QStringLiteral("B"))}}}, kEmpty,
                QStringLiteral("␛<R>␛<L>␛<FA>B")},
    ProductCase{"BlanksAreNotEmpty", {{Qt::AlignLeft, {r(QStringLiteral("A"))}}}, {{Qt::AlignLeft, {r(QStringLiteral("  "))}}},
                kEmpty, QStringLiteral("␛<L>␛<V>␛<FA>A␛<R>␛<L>␛<FA>  ")},
    ProductCase{"LineBreakIsNotEmpty", {{Qt::AlignLeft, {r(QStringLiteral("A"))}}}, kEmpty,
                {{Qt::AlignHCenter, {}}, {Qt::AlignLeft, {}}}, QStringLiteral("␛<L>␛<V>␛<FA>A␛<R>␛<C>")},
    ProductCase{"AllEmpty", kEmpty, kEmpty, kEmpty, QString()},
    ProductCase{"CutBeforeASplitCode", {{Qt::AlignLeft, {r(k1480)}}}, {{Qt::AlignLeft, {r(QStringLiteral("B"))}}}, kEmpty,
                kLine1Codes + k1480.left(30) + QStringLiteral("␛<V>") + k1480.mid(30)},
    ProductCase{"WholeCodeAtTheLimitStays", {{Qt::AlignLeft, {r(k1479)}}}, {{Qt::AlignLeft, {r(QStringLiteral("B"))}}}, kEmpty,
                kLine1Codes + k1479.left(30) + QStringLiteral("␛<V>") + k1479.mid(30) + QStringLiteral("␛<R>")},
    ProductCase{"CutInsideText", {{Qt::AlignLeft, {r(QString(2000, u'A'))}}}, kEmpty, kEmpty,
                kLine1Codes + QString(30, u'A') + QStringLiteral("␛<V>") + QString(1500 - 17 - 30, u'A')}),
    [](const ::testing::TestParamInfo<ProductCase> &p) { return std::string(p.param.name); });

struct ZtCase
{
    const char *name;
    QString line1;
    QString line2;
    QString expected; // with ␛
};

void PrintTo(const ZtCase &c, std::ostream *out)
{
    *out << c.name;
}

class BuildDesPluZtTest : public ::testing::TestWithParam<ZtCase> {};

// Each of the two lines ends in a bar and ␛<R>, and an empty one is sent as a blank, " |␛<R>", so
// the text has both groups even without any input. A CR LF inside a line becomes a bar, without a
// ␛<R>.
TEST_P(BuildDesPluZtTest, WrapsBothLines)
{
    EXPECT_EQ(transmission::BuildDesPluZt(GetParam().line1, GetParam().line2), scale(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Products, BuildDesPluZtTest, ::testing::Values(
    ZtCase{"FirstLineOnly", QStringLiteral("PROSCIUTTO COTTO"), QString(), QStringLiteral("PROSCIUTTO COTTO|␛<R> |␛<R>")},
    ZtCase{"TwoEmptyLines", QString(), QString(), QStringLiteral(" |␛<R> |␛<R>")},
    ZtCase{"LineBreakInsideAGroup", QStringLiteral("AB\r\nCD"), QStringLiteral("EF"), QStringLiteral("AB|CD|␛<R>EF|␛<R>")}),
    [](const ::testing::TestParamInfo<ZtCase> &p) { return std::string(p.param.name); });

TEST(BuildDesPluZtLong, IsNeverCut)
{
    const QString text = transmission::BuildDesPluZt(QString(3000, u'x'), QString());
    // 3000 letters, 15 bars from wrapping them, 4 for ␛<R>, then 2 for the blank and bar of the
    // empty second line and 4 for its ␛<R>: 3025 in all, twice what BuildDesPlu would let through.
    EXPECT_EQ(text.size(), 3000 + 15 + 4 + 2 + 4);
    EXPECT_TRUE(text.endsWith(scale(QStringLiteral(" |␛<R>"))));
}

struct CutCase
{
    const char *name;
    QString text; // with ␛
    // The most characters to keep; the result is shorter when the cut would fall inside a code.
    qsizetype length;
    QString expected; // with ␛
};

void PrintTo(const CutCase &c, std::ostream *out)
{
    *out << c.name;
}

class CutScaleTextTest : public ::testing::TestWithParam<CutCase> {};

// In AB␛<FA>C the code fills characters 3 to 7. A length of 3 or 6 would leave it open, so the cut
// moves back to AB, while 7 keeps it whole. In EarlierCodeWhole the code is already closed, and
// the later > is plain text that moves nothing.
TEST_P(CutScaleTextTest, NeverInsideACode)
{
    EXPECT_EQ(transmission::CutScaleText(scale(GetParam().text), GetParam().length), scale(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Texts, CutScaleTextTest, ::testing::Values(
    CutCase{"Short", QStringLiteral("AB␛<R>"), 10, QStringLiteral("AB␛<R>")},
    CutCase{"InsideText", QStringLiteral("ABCDEF"), 3, QStringLiteral("ABC")},
    CutCase{"AfterTheEscape", QStringLiteral("AB␛<FA>C"), 3, QStringLiteral("AB")},
    CutCase{"BeforeTheClose", QStringLiteral("AB␛<FA>C"), 6, QStringLiteral("AB")},
    CutCase{"AfterTheClose", QStringLiteral("AB␛<FA>C"), 7, QStringLiteral("AB␛<FA>")},
    CutCase{"EmptyLetterCode", QStringLiteral("␛<F>X"), 3, QString()},
    CutCase{"EarlierCodeWhole", QStringLiteral("␛<L>AB>C"), 7, QStringLiteral("␛<L>AB>")},
    CutCase{"ZeroLength", QStringLiteral("␛<L>A"), 0, QString()}),
    [](const ::testing::TestParamInfo<CutCase> &p) { return std::string(p.param.name); });

// The stored rich text of the three lines, as the text box writes it, gives
// the product's scale text.
TEST(BuildDesPluFromStoredLines, ReadsSizesBoldAndAlignment)
{
    const QString head = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\r\n"
                                        "\\viewkind4\\uc1");
    QTextDocument line1, line2, line3;
    // Stops here if the RTF does not load, since the comparison below would then say nothing about
    // the composing. The bold of COTTO leaves no code in the result.
    ASSERT_TRUE(platform::RichText::fromRtf(head + QStringLiteral("\\pard\\qc\\f0\\fs24 PROSCIUTTO \\b COTTO\\par\r\n}"), line1).loaded);
    // Holds just a paragraph end, so it is not an empty line and still gives ␛<R>␛<L>; with no
    // text, its size gives no font code.
    ASSERT_TRUE(platform::RichText::fromRtf(head + QStringLiteral("\\pard\\f0\\fs20 \\par\r\n}"), line2).loaded);
    // RTF sizes are in half points, so fs33 is 16.5 points and comes out as ␛<FL>. The right
    // alignment comes out as ␛<C>, the same code as centred, and \'e8 is è in code page 1252.
    ASSERT_TRUE(platform::RichText::fromRtf(head + QStringLiteral("\\pard\\qr\\f0\\fs33 caff\\'e8\\par\r\n}"), line3).loaded);
    EXPECT_EQ(transmission::BuildDesPlu(line1, line2, line3),
              scale(QStringLiteral("␛<C>␛<V>␛<FA>PROSCIUTTO COTTO␛<R>␛<L>␛<R>␛<C>␛<FL>caffè")));
}
