/*
 * Pins down how the lotrix text helpers treat loose input: a line is brought to one normal form, a
 * number is read from the head of a text, and a file is split into decoded lines. The pure text
 * functions are driven by tables that pair an input with its expected result. The file functions
 * work on real files written through ProfileFiles, and a missing file has to show in the result:
 * an empty path from FileExists, no value from ReadLines.
 */
#include "profilefiles.h"

#include "lotrix/ean128servizio.h"

#include <QFile>

#include <gtest/gtest.h>

#include <optional>

using namespace lotrix::Ean128Servizio;

namespace {

struct LineCase
{
    const char *line;
    const char *normalised;
};

class NormalizeLineTest : public ::testing::TestWithParam<LineCase>
{
};

TEST_P(NormalizeLineTest, GivesTheLineTheReadersSee)
{
    EXPECT_EQ(NormalizeLine(QString::fromLatin1(GetParam().line)), QString::fromLatin1(GetParam().normalised));
}

// The part before the first equals sign is upper-cased and blanks around both parts go, while a
// tab stays. "  ab = First text / note" loses the slash and what follows and becomes "AB=First
// text"; "x = a = b" becomes "X=a = b". Without an equals sign the text keeps its case.
INSTANTIATE_TEST_SUITE_P(Lines, NormalizeLineTest,
                         ::testing::Values(LineCase{"  ab = First text / note", "AB=First text"},
                                           LineCase{"x = a = b", "X=a = b"},
                                           LineCase{"=Text", "=Text"},
                                           LineCase{"Text without equals sign  ", "Text without equals sign"},
                                           LineCase{"' x = y", "' X=y"},
                                           LineCase{"\ta=b", "\tA=b"},
                                           LineCase{"a=b\t", "A=b\t"},
                                           LineCase{"/ all comment", ""},
                                           LineCase{"   ", ""},
                                           LineCase{" [Tabella Paesi] ", "[Tabella Paesi]"},
                                           LineCase{"[x]=y", "[X]=y"},
                                           LineCase{"k=  Mixed Case  ", "K=Mixed Case"}));

struct NumberCase
{
    const char *text;
    std::optional<qint32> number;
};

class ReadNumberTest : public ::testing::TestWithParam<NumberCase>
{
};

TEST_P(ReadNumberTest, ReadsTheNumberAtTheHead)
{
    EXPECT_EQ(ReadNumber(QString::fromLatin1(GetParam().text)), GetParam().number) << GetParam().text;
}

// Halves go to the even neighbour: 24.5 gives 24, 25.5 gives 26. Blanks between digits are
// skipped, so " 1 2 " is 12. Text without a number gives 0, but a number that does not fit 32 bits
// gives nullopt, so the two can be told apart; "&H80000000" is not wrapped to a negative number.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadNumberTest,
    ::testing::Values(NumberCase{"14", 14}, NumberCase{"1 , 14", 1}, NumberCase{" 1 2 ", 12},
                      NumberCase{"\t7\n", 7}, NumberCase{"25.5,6", 26}, NumberCase{"24.5", 24},
                      NumberCase{"2.5,4", 2}, NumberCase{"-2.5", -2}, NumberCase{"-3.5", -4},
                      NumberCase{"2.4999", 2}, NumberCase{"20=3", 20}, NumberCase{"", 0},
                      NumberCase{"abc", 0}, NumberCase{"-", 0}, NumberCase{".5", 0}, NumberCase{"1.5e1", 15},
                      NumberCase{"1e", 1}, NumberCase{"2E+2x", 200}, NumberCase{"&H1F", 31},
                      NumberCase{"&hff,", 255}, NumberCase{"&O17", 15}, NumberCase{"&O9", 0},
                      NumberCase{"&H", 0}, NumberCase{"2147483647", 2147483647},
                      NumberCase{"-2147483648", -2147483647 - 1}, NumberCase{"2147483647.5", std::nullopt},
                      NumberCase{"2147483648", std::nullopt}, NumberCase{"-2147483649", std::nullopt},
                      NumberCase{"&H80000000", std::nullopt}, NumberCase{"1e999", std::nullopt},
                      NumberCase{"1e-999", 0}));

TEST(ReadValueTest, KeepsTheDecimals)
{
    EXPECT_DOUBLE_EQ(ReadValue(u"001250"), 1250.0);
    EXPECT_DOUBLE_EQ(ReadValue(u"12.75kg"), 12.75);
    EXPECT_DOUBLE_EQ(ReadValue(u"kg"), 0.0);
}

TEST(FileExistsTest, GivesThePathOnlyForAReadableFile)
{
    ProfileFiles files;
    const QString file = files.writeBytes(QStringLiteral("a.txt"), "x");
    EXPECT_EQ(FileExists(file), file);
    EXPECT_EQ(FileExists(files.path(QStringLiteral("missing.txt"))), QString());
    EXPECT_EQ(FileExists(files.path(QString())), QString()) << "a folder is no file";
    EXPECT_EQ(FileExists(QString()), QString());
}

TEST(ReadLinesTest, SplitsAtLineEndsAndDecodesWindows1252)
{
    ProfileFiles files;
    // Mixes both line ends, an empty line and a last line without an end. Byte 0x80 is the euro
    // sign in Windows-1252, so decoding as Latin-1 or UTF-8 would fail here.
    const QString file = files.writeBytes(QStringLiteral("l.txt"), "a\r\nb\nc \x80\r\n\r\nlast");
    EXPECT_EQ(ReadLines(file), QStringList({QStringLiteral("a"), QStringLiteral("b"),
                                            QStringLiteral("c \u20AC"), QString(), QStringLiteral("last")}));
    EXPECT_EQ(ReadLines(files.writeBytes(QStringLiteral("e.txt"), "")), QStringList());
    EXPECT_EQ(ReadLines(files.path(QStringLiteral("missing.txt"))), std::nullopt);
}

} // namespace
