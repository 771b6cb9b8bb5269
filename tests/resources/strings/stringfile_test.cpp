/*
 * Tests the text file format at two levels. The first tests call parseTextLine and TextTable
 * directly, on literals and string streams. The later ones write text files to a temporary folder,
 * run the ulvo_stringgen executable on them and compare its exit code, its stderr and the files it
 * leaves. The StringGenTest fixture carries these: write() makes the inputs, run() starts the
 * generator and keeps its messages in stderrText, and output() and read() lead to the results. The
 * executable must already be built in ULVO_BIN_DIR.
 */
#include "resources/strings/stringfile.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sstream>

namespace {

using ulvo::strings::parseTextLine;
using ulvo::strings::TextTable;

// One input line and what parsing it must give. With an error set, the other expected values are
// not compared, so the fault rows just fill them with 0 and empty strings.
struct LineCase
{
    const char *line;
    const char *error;  // empty: the line is good
    int number;
    const char *text;
    // The default lets rows for unnamed lines stop after the text.
    const char *name = "";
};

// GoogleTest finds this overload through the argument's namespace and prints the line itself
// instead of the bytes of the struct.
void PrintTo(const LineCase &c, std::ostream *os) { *os << c.line; }

class ParseTextLineTest : public ::testing::TestWithParam<LineCase>
{
};

TEST_P(ParseTextLineTest, ReadsOrNamesTheFault)
{
    const LineCase &c = GetParam();
    std::uint16_t number = 0;
    std::string name;
    std::string text;
    EXPECT_EQ(parseTextLine(c.line, number, name, text), c.error);
    // After a fault only the message counts; what the parser leaves in the three outputs is not
    // fixed by this test.
    if (std::string(c.error).empty()) {
        EXPECT_EQ(number, c.number);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(text, c.text);
    }
}

// The rows are escaped twice, for C++ and for the text format: in the second row the parser
// receives a backslash and an n and must return one line feed. 65535 is the largest number that
// fits std::uint16_t, 65536 the first beyond it. The three bad UTF-8 rows are a lead byte without
// its continuation (C3), an overlong form (C0 AF) and an encoded surrogate (ED A0 80).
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
        LineCase{"10\t\"\xED\xA0\x80\"", "text is not valid UTF-8", 0, ""},
        // A named line: the constant the code uses for the number.
        LineCase{"65523\tkStrAttention\t\"Attenzione\"", "", 65523, "Attenzione", "kStrAttention"},
        LineCase{"133\tkStrLabel_1\t\"Negozio:\"", "", 133, "Negozio:", "kStrLabel_1"},
        LineCase{"453\tkStr0\t\"0\xC2\xB0\"", "", 453, "0\xC2\xB0", "kStr0"},
        LineCase{"10\tkStrTitle \"x\"", "expected a tab after the name", 0, ""},
        LineCase{"10\tkStrTitle", "expected a tab after the name", 0, ""},
        LineCase{"10\tkStrTitle\tkStrOther\t\"x\"", "expected \" after the tab", 0, ""},
        LineCase{"10\tkStrtitle\t\"x\"", "name must be kStr and then a capital or a digit", 0, ""},
        LineCase{"10\tkStr\t\"x\"", "name must be kStr and then a capital or a digit", 0, ""},
        LineCase{"10\tkStrA-b\t\"x\"", "expected a tab after the name", 0, ""},
        LineCase{"10\tTitle\t\"x\"", "expected \" after the tab", 0, ""}));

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

TEST(TextTable, NameIsUniqueInItsFileOnly)
{
    std::istringstream a("10\tkStrCaption\t\"A\"\n11\tkStrCaption\t\"B\"\n12\t\"C\"\n");
    std::istringstream b("20\tkStrCaption\t\"D\"\n");
    TextTable table;
    table.read("a.txt", a);
    table.read("b.txt", b);

    EXPECT_EQ(table.errors(), (std::vector<std::string>{
                                  "a.txt:2: name kStrCaption already given at a.txt:1"}));
    const auto entries = table.entries();
    // The line with the repeated name is dropped whole, so 11 is absent and 10, 12 and 20 remain.
    // The same name in b.txt is no clash.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "kStrCaption");
    EXPECT_EQ(entries[0].file, "a.txt");
    EXPECT_EQ(entries[1].number, 12);
    EXPECT_EQ(entries[1].name, "");
    EXPECT_EQ(entries[2].number, 20);
    EXPECT_EQ(entries[2].file, "b.txt");
}

// The generator as the build runs it.
class StringGenTest : public ::testing::Test
{
protected:
    // ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper, not
    // the calling test. Opening with WriteOnly empties an existing file, so a test can write the
    // same name again; the file is closed on return, before the generator reads it.
    void write(const QString &name, const QByteArray &content)
    {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Passes the table's path first and then the caller's arguments, as the generator expects its
    // output file in front.
    int run(const QStringList &files)
    {
        QProcess process;
        process.start(QStringLiteral(ULVO_BIN_DIR "/ulvo_stringgen"),
                      QStringList{output()} + files);
        // -1 waits without a time limit. The call also returns false when the program could not be
        // started, which fails the test here instead of letting a meaningless exit code through.
        EXPECT_TRUE(process.waitForFinished(-1));
        stderrText = QString::fromUtf8(process.readAllStandardError());
        return process.exitCode();
    }

    QString output() const { return dir.filePath(QStringLiteral("table.cpp")); }

    QByteArray read(const QString &name) const
    {
        QFile file(dir.filePath(name));
        // The marker tells an absent file from an empty one when a comparison fails.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Each test gets a new fixture and so a folder of its own, deleted with its contents at the
    // end.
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
    // Bytes outside ASCII are expected as three-digit octal escapes: the euro sign E2 82 AC
    // becomes 342 202 254, and the line feed 012. An octal escape ends after three digits, so a
    // digit following in the text cannot be drawn into it. Number 10 comes first although the file
    // gives it second.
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
    // C++ has no arrays of length zero, so an edition without texts is a default-constructed,
    // empty span.
    EXPECT_TRUE(file.readAll().contains("const std::span<const StringEntry> kPatchStrings;\n"));
}

TEST_F(StringGenTest, FaultFailsTheBuildWithFileAndLineAndLeavesNoTable)
{
    write("a.txt", "10\t\"A\"\n");
    write("b.txt", "# more\n10\t\"B\"\n");
    // Stands for the table of an earlier run. It must be gone after a fault, or a later build step
    // could compile the old texts.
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

// One header per common file, its named numbers in the file's namespace; an
// unnamed text gives no constant.
TEST_F(StringGenTest, WritesOneHeaderOfConstantsPerCommonFile)
{
    write("shell.txt", "65523\tkStrAttention\t\"Attenzione\"\n65433\t\"Elimina\"\n"
                       "65421\tkStrClose\t\"Chiudi\"\n");
    // The number 65523 is also in shell.txt; a patch file may reword a common text without this
    // being a duplicate.
    write("patch-edition.txt", "65523\t\"ATTENZIONE\"\n");
    write("empty.txt", "# nothing named\n10\t\"A\"\n");
    ASSERT_EQ(run({dir.filePath("shell.txt"), dir.filePath("empty.txt"), "--patch",
                   dir.filePath("patch-edition.txt"), "--ids", dir.filePath("ids")}),
              0)
        << stderrText.toStdString();

    // Constants are sorted by number, not by their place in the file, and the unnamed 65433 is
    // left out.
    EXPECT_EQ(read("ids/shell.h"),
              "#pragma once\n"
              "// Generated by ulvo_stringgen from shell.txt: the numbers of its named texts.\n"
              "\n"
              "namespace ulvo::strings::shell {\n"
              "\n"
              "inline constexpr int kStrClose = 65421;\n"
              "inline constexpr int kStrAttention = 65523;\n"
              "\n"
              "} // namespace ulvo::strings::shell\n");
    // A file without names still gets its header, with an empty namespace.
    EXPECT_EQ(read("ids/empty.h"),
              "#pragma once\n"
              "// Generated by ulvo_stringgen from empty.txt: the numbers of its named texts.\n"
              "\n"
              "namespace ulvo::strings::empty {\n"
              "\n"
              "\n"
              "} // namespace ulvo::strings::empty\n");
    EXPECT_FALSE(QFile::exists(dir.filePath("ids/patch_edition.h")));
}

// An unchanged header keeps its time, so that a reworded text rebuilds the
// table only, not every file that names a text.
TEST_F(StringGenTest, UnchangedHeaderIsNotRewritten)
{
    write("shell.txt", "65523\tkStrAttention\t\"Attenzione\"\n");
    const QStringList args{dir.filePath("shell.txt"), "--ids", dir.filePath("ids")};
    ASSERT_EQ(run(args), 0) << stderrText.toStdString();
    // A time far in the past cannot be mistaken for that of a fresh write.
    const QDateTime old(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    {
        // The time can only be set on an open file, and the scope closes it again before the next
        // run.
        QFile header(dir.filePath("ids/shell.h"));
        ASSERT_TRUE(header.open(QIODevice::ReadWrite));
        ASSERT_TRUE(header.setFileTime(old, QFileDevice::FileModificationTime));
    }
    // Only the wording changes, so the header's content would come out the same.
    write("shell.txt", "65523\tkStrAttention\t\"ATTENZIONE\"\n");
    ASSERT_EQ(run(args), 0) << stderrText.toStdString();
    EXPECT_EQ(QFileInfo(dir.filePath("ids/shell.h")).lastModified().toUTC(), old);

    // A new name for the same number does change the content, so now the header has to be written.
    write("shell.txt", "65523\tkStrWarning\t\"ATTENZIONE\"\n");
    ASSERT_EQ(run(args), 0) << stderrText.toStdString();
    EXPECT_TRUE(read("ids/shell.h").contains("inline constexpr int kStrWarning = 65523;\n"));
}

struct NameFaultCase
{
    const char *common;
    const char *patch;
    const char *error;  // %1: the folder of the files
};

void PrintTo(const NameFaultCase &c, std::ostream *os) { *os << c.error; }

// Adds the parameter through WithParamInterface, because TestWithParam would bring in a second
// ::testing::Test base beside the fixture's.
class StringGenNameFaultTest : public StringGenTest,
                               public ::testing::WithParamInterface<NameFaultCase>
{
};

TEST_P(StringGenNameFaultTest, FailsTheBuildAndLeavesNoTable)
{
    write("a.txt", GetParam().common);
    write("patch.txt", GetParam().patch);
    EXPECT_EQ(run({dir.filePath("a.txt"), "--patch", dir.filePath("patch.txt"), "--ids",
                   dir.filePath("ids")}),
              1);
    // arg() replaces each %1, so a single folder fills both paths of the first row's message.
    EXPECT_EQ(stderrText, QString::fromUtf8(GetParam().error).arg(dir.path()));
    EXPECT_FALSE(QFile::exists(output()));
}

// The empty patch file of the first row adds no message of its own. The other two show that a name
// in the patch edition is refused both when it rewords a common number (10) and when it adds a new
// one (85).
INSTANTIATE_TEST_SUITE_P(
    Names, StringGenNameFaultTest,
    ::testing::Values(
        NameFaultCase{"10\tkStrCaption\t\"A\"\n11\tkStrCaption\t\"B\"\n", "",
                      "%1/a.txt:2: name kStrCaption already given at %1/a.txt:1\n"},
        // An override words a common text: the common file names it.
        NameFaultCase{"10\tkStrCaption\t\"A\"\n", "10\tkStrCaption\t\"B\"\n",
                      "%1/patch.txt:1: names are given in the common files\n"},
        NameFaultCase{"10\t\"A\"\n", "85\tkStrJob\t\"AGG.\"\n",
                      "%1/patch.txt:1: names are given in the common files\n"}));

} // namespace
