#include "resources/strings/stringfile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sstream>

namespace {

using ulvo::strings::parseTextLine;
using ulvo::strings::TextTable;

struct LineCase
{
    const char *line;
    const char *error;  // empty: the line is good
    int number;
    const char *text;
};

void PrintTo(const LineCase &c, std::ostream *os) { *os << c.line; }

class ParseTextLineTest : public ::testing::TestWithParam<LineCase>
{
};

TEST_P(ParseTextLineTest, ReadsOrNamesTheFault)
{
    const LineCase &c = GetParam();
    std::uint16_t number = 0;
    std::string text;
    EXPECT_EQ(parseTextLine(c.line, number, text), c.error);
    if (std::string(c.error).empty()) {
        EXPECT_EQ(number, c.number);
        EXPECT_EQ(text, c.text);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ParseTextLineTest,
    ::testing::Values(
        LineCase{"10\t\"AZZERA TOTALI \"", "", 10, "AZZERA TOTALI "},
        LineCase{"65513\t\"negozio \\n e poi\"", "", 65513, "negozio \n e poi"},
        LineCase{"1\t\"a \\\"b\\\" \\\\c\"", "", 1, "a \"b\" \\c"},
        LineCase{"65508\t\"\xE2\x82\xAC.\"", "", 65508, "\xE2\x82\xAC."},
        LineCase{"0\t\"\"", "", 0, ""},
        LineCase{"65535\t\"\\\\Rq740\"", "", 65535, "\\Rq740"},
        LineCase{"65536\t\"x\"", "number out of range 0-65535", 0, ""},
        LineCase{"AZZERA", "line does not start with a number", 0, ""},
        LineCase{" 10\t\"x\"", "line does not start with a number", 0, ""},
        LineCase{"10 \"x\"", "expected a tab after the number", 0, ""},
        LineCase{"10", "expected a tab after the number", 0, ""},
        LineCase{"10\tx", "expected \" after the tab", 0, ""},
        LineCase{"10\t\"x", "missing closing \"", 0, ""},
        LineCase{"10\t\"x\\", "missing closing \"", 0, ""},
        LineCase{"10\t\"x\" ", "text after the closing \"", 0, ""},
        LineCase{"10\t\"a\"b\"", "text after the closing \"", 0, ""},
        LineCase{"10\t\"a\\tb\"", "unknown escape \\t (only \\n, \\\" and \\\\)", 0, ""},
        LineCase{"10\t\"\xC3\"", "text is not valid UTF-8", 0, ""},
        LineCase{"10\t\"\xC0\xAF\"", "text is not valid UTF-8", 0, ""},
        LineCase{"10\t\"\xED\xA0\x80\"", "text is not valid UTF-8", 0, ""}));

TEST(TextTable, ReadsFilesAsOneSortedTableAndNamesEveryFaultWithFileAndLine)
{
    std::istringstream a("# job names\n\n12\t\"C\"\r\n   \n10\t\"A \"\n");
    std::istringstream b("11\t\"B\"\n12\t\"again\"\nbad line\n");
    TextTable table;
    table.read("a.txt", a);
    table.read("b.txt", b);

    EXPECT_EQ(table.errors(), (std::vector<std::string>{
                                  "b.txt:2: number 12 already defined at a.txt:3",
                                  "b.txt:3: line does not start with a number"}));
    const auto entries = table.entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].number, 10);
    EXPECT_EQ(entries[0].text, "A ");
    EXPECT_EQ(entries[0].where, "a.txt:5");
    EXPECT_EQ(entries[1].number, 11);
    EXPECT_EQ(entries[2].number, 12);
    EXPECT_EQ(entries[2].text, "C");  // the first definition stays, without its CR
}

// The generator as the build runs it.
class StringGenTest : public ::testing::Test
{
protected:
    void write(const QString &name, const QByteArray &content)
    {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    int run(const QStringList &files)
    {
        QProcess process;
        process.start(QStringLiteral(ULVO_BIN_DIR "/ulvo_stringgen"),
                      QStringList{output()} + files);
        EXPECT_TRUE(process.waitForFinished(30000));
        stderrText = QString::fromUtf8(process.readAllStandardError());
        return process.exitCode();
    }

    QString output() const { return dir.filePath(QStringLiteral("table.cpp")); }

    QTemporaryDir dir;
    QString stderrText;
};

TEST_F(StringGenTest, WritesSortedTablesWithEscapedTexts)
{
    write("a.txt", "65523\t\"Attenzione\"\n10\t\"\xE2\x82\xAC \\\"q\\\" \\\\ ?\\n\"\n");
    write("patch.txt", "85\t\"AGG. PERIODO PROMO SERIE R\"\n");
    ASSERT_EQ(run({dir.filePath("a.txt"), "--patch", dir.filePath("patch.txt")}), 0)
        << stderrText.toStdString();

    QFile file(output());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray code = file.readAll();
    EXPECT_TRUE(code.contains("constexpr StringEntry kCommonStringsData[] = {\n"
                              "    {10, \"\\342\\202\\254 \\\"q\\\" \\\\ \\?\\012\"sv},\n"
                              "    {65523, \"Attenzione\"sv},\n"
                              "};\n"))
        << code.toStdString();
    EXPECT_TRUE(code.contains("    {85, \"AGG. PERIODO PROMO SERIE R\"sv},\n"));
}

TEST_F(StringGenTest, EmptyPatchEditionGivesAnEmptyTable)
{
    write("a.txt", "10\t\"A\"\n");
    ASSERT_EQ(run({dir.filePath("a.txt"), "--patch"}), 0) << stderrText.toStdString();
    QFile file(output());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("const std::span<const StringEntry> kPatchStrings;\n"));
}

TEST_F(StringGenTest, FaultFailsTheBuildWithFileAndLineAndLeavesNoTable)
{
    write("a.txt", "10\t\"A\"\n");
    write("b.txt", "# more\n10\t\"B\"\n");
    write(QStringLiteral("table.cpp"), "stale");
    EXPECT_EQ(run({dir.filePath("a.txt"), dir.filePath("b.txt")}), 1);
    EXPECT_EQ(stderrText, dir.filePath("b.txt") + ":2: number 10 already defined at "
                              + dir.filePath("a.txt") + ":1\n");
    EXPECT_FALSE(QFile::exists(output()));
}

TEST_F(StringGenTest, FaultInThePatchEditionFailsToo)
{
    write("a.txt", "10\t\"A\"\n");
    write("patch.txt", "85\t\"unterminated\n");
    EXPECT_EQ(run({dir.filePath("a.txt"), "--patch", dir.filePath("patch.txt")}), 1);
    EXPECT_EQ(stderrText, dir.filePath("patch.txt") + ":1: missing closing \"\n");
    EXPECT_FALSE(QFile::exists(output()));
}

} // namespace
