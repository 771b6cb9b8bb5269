// The readers of the options, the code tables and the output layout.
#include "profilefiles.h"

#include "lotrix/codetable.h"
#include "lotrix/tabformatout.h"
#include "lotrix/tabopzioni.h"

#include <gtest/gtest.h>

#include <optional>

using lotrix::TabCategorie;
using lotrix::TabCountry;
using lotrix::TabFormatOut;
using lotrix::TabOpzioni;
using lotrix::TabRazze;

namespace {

QString text(const char *s)
{
    return QString::fromLatin1(s);
}

// An expected result that was found. some("") stands for a row with an empty value, which differs
// from std::nullopt, the answer for no row.
std::optional<QString> some(const char *s)
{
    return QString::fromLatin1(s);
}

// A header and the data lines 1 to count, each the pattern with its number.
QStringList numberedSection(const char *header, int count, const char *pattern)
{
    QStringList lines{QString::fromLatin1(header)};
    // arg replaces every %1 in the pattern, so "C%1=d%1" gives C1=d1 for the first line and
    // C150=d150 for the 150th.
    for (int i = 1; i <= count; ++i)
        lines << QString::fromLatin1(pattern).arg(i);
    return lines;
}

// ---- Code tables ---------------------------------------------------------

TEST(CodeTableTest, ReadsItsDataLinesIntoRows)
{
    ProfileFiles files;
    const QString profile = files.write(QStringLiteral("p.ini"),
                                        {"[TABELLA PAESI]", "ab = First text / note", "x = a = b", "=Text",
                                         "", "' x = y", "/ comment", "Text without equals sign", "\ta=b",
                                         "ab=Second text", "[Other]", "zz=after the section"});
    TabCountry table;
    table.Load(profile);
    // "ab = First text / note" is split at the equals sign, the spaces around both parts go, the
    // text ends before the slash and the code becomes AB.
    EXPECT_EQ(table.GetDescription(text("AB")), some("First text")) << "first of two rows with one code";
    EXPECT_EQ(table.GetDescription(text("ab")), std::nullopt) << "codes are held upper-cased";
    EXPECT_EQ(table.GetDescription(text("X")), some("a = b"));
    // The line =Text gives an empty code, and a null QString equals an empty one. The line without
    // an equals sign has an empty code too, but comes later.
    EXPECT_EQ(table.GetDescription(QString()), some("Text"));
    // Spaces are trimmed, a tab is not: it stays part of the code.
    EXPECT_EQ(table.GetDescription(text("\tA")), some("b"));
    EXPECT_EQ(table.GetDescription(text("' X")), std::nullopt);
    EXPECT_EQ(table.GetDescription(text("ZZ")), std::nullopt) << "any [...] line ends the section";
    // Such a line is kept as a text with an empty code, so GetCode finds a row and returns ""
    // instead of std::nullopt.
    EXPECT_EQ(table.GetCode(text("Text without equals sign")), some(""));
    EXPECT_EQ(table.GetCode(text("a = b")), some("X"));
    EXPECT_EQ(table.GetCode(text("nothing")), std::nullopt);
}

// The three tables differ only in their header.
TEST(CodeTableTest, EachTableReadsItsOwnSection)
{
    ProfileFiles files;
    // All three sections use the code C, so a table that strayed into a neighbouring section would
    // return the wrong text.
    const QString profile = files.write(QStringLiteral("p.ini"),
                                        {"[TABELLA RAZZE]", "C=breed", "[TABELLA CATEGORIE]", "C=category",
                                         "[TABELLA PAESI]", "C=country"});
    TabCategorie categories;
    TabCountry countries;
    TabRazze breeds;
    categories.Load(profile);
    countries.Load(profile);
    breeds.Load(profile);
    EXPECT_EQ(categories.GetDescription(text("C")), some("category"));
    EXPECT_EQ(countries.GetDescription(text("C")), some("country"));
    EXPECT_EQ(breeds.GetDescription(text("C")), some("breed"));
}

struct HeaderCase
{
    // Becomes the last part of the test name through CaseName, so it must be unique within the
    // suite and hold only letters and digits.
    const char *name;
    QStringList lines;
    std::optional<QString> description; // of code "K"
};

class SectionHeaderTest : public ::testing::TestWithParam<HeaderCase>
{
};

// The lines write the code as k and the lookup asks for K, because the table upper-cases codes.
// std::nullopt means that the header was not recognised.
TEST_P(SectionHeaderTest, FindsTheHeaderAsAField)
{
    ProfileFiles files;
    TabRazze table;
    table.Load(files.write(QStringLiteral("p.ini"), GetParam().lines));
    EXPECT_EQ(table.GetDescription(text("K")), GetParam().description);
}

// The header is compared with whole fields, which commas separate; quotes, outer spaces and letter
// case do not matter. With a comma behind the header, k=v is the next field and already the first
// data line, so it wins over k=w. A comment behind the header stays in its field, which then no
// longer matches. [A]=x only begins with a bracketed part and counts as data.
INSTANTIATE_TEST_SUITE_P(
    Headers, SectionHeaderTest,
    ::testing::Values(
        HeaderCase{"LowerCase", {"[tabella razze]", "k=v"}, some("v")},
        HeaderCase{"SpacesAround", {"   [Tabella Razze]  ", "k=v"}, some("v")},
        HeaderCase{"AfterOtherSections", {"x=1", "[OPZIONI]", "k=w", "[TABELLA RAZZE]", "k=v"}, some("v")},
        HeaderCase{"CommentBehind", {"[TABELLA RAZZE] ' breeds", "k=v"}, std::nullopt},
        HeaderCase{"CommaBehind", {"[TABELLA RAZZE],k=v", "k=w"}, some("v")},
        HeaderCase{"Quoted", {"\"[TABELLA RAZZE]\"", "k=v"}, some("v")},
        HeaderCase{"FieldOfALine", {"a,[TABELLA RAZZE]", "k=v"}, some("v")},
        HeaderCase{"RepeatedFirstCounts", {"[TABELLA RAZZE]", "k=v", "[TABELLA RAZZE]", "k=w"}, some("v")},
        HeaderCase{"BracketedKeyIsData", {"[TABELLA RAZZE]", "[A]=x", "k=v"}, some("v")},
        HeaderCase{"Missing", {"[TABELLA PAESI]", "k=v"}, std::nullopt}),
    CaseName());

TEST(CodeTableTest, LoadingTwiceAppendsTheRowsAgain)
{
    ProfileFiles files;
    const QString profile =
        files.write(QStringLiteral("p.ini"), numberedSection("[TABELLA CATEGORIE]", 150, "C%1=d%1"));
    TabCategorie table;
    table.Load(profile);
    table.Load(profile);
    // 150 rows, then 50 of the second copy: the 200 rows are full.
    EXPECT_EQ(table.GetDescription(text("C150")), some("d150"));
    EXPECT_EQ(table.GetCode(text("d1")), some("C1"));
    // On a full table Add drops the row without an error.
    table.Add(text("NEW"), text("new"));
    EXPECT_EQ(table.GetDescription(text("NEW")), std::nullopt);
}

TEST(CodeTableTest, Keeps200Rows)
{
    ProfileFiles files;
    TabCountry table;
    table.Load(files.write(QStringLiteral("p.ini"), numberedSection("[TABELLA PAESI]", 201, "%1=d%1")));
    EXPECT_EQ(table.GetDescription(text("200")), some("d200"));
    EXPECT_EQ(table.GetDescription(text("201")), std::nullopt);
}

TEST(CodeTableTest, AMissingFileAddsNothing)
{
    ProfileFiles files;
    TabCountry table;
    // The row added beforehand shows that a failed Load neither throws nor clears the table.
    table.Add(text("380"), text("ITALIA"));
    table.Load(files.path(QStringLiteral("missing.ini")));
    EXPECT_EQ(table.GetDescription(text("380")), some("ITALIA"));
}

// ---- Options -------------------------------------------------------------

struct OptionCase
{
    const char *name;
    QStringList section;
    const char *formatData;
};

class OptionsTest : public ::testing::TestWithParam<OptionCase>
{
};

TEST_P(OptionsTest, ChoosesTheDatePicture)
{
    ProfileFiles files;
    QStringList lines = {"[OPZIONI]"};
    lines += GetParam().section;
    TabOpzioni options;
    options.Load(files.write(QStringLiteral("p.ini"), lines));
    EXPECT_EQ(options.FormatData(), text(GetParam().formatData));
    // The separators are checked in every case. In Separators the profile names square brackets,
    // and the answers are still the round ones.
    EXPECT_EQ(options.SepStart(), text("("));
    EXPECT_EQ(options.SepEnd(), text(")"));
}

// 0, a missing key, an empty value and letters give dd/mm/yyyy; 7 and -1 give an empty picture.
// 2.5 is rounded to the even 2. 9999999999 does not fit 32 bits and leaves the picture chosen by
// the 1 before it. A line without an equals sign is a value for the last key seen: after
// FORMATO_DATA=2 the bare 3 gives yymmdd, after OTHER=1 it goes to OTHER, and before any key it
// has no effect.
INSTANTIATE_TEST_SUITE_P(
    Options, OptionsTest,
    ::testing::Values(OptionCase{"Absent", {}, "dd/mm/yyyy"}, OptionCase{"Zero", {"FORMATO_DATA=0"}, "dd/mm/yyyy"},
                      OptionCase{"One", {"formato_data = 1"}, "dd/mm/yy"},
                      OptionCase{"Two", {"FORMATO_DATA=2"}, "yyyymmdd"},
                      OptionCase{"Three", {"FORMATO_DATA=3"}, "yymmdd"},
                      OptionCase{"Seven", {"FORMATO_DATA=7"}, ""}, OptionCase{"MinusOne", {"FORMATO_DATA=-1"}, ""},
                      OptionCase{"TwoAndAHalf", {"FORMATO_DATA=2.5"}, "yyyymmdd"},
                      OptionCase{"Nothing", {"FORMATO_DATA=2", "FORMATO_DATA="}, "dd/mm/yyyy"},
                      OptionCase{"Letters", {"FORMATO_DATA=abc"}, "dd/mm/yyyy"},
                      OptionCase{"OutOfRangeKeepsThePicture", {"FORMATO_DATA=1", "FORMATO_DATA=9999999999"}, "dd/mm/yy"},
                      OptionCase{"LastCounts", {"FORMATO_DATA=1", "FORMATO_DATA=2"}, "yyyymmdd"},
                      OptionCase{"BareValueOfTheLastKey", {"FORMATO_DATA=2", "3"}, "yymmdd"},
                      OptionCase{"BareValueOfAnotherKey", {"FORMATO_DATA=2", "OTHER=1", "3"}, "yyyymmdd"},
                      OptionCase{"BareValueBeforeAnyKey", {"3", "OTHER=1"}, "dd/mm/yyyy"},
                      OptionCase{"Separators", {"COD_SEP_START=[", "COD_SEP_END=]", "FORMATO_DATA=1"}, "dd/mm/yy"}),
    CaseName());

TEST(OptionsTest, AProfileWithOnlyTheOutputLayoutKeepsTheDefaults)
{
    ProfileFiles files;
    // There is no [OPZIONI] section, and 01=1,14 belongs to the output layout, so neither the
    // options nor the country table takes it up.
    const QString profile = files.write(QStringLiteral("p.ini"), {"[TRACCIATO OUTPUT]", "01=1,14"});
    TabOpzioni options;
    options.Load(profile);
    EXPECT_EQ(options.FormatData(), text("dd/mm/yyyy"));
    TabCountry countries;
    countries.Load(profile);
    EXPECT_EQ(countries.GetDescription(text("01")), std::nullopt);
}

// ---- Output layout -------------------------------------------------------

struct OutRow
{
    QString code;
    qint32 start;
    qint32 len;
    bool operator==(const OutRow &) const = default;
};

void PrintTo(const OutRow &row, std::ostream *os)
{
    *os << '{' << row.code.toStdString() << ", " << row.start << ", " << row.len << '}';
}

struct OutCase
{
    const char *line;
    OutRow row;
};

class FormatOutLineTest : public ::testing::TestWithParam<OutCase>
{
};

TEST_P(FormatOutLineTest, ReadsCodeStartAndLength)
{
    ProfileFiles files;
    TabFormatOut layout;
    layout.Load(files.write(QStringLiteral("p.ini"), {"[TRACCIATO OUTPUT]", GetParam().line}));
    ASSERT_EQ(layout.Count(), 1);
    const QString code = layout.GetCode(1);
    EXPECT_EQ((OutRow{code, layout.GetStart(code), layout.GetLen(code)}), GetParam().row);
}

// Halves are rounded to the even neighbour: 25.5 becomes 26 and 2.5 becomes 2. A start that is no
// number or does not fit qint32 becomes 0, and the length is still read on its own. Without a
// comma, as in 3103=20, the start is 0 and the length is 3103, the number before the equals sign.
// Without an equals sign the code is empty.
INSTANTIATE_TEST_SUITE_P(Lines, FormatOutLineTest,
                         ::testing::Values(OutCase{"01 = 1 , 14", {"01", 1, 14}},
                                           OutCase{"3103=25.5,6", {"3103", 26, 6}},
                                           OutCase{"10=2.5,4", {"10", 2, 4}},
                                           OutCase{"3103=20", {"3103", 0, 3103}},
                                           OutCase{"15,8", {"", 15, 8}},
                                           OutCase{"10=9999999999,4", {"10", 0, 4}},
                                           OutCase{"10=x,y", {"10", 0, 0}}));

TEST(FormatOutTest, AnswersFromTheFirstRowOfACode)
{
    ProfileFiles files;
    const QString profile =
        files.write(QStringLiteral("p.ini"), {"[TRACCIATO OUTPUT]", "01=1,14", "' comment", "10=15,20", "01=40,2"});
    TabFormatOut layout;
    layout.Load(profile);
    EXPECT_EQ(layout.Count(), 3);
    EXPECT_EQ(layout.GetCode(1), text("01"));
    EXPECT_EQ(layout.GetCode(3), text("01"));
    EXPECT_EQ(layout.GetStart(text("01")), 1);
    EXPECT_EQ(layout.GetLen(text("01")), 14);
    EXPECT_EQ(layout.GetStart(text("99")), 0);
    EXPECT_EQ(layout.GetLen(text("99")), 0);
    EXPECT_EQ(layout.GetCode(0), QString());
    EXPECT_EQ(layout.GetCode(4), QString());
    // The second 01 row counts here although GetStart and GetLen answer from the first: 40 + 2 - 1
    // = 41.
    EXPECT_EQ(layout.MaxLen(), 41);
    layout.Load(profile);
    EXPECT_EQ(layout.Count(), 6) << "a second Load appends";
    EXPECT_EQ(layout.GetStart(text("10")), 15);
}

struct MaxLenCase
{
    const char *name;
    QStringList rows;
    qint32 maxLen;
};

class MaxLenTest : public ::testing::TestWithParam<MaxLenCase>
{
};

// MaxLen is the largest start + length - 1 over the rows, whatever their order: 15 + 20 - 1 = 34
// beats 1 + 14 - 1 = 14.
TEST_P(MaxLenTest, IsTheLastPositionAFieldReaches)
{
    ProfileFiles files;
    QStringList lines{"[TRACCIATO OUTPUT]"};
    lines += GetParam().rows;
    TabFormatOut layout;
    layout.Load(files.write(QStringLiteral("p.ini"), lines));
    EXPECT_EQ(layout.MaxLen(), GetParam().maxLen);
}

// -1 is the lowest answer: it stands when there are no rows or when they reach only -5 + 2 - 1 =
// -4. In Huge the sum exceeds qint32 and the result is held at 2147483647, its largest value.
INSTANTIATE_TEST_SUITE_P(
    Layouts, MaxLenTest,
    ::testing::Values(MaxLenCase{"InOrder", {"01=1,14", "10=15,20"}, 34},
                      MaxLenCase{"Reversed", {"10=15,20", "01=1,14"}, 34}, MaxLenCase{"NoRows", {}, -1},
                      MaxLenCase{"OnlyNegative", {"01=-5,2"}, -1},
                      MaxLenCase{"Huge", {"01=2147483647,2147483647"}, 2147483647}),
    CaseName());

TEST(FormatOutTest, Keeps200Rows)
{
    ProfileFiles files;
    TabFormatOut layout;
    layout.Load(files.write(QStringLiteral("p.ini"), numberedSection("[TRACCIATO OUTPUT]", 201, "%1=%1,1")));
    EXPECT_EQ(layout.Count(), 200);
    EXPECT_EQ(layout.GetStart(text("201")), 0);
    EXPECT_EQ(layout.MaxLen(), 200);
}

} // namespace
